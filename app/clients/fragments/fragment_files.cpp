#include "app/clients/fragments/fragment_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/concurrently.h"
#include "app/base/core/documents.h"
#include "app/base/core/user_data_folder.h"
#include "app/clients/fragments/plan_reader.h"
#include "app/records/scene/bounded_document.h"
#include "app/records/scene/scene_analysis_io.h"
#include "common/sha256.h"
#include "platform/digest_cache.h"
#include "platform/document_file.h"
#include "platform/file_system.h"
#include "platform/flush_together.h"
#include "platform/folder_descriptors.h"
#include "platform/processors.h"
#include "platform/secure_removal.h"
#include "platform/unique_fd.h"

namespace app {

namespace fs = std::filesystem;

namespace {

using common::Error;

platform::UniqueFd openFolder(const fs::path& folder) {
  return platform::UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// The lower-case hexadecimal SHA-256 of the regular file open at `fd`, through the cache when
// there is one.
common::Result<std::string> digestOf(int fd, platform::DigestCache* digests) {
  if (digests) return digests->digestOf(fd);
  platform::DigestCache once(1);
  return once.digestOf(fd);
}

// Opens `name` inside `dirFd` for reading: no final link, no wait on a FIFO (the blocking mode
// is restored), close-on-exec.
platform::UniqueFd openEntry(int dirFd, const std::string& name) {
  platform::UniqueFd fd(::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.valid()) (void)::fcntl(fd.get(), F_SETFL, 0);
  return fd;
}

// A regular file inside `dirFd` of `minimum` to `maximum` bytes, opened once; a missing entry,
// a link or anything else is invalidAsset, other failures the system's error.
FragmentResult<platform::UniqueFd> openAsset(int dirFd, const std::string& name, uint64_t minimum,
                                             uint64_t maximum) {
  if (!isPlainName(name)) return FragmentError::invalidAsset;
  platform::UniqueFd fd = openEntry(dirFd, name);
  if (!fd.valid()) {
    const int error = errno;
    if (platform::isGone(error) || error == ELOOP) return FragmentError::invalidAsset;
    return Error::from_errno(error, "cannot open " + name);
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return Error::from_errno(errno, "cannot look at " + name);
  const auto size = static_cast<uint64_t>(status.st_size);
  if (!S_ISREG(status.st_mode) || status.st_size < 0 || size < minimum || size > maximum)
    return FragmentError::invalidAsset;
  return fd;
}

// Makes `folder` and its missing parents with mode 0700; an existing folder stays as it is.
common::Status makeFolders(const fs::path& folder) {
  std::vector<fs::path> missing;
  for (fs::path at = folder; !at.empty() && at != at.root_path(); at = at.parent_path()) {
    struct stat status {};
    if (::lstat(at.c_str(), &status) == 0) break;
    if (!platform::isGone(errno)) return Error::from_errno(errno, "cannot look at " + at.string());
    missing.push_back(at);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
      return Error::from_errno(errno, "cannot create the folder " + it->string());
  return common::ok();
}

// root/selection, made when missing, opened without following a link.
FragmentResult<platform::UniqueFd> openSelectionFolder(const fs::path& root) {
  const fs::path folder = root / FragmentFiles::selectionFolder;
  TRY(makeFolders(folder));
  platform::UniqueFd fd = platform::openFolderAt(AT_FDCWD, folder.string());
  if (!fd.valid()) return Error::from_errno(errno, "cannot open the folder " + folder.string());
  return fd;
}

// Copies the whole open file `from` (of `size` bytes) into `to`.
common::Status copyBytes(int from, int to, uint64_t size) {
  off_t in = 0;
  off_t out = 0;
  bool shared = true;
  std::vector<char> buffer;
  while (static_cast<uint64_t>(in) < size) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(size - static_cast<uint64_t>(in), 1 << 30));
    if (shared) {
      const ssize_t n = ::copy_file_range(from, &in, to, &out, want, 0);
      if (n > 0) continue;
      if (n == 0) break;  // the source ended early: the digest will tell
      if (errno == EINTR) continue;
      if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF)
        return Error::from_errno(errno, "copying");
      shared = false;
      buffer.resize(1 << 20);
    }
    const ssize_t n = ::pread(from, buffer.data(), std::min(want, buffer.size()), in);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error::from_errno(errno, "copying");
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::pwrite(to, buffer.data() + done, static_cast<size_t>(n - done), out);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return Error::from_errno(errno, "copying");
      done += w;
      out += w;
    }
    in += n;
  }
  return common::ok();
}

// A hidden name beside the copy's target, free when created.
std::string partialName(const std::string& target) {
  static std::atomic<uint64_t> counter{0};
  return "." + target + "." + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + ".partial";
}

// The frozen copies of one or more freezes, made in two steps so that their flushes to the
// device are shared: each copy is written under a hidden name and checked against its digest
// (`copy`), then `settle` flushes every copy written so far together, renames each flushed one
// into place and flushes the selection folder once. A copy reaches its name only after its
// bytes are durable, so a selection saved afterwards never names a copy a crash could lose;
// paying one device flush per copy instead made choosing thousands of fragments take minutes.
// A copy is closed once checked and opened again only for its flush, as the file it was
// checked as: with no descriptor held meanwhile, every copy of a freeze is flushed in one
// settle, and flushing thousands of small files in one go took a third to half the time that
// flushing them 240 at a time took.
class FrozenCopies {
 public:
  FrozenCopies(int rootFd, int selectionFd, platform::DigestCache* digests)
      : rootFd_(rootFd), selectionFd_(selectionFd), digests_(digests) {}
  ~FrozenCopies() {
    for (const Waiting& waiting : waiting_) (void)::unlinkat(selectionFd_, waiting.partial.c_str(), 0);
  }

  // Copies `source` to `target`, which must hold `sha256`, for the freeze numbered `freeze`: a
  // target already there with that digest, or one written earlier in this batch, is kept.
  FragmentResult<void> copy(size_t freeze, const std::string& source, const std::string& target,
                            const std::string& sha256, uint64_t maximum) {
    if (const auto written = waitingFor_.find(target); written != waitingFor_.end()) {
      waiting_[written->second].freezes.push_back(freeze);
      return {};
    }
    {
      platform::UniqueFd existing = openEntry(selectionFd_, target);
      struct stat status {};
      if (existing.valid() && ::fstat(existing.get(), &status) == 0 && S_ISREG(status.st_mode)) {
        auto digest = digestOf(existing.get(), digests_);
        if (digest.ok() && *digest == sha256) return {};
      }
    }
    (void)platform::SecureRemoval::removeEntry(selectionFd_, target);
    platform::UniqueFd from = TRY(openAsset(rootFd_, source, 0, maximum));
    struct stat status {};
    if (::fstat(from.get(), &status) != 0) return Error::from_errno(errno, "cannot look at " + source);
    std::string partial;
    platform::UniqueFd to;
    for (int attempt = 0; attempt < 16 && !to.valid(); ++attempt) {
      partial = partialName(target);
      to = platform::UniqueFd(
          ::openat(selectionFd_, partial.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (!to.valid() && errno != EEXIST) return Error::from_errno(errno, "cannot create the copy of " + source);
    }
    if (!to.valid()) return Error::from_errno(EEXIST, "cannot create the copy of " + source);
    const auto discard = [&] { (void)::unlinkat(selectionFd_, partial.c_str(), 0); };
    if (auto copied = copyBytes(from.get(), to.get(), static_cast<uint64_t>(status.st_size)); !copied.ok()) {
      discard();
      return std::move(copied).error();
    }
    auto digest = digestOf(to.get(), digests_);
    if (!digest.ok()) {
      discard();
      return std::move(digest).error();
    }
    if (*digest != sha256) {
      discard();
      return FragmentError::invalidAsset;
    }
    struct stat written {};
    if (::fstat(to.get(), &written) != 0) {
      const int error = errno;
      discard();
      return Error::from_errno(error, "cannot look at the copy of " + source);
    }
    waitingFor_.emplace(target, waiting_.size());
    waiting_.push_back(Waiting{std::move(partial), target, written.st_dev, written.st_ino, {freeze}});
    return {};
  }

  // Makes every copy written so far durable and places it. Gives the failures by freeze: a freeze
  // whose copy could not be flushed or placed, or all of them when the folder cannot be flushed.
  std::map<size_t, FragmentFailure> settle() {
    std::map<size_t, FragmentFailure> failed;
    if (waiting_.empty()) return failed;
    std::vector<Waiting> waiting = std::move(waiting_);
    waiting_.clear();
    waitingFor_.clear();
    const std::vector<common::Status> flushed =
        platform::flush_together(waiting.size(), [&](size_t k) { return flushCopy(waiting[k]); });
    for (size_t k = 0; k < waiting.size(); ++k) {
      Waiting& copy = waiting[k];
      std::optional<FragmentFailure> failure;
      if (!flushed[k].ok()) {
        failure = FragmentFailure(flushed[k].error());
      } else if (::renameat(selectionFd_, copy.partial.c_str(), selectionFd_, copy.target.c_str()) != 0) {
        failure = FragmentFailure(Error::from_errno(errno, "cannot place the copy " + copy.target));
      }
      if (!failure) continue;
      (void)::unlinkat(selectionFd_, copy.partial.c_str(), 0);
      for (size_t freeze : copy.freezes) failed.emplace(freeze, *failure);
    }
    if (auto folder = platform::linux_file_system().full_flush(selectionFd_); !folder.ok())
      for (const Waiting& copy : waiting)
        for (size_t freeze : copy.freezes) failed.emplace(freeze, FragmentFailure(folder.error()));
    return failed;
  }

 private:
  struct Waiting {
    std::string partial;
    std::string target;
    dev_t device = 0;  // the file checked against the digest
    ino_t inode = 0;
    std::vector<size_t> freezes;  // every freeze that names this copy
  };

  // Flushes the copy under its hidden name, refusing anything but the very file that was
  // checked (never a link, never another file put in its place).
  common::Status flushCopy(const Waiting& copy) const {
    const platform::UniqueFd fd = openEntry(selectionFd_, copy.partial);
    if (!fd.valid()) return Error::from_errno(errno, "cannot open the copy " + copy.partial);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) return Error::from_errno(errno, "cannot look at the copy " + copy.partial);
    if (!S_ISREG(status.st_mode) || status.st_dev != copy.device || status.st_ino != copy.inode)
      return Error("the copy " + copy.partial + " was replaced before it was flushed", common::ErrorKind::invalid_data);
    return platform::linux_file_system().full_flush(fd.get());
  }
  int rootFd_;
  int selectionFd_;
  platform::DigestCache* digests_;
  std::vector<Waiting> waiting_;
  std::map<std::string, size_t> waitingFor_;  // target → its place in waiting_
};

// The cores that read the plans of `count` fragments: a few plans are read on the calling thread
// alone, where waking other threads would cost more than it saves.
int planLanes(size_t count) { return count < 64 ? 1 : platform::processor_count(); }

bool lastsOneSecond(const RecoveryFragment& fragment) {
  // Validated counts: at most 100,000,000 × 100,000, far inside 64 bits.
  return fragment.frameCount * fragment.rateDenominator >= fragment.rateNumerator;
}

}  // namespace

fs::path FragmentFiles::catalogRoot(std::string_view scanID) {
  std::string lower(scanID);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return userDataFolder() / "Fragments" / lower;
}

bool FragmentFiles::catalogPresent(const fs::path& root) {
  struct stat status {};
  return ::lstat((root / catalogName).c_str(), &status) == 0;
}

FragmentResult<void> FragmentFiles::verifyAssetAt(int rootFd, std::string_view name, std::string_view sha256,
                                                  platform::DigestCache* digests) {
  // A file whose digest is kept is told by its status alone: one call instead of opening,
  // looking at and closing it, which is most of what reading a catalog again costs. The status
  // is the entry's own (a final link is not followed) and passes the same checks as an opened
  // asset; anything else takes the opening path below.
  if (digests && isPlainName(name)) {
    const std::string entry(name);
    struct stat status {};
    if (::fstatat(rootFd, entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
        status.st_size >= 1 && static_cast<uint64_t>(status.st_size) <= maxAssetBytes) {
      if (const std::optional<std::string> kept = digests->kept(status)) {
        if (*kept != sha256) return FragmentError::invalidAsset;
        return {};
      }
    }
  }
  platform::UniqueFd fd = TRY(openAsset(rootFd, std::string(name), 1, maxAssetBytes));
  const std::string digest = TRY(digestOf(fd.get(), digests));
  if (digest != sha256) return FragmentError::invalidAsset;
  return {};
}

FragmentResult<void> FragmentFiles::verifyAsset(std::string_view name, std::string_view sha256, const fs::path& root,
                                                platform::DigestCache* digests) {
  const platform::UniqueFd rootFd = openFolder(root);
  if (!rootFd.valid()) {
    if (platform::isGone(errno)) return FragmentError::invalidAsset;
    return Error::from_errno(errno, "cannot open the folder " + root.string());
  }
  return verifyAssetAt(rootFd.get(), name, sha256, digests);
}

FragmentResult<FragmentCatalog> FragmentFiles::readCatalog(const fs::path& directory, std::string_view scanID,
                                                           std::string_view sourceIdentity,
                                                           platform::DigestCache* digests, KeptCatalog* kept) {
  const platform::UniqueFd rootFd = openFolder(directory);
  if (!rootFd.valid()) return Error::from_errno(errno, "cannot open the folder " + directory.string());
  const auto look = [&rootFd](struct stat& status) {
    return ::fstatat(rootFd.get(), catalogName, &status, AT_SYMLINK_NOFOLLOW) == 0;
  };
  struct stat before {};
  const bool looked = kept && look(before);
  std::optional<FragmentCatalog> known = looked ? kept->find(before, scanID, sourceIdentity) : std::nullopt;
  if (!known) {
    auto text = platform::read_document_at(rootFd.get(), catalogName,
                                           platform::DocumentRules{"fragment catalog", maxDocumentBytes, false, {}});
    if (!text.ok()) {
      const Error& error = text.error();
      // A link, another kind of file or one too large: not a catalog this model takes.
      if (error.os_error == ELOOP || (error.os_error == 0 && error.kind == common::ErrorKind::invalid_input))
        return FragmentError::invalidCatalog;
      return std::move(text).error();
    }
    FragmentCatalog catalog = TRY(readDocument<FragmentCatalog>(*text));
    TRY(catalog.validate(scanID, sourceIdentity));
    std::erase_if(catalog.fragments, [](const RecoveryFragment& f) { return !lastsOneSecond(f); });
    struct stat after {};
    if (looked && look(after)) kept->keep(before, after, scanID, sourceIdentity, catalog);
    known = std::move(catalog);
  }
  FragmentCatalog& catalog = *known;
  for (const RecoveryFragment& fragment : catalog.fragments) {
    TRY(verifyAssetAt(rootFd.get(), fragment.previewFile, fragment.previewSHA256, digests));
    TRY(verifyAssetAt(rootFd.get(), fragment.thumbnailFile, fragment.thumbnailSHA256, digests));
  }
  return catalog;
}

struct KeptCatalog::Kept {
  struct stat status {};
  std::string scanID;
  std::string sourceIdentity;
  FragmentCatalog catalog;  // validated, the fragments shorter than a second left out
};

std::optional<FragmentCatalog> KeptCatalog::find(const struct stat& status, std::string_view scanID,
                                                 std::string_view sourceIdentity) const {
  std::shared_ptr<const Kept> kept;
  {
    const std::lock_guard held(mutex_);
    kept = kept_;
  }
  if (!kept || !S_ISREG(status.st_mode) || !platform::DigestCache::sameVersion(kept->status, status) ||
      kept->scanID != scanID || kept->sourceIdentity != sourceIdentity)
    return std::nullopt;
  return kept->catalog;
}

void KeptCatalog::keep(const struct stat& before, const struct stat& after, std::string_view scanID,
                       std::string_view sourceIdentity, const FragmentCatalog& catalog) {
  if (!S_ISREG(before.st_mode) || !platform::DigestCache::sameVersion(before, after)) return;
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec - after.st_ctim.tv_sec < settled_.count()) return;
  auto kept = std::make_shared<Kept>();
  kept->status = after;
  kept->scanID = std::string(scanID);
  kept->sourceIdentity = std::string(sourceIdentity);
  kept->catalog = catalog;
  const std::lock_guard held(mutex_);
  kept_ = std::move(kept);
}

FragmentResult<std::optional<FrozenSelection>> FragmentFiles::loadSelection(const fs::path& root,
                                                                            std::string_view scanID,
                                                                            std::string_view sourceIdentity) {
  const fs::path folder = root / selectionFolder;
  const platform::UniqueFd folderFd = platform::openFolderAt(AT_FDCWD, folder.string());
  if (!folderFd.valid()) {
    if (platform::isGone(errno)) return std::optional<FrozenSelection>();
    if (errno == ELOOP || errno == ENOTDIR) return FragmentError::invalidCatalog;
    return Error::from_errno(errno, "cannot open the folder " + folder.string());
  }
  auto text = platform::read_document_at(folderFd.get(), selectionName,
                                         platform::DocumentRules{"saved selection", maxDocumentBytes, false, {}});
  if (!text.ok()) {
    const Error& error = text.error();
    if (platform::isGone(error.os_error)) return std::optional<FrozenSelection>();
    if (error.os_error == ELOOP || (error.os_error == 0 && error.kind == common::ErrorKind::invalid_input))
      return FragmentError::invalidCatalog;
    return std::move(text).error();
  }
  FrozenSelection selection = TRY(readDocument<FrozenSelection>(*text));
  TRY(selection.validate(scanID, sourceIdentity));
  return std::optional<FrozenSelection>(std::move(selection));
}

FragmentResult<RecoveryFragment> FragmentFiles::freeze(const RecoveryFragment& fragment,
                                                       const FragmentCatalog& catalog, const fs::path& root,
                                                       platform::DigestCache* digests) {
  return std::move(freezeAll({fragment}, catalog, root, digests).front());
}

std::vector<FragmentResult<RecoveryFragment>> FragmentFiles::freezeAll(const std::vector<RecoveryFragment>& fragments,
                                                                       const FragmentCatalog& catalog,
                                                                       const fs::path& root,
                                                                       platform::DigestCache* digests) {
  std::vector<FragmentResult<RecoveryFragment>> results;
  results.reserve(fragments.size());
  platform::UniqueFd rootFd;
  platform::UniqueFd selectionFd;
  std::optional<FrozenCopies> copies;
  std::vector<size_t> written;  // freezes whose copies await the settle
  const auto settle = [&] {
    if (!copies) return;
    const std::map<size_t, FragmentFailure> failed = copies->settle();
    for (size_t k : written)
      if (const auto failure = failed.find(k); failure != failed.end()) results[k] = failure->second;
    written.clear();
  };
  // The folders are opened for the first fragment whose plan passes: a plan's refusal comes
  // before any folder is made.
  const auto openFolders = [&]() -> FragmentResult<void> {
    if (copies) return {};
    rootFd = openFolder(root);
    if (!rootFd.valid()) return Error::from_errno(errno, "cannot open the folder " + root.string());
    selectionFd = TRY(openSelectionFolder(root));
    copies.emplace(rootFd.get(), selectionFd.get(), digests);
    return {};
  };
  // The plans are read and checked first, on the cores side by side: each plan is read on its
  // own, and one after another they took a tenth of choosing thousands of fragments. The copies
  // then follow on this thread in order; a fragment whose plan failed copies nothing.
  struct NoFailure {};
  const auto plans = Concurrently::map(
      static_cast<int64_t>(fragments.size()),
      [&](int64_t k) -> common::Result<std::optional<FragmentFailure>, NoFailure> {
        FragmentPlanRead plan = FragmentPlans::read(fragments[static_cast<size_t>(k)], catalog, root);
        if (plan.ok()) return std::optional<FragmentFailure>();
        return std::optional<FragmentFailure>(std::move(plan).error());
      },
      CancellationToken(), planLanes(fragments.size()));
  for (size_t k = 0; k < fragments.size(); ++k) {
    const RecoveryFragment& fragment = fragments[k];
    RecoveryFragment frozen = fragment;
    frozen.previewFile = fragment.previewSHA256 + ".mp4";
    frozen.thumbnailFile = fragment.thumbnailSHA256 + ".jpg";
    FragmentResult<void> done = [&]() -> FragmentResult<void> {
      if (const std::optional<FragmentFailure>& refused = plans.value()[k]) return *refused;
      TRY(openFolders());
      TRY(copies->copy(k, fragment.id + ".plan.json", fragment.planSHA256 + ".plan.json", fragment.planSHA256,
                       FragmentPlans::maxPlanBytes));
      TRY(copies->copy(k, fragment.previewFile, frozen.previewFile, fragment.previewSHA256, maxAssetBytes));
      TRY(copies->copy(k, fragment.thumbnailFile, frozen.thumbnailFile, fragment.thumbnailSHA256, maxAssetBytes));
      return {};
    }();
    if (done.ok()) {
      results.emplace_back(std::move(frozen));
      written.push_back(k);
    } else {
      results.emplace_back(std::move(done).error());
    }
  }
  settle();
  return results;
}

std::set<std::string> FragmentFiles::frozenCopyNames(const RecoveryFragment& fragment) {
  return {fragment.planSHA256 + ".plan.json", fragment.previewSHA256 + ".mp4", fragment.thumbnailSHA256 + ".jpg"};
}

FragmentResult<void> FragmentFiles::save(const FrozenSelection& selection, const fs::path& root,
                                         const std::set<std::string>& alsoKeep) {
  const platform::UniqueFd selectionFd = TRY(openSelectionFolder(root));
  TRY(SceneAnalysisIO::save(selection, root / selectionFolder / selectionName));
  std::set<std::string> keep = alsoKeep;
  for (const RecoveryFragment& fragment : selection.fragments) {
    keep.insert(fragment.planSHA256 + ".plan.json");
    keep.insert(fragment.previewFile);
    keep.insert(fragment.thumbnailFile);
  }
  for (const std::string& name : sortedFolderNames(selectionFd.get()))
    if (isFrozenCopyName(name) && !keep.contains(name)) (void)platform::SecureRemoval::removeEntry(selectionFd.get(), name);
  return {};
}

bool FragmentFiles::ready(const FrozenSelection& selection, const fs::path& root) {
  if (selection.fragments.empty()) return false;
  const fs::path folder = root / selectionFolder;
  // Each plan is read and checked on its own, so a large selection's plans are read on the cores
  // side by side: one after another, 2,000 of them cost several times a save of the selection.
  // The first plan that fails ends the look.
  struct NotReady {};
  const auto fragments = static_cast<int64_t>(selection.fragments.size());
  const auto checked = Concurrently::map(
      fragments,
      [&](int64_t k) -> common::Result<bool, NotReady> {
        if (!FragmentPlans::readFrozen(selection.fragments[static_cast<size_t>(k)], selection.scanID, folder).ok())
          return NotReady{};
        return true;
      },
      CancellationToken(), planLanes(selection.fragments.size()));
  return checked.ok();
}

bool FragmentFiles::isFrozenCopyName(std::string_view name) {
  if (name.size() < 65 || !isSha256Text(name.substr(0, 64)) || name[64] != '.') return false;
  const std::string_view extension = name.substr(65);
  return extension == "plan.json" || extension == "mp4" || extension == "jpg";
}

}  // namespace app
