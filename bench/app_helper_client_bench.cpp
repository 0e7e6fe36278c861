// The helper client against a scripted helper on a scratch socket, in one run:
// - a handshaked status poll (handshake, identity of the installed files, one operation) against
//   its floor: two bare frame round trips on an open connection plus the SHA-256 of the same
//   engine and helper files, at most 1.2 times;
// - the checks of a scan status of about 64 KiB against decoding it, at most a quarter;
// - 1,000 polls, each on a client of its own, grow resident memory by at most 1 MiB;
// - the GUI thread's longest stall while polls run through the task layer (goal 50 ms).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/clients/helper/helper_tasks.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/installation.h"
#include "support/limit_check.h"
#include "support/resident.h"
#include "support/scratch_dir.h"
#include "support/scripted_helper.h"
#include "support/stall_probe.h"

namespace {

namespace hp = helper_protocol;
using Clock = std::chrono::steady_clock;
using app_test::ScriptedReply;

const std::string kJob = "0f5e7a2c-1b3d-4c5e-8f90-a1b2c3d4e5f6";

void writeFile(const std::filesystem::path& path, size_t bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  std::string block(1 << 20, '\0');
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 % 251);
  for (size_t written = 0; written < bytes; written += block.size())
    out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), bytes - written)));
}

hp::HelperPhysicalScanStatusResponse largeStatus() {
  hp::HelperPhysicalScanStatusResponse s;
  s.jobId = kJob;
  s.physicalDeviceIdentitySha256 = std::string(64, 'a');
  s.state = "completed";
  s.phase = "completed";
  s.overallBasisPoints = 10'000;
  s.candidateCount = s.validatedCount = s.groupCount = 128;
  s.rejectedCount = 0;
  s.sourceSha256 = std::string(64, 'd');
  s.groups.emplace();
  for (int64_t id = 1; id <= 128; ++id) {
    hp::HelperPhysicalScanGroupSummary g;
    g.groupId = id;
    g.width = 6144;
    g.height = 3456;
    g.sliceColumns = g.sliceRows = 8;
    g.frameCount = 86'400;
    g.startOffset = 1'000'000'000ull * static_cast<uint64_t>(id);
    g.endOffsetExclusive = g.startOffset + 999'999'999;
    g.totalValidatedFrameBytes = 999'000'000;
    g.interveningBytes = 999'999;
    g.largestInterFrameGapBytes = 4096;
    g.physicalLayout = "intervening_bytes_between_validated_frames";
    g.sensorFramesPerSecond = 23.976;
    s.groups->push_back(g);
  }
  s.groupsTruncated = false;
  return s;
}

app::Task<void> pollAll(int polls, app::PrivilegedHelperClient::Options options, int* done) {
  for (int i = 0; i < polls; ++i) {
    auto poll = [](app::PrivilegedHelperClient& client) { return client.physicalScanStatus(kJob); };
    auto task = app::helperTask(options, poll);
    const auto reply = co_await std::move(task);
    if (reply.ok()) ++*done;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  using bench_support::check;
  using bench_support::milliseconds;

  test_support::ScratchDir scratch;
  const auto contents = scratch.path() / "Reelkeep.app" / "Contents";
  writeFile(contents / "Resources" / "dovrin", 24u << 20);  // an engine of about the real size
  writeFile(contents / "Library" / "LaunchServices" / "DovrinPrivilegedHelper", 4u << 20);
  std::ofstream(contents / "Info.json") << R"({"CFBundleVersion":"4711"})";
  const auto identity = hp::installationIdentity(contents).value();
  const std::string status = hp::HelperJSON::encode(app_test::acceptedStatus(identity)).value();
  hp::HelperPhysicalScanStatusResponse running;
  running.jobId = kJob;
  running.physicalDeviceIdentitySha256 = std::string(64, 'a');
  running.state = "running";
  running.phase = "scanning";
  const std::string scan = hp::HelperJSON::encode(running).value();

  const std::string socket = scratch.file("helper.sock");
  app_test::ScriptedHelper helper(socket, [&](const hp::RequestFrame& frame) {
    return ScriptedReply{.body = frame.operation == hp::Operation::status ? status : scan};
  }, /*recordRequests=*/false);
  auto options = app_test::scriptedClientOptions(socket);
  options.identity = [contents] { return hp::installationIdentity(contents); };

  bool ok = true;
  // 1. A poll against its floor, best of several rounds each.
  std::vector<double> polls, floors;
  for (int round = 0; round < 15; ++round) {
    auto start = Clock::now();
    app::PrivilegedHelperClient client(options);
    if (!client.physicalScanStatus(kJob).ok()) {
      std::fprintf(stderr, "the poll failed\n");
      return 1;
    }
    polls.push_back(milliseconds(Clock::now() - start));

    auto connection = hp::Connection::open(options.connection).value();
    start = Clock::now();
    (void)connection.call(hp::Operation::status, {}).value();
    (void)connection.call(hp::Operation::physicalScanStatus, R"({"schemaVersion":1,"jobId":")" + kJob + "\"}").value();
    (void)hp::fileSha256(contents / "Resources" / "dovrin").value();
    (void)hp::helperCodeDirectoryHash(contents / "Library" / "LaunchServices" / "DovrinPrivilegedHelper").value();
    floors.push_back(milliseconds(Clock::now() - start));
  }
  const double poll = *std::min_element(polls.begin(), polls.end());
  const double floor = *std::min_element(floors.begin(), floors.end());
  std::printf("handshaked poll %.3f ms; two round trips and the two digests %.3f ms\n", poll, floor);
  ok &= check("handshaked status poll / (two round trips + engine and helper digests)", poll / floor, 1.2, "x");

  // 2. Checking a large status against decoding it.
  const auto large = largeStatus();
  const std::string largeJson = hp::HelperJSON::encode(large).value();
  constexpr int kRepeats = 2000;
  auto start = Clock::now();
  size_t decodedGroups = 0;
  for (int i = 0; i < kRepeats; ++i) decodedGroups += hp::HelperJSON::decode<hp::HelperPhysicalScanStatusResponse>(largeJson)->groups->size();
  const double decode = milliseconds(Clock::now() - start);
  start = Clock::now();
  int broken = 0;
  for (int i = 0; i < kRepeats; ++i) broken += hp::scanStatusBrokenRule(large).has_value();
  const double validate = milliseconds(Clock::now() - start);
  if (broken || decodedGroups != 128u * kRepeats) {
    std::fprintf(stderr, "the large status did not pass\n");
    return 1;
  }
  std::printf("a scan status of %zu bytes: decoded in %.3f us, checked in %.3f us\n", largeJson.size(),
              decode / kRepeats * 1000, validate / kRepeats * 1000);
  ok &= check("checking a ~64 KiB scan status / decoding it", validate / decode, 0.25, "x");

  // 3 and 4. 1,000 polls through the task layer, the GUI thread measured meanwhile.
  QObject receiver;
  int done = 0;
  {
    // Warm-up: worker threads, the allocator's arenas, the localization.
    auto warm = app::start(&receiver, app::systemScheduler(), pollAll(200, options, &done));
    while (!warm.finished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  const uint64_t before = bench_support::status_bytes("VmRSS");
  done = 0;
  app_test::StallProbe probe;
  auto handle = app::start(&receiver, app::systemScheduler(), pollAll(1000, options, &done));
  while (!handle.finished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  const uint64_t after = bench_support::status_bytes("VmRSS");
  if (done != 1000) {
    std::fprintf(stderr, "only %d of 1,000 polls passed\n", done);
    return 1;
  }
  const double growth = after > before ? double(after - before) / (1 << 20) : 0.0;
  ok &= check("resident memory growth over 1,000 polls", growth, 1.0, "MiB");
  ok &= check("longest GUI-thread stall during the polls (goal)", double(probe.longestWallGap().count()), 50.0, "ms");
  return ok ? 0 : 1;
}
