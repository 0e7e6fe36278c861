// What a scripted helper answers about physical scans and group extractions: sound replies
// that a test then changes, and a script that plays a sequence of replies per operation (the
// last one repeats), served behind the real client; and a workflow fixture around it with a
// listed, selected and checked disk and a verified helper.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "helper-protocol/storage_paths.h"
#include "helper-protocol/extraction_messages.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/scan_messages.h"
#include "app/base/core/task.h"
#include "app/model/app_model.h"
#include "support/scripted_helper.h"
#include "workflow_fixture.h"

namespace app_test {

namespace hp = helper_protocol;

inline const std::string kScanDisk(64, 'a');

// A lower-case UUID text numbered `n`.
inline std::string helperId(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
  return text;
}

// A UUID text of this process numbered `n` (below 10,000). The helper's hand-over folders under
// /var/tmp are shared by tests running in parallel, so a test that writes one names it for itself:
// by its process id, and by a number drawn once per process, since a folder that a killed run left
// there stays until its process id comes round again.
inline std::string processHelperId(int n) {
  static const long long drawn = std::random_device{}() % 1000;
  char text[48];  // room for any long long, though the number stays within 12 digits
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012lld",
                (drawn * 100000 + ::getpid() % 100000) * 10000LL + n);
  return text;
}

template <typename M>
std::string helperJson(const M& message) {
  return hp::HelperJSON::encode(message).value();
}

inline hp::HelperPhysicalScanGroupSummary scanGroup(int64_t id) {
  hp::HelperPhysicalScanGroupSummary g;
  g.groupId = id;
  g.width = 1920;
  g.height = 1080;
  g.sliceColumns = g.sliceRows = 1;
  g.frameCount = 2;
  g.startOffset = 4096 * (id - 1);
  g.endOffsetExclusive = 4096 * id;
  g.totalValidatedFrameBytes = 4096;
  g.physicalLayout = "exactly_adjacent_validated_frames";
  return g;
}

// A scan of kScanDisk in `state` ("preparing", "running", "cancelling", "completed",
// "cancelled", "failed"); a completed one with `groups` groups, listed in it unless `listed`.
inline hp::HelperPhysicalScanStatusResponse scanStatus(const std::string& job, const std::string& state,
                                                       int groups = 0, bool listed = false) {
  hp::HelperPhysicalScanStatusResponse s;
  s.jobId = job;
  s.physicalDeviceIdentitySha256 = kScanDisk;
  s.state = state;
  s.phase = state == "preparing" ? "preparing" : state == "completed" ? "completed" : "scanning";
  s.overallBasisPoints = state == "completed" ? 10'000 : 1200;
  s.phaseCompletedBytes = state == "preparing" ? 0 : 10;
  s.phaseTotalBytes = 100;
  s.createdAtUnixSeconds = 1'767'225'600;
  if (state == "completed") {
    s.candidateCount = s.validatedCount = groups * 2;
    s.rejectedCount = 0;
    s.groupCount = groups;
    s.sourceSha256 = std::string(64, 'd');
    if (!listed) {
      s.groups.emplace();
      for (int g = 1; g <= groups; ++g) s.groups->push_back(scanGroup(g));
      s.groupsTruncated = false;
    }
  }
  if (state == "failed") s.errorCode = "scan_failed";
  return s;
}

inline std::string scanListJson(const std::vector<hp::HelperPhysicalScanStatusResponse>& jobs) {
  return helperJson(hp::HelperPhysicalScanListResponse::make(jobs));
}

// An extraction of group `group` of the scan `scan`, in `state`; a completed one with its
// frame pack ready in this user's artifact folder.
inline hp::HelperPhysicalExtractionStatusResponse extractionStatus(const std::string& scan,
                                                                   const std::string& extraction,
                                                                   const std::string& state, int64_t group = 1) {
  hp::HelperPhysicalExtractionStatusResponse s;
  s.scanJobId = scan;
  s.extractionId = extraction;
  s.physicalDeviceIdentitySha256 = kScanDisk;
  s.groupId = group;
  s.state = state;
  s.phase = state == "completed" ? "completed" : "extracting_frames";
  s.expectedFrameCount = 2;
  s.expectedOutputBytes = 4096;
  s.width = 1920;
  s.height = 1080;
  if (state == "completed") {
    s.outputBytes = 4096;
    s.outputSha256 = std::string(64, 'e');
    s.artifactReady = true;
    s.artifactDirectory =
        hp::HelperArtifactPath::path(hp::HelperArtifactPath::Kind::physicalExtraction, ::getuid(), extraction);
  }
  if (state == "failed") s.errorCode = "source_changed_since_scan";
  return s;
}

inline std::string extractionListJson(const std::vector<hp::HelperPhysicalExtractionStatusResponse>& list) {
  return helperJson(hp::HelperPhysicalExtractionListResponse::make(list));
}

// A helper that answers the handshake as this build's and each other operation from its own
// sequence of replies, the last of which repeats; an operation without replies closes the
// connection. Sequences may be changed while clients talk to it.
class HelperJobScript {
 public:
  void say(hp::Operation operation, std::vector<ScriptedReply> replies) {
    std::lock_guard lock(shared_->mutex);
    shared_->replies[operation] = std::deque<ScriptedReply>(replies.begin(), replies.end());
  }
  void say(hp::Operation operation, const std::string& body) { say(operation, {ScriptedReply{body}}); }
  void sayAfter(hp::Operation operation, const std::string& body, std::chrono::milliseconds delay) {
    say(operation, {ScriptedReply{body, delay}});
  }
  void close(hp::Operation operation) { say(operation, {ScriptedReply{.close = true}}); }
  // Answers `operation` from its request instead (called on the helper's threads).
  void answer(hp::Operation operation, std::function<ScriptedReply(const hp::RequestFrame&)> reply) {
    std::lock_guard lock(shared_->mutex);
    shared_->answers[operation] = std::move(reply);
  }

  ScriptedHelper::Script script() const {
    return [shared = shared_](const hp::RequestFrame& frame) {
      if (frame.operation == hp::Operation::status) return ScriptedReply{acceptedStatusJson()};
      std::unique_lock lock(shared->mutex);
      if (const auto answer = shared->answers.find(frame.operation); answer != shared->answers.end()) {
        const auto reply = answer->second;
        lock.unlock();
        return reply(frame);
      }
      auto found = shared->replies.find(frame.operation);
      if (found == shared->replies.end() || found->second.empty()) return ScriptedReply{.close = true};
      ScriptedReply reply = found->second.front();
      if (found->second.size() > 1) found->second.pop_front();
      return reply;
    };
  }

 private:
  struct Shared {
    std::mutex mutex;
    std::map<hp::Operation, std::deque<ScriptedReply>> replies;
    std::map<hp::Operation, std::function<ScriptedReply(const hp::RequestFrame&)>> answers;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// A model whose disk kScanDisk is listed, selected and preflighted as `preflight` (none: no
// kept preflight), whose helper is verified, and whose wizard finish is recorded. Tasks run
// with the clock standing still: only advance() moves it.
struct HelperJobsFixture {
  explicit HelperJobsFixture(WorkflowSetup setup = {}) : f(std::move(setup), helper.script()) {
    f.model->operations().simpleFinishSearch = [this](app::AppModel&, QString scan) -> app::Task<void> {
      finishes.push_back(scan);
      co_return;
    };
  }

  static app::PhysicalDeviceDescriptor disk() {
    app::PhysicalDeviceDescriptor d;
    d.identitySchema = 1;
    d.identitySha256 = kScanDisk;
    d.deviceIdentifier = "sdb";
    d.mediaName = "Camera Card";
    d.sizeBytes = 16'777'216;
    d.logicalSectorSizeBytes = 512;
    d.wholeDisk = d.externalPhysical = true;
    return d;
  }
  void diskReady(std::optional<std::string> preflight = "volumes_mounted", std::string preflightDisk = kScanDisk) {
    f.model->setPhysicalDevices({disk()});
    f.model->setSelectedPhysicalDeviceIdentity(QString::fromStdString(kScanDisk));
    if (preflight) {
      app::PhysicalDevicePreflight kept;
      kept.schemaVersion = 1;
      kept.requestedIdentitySha256 = preflightDisk;
      kept.matchCount = 1;
      kept.status = *preflight;
      kept.device = disk();
      f.model->setPhysicalDevicePreflight(kept);
    }
  }
  void helperVerified() {
    f.model->setPrivilegedHelperState(app::PrivilegedHelperState{app::PrivilegedHelperRegistrationStatus::enabled, true,
                                                                 true, acceptedStatus(testIdentity()), false});
  }

  // Runs `task` to its end without moving the clock.
  void complete(app::Task<void> task) {
    const app::TaskHandle handle = app::start(f.model.get(), f.scheduler, std::move(task));
    ASSERT_TRUE(waitFor([&] { return handle.finished(); })) << "the operation did not end";
    ASSERT_EQ(handle.end(), app::TaskHandle::End::completed) << handle.failure().value_or("");
  }
  // Serves events until `done` holds (true) or 10 s passed (false).
  static bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (clock.elapsed() > 10'000) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
  }
  // Serves events for `span` of real time (for what must not happen).
  static void serve(std::chrono::milliseconds span) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < span.count()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  void advance(std::chrono::milliseconds by) { f.scheduler.advance(by); }

  // How many requests of `operation` the helper has had.
  int asked(hp::Operation operation) const {
    int count = 0;
    for (const hp::Operation op : f.helper->operations()) count += op == operation;
    return count;
  }
  // The bodies of the requests of `operation`, decoded as M.
  template <typename M>
  std::vector<M> requests(hp::Operation operation) const {
    std::vector<M> out;
    for (const auto& frame : f.helper->requests())
      if (frame.operation == operation) out.push_back(hp::HelperJSON::decode<M>(frame.body).value());
    return out;
  }

  HelperJobScript helper;
  WorkflowFixture f;
  std::vector<QString> finishes;
};

}  // namespace app_test
