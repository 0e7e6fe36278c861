// What every job coordinator shares when it runs the engine: the job states, the job's engine
// log, the launch of a run from the trusted engine's descriptor, the classification of a failed
// run, and the root-owned folders of physical scans.
//
// A run is launched and left running: the end arrives later on the supervisor's thread, through
// the run's termination handler, once.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helper-protocol/journal.h"
#include "helper/runtime/failure.h"
#include "helper/runtime/sleep_guard.h"
#include "helper/runtime/supervisor.h"
#include "platform/child_process.h"
#include "platform/unique_fd.h"

namespace helper {

// The one vocabulary of job states.
namespace JobState {
inline constexpr std::string_view preparing = "preparing";
inline constexpr std::string_view running = "running";
inline constexpr std::string_view cancelling = "cancelling";
inline constexpr std::string_view cancelled = "cancelled";
inline constexpr std::string_view completed = "completed";
inline constexpr std::string_view failed = "failed";
// "preparing", "running" and "cancelling": a job in one of them blocks conflicting work.
bool isActive(std::string_view state);
}  // namespace JobState

// A refusal before any job exists carries this state and phase.
inline constexpr std::string_view refusedPhase = "refused";

// The name of a job's engine log in its folder.
inline constexpr std::string_view engineLogName = "engine.log";
inline constexpr mode_t engineLogMode = 0600;

// Opens the job's engine log for appending (O_WRONLY|O_APPEND|O_CREAT|O_NOFOLLOW|O_CLOEXEC, mode
// 0600 whatever the umask): a second run of a job adds to the first's text. A link in its place,
// anything but a regular file, or a failing open fails with `storageFailure` (the coordinator's
// scanStorageInvalid, extractionStorageInvalid or catalogStorageInvalid).
Outcome<platform::UniqueFd> openEngineLog(const std::string& path, HelperFailure storageFailure);

// The option that binds a long disk-reading run (a physical scan, a group extraction) to this
// helper: the engine stops when its parent is no longer this process.
std::vector<std::string> expectedParentArguments();

struct EngineRun {
  int engine = -1;                     // borrowed: TrustedEngine::descriptor, the file that was hashed
  std::string enginePath;              // the engine's path, its argv[0]
  std::vector<std::string> arguments;  // the subcommand first, then each option and value apart
  int log = -1;                        // borrowed: the open engine log, standard output and error
  Supervisor::Termination terminated;  // the run's end, on the supervisor's thread
};

struct EngineServices {
  Supervisor& supervisor = Supervisor::shared();
  EngineSleepGuard& sleepGuard = EngineSleepGuard::shared();
};

// Starts the run with the fixed environment and /dev/null as standard input, hands it to the
// supervisor and then to the sleep guard. A failed launch is the error (no child is left).
common::Result<std::shared_ptr<ChildProcess>> launchEngineRun(const EngineRun& run, EngineServices services = {});

// A short run whose output the helper reads itself (the device preflight, the device re-check):
// the same environment and standard input, its two output streams captured through pipes.
struct CapturedEngineRun {
  int engine = -1;  // borrowed: TrustedEngine::descriptor
  std::string enginePath;
  std::vector<std::string> arguments;
  size_t capBytes = 65'536;  // per stream; the rest is read and dropped
  // Past this the child is killed (SIGKILL through its pidfd); none: no limit.
  std::optional<std::chrono::milliseconds> timeLimit;
  // The child is killed as soon as a stream passes capBytes (its output is refused anyway).
  bool stopAtCap = false;
};

struct CapturedEngineResult {
  platform::CapturedOutput output;
  platform::ChildExit exit;
};

// Starts the run, watched by the supervisor and tracked by the sleep guard like any other,
// reads its output as it comes and returns once the supervisor has reaped it. A failed launch
// is the error. Blocks the calling thread for the run's length.
common::Result<CapturedEngineResult> runEngineCaptured(const CapturedEngineRun& run, EngineServices services = {});

// The error code of a failed run from the end of its engine log: the last 16,384 bytes, when
// they are valid UTF-8 and not empty, classified by their first known phrase, else `fallback`.
// A classified log is journaled as "engine_failure_classified" with "error_code", "text" (the
// last 512 characters) and "truncated" ("false" when the log holds at most 512 bytes). Never
// empty when `fallback` is not; never fails.
std::string classifyEngineFailure(const std::string& console, helper_protocol::OperationJournal& journal,
                                  std::string_view fallback);

// The folders of physical scans: top ("/var/lib", never created) / "dovrin" / "Physical Scans" /
// the user id in decimal. Every one must be a real folder (not a link) owned by `owner` that
// neither group nor others may write; the helper creates missing ones 0700, only when asked.
// Tests give their own top and owner.
class PhysicalScanFolders {
 public:
  explicit PhysicalScanFolders(std::string top = "/var/lib", uint32_t owner = 0)
      : top_(std::move(top)), owner_(owner) {}

  // Checks `path`; a missing last folder is created 0700 when `create` is set. Any failure is
  // scanStorageInvalid; an existing folder's mode is never changed.
  Checked ensureRootOwnedDirectory(const std::string& path, bool create) const;

  // Checks the chain down to the user's folder, in order, and gives that folder's path.
  // With `create` false nothing is ever made (looking for jobs must not make folders).
  Outcome<std::string> secureOwnerDirectory(uint32_t ownerUserId, bool create) const;

  std::string base() const { return top_ + "/dovrin/Physical Scans"; }

 private:
  std::string top_;
  uint32_t owner_;
};

}  // namespace helper
