/*
 * Finds the engine and its validators, checks them against the SHA-256 digests listed beside the
 * engine, and runs the checked files as child processes. Control passes from locateEngine through
 * descriptorFrom to verified, which hashes each opened file and keeps that descriptor in
 * EngineProgram::held; execute and runBounded launch from it. Both leave draining and reaping to
 * finish, then judge truncation before the exit status. One mutex guards the cached locations and
 * another the table of run keys, and neither is held across a child's run.
 */
#include "app/clients/engine/engine_client.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "common/json.h"
#include "helper-protocol/characters.h"
#include "helper-protocol/installation.h"
#include "platform/child_process.h"

namespace app {

namespace {

using common::Error;

// Blocking work on the GUI thread would freeze the interface: a programming error, stopped
// where it is made.
void requireWorkerThread(const char* operation) {
  // Without an application object there is no GUI thread to protect, so the call passes. Otherwise
  // the GUI thread is the one the application object lives in.
  const QCoreApplication* application = QCoreApplication::instance();
  if (application != nullptr && application->thread() == QThread::currentThread()) {
    std::fprintf(stderr, "EngineClient::%s called on the GUI thread\n", operation);
    std::abort();
  }
}

// stat follows links, so a link to a regular file passes here; it is the later open in verified
// that refuses one. AT_EACCESS asks for the effective user's rights, which are the ones that count
// when a program is executed.
bool executableFile(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  return ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

// Opened once, as it stands: no link followed, no wait on a FIFO, a regular file only.
common::Result<platform::UniqueFd> openRegular(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Error::from_errno(errno, "opening " + path.string());
  // Ownership is taken before the checks, so each early return below closes the descriptor. The
  // type is then read from the open file, not from the path, which could name another file by now.
  platform::UniqueFd held(fd);
  struct stat status {};
  if (::fstat(fd, &status) != 0) return Error::from_errno(errno, "examining " + path.string());
  if (!S_ISREG(status.st_mode)) return Error(path.string() + " is not a regular file", common::ErrorKind::wrong_type);
  return held;
}

EngineResult<std::string> readManifest(const std::filesystem::path& manifest) {
  const int fd = ::open(manifest.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // A listing that does not exist has an error of its own, apart from one that exists but cannot
  // be opened.
  if (fd < 0 && errno == ENOENT) return EngineClientError::manifestMissing(manifest.string());
  if (fd < 0) return Error::from_errno(errno, "opening " + manifest.string());
  platform::UniqueFd held(fd);
  struct stat status {};
  if (::fstat(fd, &status) != 0) return Error::from_errno(errno, "examining " + manifest.string());
  if (!S_ISREG(status.st_mode))
    return Error(manifest.string() + " is not a regular file", common::ErrorKind::wrong_type);
  // One byte past the limit shows a file larger than any listing the install writes.
  std::string text(maximumManifestBytes + 1, '\0');
  // read may give fewer bytes than asked, so the loop goes on until the end of the file or a full
  // buffer, and repeats a call that a signal interrupted.
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error::from_errno(errno, "reading " + manifest.string());
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  // A file of exactly 65,536 bytes passes: the last read asks for the one spare byte and gets
  // none. With 65,537 bytes the buffer fills, got exceeds the limit and the listing is refused.
  if (got > maximumManifestBytes) return EngineClientError::invalidManifest(manifest.string());
  text.resize(got);
  if (!helper_protocol::isValidUtf8(text))
    return Error(manifest.string() + " is not UTF-8 text", common::ErrorKind::invalid_data);
  return text;
}

// The first `limit` bytes of a stream as text, invalid sequences replaced.
std::string messagePrefix(const std::string& bytes, size_t limit) {
  // The limit counts raw bytes and may cut a character in two; the broken tail is then replaced as
  // an invalid sequence. A limit of 1 on the bytes c3 a9 leaves c3 alone, for example.
  return json::lossy_utf8(std::string_view(bytes).substr(0, limit));
}

std::string trimmed(const std::string& text) {
  const QString trimmedText = QString::fromStdString(text).trimmed();
  return trimmedText.toStdString();
}

constexpr int kPipeBytes = 1 << 20;
constexpr size_t kMostReserved = 64u << 20;

// What a child left behind: its captured streams with the reasons for a stop, and its exit, which
// is filled in only once the reap has succeeded.
struct Finished {
  platform::CapturedOutput captured;
  platform::ChildExit exit;
};

// Drains and reaps a started child. A failed wait or read leaves the child running: it is
// killed so that the reap cannot hang.
EngineResult<Finished> finish(platform::Child& child, platform::DrainOptions options) {
  // Larger pipes let a child that prints much run with fewer stops (best effort: a system limit
  // below it leaves the default).
  for (const int pipe : {child.outputPipe.get(), child.errorPipe.get()}) (void)::fcntl(pipe, F_SETPIPE_SZ, kPipeBytes);
  // Standard output goes into room kept once for its cap (up to the largest cap a run of the
  // application has), so that growing it never holds two copies; pages are taken only as bytes
  // arrive.
  // A run whose output a consumer takes keeps none of it here.
  std::string output;
  if (!options.onOutput) {
    // A cap of 16,777,216 bytes is reserved in full. A cap above 64 MiB reserves just 64 MiB, and
    // the string grows if more arrives.
    output.reserve(std::min(options.caps.outputBytes, kMostReserved));
    // options is this function's own copy, so the reference to the local string never reaches the
    // caller's options.
    options.onOutput = [&output](std::string_view bytes) { output.append(bytes); };
  }
  Finished finished;
  finished.captured = platform::drainChild(child.outputPipe.get(), child.errorPipe.get(), child.pidfd.get(), options);
  // Moved only after the drain has ended, since the callback appends to it until then. When the
  // caller supplied a consumer it is empty, and so is the result of the run.
  finished.captured.output = std::move(output);
  if (finished.captured.waitErrno != 0 || finished.captured.readErrno != 0) {
    (void)platform::signalChild(child.pidfd.get(), SIGKILL);
    (void)platform::reapChild(child.pidfd.get());
    // If both a read and a wait failed, the read error is reported, and the text beside it is
    // chosen by the same test.
    const int errnum = finished.captured.readErrno != 0 ? finished.captured.readErrno : finished.captured.waitErrno;
    return Error::from_errno(errnum, finished.captured.readErrno != 0 ? "reading the engine's output"
                                                                       : "waiting for the engine");
  }
  finished.exit = TRY(platform::reapChild(child.pidfd.get()));
  return finished;
}

}  // namespace

// Returns a reference into this descriptor, which must outlive its use. The fallback relies on the
// list not being empty and on the newest validator standing last, the order in which
// descriptorFrom adds them: asked for 7.0, it gives the one for 6.0.
const SdkHelper& EngineDescriptor::sdkHelper(const std::optional<std::string>& runtimeVersion) const {
  if (runtimeVersion) {
    for (const SdkHelper& helper : sdkHelpers) {
      if (helper.version == *runtimeVersion) return helper;
    }
  }
  return sdkHelpers.back();
}

EngineClient::EngineClient(MainBundle bundle, RuntimeStatusProvider runtimeStatus,
                           InstalledVersionProvider installedVersion)
    : bundle_(std::move(bundle)),
      runtimeStatus_(std::move(runtimeStatus)),
      installedVersion_(std::move(installedVersion)) {}

std::vector<std::filesystem::path> EngineClient::engineCandidates(const MainBundle& bundle) {
  if (!bundle.installed) return {bundle.folder / engineFileName};
  const std::filesystem::path contents = bundle.folder / "Contents";
  return {contents / "MacOS" / engineFileName, contents / "Resources" / engineFileName,
          contents / "SharedSupport" / engineFileName};
}

EngineResult<EngineDescriptor> EngineClient::locateEngine(const MainBundle& bundle) {
  for (const auto& candidate : engineCandidates(bundle)) {
    if (!executableFile(candidate)) continue;
    // The first executable one decides, whatever its listing holds.
    return descriptorFrom(candidate, candidate.parent_path() / manifestFileName, bundleProvenance);
  }
  return EngineClientError::engineNotFound();
}

EngineResult<EngineDescriptor> EngineClient::descriptorFrom(const std::filesystem::path& executable,
                                                            const std::filesystem::path& manifest,
                                                            const std::string& provenance) {
  const std::string text = TRY(readManifest(manifest));
  const auto invalid = [&] { return EngineClientError::invalidManifest(manifest.string()); };
  std::map<std::string, std::string, std::less<>> listed;
  for (const auto& fields : helper_protocol::manifestLines(text)) {
    // One malformed line refuses the whole listing; nothing is skipped or repaired.
    if (fields.size() != 2 || !helper_protocol::isLowerHexDigest(fields[0])) return invalid();
    // emplace does not overwrite, so a name listed twice is noticed here and refused, even when
    // both lines give the same digest.
    if (!listed.emplace(std::string(fields[1]), std::string(fields[0])).second) return invalid();
  }
  // Together with the lookups below this rules out unknown names: the engine and the two
  // validators already account for all three entries.
  if (listed.size() != 3) return invalid();
  const auto engine = listed.find(engineFileName);
  if (engine == listed.end()) return invalid();

  EngineDescriptor descriptor;
  // The empty last member marks the program as not yet verified; runBounded refuses it in this
  // state.
  descriptor.engine = {executable, engine->second, nullptr};
  descriptor.provenance = provenance;
  const std::filesystem::path folder = executable.parent_path();
  for (const char* version : BlackmagicRuntime::supportedVersions) {
    const std::string name = std::string(validatorNamePrefix) + version;
    const auto entry = listed.find(name);
    if (entry == listed.end()) return invalid();
    const std::filesystem::path location = folder / name;
    // A validator that is listed but absent or not executable is a different failure from a bad
    // listing, and is reported as such.
    if (!executableFile(location)) return EngineClientError::sdkHelperNotFound();
    descriptor.sdkHelpers.push_back({version, {location, entry->second, nullptr}});
  }
  return descriptor;
}

common::Result<std::string> EngineClient::sha256(const std::filesystem::path& file) {
  return helper_protocol::fileSha256(file);
}

std::string EngineClient::standardizedPath(const std::filesystem::path& path) { return standardizedPathText(path); }

EngineResult<EngineDescriptor> EngineClient::verified(const EngineDescriptor& descriptor) {
  // Works on a copy, so the descriptors opened below go to the caller and the argument keeps its
  // empty ones.
  EngineDescriptor result = descriptor;
  const auto check = [&](EngineProgram& program, bool engine) -> EngineResult<bool> {
    platform::UniqueFd fd = TRY(openRegular(program.executable));
    // Hashes through the open descriptor, the same one that is kept for the launch, so the bytes
    // checked and the file executed belong together even if the path is replaced in between.
    const std::string actual = TRY_CTX(digests_.digestOf(fd.get()), "hashing " + program.executable.string());
    if (actual != program.sha256) {
      return engine ? EngineClientError::engineHashMismatch(program.sha256, actual)
                    : EngineClientError::sdkHelperHashMismatch(program.sha256, actual);
    }
    // Shared ownership lets copies of the descriptor use one open file, which closes when the last
    // copy goes.
    program.held = std::make_shared<const platform::UniqueFd>(std::move(fd));
    return true;
  };
  // The engine is checked first, and the first mismatch ends the check, so a caller never receives
  // a partly verified descriptor.
  TRY(check(result.engine, true));
  for (SdkHelper& helper : result.sdkHelpers) TRY(check(helper.program, false));
  return result;
}

EngineResult<EngineDescriptor> EngineClient::descriptor() {
  requireWorkerThread("descriptor");
  // Held through locating and hashing, so callers arriving together take turns and the first
  // success serves the later ones.
  std::lock_guard lock(descriptorMutex_);
  if (!cachedDescriptor_) {
    const EngineDescriptor located = TRY(locateEngine(bundle_));
    EngineDescriptor result = TRY(verified(located));
    // Stored only after verification, so a failed first attempt searches again next time. It is
    // the located descriptor that is kept, not the verified one, so the cache holds no files open.
    cachedDescriptor_ = located;
    return result;
  }
  // The cached digests stay the measure: a program replaced after the first success fails here
  // with a mismatch, even if the listing was changed along with it.
  return verified(*cachedDescriptor_);
}

EngineResult<std::string> EngineClient::execute(const std::vector<std::string>& arguments,
                                                const std::optional<std::string>& runKey) {
  requireWorkerThread("execute");
  // Comes before the key is taken, so a failed verification leaves no trace in the table of runs.
  const EngineDescriptor verifiedDescriptor = TRY(descriptor());

  std::uint64_t run = 0;
  if (runKey) {
    std::lock_guard lock(runsMutex_);
    // The look-up and the insertion below share one lock; otherwise two callers with the same key
    // could both find it free.
    if (activeRuns_.count(*runKey) != 0) return EngineClientError::jobAlreadyRunning();
    run = ++nextRun_;
    activeRuns_.emplace(*runKey, run);
  }
  // Whatever way the run ends from here, its key is given back, and only its own.
  struct KeyRelease {
    EngineClient& client;
    const std::optional<std::string>& key;
    std::uint64_t run;
    ~KeyRelease() {
      if (!key) return;
      // The block that registered the key has already released this mutex, which matters because
      // it is not recursive. The reference to the key stays good because the parameter outlives
      // this object.
      std::lock_guard lock(client.runsMutex_);
      const auto entry = client.activeRuns_.find(*key);
      if (entry != client.activeRuns_.end() && entry->second == run) client.activeRuns_.erase(entry);
    }
  } release{*this, runKey, run};

  platform::ChildLaunch launch;
  launch.executable = verifiedDescriptor.engine.held->get();
  // By convention argument zero is the program's name, so the path goes there; what is executed is
  // the descriptor set above.
  launch.arguments.push_back(verifiedDescriptor.engine.executable.string());
  launch.arguments.insert(launch.arguments.end(), arguments.begin(), arguments.end());
  platform::Child child = TRY_CTX(platform::launchChild(launch), "starting the engine");

  platform::DrainOptions options;
  options.caps = {commandOutputCap, commandOutputCap};
  options.stopSignal = SIGTERM;
  options.killAfter = stopGrace;
  Finished finished = TRY(finish(child, options));
  // Judged before the exit status, so that cut output is never returned as a result, even from a
  // child that reports success.
  if (finished.captured.outputTruncated || finished.captured.errorTruncated)
    return EngineClientError::outputTooLarge();
  if (!finished.exit.succeeded()) {
    return EngineClientError::commandFailed(finished.exit.terminationStatus(),
                                            trimmed(messagePrefix(finished.captured.error, executeMessageBytes)));
  }
  return std::move(finished.captured.output);
}

EngineResult<std::string> EngineClient::runBounded(const EngineProgram& program,
                                                   const std::vector<std::string>& arguments,
                                                   std::chrono::seconds timeout, size_t maximumBytes,
                                                   const CancellationToken& token) {
  // An empty consumer tests false in the other overload and in finish, which then collects the
  // output and returns it.
  return runBounded(program, arguments, timeout, maximumBytes, token, OutputConsumer{});
}

EngineResult<std::string> EngineClient::runBounded(const EngineProgram& program,
                                                   const std::vector<std::string>& arguments,
                                                   std::chrono::seconds timeout, size_t maximumBytes,
                                                   const CancellationToken& token, const OutputConsumer& consumer) {
  requireWorkerThread("runBounded");
  // Only a program taken from descriptor() holds an open file; one straight from locateEngine ends
  // here, before anything is started.
  if (!program.held) return Error(program.executable.string() + " was not verified", common::ErrorKind::invalid_input);
  if (token.cancelled()) return EngineCancelled{};
  const int cancelFd = TRY(token.descriptor());

  platform::ChildLaunch launch;
  launch.executable = program.held->get();
  launch.arguments.push_back(program.executable.string());
  launch.arguments.insert(launch.arguments.end(), arguments.begin(), arguments.end());
  // The launch watches for cancellation too, so a request arriving during the start is noticed
  // there and comes back as interrupted, which is turned into EngineCancelled below.
  launch.cancelFd = cancelFd;
  auto launched = platform::launchChild(launch);
  if (!launched) {
    if (launched.error().kind == common::ErrorKind::interrupted) return EngineCancelled{};
    return std::move(launched).error().context("starting " + program.executable.string());
  }
  platform::Child child = std::move(launched).value();
  // Output decoded as it arrives can be hundreds of megabytes (a long clip's index): a megabyte of
  // pipe lets the child go on printing while the consumer works on the last piece (the default
  // holds 64 KiB). Best effort: the system's pipe limit may refuse it, and the default works too.
  if (consumer) (void)::fcntl(child.outputPipe.get(), F_SETPIPE_SZ, 1 << 20);

  platform::DrainOptions options;
  options.caps = {maximumBytes, commandOutputCap};
  // Counted from after the launch, so the time spent starting the child is not charged to it. The
  // steady clock keeps a change of the system time from moving the deadline.
  options.deadline = std::chrono::steady_clock::now() + timeout;
  options.cancelFd = cancelFd;
  options.stopAtCap = true;
  options.stopSignal = SIGTERM;
  options.killAfter = stopGrace;
  options.onOutput = consumer;
  Finished finished = TRY(finish(child, options));
  // Checked first because a run stopped at its cap was also ended by a signal and would otherwise
  // look like a failed command.
  if (finished.captured.outputTruncated || finished.captured.errorTruncated)
    return EngineClientError::outputTooLarge();
  // Asking the token again catches a cancellation that came after the drain ended, so a cancelled
  // caller gets no result even if the child succeeded.
  if (finished.captured.cancelled || token.cancelled()) return EngineCancelled{};
  if (!finished.exit.succeeded()) {
    // Quotes at most the first 2,048 bytes of standard error as they stand, where execute trims
    // the blanks around its message.
    return EngineClientError::commandFailed(finished.exit.terminationStatus(),
                                            messagePrefix(finished.captured.error, boundedMessageBytes));
  }
  return std::move(finished.captured.output);
}

bool EngineClient::hasActiveRun(const std::filesystem::path& jobDirectory) const {
  // Takes only this mutex, which is held just for look-ups and changes of the table. The answer
  // may be out of date once returned; the refusal in execute is what prevents a second run.
  std::lock_guard lock(runsMutex_);
  // The very key a `run` of this folder holds.
  const auto key = EngineCommand(engine_commands::JobControl{engine_commands::JobControl::Kind::run, jobDirectory})
                       .activeRunKey();
  return activeRuns_.count(*key) != 0;
}

}  // namespace app
