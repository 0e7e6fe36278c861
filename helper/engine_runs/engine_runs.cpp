#include "helper/engine_runs/engine_runs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <future>

#include "helper-protocol/characters.h"
#include "helper-protocol/engine_failure.h"
#include "helper/storage/storage_folders.h"

namespace helper {

namespace {

// How much of a classified log's text its journal event keeps, in characters.
constexpr size_t journaledCharacters = 512;

}  // namespace

bool JobState::isActive(std::string_view state) {
  return state == preparing || state == running || state == cancelling;
}

Outcome<platform::UniqueFd> openEngineLog(const std::string& path, HelperFailure storageFailure) {
  // O_NONBLOCK: a FIFO put in the log's place must not hold the handler up waiting for a reader.
  platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                               engineLogMode));
  if (!fd.valid()) return Failure{storageFailure, common::Error::from_errno(errno, "opening engine log " + path)};
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0)
    return Failure{storageFailure, common::Error::from_errno(errno, "looking at engine log " + path)};
  if (!S_ISREG(status.st_mode))
    return Failure{storageFailure, common::Error("engine log " + path + " is not a regular file",
                                                 common::ErrorKind::invalid_data)};
  // The daemon's umask is not relied upon; the engine's output is for root alone.
  if ((status.st_mode & 07777) != engineLogMode && ::fchmod(fd.get(), engineLogMode) != 0)
    return Failure{storageFailure, common::Error::from_errno(errno, "protecting engine log " + path)};
  ::fcntl(fd.get(), F_SETFL, O_WRONLY | O_APPEND);
  return fd;
}

std::vector<std::string> expectedParentArguments() {
  return {"--expected-parent-pid", std::to_string(::getpid())};
}

common::Result<std::shared_ptr<ChildProcess>> launchEngineRun(const EngineRun& run, EngineServices services) {
  platform::ChildLaunch launch;
  launch.executable = run.engine;
  launch.arguments.reserve(run.arguments.size() + 1);
  launch.arguments.push_back(run.enginePath);
  launch.arguments.insert(launch.arguments.end(), run.arguments.begin(), run.arguments.end());
  launch.output = run.log;
  // A helper killed outside systemd (which would end the whole service) leaves no engine
  // reading a disk on its own.
  launch.endWithParent = true;
  auto child = platform::launchChild(launch);
  if (!child.ok()) return std::move(child).error().context("launching the engine");
  auto handle = services.supervisor.watch(std::move(child).value(), run.terminated);
  if (!handle.ok()) return std::move(handle).error().context("launching the engine");
  services.sleepGuard.track(handle.value());
  return handle;
}

common::Result<CapturedEngineResult> runEngineCaptured(const CapturedEngineRun& run, EngineServices services) {
  platform::ChildLaunch launch;
  launch.executable = run.engine;
  launch.arguments.reserve(run.arguments.size() + 1);
  launch.arguments.push_back(run.enginePath);
  launch.arguments.insert(launch.arguments.end(), run.arguments.begin(), run.arguments.end());
  launch.endWithParent = true;
  auto child = platform::launchChild(launch);
  if (!child.ok()) return std::move(child).error().context("launching the engine");
  platform::UniqueFd output = std::move(child.value().outputPipe);
  platform::UniqueFd error = std::move(child.value().errorPipe);
  auto ended = std::make_shared<std::promise<platform::ChildExit>>();
  auto handle = services.supervisor.watch(std::move(child).value());
  if (!handle.ok()) return std::move(handle).error().context("launching the engine");
  services.sleepGuard.track(handle.value());
  // Observers run in the order they were added: the sleep guard has let the run go by the time
  // the caller learns of its end.
  handle.value()->onEnd([ended](const platform::ChildExit& exit) { ended->set_value(exit); });
  std::optional<std::chrono::steady_clock::time_point> deadline;
  if (run.timeLimit) deadline = std::chrono::steady_clock::now() + *run.timeLimit;
  CapturedEngineResult result;
  result.output = platform::drainChild(output.get(), error.get(), handle.value()->descriptor(), run.capBytes, deadline,
                                      run.stopAtCap);
  result.exit = ended->get_future().get();
  return result;
}

std::string classifyEngineFailure(const std::string& console, helper_protocol::OperationJournal& journal,
                                  std::string_view fallback) {
  namespace failure = helper_protocol::HelperEngineFailure;
  auto tail = failure::readLogTail(console);
  if (!tail || tail->bytes.empty()) return std::string(fallback);
  // A window that starts inside a multi-byte character is not text: the caller's code, unjournaled.
  if (!helper_protocol::isValidUtf8(tail->bytes)) return std::string(fallback);
  std::string code = failure::classify(tail->bytes, fallback);
  journal.record("engine_failure_classified",
                 {{"error_code", code},
                  {"text", std::string(helper_protocol::lastCharacters(tail->bytes, journaledCharacters))},
                  {"truncated", tail->fileBytes > journaledCharacters ? "true" : "false"}});
  return code;
}

Checked PhysicalScanFolders::ensureRootOwnedDirectory(const std::string& path, bool create) const {
  return StorageFolders(owner_).ensureRootDirectory(path, create, 0700, HelperFailure::scanStorageInvalid);
}

Outcome<std::string> PhysicalScanFolders::secureOwnerDirectory(uint32_t ownerUserId, bool create) const {
  const std::string dovrin = top_ + "/dovrin";
  const std::string user = base() + "/" + std::to_string(ownerUserId);
  for (const auto& [path, creatable] : {std::pair{top_, false}, {dovrin, create}, {base(), create}, {user, create}})
    if (auto checked = ensureRootOwnedDirectory(path, creatable); !checked.ok()) return std::move(checked).error();
  return user;
}

}  // namespace helper
