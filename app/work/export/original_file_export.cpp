/*
 * Reads an extraction manifest, admits its entries before any is copied, then copies them in
 * manifest order to visible names not yet taken and records the copies in a JSON receipts file.
 * copy drives this: readManifest and admit run first, copyOne handles one file, and the optional
 * stage hooks run after each copy and after the loop. Run is the state they share: the result
 * counters, the receipts and the folder flushes held back until the next save. Receipts must be
 * saved after those flushes, and closed must come last, since it compares the promised files with
 * the final receipts.
 */
#include "app/work/export/original_file_export.h"
#include "app/work/export/rebuild_stage.h"

#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <limits>

#include "app/base/core/localization.h"
#include "common/json.h"
#include "common/json_stream.h"
#include "platform/document_file.h"
#include "platform/file_system.h"
#include "platform/publish.h"
#include "platform/unique_fd.h"

namespace app::OriginalFileExport {

namespace fs = std::filesystem;

int64_t added(int64_t counter, int64_t amount) {
  int64_t sum = 0;
  // A sum can overflow only when both numbers have the same sign, so the sign of amount alone
  // tells which end was passed: the largest value plus 1 stays the largest value.
  if (__builtin_add_overflow(counter, amount, &sum))
    return amount > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return sum;
}

uint64_t added(uint64_t counter, uint64_t amount) {
  uint64_t sum = 0;
  if (__builtin_add_overflow(counter, amount, &sum)) return std::numeric_limits<uint64_t>::max();
  return sum;
}

// --- The manifest

ExportResult<Report> readManifest(const fs::path& artifact) {
  const fs::path manifest = artifact / manifestName;
  struct stat status {};
  // lstat looks at the name itself, so a manifest that is a link is refused as no regular file.
  // The size is tested here before anything is read.
  if (::lstat(manifest.c_str(), &status) != 0)
    return common::Error::from_errno(errno, "cannot read " + manifest.string());
  if (!S_ISREG(status.st_mode) || static_cast<uint64_t>(status.st_size) > manifestMaximumBytes)
    return ExportError::invalidAsset();

  const platform::DocumentRules rules{.role = "extraction manifest",
                                      .maximum_bytes = manifestMaximumBytes,
                                      .follow_final_link = false,
                                      .refusal = {}};
  auto opened = platform::open_document(manifest.string(), rules);
  if (!opened.ok()) return std::move(opened).error();
  platform::DocumentBytes bytes(opened->fd.get(), static_cast<uint64_t>(opened->status.st_size));
  auto report = decodeManifest(bytes);
  // A decoding error of kind system means that reading failed, not that the content is bad. The
  // failure kept by bytes is the more direct account and goes first; otherwise the cause gets the
  // manifest's path. Other errors pass unchanged.
  if (!report.ok() && report.error().kind() == ExportError::Kind::system) {
    if (bytes.failure()) return *bytes.failure();
    common::Error cause = report.error().cause();
    return std::move(cause).context("cannot read " + manifest.string());
  }
  return report;
}

// --- Admission

std::string standardized(std::string_view path) {
  // Works on the text alone and follows no links: "/a/./b//../c" gives "/a/c" and "/a/" gives
  // "/a". A leading ".." stays in a relative path, as in "../x", but is dropped after the root, so
  // "/../x" gives "/x".
  const bool absolute = !path.empty() && path.front() == '/';
  std::vector<std::string_view> parts;
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..")
        parts.pop_back();
      else if (!absolute)
        parts.push_back(part);
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out;
}

namespace {

bool lowerHex64(std::string_view text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The path with every link resolved, or nothing when a component is missing (errno kept).
std::optional<std::string> resolved(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return std::nullopt;
  std::string out(real);
  std::free(real);
  return out;
}

}  // namespace

// An entry passes when its path lies under filesRoot, runs through no link, occurs once, and names
// a regular file of the listed size. filesRoot must already be resolved, because the resolved path
// is compared with the written one. admitted is shared by the calls for one manifest.
ExportResult<AdmittedEntry> admit(Entry entry, const fs::path& filesRoot, std::set<std::string>& admitted) {
  const std::string path = standardized(entry.outputPath);
  if (entry.sourceWritesPerformed) return ExportError::invalidAsset();
  const std::string root = filesRoot.string();
  // The slash is tested separately, or "/x/files2/a" would pass for the root "/x/files". The
  // length test comes first: it refuses the root itself and keeps path[root.size()] within the
  // text.
  if (path.size() <= root.size() + 1 || path.compare(0, root.size(), root) != 0 || path[root.size()] != '/')
    return ExportError::invalidAsset();
  // A link in any component makes the resolved path differ. A missing file gets past this step and
  // fails at lstat below, which gives the system's error instead of invalidAsset.
  if (auto real = resolved(path)) {
    if (*real != path) return ExportError::invalidAsset();
  } else if (errno != ENOENT) {
    return ExportError::invalidAsset();
  }
  if (!admitted.insert(path).second) return ExportError::invalidAsset();
  if (!lowerHex64(entry.outputSha256)) return ExportError::invalidAsset();
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return common::Error::from_errno(errno, "cannot read " + path);
  if (!S_ISREG(status.st_mode)) return ExportError::invalidAsset();
  if (static_cast<uint64_t>(status.st_size) != entry.outputBytes) return ExportError::invalidAsset();
  std::string relative = path.substr(root.size() + 1);
  return AdmittedEntry{std::move(entry), fs::path(path), std::move(relative)};
}

// --- Names

namespace {

bool existsHere(const fs::path& path, struct stat* status = nullptr) {
  struct stat s {};
  const bool found = ::lstat(path.c_str(), &s) == 0;
  if (status) *status = s;
  return found;
}

// The longest prefix of `text` of at most `bytes` bytes that ends at a character boundary.
std::string_view utf8Prefix(std::string_view text, size_t bytes) {
  if (text.size() <= bytes) return text;
  // Bytes of the form 10xxxxxx continue a character, so the cut moves back until it stands before
  // a first byte. "aé" has 3 bytes; cut at 2 it becomes "a", not "a" with half a character.
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

// The tail is never shortened, as it holds the number and the extension that keep names apart.
// With a tail that fills the limit the room is 0 instead of an unsigned wrap, and the stem
// disappears.
std::string fittedName(std::string_view stem, std::string_view tail) {
  const size_t room = tail.size() >= nameMaximumBytes ? 0 : nameMaximumBytes - tail.size();
  return std::string(stem.size() + tail.size() > nameMaximumBytes ? utf8Prefix(stem, room) : stem) +
         std::string(tail);
}

// Stem "clip", extension "mov" and number 2 give "clip (2).mov"; without an extension "clip (2)".
// The extension comes without its dot.
std::string numberedName(std::string_view stem, std::string_view extension, uint64_t number) {
  std::string tail = " (" + std::to_string(number) + ")";
  if (!extension.empty()) tail += "." + std::string(extension);
  return fittedName(stem, tail);
}

fs::path visibleFolder(const std::vector<std::string>& components, const fs::path& base) {
  fs::path current = base;
  for (const std::string& component : components) {
    fs::path candidate = current / component;
    struct stat status {};
    // An existing directory is reused, a free name is taken as it is, and a name held by a file or
    // a link moves on to "name (2)". Nothing is created here, and the next component continues
    // below the name chosen.
    for (uint64_t n = 2; existsHere(candidate, &status) && !S_ISDIR(status.st_mode); ++n)
      candidate = current / numberedName(component, "", n);
    current = candidate;
  }
  return current;
}

// Leading dots are removed from each part, so the copy is not hidden and ".." cannot climb:
// "a/.b//../c" gives "a/b/_/c". Different sources can meet at one name, such as ".a" and "a";
// copyOne then numbers the later one.
std::string visiblePath(std::string_view relativePath) {
  std::string out;
  size_t at = 0;
  while (at <= relativePath.size()) {
    size_t end = relativePath.find('/', at);
    if (end == std::string_view::npos) end = relativePath.size();
    std::string_view part = relativePath.substr(at, end - at);
    at = end + 1;
    if (part.empty()) continue;
    const size_t first = part.find_first_not_of('.');
    if (!out.empty()) out += '/';
    if (first == std::string_view::npos)
      out += '_';
    else
      out += part.substr(first);
  }
  return out;
}

// --- Extension sets and selection rules

std::string lowerExtension(const fs::path& file) {
  std::string extension = file.extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

const std::set<std::string>& rawExtensions() {
  static const std::set<std::string> set{"r3d", "crm", "nev"};
  return set;
}
const std::set<std::string>& pictureExtensions() {
  static const std::set<std::string> set{"mov", "mp4", "m4v", "mxf"};
  return set;
}
const std::set<std::string>& rebuildableExtensions() {
  static const std::set<std::string> set{"mov", "mp4", "m4v", "mxf", "prores"};
  return set;
}
bool isRaw(const fs::path& file) { return rawExtensions().contains(lowerExtension(file)); }
bool isPicture(const fs::path& file) { return pictureExtensions().contains(lowerExtension(file)); }
bool isRebuildable(const fs::path& file) { return rebuildableExtensions().contains(lowerExtension(file)); }

bool sameExtension(const fs::path& candidate, const fs::path& handled) {
  return lowerExtension(candidate) == lowerExtension(handled);
}

std::vector<fs::path> pictureFiles(const std::vector<fs::path>& files) {
  std::vector<fs::path> out;
  std::copy_if(files.begin(), files.end(), std::back_inserter(out), [](const fs::path& f) { return isPicture(f); });
  return out;
}

std::vector<std::pair<int64_t, fs::path>> nearestFirst(std::vector<std::pair<int64_t, fs::path>> files,
                                                      int64_t target) {
  const auto distance = [target](int64_t position) {
    // Positions are manifest indices; the difference is taken without overflow.
    return position >= target ? static_cast<uint64_t>(position) - static_cast<uint64_t>(target)
                              : static_cast<uint64_t>(target) - static_cast<uint64_t>(position);
  };
  // Positions 2, 5 and 9 with target 6 lie 4, 1 and 3 away and come out as 5, 9, 2. The stable
  // sort keeps the given order for ties, such as 4 and 8.
  std::stable_sort(files.begin(), files.end(),
                   [&](const auto& a, const auto& b) { return distance(a.first) < distance(b.first); });
  return files;
}

// --- Result

Result closed(Result result, const std::vector<Receipt>& receipts, const std::set<std::string>& promised) {
  std::set<std::string_view> exported;
  std::set<std::string_view> rebuilt;
  for (const Receipt& receipt : receipts) {
    exported.insert(receipt.sourceRelativePath);
    if (receipt.carriesRebuild()) rebuilt.insert(receipt.sourceRelativePath);
  }
  // Promised files that were never copied do not count, as an export that stopped early says
  // nothing about their rebuild. With a, b and c promised, a copied and rebuilt, and b only
  // copied, the count is 1, for b.
  int64_t count = 0;
  for (const std::string& path : promised)
    if (exported.contains(path) && !rebuilt.contains(path)) count = added(count, int64_t{1});
  result.promisedNotRebuilt = count;
  return result;
}

// --- Receipts

std::string receiptsText(const std::vector<Receipt>& receipts) {
  // Each receipt is sorted on its own, so that only one receipt's tree is held at a time.
  std::string text;
  json::DocumentWriter writer(
      [&](std::string_view piece) {
        text.append(piece);
        return common::ok();
      },
      json::DocumentWriter::Layout::pretty);
  writer.set_form(json::application_form);
  writer.begin_array();
  for (const Receipt& receipt : receipts) writer.value(json::sorted(json::to_json(receipt)));
  writer.end_array();
  (void)writer.finish();
  return text;
}

// Writes the whole list anew under a temporary name and then gives it the real one, so a reader
// finds either the old list or the new one, not half a list.
ExportStatus ReceiptsFile::save(const std::vector<Receipt>& receipts) {
  platform::FileSystem& system = *fs_;
  const std::string text = receiptsText(receipts);
  const fs::path staging =
      file_.parent_path() /
      ("." + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString() + ".receipts.partial");
  auto fd = system.create_exclusive(staging.string(), 0644);
  if (!fd.ok()) return std::move(fd).error();
  const auto discard = [&](common::Error error) -> ExportStatus {
    ::unlink(staging.c_str());
    return error;
  };
  size_t done = 0;
  while (done < text.size()) {
    // write may take a part of the text or be interrupted, so the loop goes on from done. A write
    // of 0 bytes would loop forever and is treated as EIO.
    const ssize_t n = ::write(fd->get(), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return discard(common::Error::from_errno(n < 0 ? errno : EIO, "cannot write " + staging.string()));
    done += static_cast<size_t>(n);
  }
  // Flushed before the name changes, or a power failure could leave the final name on a file with
  // missing content.
  if (auto flushed = system.full_flush(fd->get()); !flushed.ok()) return discard(std::move(flushed).error());
  fd->reset();
  if (!created_) {
    // The first save takes a free name only: a file the call did not write is never replaced.
    // The file is flushed above and the folder below, whichever save this is.
    if (auto published = platform::publish_create_new(staging.string(), file_.string(), "receipts file", system,
                                                      platform::OnPublishFailure::remove_temporary,
                                                      platform::PublishFlush::by_caller);
        !published.ok())
      return std::move(published).error();
    // Set before the folder is flushed: the file now exists under its name even if that flush
    // fails, and the next save must replace it instead of looking for a free name.
    created_ = true;
  } else if (auto replaced = system.rename_replace(staging.string(), file_.string()); !replaced.ok()) {
    return discard(std::move(replaced).error());
  }
  // The new receipts are not saved until their name is: a failed flush of the folder is the
  // save's failure (the file then holds the new receipts, which is no harm).
  if (auto synced = platform::sync_directory_where_possible(system, file_.parent_path().string()); !synced.ok())
    return std::move(synced).error();
  return {};
}

// --- The copy

namespace {

// The file system of the copies, with the flush of each copy's folder held back until the next
// save of the receipts: one flush per folder and save instead of one per file. Every copy is
// flushed itself before its name is published, and a receipt reaches the disk only after the
// folders that name its copies were flushed, so a receipt never names a copy that a power
// failure could take back.
class HeldFolderFlushes final : public platform::FileSystem {
 public:
  common::Result<platform::UniqueFd> create_exclusive(const std::string& path, mode_t mode) override {
    return real_.create_exclusive(path, mode);
  }
  common::Status create_directory(const std::string& path) override { return real_.create_directory(path); }
  common::Result<platform::ExclusiveRename> rename_exclusive(const std::string& from, const std::string& to) override {
    return real_.rename_exclusive(from, to);
  }
  common::Status rename_replace(const std::string& from, const std::string& to) override {
    return real_.rename_replace(from, to);
  }
  common::Status full_flush(int fd) override { return real_.full_flush(fd); }
  // Returns ok though nothing has reached the disk yet; whoever uses this file system must call
  // flushHeld before relying on the names. Fifty copies in one folder leave one entry.
  common::Status sync_directory(const std::string& path) override {
    held_.insert(path);
    return common::ok();
  }
  // Flushes every held folder; a failed one stays held.
  common::Status flushHeld() {
    for (auto it = held_.begin(); it != held_.end();) {
      TRY(platform::sync_directory_where_possible(real_, *it));
      it = held_.erase(it);
    }
    return common::ok();
  }

 private:
  platform::FileSystem& real_ = platform::linux_file_system();
  std::set<std::string> held_;
};

// What one call holds while it runs.
class Run final : public ExportRun {
 public:
  Run(const CopyOptions& options, fs::path receiptsFile) : options_(options), file_(std::move(receiptsFile)) {}

  Result& result() override { return result_; }
  const std::vector<Receipt>& receipts() const override { return receipts_; }
  fs::path receiptsFolder() const override { return file_.path().parent_path(); }
  platform::FileSystem& copies() { return copies_; }

  // A copy's receipt: saved when the last save is a second old (or none was made).
  ExportStatus recordCopy(Receipt receipt) {
    receipts_.push_back(std::move(receipt));
    const auto now = options_.clock();
    // Copies recorded at 0, 0.4, 0.9 and 1.2 seconds are saved at 0 and at 1.2, the second time
    // with four receipts. What is still waiting when the loop ends is saved by saveClosing, so
    // that call must not be left out.
    if (lastSave_ && now - *lastSave_ < std::chrono::seconds(1)) return {};
    return saveNow();
  }
  // A rebuild's receipt is saved at once.
  ExportStatus recordRebuild(Receipt receipt) override {
    receipts_.push_back(std::move(receipt));
    return saveNow();
  }
  // Saves what is unsaved; a failure adds the line of the newest unsaved receipt.
  void saveClosing() {
    // Also true when nothing was recorded. Past this block receipts_ has at least one entry, which
    // back() needs.
    if (saved_ == receipts_.size()) {
      // Folders of copies whose receipts were refused: a copy there is not known to be durable.
      if (auto flushed = copies_.flushHeld(); !flushed.ok()) {
        const QString line = ExportError(std::move(flushed).error()).description();
        if (result_.failures.empty() || result_.failures.back() != line) result_.failures.push_back(line);
      }
      return;
    }
    const std::string newest = receipts_.back().sourceRelativePath;
    if (auto status = saveNow(); !status.ok()) {
      // A due save that failed for the same file has already given this line.
      const QString line = QString::fromStdString(newest) + QStringLiteral(": ") + status.error().description();
      if (result_.failures.empty() || result_.failures.back() != line) result_.failures.push_back(line);
    }
  }

 private:
  ExportStatus saveNow() {
    // Set before the work, so the second counts from the attempt. The order of the next steps
    // matters: folders, then receipts, then saved_, which therefore tells how many receipts the
    // last successful save held.
    lastSave_ = options_.clock();
    TRY(copies_.flushHeld());
    TRY(file_.save(receipts_));
    saved_ = receipts_.size();
    return {};
  }

  const CopyOptions& options_;
  ReceiptsFile file_;
  HeldFolderFlushes copies_;
  Result result_;
  std::vector<Receipt> receipts_;
  std::optional<std::chrono::steady_clock::time_point> lastSave_;
  size_t saved_ = 0;
};

QString failureLine(const std::string& relativePath, const ExportError& error) {
  return QString::fromStdString(relativePath) + QStringLiteral(": ") + error.description();
}

ExportStatus createFolders(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return common::Error::from_errno(error.value(), "cannot create " + folder.string());
  return {};
}

std::vector<std::string> parts(const std::string& path) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    if (end > at) out.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// The path with the links of its existing part resolved; what does not exist (a name not yet
// taken, or a dangling link) stays as written.
fs::path resolvedTarget(const fs::path& path) {
  std::error_code error;
  fs::path out = fs::weakly_canonical(path, error);
  return error ? path : out;
}

// One file of the loop, steps up to its receipt; an error fails the file.
ExportStatus copyOne(Run& run, const AdmittedEntry& file, const fs::path& destination, const fs::path& receiptsFile,
                     const Validate& validate, const CopyOptions& options, fs::path& target) {
  // Cancelling between files ends the loop like other errors do: it becomes a failure line, and
  // the receipts so far are still saved.
  if (options.token.cancelled()) return ExportError::cancelled();
  std::vector<std::string> folders = parts(visiblePath(file.relativePath));
  if (folders.empty()) return ExportError::invalidAsset();
  const std::string name = folders.back();
  folders.pop_back();
  // Also the caller's output: afterCopy gets this path, with the changes made below. The folders
  // may be renamed here and the file itself further down.
  target = resolvedTarget(visibleFolder(folders, destination) / name);
  // The slash keeps "/out2/a" from passing for "/out". Both sides are resolved first, so a link
  // inside the destination that leads out of it is refused.
  const std::string inside = resolvedTarget(destination).string() + "/";
  if (target.string().compare(0, inside.size(), inside) != 0) return ExportError::invalidAsset();
  TRY(validate(target));
  TRY(createFolders(target.parent_path()));

  const std::string stem = target.stem().string();
  std::string extension = target.extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  const fs::path folder = target.parent_path();
  // A taken "clip.mov" becomes "clip (2).mov", then "clip (3).mov", until a name is free. The
  // target is validated again below because it may have changed since the first time.
  for (uint64_t n = 2; existsHere(target); ++n) target = folder / numberedName(stem, extension, n);
  TRY(validate(target));
  TRY(validate(receiptsFile));

  // run.copies() holds back the folder flush, which recordCopy or saveClosing makes up for before
  // the receipt is saved.
  auto copied =
      copyVerifiedCreateNew(file.source, target, file.entry.outputSha256, options.copyOperation, run.copies());
  if (!copied.ok()) {
    if (copied.error().cancelled()) return ExportError::cancelled();
    return ExportError::caller(copied.error().description());
  }

  Receipt receipt;
  receipt.sourceRelativePath = file.relativePath;
  receipt.outputPath = target.string();
  receipt.outputBytes = file.entry.outputBytes;
  receipt.outputSha256 = *copied;
  receipt.validation = file.entry.validation;
  const Validation& validation = file.entry.validation;
  Result& result = run.result();
  result.copied = added(result.copied, int64_t{1});
  if (validation.failureReason == "no_indexed_video_samples")
    result.withoutIndexedVideo = added(result.withoutIndexedVideo, int64_t{1});
  else if (validation.failureReason == "media_partially_indexed")
    result.partiallyIndexed = added(result.partiallyIndexed, int64_t{1});
  if (!validation.validationScope || *validation.validationScope == "size_only_format_unverified")
    result.unverifiedFormats = added(result.unverifiedFormats, int64_t{1});
  return run.recordCopy(std::move(receipt));
}

}  // namespace

ExportResult<Result> copy(const fs::path& artifact, const fs::path& destination,
                          const std::vector<fs::path>& references, const Validate& validate,
                          const RebuildProRes& rebuild, const RebuildPictures& rebuildPictures,
                          const RebuildRaw& rebuildRaw, const std::set<std::string>& promised,
                          const Playback& playback, const CopyOptions& options) {
  Rebuilds rebuilds{validate, references, rebuild, rebuildPictures, rebuildRaw, playback};
  return copy(artifact, destination, validate, promised, options, rebuildStage(std::move(rebuilds), options.token));
}

ExportResult<Result> copy(const fs::path& artifact, const fs::path& destination, const Validate& validate,
                          const std::set<std::string>& promised, const CopyOptions& options,
                          const RebuildStage& stage) {
  Report report = TRY(readManifest(artifact));
  const fs::path filesFolder = artifact / filesFolderName;
  // admit compares against resolved paths, so the root is resolved too. If the folder is missing,
  // the textual form serves, and entries then fail in admit.
  const fs::path filesRoot = resolved(filesFolder.string()).value_or(standardized(filesFolder.string()));
  std::vector<AdmittedEntry> files;
  files.reserve(report.extractions.size());
  {
    // The full list is admitted before the first folder is created, so one refused entry ends the
    // call with nothing written.
    std::set<std::string> admitted;
    for (Entry& entry : report.extractions) files.push_back(TRY(admit(std::move(entry), filesRoot, admitted)));
    report.extractions = {};
  }

  TRY(validate(destination));
  TRY(createFolders(destination));
  const fs::path resolvedDestination = resolved(destination.string()).value_or(destination.string());
  TRY(validate(resolvedDestination));
  const fs::path receiptsFolder = resolvedDestination / receiptsFolderName;
  TRY(validate(receiptsFolder));
  TRY(createFolders(receiptsFolder));
  const fs::path receiptsFile =
      receiptsFolder / (QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString() + ".json");

  Run run(options, receiptsFile);
  for (size_t position = 0; position < files.size(); ++position) {
    const AdmittedEntry& file = files[position];
    fs::path target;
    if (auto copied = copyOne(run, file, resolvedDestination, receiptsFile, validate, options, target); !copied.ok()) {
      run.result().failures.push_back(failureLine(file.relativePath, copied.error()));
      break;
    }
    if (stage.afterCopy) {
      const CopiedFile copied{static_cast<int64_t>(position),       file.source, target, file.relativePath,
                              file.entry.validation.passed,           promised.contains(file.relativePath)};
      if (auto handed = stage.afterCopy(run, copied); !handed.ok()) {
        run.result().failures.push_back(failureLine(file.relativePath, handed.error()));
        break;
      }
    }
  }
  // Saved before afterLoop starts, so the receipts of the copies do not wait for its passes. The
  // later calls save what those added, also when they fail.
  run.saveClosing();
  if (stage.afterLoop) {
    if (auto passes = stage.afterLoop(run); !passes.ok()) {
      run.saveClosing();
      return passes.error();
    }
    run.saveClosing();
  }
  // Needs the final receipts, since a rebuild may be recorded as late as afterLoop.
  return closed(std::move(run.result()), run.receipts(), promised);
}

}  // namespace app::OriginalFileExport
