#include "app/work/references/compact_profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "app/records/sessions/sound_summaries.h"
#include "app/records/scene/scene_analysis_io.h"
#include "common/json.h"
#include "common/sha256.h"
#include "platform/publish.h"
#include "platform/secure_removal.h"
#include "platform/unique_fd.h"

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kPublishPieceBytes = 1'048'576;
constexpr size_t kNothingBytes = 16;

common::Error systemError(const std::string& context) { return common::Error::from_errno(errno, context); }

std::string newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString(); }

// Writes all of `bytes` to `fd`, retrying what a signal cut short.
common::Status writeAll(int fd, const char* bytes, size_t size, const std::string& what) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return systemError("writing " + what);
    bytes += n;
    size -= size_t(n);
  }
  return common::ok();
}

// A new file in the work folder holding `bytes`.
common::Status writeNewFile(const fs::path& file, std::string_view bytes) {
  platform::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid()) return systemError("creating " + file.string());
  TRY(writeAll(fd.get(), bytes.data(), bytes.size(), file.string()));
  if (fd.close() != 0) return systemError("closing " + file.string());
  return common::ok();
}

// The folder and any missing parents, each one made with mode 0700; folders already there (or
// links to folders) are taken as they are.
common::Status createPrivateFolders(const fs::path& folder) {
  fs::path made;
  for (const fs::path& part : folder.lexically_normal()) {
    if (part.empty()) continue;  // the trailing separator's empty name
    made /= part;
    if (::mkdir(made.c_str(), 0700) == 0) continue;
    const int error = errno;
    struct stat status {};
    if (error == EEXIST && ::stat(made.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) continue;
    return common::Error::from_errno(error, "creating the reference profile folder " + made.string());
  }
  return common::ok();
}

// The work folder, new, with mode 0700, in the temporary folder; removed with everything in it
// when this goes, whatever happened.
class WorkFolder {
 public:
  static common::Result<std::unique_ptr<WorkFolder>> create() {
    const fs::path temporary = QFile::encodeName(QDir::tempPath()).toStdString();
    fs::path path = temporary / (std::string(compactWorkFolderPrefix) + newUuid());
    if (::mkdir(path.c_str(), 0700) != 0) return systemError("creating the work folder " + path.string());
    return std::unique_ptr<WorkFolder>(new WorkFolder(std::move(path)));
  }
  ~WorkFolder() { (void)platform::SecureRemoval::removeTree(path_.string()); }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const char* name) const { return path_ / name; }

 private:
  explicit WorkFolder(fs::path path) : path_(std::move(path)) {}
  fs::path path_;
};

// The clip's first video sample, exactly, as the new file `frame`. Its position is checked
// against the clip's length before a byte is read, since it comes from the index of a clip that
// may have been copied off damaged media; it is copied in bounded pieces.
CompactProfileResult copyFirstSample(const fs::path& clip, const FirstVideoSample& sample, const fs::path& frame) {
  platform::UniqueFd in(::open(clip.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!in.valid()) return systemError("opening " + clip.string());
  struct stat status {};
  if (::fstat(in.get(), &status) != 0) return systemError("examining " + clip.string());
  if (!S_ISREG(status.st_mode)) return FragmentError::invalidAsset;
  const uint64_t length = uint64_t(status.st_size);
  if (sample.size == 0 || sample.offset > length || sample.size > length - sample.offset)
    return FragmentError::invalidAsset;

  platform::UniqueFd out(::open(frame.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!out.valid()) return systemError("creating " + frame.string());
  std::vector<char> piece(size_t(std::min(sample.size, compactCopyPieceBytes)));
  uint64_t done = 0;
  while (done < sample.size) {
    const size_t want = size_t(std::min<uint64_t>(piece.size(), sample.size - done));
    const ssize_t n = ::pread(in.get(), piece.data(), want, off_t(sample.offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return systemError("reading " + clip.string());
    if (n == 0) return FragmentError::invalidAsset;  // the clip ended early: fewer bytes than the sample's
    TRY(writeAll(out.get(), piece.data(), size_t(n), frame.string()));
    done += uint64_t(n);
  }
  if (out.close() != 0) return systemError("closing " + frame.string());
  return frame;
}

// The engine's one-frame file as `destination`, unless a file is there already (then it stays,
// and ours is dropped; anything else there is refused). The bytes go through a hidden partial file in the library, hashed on the
// way: they must be what the engine's summary names.
common::Result<void, CompactProfileFailure> publish(const fs::path& output, const fs::path& destination,
                                                    const std::string& sha256, platform::FileSystem& fileSystem) {
  struct stat status {};
  if (::lstat(destination.c_str(), &status) == 0) {
    if (S_ISREG(status.st_mode)) return {};
    // A folder or a link under a profile's name is no profile to hand back.
    return common::Error::from_errno(EEXIST, destination.string() + " is not a profile file");
  }
  if (errno != ENOENT) return systemError("examining " + destination.string());

  platform::UniqueFd in(::open(output.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!in.valid()) return systemError("opening " + output.string());
  const fs::path partial =
      destination.parent_path() / ("." + destination.filename().string() + ".partial-" + newUuid());
  platform::UniqueFd out = TRY(fileSystem.create_exclusive(partial.string(), 0600));
  // Removed on every way out before it is published (publishing removes it when that fails).
  struct PartialRemoval {
    const fs::path& path;
    bool armed = true;
    ~PartialRemoval() {
      if (armed) ::unlink(path.c_str());
    }
  } removal{partial};

  common::Sha256 digest;
  std::vector<char> piece(kPublishPieceBytes);
  for (;;) {
    const ssize_t n = ::read(in.get(), piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return systemError("reading " + output.string());
    if (n == 0) break;
    digest.update(piece.data(), size_t(n));
    TRY(writeAll(out.get(), piece.data(), size_t(n), partial.string()));
  }
  if (common::to_hex(digest.finish()) != sha256) return FragmentError::invalidAsset;
  // Publishing flushes the file before its name and the folder after.
  if (out.close() != 0) return systemError("closing " + partial.string());

  removal.armed = false;
  const common::Status published =
      platform::publish_create_new(partial.string(), destination.string(), "compact reference profile", fileSystem);
  // A profile that took the name meanwhile is as good as ours: it stays.
  if (!published.ok() && published.error().os_error != EEXIST) return published.error();
  return {};
}

// The record beside the profile: string values, keys sorted.
json::Value profileRecord(const fs::path& clip, const VideoOnlySynthesisSummary& summary, bool withSound,
                          const BrawProfileProbe& probe) {
  json::Value record = json::Value::object();
  record.add("purpose", compactProfilePurpose);
  record.add("learned_from", compactProfileLearnedFrom);
  record.add("source_name", json::lossy_utf8(clip.filename().string()));
  record.add("source_sha256", summary.profileTemplateSha256);
  record.add("compact_sha256", summary.outputSha256);
  record.add("geometry", std::to_string(probe.codedWidth) + "x" + std::to_string(probe.codedHeight));
  record.add("slices", std::to_string(probe.sliceColumns) + "x" + std::to_string(probe.sliceRows));
  record.add("redistribution_authorized", "false");
  record.add("sound", withSound ? "described" : "none");
  if (withSound && summary.sound && summary.sound->profile && summary.sound->profile->leadReadFromProfile)
    record.add("sound_lead_pictures", std::to_string(summary.sound->profile->leadPictures));
  return json::sorted(record);
}

bool sameGeometry(const BrawProfileProbe& a, const BrawProfileProbe& b) {
  return a.codedWidth == b.codedWidth && a.codedHeight == b.codedHeight && a.sliceColumns == b.sliceColumns &&
         a.sliceRows == b.sliceRows;
}

// Steps from the first sample on, inside the work folder.
CompactProfileResult build(const fs::path& clip, EngineClient& engine, const fs::path& library,
                           const CancellationToken& token, platform::FileSystem& fileSystem,
                           const BrawProfileProbe& probe, const WorkFolder& work) {
  const FirstVideoSample sample = TRY(engine.firstVideoSample(clip, token));
  const fs::path frame = TRY(copyFirstSample(clip, sample, work / "frame.bin"));
  const fs::path output = work / "profile.braw";
  const fs::path report = work / "synthesis.json";

  std::optional<VideoOnlySynthesisSummary> summary;
  bool withSound = false;
  if (probe.soundTracks == 1) {
    const fs::path nothing = work / "nothing.bin";
    const fs::path manifest = work / "nothing.json";
    TRY(writeNewFile(nothing, std::string(kNothingBytes, '\0')));
    TRY(SceneAnalysisIO::save(SoundManifest{}, manifest));
    const engine_commands::SynthesizeWithSound command{frame, clip, nothing, manifest, std::nullopt, true,
                                                       output, report};
    auto silent = engine.synthesizeWithSound(command, token);
    if (silent.ok() && silent->sound && silent->sound->status == "silent" && silent->audioChunks > 0) {
      summary = std::move(silent).value();
      withSound = true;
    } else {
      // A stop asked for is no reason to try without sound.
      if (!silent.ok() && silent.error().cancelled()) return std::move(silent).error();
      std::error_code ignored;
      fs::remove(output, ignored);
      fs::remove(report, ignored);
    }
  }
  if (!summary) {
    const engine_commands::SynthesizeVideoOnly command{frame, clip, output, report};
    summary = TRY(engine.synthesizeVideoOnly(command, token));
  }
  if (summary->videoFrames != 1 || !summary->profileFrameGeometryMatch || (!withSound && summary->audioChunks != 0) ||
      !isSha256Text(summary->outputSha256))
    return FragmentError::invalidAsset;

  const SdkHelperFrameResult decoded = TRY(engine.sdkFrameCheck(output, 0, std::nullopt, token));
  if (!decoded.decoded || !decoded.processed) return FragmentError::invalidAsset;
  const BrawProfileProbe made = TRY(engine.probeBrawProfile(output, token));
  if (!sameGeometry(probe, made)) return FragmentError::invalidAsset;

  const std::string base = compactProfileBase(probe.codedWidth, probe.codedHeight, probe.sliceColumns,
                                              probe.sliceRows, summary->outputSha256);
  const fs::path destination = library / (base + ".braw");
  TRY(publish(output, destination, summary->outputSha256, fileSystem));
  TRY(SceneAnalysisIO::save(profileRecord(clip, *summary, withSound, probe), library / (base + ".json")));
  return destination;
}

}  // namespace

QString CompactProfileFailure::description() const {
  if (const FragmentError* error = fragmentError()) return localizedDescription(*error);
  return engineFailure()->description();
}

std::string compactProfileBase(int64_t width, int64_t height, int64_t columns, int64_t rows,
                               const std::string& sha256) {
  return std::to_string(width) + "x" + std::to_string(height) + "-" + std::to_string(columns) + "x" +
         std::to_string(rows) + "-" + sha256.substr(0, 12) + compactProfileSuffix;
}

CompactProfileResult makeCompactProfile(const fs::path& clip, EngineClient& engine, const fs::path& library,
                                        const CancellationToken& token, platform::FileSystem& fileSystem) {
  const BrawProfileProbe probe = TRY(engine.probeBrawProfile(clip, token));
  TRY(createPrivateFolders(library));
  const std::unique_ptr<WorkFolder> work = TRY(WorkFolder::create());
  return build(clip, engine, library, token, fileSystem, probe, *work);
}

CompactProfileResult makeCompactProfile(const fs::path& clip, EngineClient& engine, const fs::path& library,
                                        const CancellationToken& token) {
  return makeCompactProfile(clip, engine, library, token, platform::linux_file_system());
}

CompactProfileResult makeCompactProfile(const fs::path& clip, EngineClient& engine, const fs::path& library) {
  return makeCompactProfile(clip, engine, library, CancellationToken());
}

}  // namespace app
