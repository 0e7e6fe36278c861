// The safe eject of a protected disk against a scripted helper that answers the release after
// 1 s and an engine stand-in whose inventory takes 2 s, through the real client, engine client
// and disk control (the stand-in as udisksctl), three ejects in one run:
// - the GUI thread's longest stall while they run (goal 50 ms);
// - the eject's own time beside the waits it is made of (the release, the re-confirming
//   inventory and the refresh's inventory, measured alone in the same run): at most 1.2 times.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app/base/core/settings_store.h"
#include "app/base/core/task.h"
#include "app/clients/engine/engine_command.h"
#include "app/work/disks/source_ejection.h"
#include "app/work/disks/tests/ready_model.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/model/app_model.h"
#include "app/clients/disks/disk_control.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/source_protection.h"
#include "helper-protocol/source_release.h"
#include "support/bundle_builders.h"
#include "support/limit_check.h"
#include "support/scratch_dir.h"
#include "support/scripted_helper.h"
#include "support/stall_probe.h"

namespace {

namespace fs = std::filesystem;
namespace hp = helper_protocol;
using namespace std::chrono_literals;

// Every identity in the run is this one string of 64 hex digits: the inventory, the helper's
// replies, the release measured alone and the card put into the model. They must agree, so derive
// new fixtures from it and don't write another literal.
const std::string kDisk(64, 'a');
// 16 MiB, or 32,768 sectors of 512 bytes. The inventory below repeats the number as a literal in
// its JSON, so change both together.
constexpr uint64_t kSize = 16'777'216;

// Status 2 keeps a run that could not be measured apart from a missed limit, which ends with 1. It
// is also called from the thread that measures the waits, where it ends the whole process.
[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "app_source_ejection_bench: %s\n", why.c_str());
  std::exit(2);
}

// One external USB disk with nothing mounted, as a single line of JSON: the adjacent raw literals
// join without line breaks, and the caller adds the final newline that the line-based scenario
// file needs.
std::string inventory() {
  return R"({"schema_version":1,"platform":"linux","supported":true,"device_count":1,"devices":[{"identity_schema":1,)"
         R"("identity_sha256":")" +
         kDisk +
         R"(","identity_strength":"media_model_and_geometry_only","device_identifier":"sdb","block_device_path":"/dev/sdb",)"
         R"("raw_device_path":"/dev/sdb","media_name":"Camera Card","io_registry_entry_name":"Card","bus_protocol":"USB",)"
         R"("device_tree_path":"/sys/block/sdb","content":"FDisk_partition_scheme","size_bytes":16777216,)"
         R"("logical_sector_size_bytes":512,"whole_disk":true,"internal":false,"external_physical":true,)"
         R"("mounted_volume_count":0,"all_volumes_unmounted":true,"ready_for_privileged_read_only_open":true,)"
         R"("volumes":[],"warnings":[]}],"safety":{"discovery_is_read_only":true,"source_opened":false,)"
         R"("volumes_unmounted":false,"scan_started":false,"privileged_helper_required_for_scan":true}})";
}

// Answers the disk listing from memory, so the bench needs no real card. The listing holds just
// the identifier, the same "sdb" as in the inventory and the scratch sysfs tree; a request for
// details gets an error instead of made-up values.
class BareCard final : public platform::DiskTool {
 public:
  common::Result<platform::DiskList> list_physical() const override {
    platform::ListedDisk disk;
    disk.device_identifier = "sdb";
    platform::DiskList list;
    list.whole_disks = {"sdb"};
    list.disks = {disk};
    return list;
  }
  common::Result<platform::DiskInfo> info(std::string_view) const override {
    return common::Error("not asked", common::ErrorKind::unsupported);
  }
};

// Runs the event loop on the calling GUI thread until the task ends, in passes limited to 5 ms so
// that the end is noticed soon. The 120 s cap turns a hung eject into a failure instead of an
// endless run.
void serveUntil(const app::TaskHandle& handle) {
  QElapsedTimer clock;
  clock.start();
  while (!handle.finished() && clock.elapsed() < 120'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  if (!handle.finished()) fail("an eject did not end within 120 s");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  using bench_support::check;

  test_support::ScratchDir scratch;
  const auto bundle = app_test::engineBundle(scratch.path() / "bundle", "Resources", app_test::engineStandin());
  // Two tab-separated steps for the same command: wait 2000 ms, then print the inventory. This
  // sleep is the engine's share of both the eject's time and the waits measured alone.
  bundle.scenario("physical-devices\tsleep\t2000\nphysical-devices\tprint-out\t" + inventory() + "\n");
  fs::create_directories(scratch.path() / "sys/block/sdb");
  fs::copy_file(app_test::engineStandin(), scratch.path() / "udisksctl");
  test_support::ScratchDir::write_at(scratch.file("udisksctl-scenario"), "*\texit\t0\n");

  hp::HelperSourceProtectionResponse suspended;
  suspended.protectedSources.push_back(hp::HelperProtectedSource::make(kDisk, kSize, {}, ::getuid(), 1.0));
  // Copied before the eject window is set, so the two replies differ in that field alone: `kept`
  // lists the same protected disk without a window.
  hp::HelperSourceProtectionResponse kept = suspended;
  suspended.ejectWindowUntil = 2e9;
  const std::string suspendBody = hp::HelperJSON::encode(suspended).value();
  const std::string keptBody = hp::HelperJSON::encode(kept).value();
  const std::string releaseBody =
      hp::HelperJSON::encode(hp::HelperSourceReleaseResponse::make(kDisk, std::string("sdb"), true, std::nullopt)).value();
  // Encoded once to be compared with the bytes of incoming frames. It matches only while the
  // client sends the same action, identity, size and empty optionals; any other protection request
  // gets the `kept` reply.
  const std::string suspendRequest = hp::HelperJSON::encode(hp::HelperSourceProtectionRequest::make(
      hp::HelperSourceProtectionRequest::Action::suspendForEject, kDisk, kSize, std::nullopt, std::nullopt)).value();
  const std::string status = app_test::acceptedStatusJson();
  const std::string socket = scratch.file("helper.sock");
  // Only the release is delayed. The lambda holds the reply strings by reference, so they are
  // declared before the helper and outlive it.
  app_test::ScriptedHelper helper(socket, [&](const hp::RequestFrame& frame) {
    if (frame.operation == hp::Operation::status) return app_test::ScriptedReply{.body = status};
    if (frame.operation == hp::Operation::releaseSource) return app_test::ScriptedReply{.body = releaseBody, .delay = 1s};
    return app_test::ScriptedReply{.body = frame.body == suspendRequest ? suspendBody : keptBody};
  });

  app::MemorySettingsStore settings;
  app::AppModel model({settings, app::systemScheduler(), app::MainBundle::of(bundle.tree.executable)});
  app_test::makeHelperReady(model);
  app::JobWorkflowParts parts;
  parts.helperClient = app_test::scriptedClientOptions(socket);
  parts.helperClient.sysRoot = scratch.path() / "sys";
  app::installJobWorkflowParts(model, std::move(parts));
  app::DiskControl::Parts disks;
  disks.tool = scratch.path() / "udisksctl";
  disks.disks = std::make_shared<const BareCard>();
  disks.temporaryFolder = scratch.path();
  disks.sysRoot = scratch.path() / "sys";
  app::SourceEjectionParts ejection;
  ejection.diskControl = std::make_shared<const app::DiskControl>(std::move(disks));
  app::installSourceEjectionParts(model, std::move(ejection));
  // Replaced by a task that ends at once, so that protecting a source adds no wait to the eject
  // being timed.
  model.operations().protectSource = [](app::AppModel&, app::PhysicalDeviceDescriptor) -> app::Task<void> { co_return; };

  // The waits alone: one release through a fresh client and two inventories, off the GUI thread.
  const double waits = bench_support::best_seconds(1, [&] {
    // Joined inside the measured call, so the time covers the thread's whole work: about 1 s for
    // the release and 2 s for each of two inventories, 5 s in all. The blocked GUI thread doesn't
    // count as a stall, since the probe is made later.
    std::thread([&] {
      app::PrivilegedHelperClient::Options options = app_test::scriptedClientOptions(socket);
      options.sysRoot = scratch.path() / "sys";
      app::PrivilegedHelperClient client(options);
      if (!client.releaseSource(kDisk, kSize).ok()) fail("the release alone failed");
      const app::EngineCommand command(app::engine_commands::PhysicalDevices{});
      for (int i = 0; i < 2; ++i) (void)model.sharedEngine()->decode<app::PhysicalDeviceInventory>(command);
    }).join();
  });

  bool ok = true;
  double slowest = 0;
  // Made once for all three rounds, after the waits, so its longest gap covers the resets between
  // ejects too.
  app_test::StallProbe probe;
  for (int round = 0; round < 3; ++round) {
    app::PhysicalDeviceDescriptor card;
    card.identitySha256 = kDisk;
    card.deviceIdentifier = "sdb";
    card.mediaName = "Camera Card";
    card.sizeBytes = kSize;
    // Each round starts from the same state: the card present, selected, protected and not yet
    // ejected. Clearing the notice matters most, since the check after the eject takes a notice as
    // its sign of success and one left from the round before would pass for it.
    model.setPhysicalDevices({card});
    model.setSelectedPhysicalDeviceIdentity(QString::fromStdString(kDisk));
    model.setProtectedSourceIdentities({QString::fromStdString(kDisk)});
    model.setEjectedSourceIdentities({});
    model.setNotice(std::nullopt);
    QElapsedTimer clock;
    clock.start();
    const app::TaskHandle handle = app::start(&model, app::systemScheduler(), app::simpleEjectSource(model));
    serveUntil(handle);
    // The slowest round is judged, not the mean, so a single slow eject is enough to miss the
    // limit.
    slowest = std::max(slowest, double(clock.elapsed()) / 1000.0);
    if (!model.notice() || model.globalError()) fail("an eject failed: " + model.globalError().value_or("").toStdString());
  }
  ok &= check("longest GUI-thread stall during three ejects (goal)", double(probe.longestWallGap().count()),
              double(app_test::benchStallGoal.count()), "ms");
  // With waits of 5 s the slowest eject may take 6 s. `&=` doesn't short-circuit, so this line is
  // printed even when the stall check before it has failed.
  ok &= bench_support::check_ratio("slowest eject against its helper and engine waits alone", slowest, waits, 1.2);
  return ok ? 0 : 1;
}
