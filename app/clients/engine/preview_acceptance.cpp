/*
 * Decides whether a rendered preview may be kept, spending file access only on a report whose own
 * statements already pass. acceptWatermarkedPreview tests the fields in memory, then has a
 * PreviewPictureAccess open the folder, place the pictures inside it and hash them one by one.
 * FileAccess does this with Linux calls and holds no state; the descriptor from openFolder must
 * reach digest, because pictures are opened relative to it. acceptPreviewTask moves the blocking
 * part onto a worker.
 */
#include "app/clients/engine/preview_acceptance.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "common/sha256.h"
#include "platform/folder_descriptors.h"

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaximumPictures = 12;
constexpr size_t kChunkBytes = 1 << 20;

PreviewVerdict refusedAt(int step) { return {PreviewVerdict::Outcome::refused, step, std::nullopt}; }
PreviewVerdict unreadable(common::Error error) {
  return {PreviewVerdict::Outcome::unreadable, 0, std::move(error)};
}

common::Error errnoError(int errnum, const std::string& what) { return common::Error::from_errno(errnum, what); }

class FileAccess final : public PreviewPictureAccess {
 public:
  common::Result<Folder> openFolder(const std::string& path) override {
    std::error_code failed;
    const fs::path resolved = fs::canonical(fs::path(path), failed);
    if (failed) return errnoError(failed.value(), "resolving the preview folder " + path);
    // The resolved path holds no link; one put in on the way since is refused, not followed.
    struct open_how how {};
    // O_PATH gives a descriptor that serves as a starting point for lookups, not for reading, and
    // O_DIRECTORY makes the open fail on anything but a folder.
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    auto descriptor = std::make_shared<platform::UniqueFd>(
        static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, resolved.c_str(), &how, sizeof how)));
    if (!descriptor->valid()) return errnoError(errno, "opening the preview folder " + resolved.string());
    return Folder{resolved.string(), std::move(descriptor)};
  }

  common::Result<std::string> canonicalPicture(const std::string& path) override {
    std::error_code failed;
    // Unlike canonical, weakly_canonical accepts a missing tail, so a picture that does not exist
    // can pass this point and gives its read error when digest opens it.
    const fs::path resolved = fs::weakly_canonical(fs::path(path), failed);
    if (failed) return errnoError(failed.value(), "resolving the preview picture " + path);
    return resolved.string();
  }

  Digest digest(const Folder& folder, const std::string& relative, const CancellationToken& token) override {
    Digest out;
    // Without O_NONBLOCK, opening a FIFO put in the picture's place would wait for a writer before
    // fstat could refuse it.
    platform::UniqueFd file =
        platform::openBeneath(folder.descriptor->get(), relative, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (!file.valid()) {
      const int errnum = errno;
      // A link on the way, or a way out of the folder, came in after the folder test.
      if (errnum == ELOOP || errnum == EXDEV) out.unsafe = true;
      else out.readError = errnoError(errnum, "opening the preview picture " + relative);
      return out;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
      out.readError = errnoError(errno, "looking at the preview picture " + relative);
      return out;
    }
    if (!S_ISREG(status.st_mode)) {
      out.unsafe = true;
      return out;
    }
    common::Sha256 hash;
    std::vector<char> chunk(kChunkBytes);
    for (;;) {
      // The token is looked at before each read, so a cancellation takes effect after at most one
      // more chunk of up to 1 MiB.
      if (token.cancelled()) {
        out.cancelled = true;
        return out;
      }
      const ssize_t n = ::read(file.get(), chunk.data(), chunk.size());
      // A signal that interrupts the read before any byte arrives is no fault of the file, so the
      // read is tried again.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        out.readError = errnoError(errno, "reading the preview picture " + relative);
        return out;
      }
      if (n == 0) break;
      hash.update(chunk.data(), static_cast<size_t>(n));
    }
    out.sha256 = common::to_hex(hash.finish());
    return out;
  }
};

bool safetyStatementsHold(const WatermarkedPreviewSafety& s) {
  return s.exactSourceIdentityRecomputedBeforeRender && s.exactSourceIdentityRecomputedAfterRender &&
         s.synthesisAndSdkReportsCrossBound && s.sdkHelperIdentityRecomputed && s.outputDirectoryCreateNew &&
         s.everyFrameVisiblyWatermarked;
}

bool nothingUnsafeHappened(const WatermarkedPreviewSafety& s) {
  return !s.previewIsRecoveryEvidence && !s.audioCreated && !s.sourceWritesPerformed;
}

}  // namespace

std::shared_ptr<PreviewPictureAccess> pictureFileAccess() { return std::make_shared<FileAccess>(); }

PreviewVerdict acceptWatermarkedPreview(const WatermarkedPreviewReport& report, const PreviewExpectation& expected,
                                        PreviewPictureAccess& access, const CancellationToken& token) {
  if (expected.route == PreviewRoute::job && report.schemaVersion != 1) return refusedAt(1);
  if (report.groupId != expected.groupId) return refusedAt(2);
  if (report.source.sha256 != expected.sourceSha256) return refusedAt(3);
  if (!report.validationChain.priorSdkValidationPassed) return refusedAt(4);
  if (!safetyStatementsHold(report.safety)) return refusedAt(5);
  if (!nothingUnsafeHappened(report.safety)) return refusedAt(6);
  // An empty report would pass the loops below without a single picture tested, and the upper
  // bound limits how many files are hashed.
  if (report.frames.empty() || report.frames.size() > kMaximumPictures) return refusedAt(7);
  for (const WatermarkedPreviewFrame& frame : report.frames)
    if (!frame.sdkDecoded || !frame.sdkProcessed || !frame.watermarkBurnedIn) return refusedAt(8);

  auto folder = access.openFolder(report.outputDirectory);
  if (!folder.ok()) return unreadable(std::move(folder).error());
  std::string prefix = folder->canonicalPath;
  // The closing slash keeps sibling names out: with folder "/out" the prefix is "/out/", so
  // "/out-2/a.png" fails and "/out/a.png" leaves "a.png". The root "/" already ends in one; a
  // second would match no canonical path.
  if (!prefix.ends_with('/')) prefix += '/';
  // Every picture inside the folder before the first is read.
  std::vector<std::string> inside;
  inside.reserve(report.frames.size());
  for (const WatermarkedPreviewFrame& frame : report.frames) {
    auto canonical = access.canonicalPicture(frame.path);
    if (!canonical.ok()) return unreadable(std::move(canonical).error());
    // A path equal to the prefix would leave an empty relative name, so it is refused too.
    if (!canonical->starts_with(prefix) || canonical->size() == prefix.size()) return refusedAt(9);
    inside.push_back(canonical->substr(prefix.size()));
  }
  for (size_t i = 0; i < report.frames.size(); ++i) {
    PreviewPictureAccess::Digest digest = access.digest(*folder, inside[i], token);
    // Cancellation is tested first because such a digest has no SHA-256 and would otherwise end as
    // a refusal at step 9.
    if (digest.cancelled) return {PreviewVerdict::Outcome::cancelled, 0, std::nullopt};
    if (digest.unsafe) return refusedAt(9);
    if (digest.readError) return unreadable(std::move(*digest.readError));
    if (!digest.sha256 || *digest.sha256 != report.frames[i].sha256) return refusedAt(9);
  }
  return {PreviewVerdict::Outcome::accepted, 0, std::nullopt};
}

// The report and expectation are taken by value and moved into the work, so it refers to no object
// of the caller that may be gone when the worker runs.
Task<PreviewVerdict> acceptPreviewTask(WatermarkedPreviewReport report, PreviewExpectation expected,
                                       std::shared_ptr<PreviewPictureAccess> access) {
  const CancellationToken token = co_await current_token();
  auto work = [report = std::move(report), expected = std::move(expected),
               access = std::move(access)](const CancellationToken& t) {
    return acceptWatermarkedPreview(report, expected, *access, t);
  };
  co_return co_await on_worker(work, token);
}

}  // namespace app
