// The verified copy of a restored file: 2 GiB copied into a partial file, hashed, flushed and
// published create-new, with the expected hash given, at most 1.1 times `cp`, `sync` of the copy
// (the restore flushes what it publishes, so the reference does too) and then `sha256sum` of the
// copy in the same folder, measured in turn in the same run. Also: the growth of this
// process's peak resident memory during the copy (limit 32 MiB) and the GUI thread's longest
// stall while the copy runs on a worker (goal 50 ms). As root, the same once more on an exFAT
// volume mounted through FUSE, where publishing takes the placeholder road.
//
// And the storage check of a restore's folder on the model, its engine preflight answered by the
// engine stand-in through the real engine client: 4,096 checks of one folder, which reuse a young
// preflight while the source's medium and the mount table stay, at most twice one preflight plus
// 4,096 reads of the mount table (the best of three turns of each); and the GUI thread's longest
// stall during a preflight (goal 50 ms).
// `app_verified_copy_bench checks` measures the checks alone (for a profiler).
#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

#include "app/base/core/settings_store.h"
#include "app/base/core/task.h"
#include "app/base/core/task_scheduler.h"
#include "app/clients/engine/engine_client.h"
#include "app/work/jobs/physical_devices.h"
#include "app/model/app_model.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/clients/storage/verified_copy.h"
#include "platform/mounts.h"
#include "support/bench_folder.h"
#include "support/bundle_builders.h"
#include "support/limit_check.h"
#include "support/pattern_file.h"
#include "support/resident.h"
#include "support/run_program.h"
#include "support/stall_probe.h"

namespace {

namespace fs = std::filesystem;
constexpr uint64_t kMiB = 1024 * 1024;
constexpr uint64_t kSourceMiB = 2048;

struct Copied {
  double seconds = 0;
  double stallMilliseconds = 0;
  uint64_t residentGrowth = 0;
  bool ok = false;
};

app::Task<void> copying(std::string source, std::string target, std::string hash, bool* ok,
                        std::function<void()> finished) {
  const app::CancellationToken token = co_await app::current_token();
  auto work = [source, target, hash]() { return app::copyVerifiedCreateNew(source, target, hash).ok(); };
  *ok = co_await app::on_worker(work, token);
  finished();
}

Copied copyOnce(QObject& receiver, const std::string& source, const std::string& target, const std::string& hash) {
  Copied out;
  const uint64_t before = bench_support::status_bytes("VmRSS");
  bench_support::reset_peak_resident();
  QEventLoop loop;
  const app_test::StallProbe probe(std::chrono::milliseconds(1));
  const auto start = std::chrono::steady_clock::now();
  app::TaskHandle handle =
      app::start(&receiver, app::systemScheduler(), copying(source, target, hash, &out.ok, [&] { loop.quit(); }));
  if (!handle.finished()) loop.exec();
  out.seconds = bench_support::seconds_since(start);
  out.stallMilliseconds = double(probe.longestWallGap().count());
  const uint64_t peak = bench_support::status_bytes("VmHWM");
  out.residentGrowth = peak > before ? peak - before : 0;
  return out;
}

struct Compared {
  Copied ours{1e300, 0, 0, true};
  double theirs = 1e300;
  bool ok = true;
};

// `rounds` verified copies into `target` and as many runs of cp, sync and sha256sum there, in turn.
Compared compare(QObject& receiver, const std::string& source, const std::string& hash, const fs::path& target,
                 int rounds) {
  Compared out;
  for (int round = 0; round < rounds; ++round) {
    const std::string ours = (target / ("ours-" + std::to_string(round) + ".braw")).string();
    const std::string copy = (target / ("cp-" + std::to_string(round) + ".braw")).string();
    const Copied run = copyOnce(receiver, source, ours, hash);
    fs::remove(ours);
    const auto cp = bench_support::run_timed({"cp", source, copy});
    const auto flushed = bench_support::run_timed({"sync", copy});
    const auto digest = bench_support::run_timed({"sha256sum", copy});
    fs::remove(copy);
    if (!run.ok || !cp || !flushed || !digest) {
      std::fprintf(stderr, "a run failed%s%s\n", run.ok ? "" : ": the verified copy",
                   cp && flushed && digest ? "" : ": cp, sync or sha256sum");
      out.ok = false;
      return out;
    }
    const double tools = cp->seconds + flushed->seconds + digest->seconds;
    std::printf("%s round %d: verified copy %.3f s, cp + sync + sha256sum %.3f s (cp %.3f, sync %.3f, sha256sum %.3f)\n",
                target.c_str(), round + 1, run.seconds, tools, cp->seconds, flushed->seconds, digest->seconds);
    out.ours.seconds = std::min(out.ours.seconds, run.seconds);
    out.ours.stallMilliseconds = std::max(out.ours.stallMilliseconds, run.stallMilliseconds);
    out.ours.residentGrowth = std::max(out.ours.residentGrowth, run.residentGrowth);
    out.theirs = std::min(out.theirs, tools);
  }
  return out;
}

// An exFAT image on a loop device mounted through FUSE below `folder`; undone at the end. The
// image is allocated whole, so that the first writer does not pay for its blocks.
struct ExfatMount {
  std::string loop;
  fs::path point;
  bool mounted = false;
  explicit ExfatMount(const fs::path& folder) {
    if (::geteuid() != 0) return;
    const std::string image = (folder / "exfat.img").string();
    point = folder / "exfat";
    fs::create_directories(point);
    if (!bench_support::run_program({"/usr/bin/fallocate", "-l", "3G", image}) ||
        !bench_support::run_program({"/usr/sbin/mkfs.exfat", image}))
      return;
    auto attached = bench_support::run_program({"/usr/sbin/losetup", "--find", "--show", image});
    if (!attached || attached->empty()) return;
    loop = attached->substr(0, attached->find('\n'));
    mounted = bench_support::run_program({"/usr/sbin/mount.exfat-fuse", loop, point.string()}).has_value();
  }
  ~ExfatMount() {
    if (mounted) bench_support::run_program({"/usr/bin/umount", point.string()});
    if (!loop.empty()) bench_support::run_program({"/usr/sbin/losetup", "--detach", loop});
  }
};

constexpr int kValidations = 4096;
constexpr int kPreflights = 10;
constexpr int kTurns = 3;
const std::string kIdentity(64, 'c');

// What the stand-in prints for a preflight that confirms the card `disk`: the whole document the
// application decodes (the helper's report builder leaves out fields the helper does not read).
std::string preflightAnswer(const std::string& disk) {
  const std::string device =
      R"({"identity_schema":1,"identity_sha256":")" + kIdentity +
      R"(","identity_strength":"media_model_and_geometry_only","device_identifier":")" + disk +
      R"(","block_device_path":"/dev/)" + disk + R"(","raw_device_path":"/dev/)" + disk +
      R"(","media_name":"Camera Card","io_registry_entry_name":"Card","bus_protocol":"USB",)"
      R"("device_tree_path":"/sys/block/)" + disk + R"(","content":"FDisk_partition_scheme","size_bytes":16777216,)"
      R"("logical_sector_size_bytes":512,"whole_disk":true,"internal":false,"external_physical":true,)"
      R"("mounted_volume_count":0,"all_volumes_unmounted":true,"ready_for_privileged_read_only_open":true,)"
      R"("volumes":[],"warnings":[]})";
  return R"({"schema_version":1,"requested_identity_sha256":")" + kIdentity +
         R"(","match_count":1,"status":"ready","ready_for_privileged_read_only_open":true,"device":)" + device +
         R"(,"safety":{"discovery_is_read_only":true,"source_opened":false,"volumes_unmounted":false,)"
         R"("scan_started":false,"privileged_helper_required_for_scan":true}})";
}

// A whole disk of this machine that is not behind `folder`: the source the stand-in confirms,
// so that the checks read a real medium and pass.
std::optional<std::string> otherDisk(const fs::path& folder) {
  auto behind = app::backingDisks(folder);
  if (!behind.ok()) return std::nullopt;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/sys/block", ec)) {
    const std::string name = entry.path().filename().string();
    if (behind->count(name) == 0 && fs::exists(entry.path() / "dev")) return name;
  }
  return std::nullopt;
}

app::Task<void> validating(app::AppModel& model, fs::path folder, int count, int* passed,
                           std::function<void()> finished) {
  const QString identity = QString::fromStdString(kIdentity);
  for (int i = 0; i < count; ++i) {
    app::StorageResult<void> judged = co_await app::simpleValidateStorageTarget(model, folder, identity, true);
    if (judged.ok()) ++*passed;
  }
  finished();
}

// `count` trips to a worker that does nothing: the floor of checks that each read on a worker.
bool nothing() { return true; }
app::Task<void> tripping(int count, std::function<void()> finished) {
  const app::CancellationToken token = co_await app::current_token();
  for (int i = 0; i < count; ++i) {
    const bool done = co_await app::on_worker(&nothing, token);
    (void)done;
  }
  finished();
}

app::Task<void> preflighting(app::AppModel& model, bool* ok, std::function<void()> finished) {
  const QString identity = QString::fromStdString(kIdentity);
  app::EngineResult<app::PhysicalDevicePreflight> run = co_await app::physicalDevicePreflight(model, identity);
  *ok = run.ok();
  finished();
}

// Runs `task` on the model until it calls its end; the seconds it took.
template <typename Make>
double runOnModel(app::AppModel& model, Make make) {
  QEventLoop loop;
  const auto start = std::chrono::steady_clock::now();
  app::TaskHandle handle = app::start(&model, app::systemScheduler(), make([&] { loop.quit(); }));
  if (!handle.finished()) loop.exec();
  return bench_support::seconds_since(start);
}

struct Checked {
  double validations = 0;
  double preflight = 1e300;
  double mountReads = 0;
  double trips = 0;
  double stallMilliseconds = 0;
  bool ok = false;
};

Checked checkFolders(const fs::path& folder) {
  Checked out;
  const auto source = otherDisk(folder);
  if (!source) {
    std::fprintf(stderr, "no disk of this machine lies apart from %s\n", folder.c_str());
    return out;
  }
  const auto bundle = app_test::engineBundle(folder / "bundle");
  bundle.scenario("physical-device-preflight\tprint-out\t" + preflightAnswer(*source) + "\n");
  app::MemorySettingsStore settings;
  app::AppModel model({settings, app::systemScheduler(), app::MainBundle::of(bundle.tree.executable)});
  const fs::path target = folder / "restored";
  fs::create_directories(target);

  // One engine preflight, the best of a few, with the GUI thread's longest stall meanwhile.
  {
    const app_test::StallProbe probe(std::chrono::milliseconds(1));
    for (int i = 0; i < kPreflights; ++i) {
      bool ran = false;
      const double took = runOnModel(model, [&](std::function<void()> end) { return preflighting(model, &ran, end); });
      if (!ran) {
        std::fprintf(stderr, "the engine preflight failed\n");
        return out;
      }
      out.preflight = std::min(out.preflight, took);
    }
    out.stallMilliseconds = double(probe.longestWallGap().count());
  }
  // The checks and the reads they are held against, in turns, the best of each: on a shared
  // machine one turn alone moves by half.
  const platform::LinuxMountTable table;
  app::installStorageCheckParts(model, app::StorageCheckParts::system());
  out.mountReads = out.validations = 1e300;
  for (int turn = 0; turn < kTurns; ++turn) {
    const auto readsStart = std::chrono::steady_clock::now();
    for (int i = 0; i < kValidations; ++i)
      if (!table.list().ok()) {
        std::fprintf(stderr, "reading the mount table failed\n");
        return out;
      }
    out.mountReads =
        std::min(out.mountReads, bench_support::seconds_since(readsStart));
    int passed = 0;
    const double took = runOnModel(
        model, [&](std::function<void()> end) { return validating(model, target, kValidations, &passed, end); });
    out.validations = std::min(out.validations, took);
    const double tripped = runOnModel(model, [&](std::function<void()> end) { return tripping(kValidations, end); });
    out.trips = turn == 0 ? tripped : std::min(out.trips, tripped);
    if (passed != kValidations) {
      std::fprintf(stderr, "%d of %d checks of %s passed\n", passed, kValidations, target.c_str());
      return out;
    }
  }
  out.ok = true;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QObject receiver;
  const auto scratch = bench_support::make_bench_folder("/var/tmp", "verified-copy-bench");
  if (!scratch) return 1;
  const fs::path folder = *scratch;
  using bench_support::check;
  const auto checked = [](const Checked& folders) {
    std::printf("%d checks of one folder: %.3f s; one engine preflight %.4f s; %d mount-table reads %.3f s; %d "
                "trips to a worker alone %.3f s\n",
                kValidations, folders.validations, folders.preflight, kValidations, folders.mountReads, kValidations,
                folders.trips);
    bool ok = check("4096 folder checks / (one preflight + 4096 mount-table reads)",
                    folders.validations / (folders.preflight + folders.mountReads), 2.0, "x");
    ok &= check("longest GUI-thread stall during a preflight (goal)", folders.stallMilliseconds, 50.0, "ms");
    return ok;
  };
  if (argc > 1 && std::string(argv[1]) == "checks") {
    const Checked folders = checkFolders(folder);
    fs::remove_all(folder);
    return folders.ok && checked(folders) ? 0 : 1;
  }
  const std::string source = (folder / "source.braw").string();
  if (!bench_support::write_pattern_file(source, kSourceMiB)) {
    fs::remove_all(folder);
    return 1;
  }
  auto hash = app::EngineClient::sha256(source);
  if (!hash.ok()) {
    std::fprintf(stderr, "hashing the source failed: %s\n", hash.error().text().c_str());
    fs::remove_all(folder);
    return 1;
  }

  const Compared local = compare(receiver, source, *hash, folder, 3);
  if (!local.ok) {
    fs::remove_all(folder);
    return 1;
  }
  const Checked folders = checkFolders(folder);
  if (!folders.ok) {
    fs::remove_all(folder);
    return 1;
  }
  std::optional<Compared> exfat;
  {
    const ExfatMount mount(folder);
    if (mount.mounted) exfat = compare(receiver, source, *hash, mount.point, 1);
    else std::printf("the exFAT leg needs root, exfatprogs and exfat-fuse: not measured\n");
  }
  fs::remove_all(folder);
  if (exfat && !exfat->ok) return 1;
  const Copied& best = local.ours;
  const double theirs = local.theirs;

  std::printf("verified copy of %llu MiB: %.3f s; cp, sync and sha256sum: %.3f s; resident growth %.1f MiB; longest "
              "GUI-thread gap %.1f ms\n",
              static_cast<unsigned long long>(kSourceMiB), best.seconds, theirs, double(best.residentGrowth) / kMiB,
              best.stallMilliseconds);
  bool ok = check("verified copy / (cp + sync + sha256sum of the copy)", best.seconds / theirs, 1.1, "x");
  ok &= check("peak resident growth during the copy", double(best.residentGrowth) / kMiB, 32.0, "MiB");
  ok &= check("longest GUI-thread stall during the copy (goal)", best.stallMilliseconds, 50.0, "ms");
  ok &= checked(folders);
  if (exfat) {
    ok &= check("on exFAT: verified copy / (cp + sync + sha256sum of the copy)", exfat->ours.seconds / exfat->theirs,
                1.1, "x");
    ok &= check("on exFAT: peak resident growth during the copy", double(exfat->ours.residentGrowth) / kMiB, 32.0, "MiB");
  }
  return ok ? 0 : 1;
}
