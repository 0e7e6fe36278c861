/*
 * Stores scene group checkpoints on disk and finds them again, in folders named for the group,
 * twelve hash digits and the contract. Saving streams into a hidden temporary file beside the
 * target and renames it into place. preparedGroupDirectory clears away sibling folders without
 * pictures before making the requested one, and savedCheckpoints later picks at most one
 * checkpoint per group for a contract. One function builds the folder names and the other parses
 * them, so the two must change together.
 */
#include "app/records/scene/scene_analysis_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "app/records/scene/bounded_document.h"
#include "common/json.h"
#include "common/random.h"
#include "platform/document_file.h"
#include "platform/folder_descriptors.h"
#include "platform/secure_removal.h"
#include "platform/unique_fd.h"

namespace app::SceneAnalysisIO {

namespace {

std::string shown(const std::filesystem::path& path) { return json::lossy_utf8(path.string()); }

// A single write may take only part of the bytes: if 600 of 1000 are taken, the loop goes on with
// the remaining 400. EINTR means that nothing was taken, so the same bytes are offered again.
common::Status writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return common::Error::from_errno(errno);
    }
    bytes.remove_prefix(static_cast<size_t>(wrote));
  }
  return common::ok();
}

// Reads frames.json of the open folder through `read`, streamed from one bounded open.
template <typename T, typename Reader>
std::optional<T> readCheckpointFile(int folderFd, Reader read) {
  auto document = platform::open_document_at(folderFd, checkpointName,
                                             platform::DocumentRules{"checkpoint", checkpointBytes, false, {}});
  if (!document.ok()) return std::nullopt;
  // The size comes from the status of the opened document, not from a second look at the name,
  // which could by then belong to another file.
  platform::DocumentBytes bytes(document->fd.get(), static_cast<uint64_t>(document->status.st_size));
  auto read_ = read(bytes);
  // The byte source keeps its failure apart from the reader's result, so both are asked; either
  // one gives no checkpoint.
  if (!read_.ok() || bytes.failure()) return std::nullopt;
  return std::move(read_).value();
}

// A failed open gives an invalid descriptor and leaves its reason in errno, so a caller that
// reports it must do so before another system call.
platform::UniqueFd openRoot(const std::filesystem::path& root) {
  return platform::UniqueFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Whether the open folder holds a name ending in ".jpg".
bool holdsPicture(int folderFd) {
  for (const std::string& name : sortedFolderNames(folderFd))
    if (name.size() > 4 && name.ends_with(".jpg")) return true;
  return false;
}

// The group of a folder named "group-<digits>-<12 lower-case hex>-<contract>", or nothing.
std::optional<int64_t> groupOfFolder(std::string_view name, std::string_view contract) {
  if (contract.empty() || !name.starts_with("group-")) return std::nullopt;
  name.remove_prefix(6);
  const size_t dash = name.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::optional<int64_t> group = decimalName(name.substr(0, dash));
  if (!group) return std::nullopt;
  name.remove_prefix(dash + 1);
  // With contract "c1", "group-12-0123456789ab-c1" has by now given group 12 and is cut to
  // "0123456789ab-c1": twelve digits, a dash at index 12, the contract from index 13. The contract
  // is compared as the whole rest, so it may hold dashes itself.
  if (name.size() < 13 || name[12] != '-') return std::nullopt;
  for (char c : name.substr(0, 12))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  if (name.substr(13) != contract) return std::nullopt;
  return group;
}

}  // namespace

// Replaces `path` as a whole or leaves the earlier file in place. `produce` may call its sink many
// times, so the document need not be in memory at once. Without `flush`, neither the file nor its
// folder is synced, and the save may be lost in a power failure.
common::Status saveProduced(const std::filesystem::path& path,
                            const std::function<common::Status(const json::DocumentWriter::Sink&)>& produce,
                            platform::FileSystem& fileSystem, bool flush) {
  const std::string name = path.filename().string();
  if (name.empty() || name == "." || name == "..")
    return common::Error("cannot save " + shown(path) + ": it names no file", common::ErrorKind::invalid_input);
  // The temporary file must stand in the target's own folder, because a rename cannot cross file
  // systems.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::string temporary;
  platform::UniqueFd fd;
  for (int attempt = 0;; ++attempt) {
    auto suffix = common::random_hex(8);
    if (!suffix.ok()) return std::move(suffix).error().context("cannot save " + shown(path));
    temporary = (folder / ("." + name + "." + *suffix + ".tmp")).string();
    auto created = fileSystem.create_exclusive(temporary);
    if (created.ok()) {
      fd = std::move(created).value();
      break;
    }
    // Only a name already taken is worth another suffix, and attempts 0 to 3 give four tries in
    // all.
    if (created.error().os_error != EEXIST || attempt == 3)
      return std::move(created).error().context("cannot save " + shown(path));
  }
  const common::Status written = [&]() -> common::Status {
    TRY(produce([&fd](std::string_view piece) { return writeAll(fd.get(), piece); }));
    // Flushed before the rename, so that after a crash the final name does not stand for contents
    // that never reached the disk.
    if (flush) TRY(fileSystem.full_flush(fd.get()));
    // release() gives up ownership first, so the descriptor is not closed twice. The result of
    // close counts, since a delayed write error may show only here.
    if (::close(fd.release()) != 0) return common::Error::from_errno(errno);
    return fileSystem.rename_replace(temporary, path.string());
  }();
  if (!written.ok()) {
    ::unlink(temporary.c_str());
    return common::Error(written.error()).context("cannot save " + shown(path));
  }
  if (!flush) return common::ok();
  // The new name is an entry in the folder, which needs its own sync. An error here is returned
  // although the new file is already in place.
  auto synced = fileSystem.sync_directory(folder.string());
  if (!synced.ok()) return std::move(synced).error().context("cannot make the save of " + shown(path) + " durable");
  return common::ok();
}

common::Status save(const SceneGroupCheckpoint& checkpoint, const std::filesystem::path& path,
                    platform::FileSystem& fileSystem) {
  return saveProduced(
      path, [&checkpoint](const json::DocumentWriter::Sink& sink) { return writeCheckpoint(checkpoint, sink); },
      fileSystem);
}

std::optional<SceneGroupCheckpoint> loadCheckpoint(int folderFd) {
  return readCheckpointFile<SceneGroupCheckpoint>(folderFd,
                                                 [](json::ByteSource& source) { return readCheckpoint(source); });
}

std::optional<SceneCheckpointSummary> loadCheckpointSummary(int folderFd) {
  return readCheckpointFile<SceneCheckpointSummary>(
      folderFd, [](json::ByteSource& source) { return readCheckpointSummary(source); });
}

common::Result<std::filesystem::path> preparedGroupDirectory(
    const std::filesystem::path& root, int64_t groupID, std::string_view profileHash, std::string_view contract,
    bool /*adoptsLegacyImages*/, const std::function<bool(const SceneGroupCheckpoint&)>& /*matches*/) {
  // The dash after the number keeps group 1 from matching the folders of group 12.
  const std::string prefix = "group-" + std::to_string(groupID) + "-" + std::string(profileHash.substr(0, 12)) + "-";
  const std::string targetName = prefix + std::string(contract);
  const std::filesystem::path target = root / targetName;
  // The contract becomes part of a single folder name: a slash would lead into another folder, and
  // a zero byte would cut the name short in the system calls below.
  if (contract.empty() || targetName.find('/') != std::string::npos ||
      targetName.find('\0') != std::string::npos)
    return common::Error("cannot prepare the group folder " + shown(target) + ": not a folder name",
                         common::ErrorKind::invalid_input);

  platform::UniqueFd rootFd = openRoot(root);
  // A root that cannot be opened yet has no siblings to clear; it is made and opened further down.
  if (rootFd.valid()) {
    for (const std::string& name : sortedFolderNames(rootFd.get())) {
      if (!name.starts_with(prefix) || name == targetName) continue;
      // A link, a file or anything else not a folder is never looked into: it holds no
      // pictures of ours, and goes like an empty folder.
      const platform::UniqueFd sibling = platform::openFolderAt(rootFd.get(), name);
      if (sibling.valid()) {
        const auto summary = loadCheckpointSummary(sibling.get());
        // A folder is kept when its checkpoint counts images or, failing that, when a picture is
        // found by name. Pictures beside a missing or unreadable checkpoint therefore survive.
        if (summary && summary->framesWithImage > 0) continue;
        if (holdsPicture(sibling.get())) continue;
      }
      (void)platform::SecureRemoval::removeEntry(rootFd.get(), name);
    }
  }

  std::error_code made;
  std::filesystem::create_directories(root, made);
  if (made) return common::Error::from_errno(made.value(), "cannot create the folder " + shown(root));
  if (!rootFd.valid()) rootFd = openRoot(root);
  if (!rootFd.valid()) return common::Error::from_errno(errno, "cannot open the folder " + shown(root));
  auto status = platform::lookAt(rootFd.get(), targetName);
  if (status && S_ISLNK(status->st_mode)) {
    // Pictures are written into this folder; never through a link to somewhere else.
    if (::unlinkat(rootFd.get(), targetName.c_str(), 0) != 0 && errno != ENOENT)
      return common::Error::from_errno(errno, "cannot replace the link " + shown(target));
    status.reset();
  }
  // EEXIST is accepted because the folder may be there from an earlier run or have just been made
  // by another process. The look that follows decides whether it really is a folder.
  if (!status && ::mkdirat(rootFd.get(), targetName.c_str(), 0777) != 0 && errno != EEXIST)
    return common::Error::from_errno(errno, "cannot create the group folder " + shown(target));
  status = platform::lookAt(rootFd.get(), targetName);
  if (!status || !S_ISDIR(status->st_mode))
    return common::Error("cannot create the group folder " + shown(target) + ": something else has its name",
                         common::ErrorKind::wrong_type);
  return target;
}

std::map<int64_t, SceneGroupCheckpoint> savedCheckpoints(const std::filesystem::path& root, std::string_view contract) {
  std::map<int64_t, SceneGroupCheckpoint> out;
  const platform::UniqueFd rootFd = openRoot(root);
  if (!rootFd.valid()) return out;
  // The folders of each group in name order.
  std::map<int64_t, std::vector<std::string>> folders;
  for (std::string& name : sortedFolderNames(rootFd.get()))
    if (const auto group = groupOfFolder(name, contract)) folders[*group].push_back(std::move(name));

  // The folder name is only a claim; the checkpoint inside must state the same group and contract.
  const auto belongs = [&contract](const SceneGroupCheckpoint& c, int64_t group) {
    return c.groupID == group && c.decoderHash == contract;
  };
  for (const auto& [group, names] : folders) {
    // With more than one folder, the frames are counted first, in memory that does not grow
    // with them, and only the winner is read whole.
    const std::string* winner = nullptr;
    if (names.size() == 1) {
      winner = &names.front();
    } else {
      size_t most = 0;
      for (const std::string& name : names) {
        const platform::UniqueFd folder = platform::openFolderAt(rootFd.get(), name);
        if (!folder.valid()) continue;
        const auto summary = loadCheckpointSummary(folder.get());
        if (!summary || !belongs(summary->header, group)) continue;
        // The first match is taken even with 0 frames; after that only a higher count wins, so a
        // tie stays with the earlier name. Counts of 40, 55 and 55 choose the second folder.
        if (winner == nullptr || summary->frames > most) {
          winner = &name;
          most = summary->frames;
        }
      }
    }
    if (winner == nullptr) continue;
    const platform::UniqueFd folder = platform::openFolderAt(rootFd.get(), *winner);
    if (!folder.valid()) continue;
    auto checkpoint = loadCheckpoint(folder.get());
    // Checked here for a single folder, which skipped the count, and again for a counted winner,
    // whose file may have been replaced since. A winner that fails leaves its group out of the
    // result.
    if (checkpoint && belongs(*checkpoint, group)) out.emplace(group, std::move(*checkpoint));
  }
  return out;
}

}  // namespace app::SceneAnalysisIO
