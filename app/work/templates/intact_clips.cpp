#include "app/work/templates/intact_clips.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "app/clients/helper/helper_tasks.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/model/app_model.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/records/wizard/staged_files.h"
#include "helper-protocol/file_extraction_messages.h"
#include "helper-protocol/storage_paths.h"
#include "platform/secure_removal.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using Status = hp::HelperFileExtractionStatusResponse;
using Reply = HelperOutcome<Status>;

// The most entries of one folder a walk looks at: the helper hands over at most 4,096 files, so
// a folder far larger than that is not one it made.
constexpr size_t kMostNamesPerFolder = 65'536;

// An open folder, closed with its scope.
class Folder {
 public:
  explicit Folder(int fd) : fd_(fd) {}
  ~Folder() {
    if (fd_ >= 0) ::close(fd_);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  int fd() const { return fd_; }
  bool open() const { return fd_ >= 0; }

 private:
  int fd_;
};

int openFolderAt(int parent, const char* name) {
  return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The names in the open folder `fd`, in byte order, "." and ".." left out; none past the limit
// (the folder is then not walked at all).
std::optional<std::vector<std::string>> namesIn(int fd) {
  const int copy = ::dup(fd);
  if (copy < 0) return std::nullopt;
  DIR* dir = ::fdopendir(copy);
  if (dir == nullptr) {
    ::close(copy);
    return std::nullopt;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (names.size() == kMostNamesPerFolder) {
      ::closedir(dir);
      return std::nullopt;
    }
    names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool brawName(const std::string& name) {
  if (name.size() < 5) return false;
  std::string extension = name.substr(name.size() - 5);
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return extension == ".braw";
}

void listInto(int fd, const fs::path& path, int depth, std::vector<fs::path>& out) {
  const std::optional<std::vector<std::string>> names = namesIn(fd);
  if (!names) return;
  for (const std::string& name : *names) {
    if (out.size() >= intactClipListLimit) return;
    if (name.front() == '.') continue;
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode)) {
      if (brawName(name)) out.push_back(path / name);
    } else if (S_ISDIR(st.st_mode) && depth < intactClipWalkDepth) {
      const Folder child(openFolderAt(fd, name.c_str()));
      if (child.open()) listInto(child.fd(), path / name, depth + 1, out);
    }
  }
}

// Gives the folders and regular files below the open folder `fd` mode 0700; anything else
// (links above all) is left as it is.
void ownInto(int fd, int depth) {
  const std::optional<std::vector<std::string>> names = namesIn(fd);
  if (!names) return;
  for (const std::string& name : *names) {
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) continue;
    // Refused for a link that took the entry's place meanwhile: the change never follows one.
    (void)::fchmodat(fd, name.c_str(), 0700, AT_SYMLINK_NOFOLLOW);
    if (S_ISDIR(st.st_mode) && depth < intactClipWalkDepth) {
      const Folder child(openFolderAt(fd, name.c_str()));
      if (child.open()) ownInto(child.fd(), depth + 1);
    }
  }
}

// Gives the entry `name` of the open folder `parent` mode 0700 when it is a folder or regular
// file, without following a link.
void ownEntry(int parent, const std::string& name) {
  struct stat st {};
  if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return;
  (void)::fchmodat(parent, name.c_str(), 0700, AT_SYMLINK_NOFOLLOW);
}

// Deletes the entry `name` of the open folder `parent` when it is not a folder.
void deleteClip(int parent, const std::string& name) {
  struct stat st {};
  if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) return;
  (void)platform::SecureRemoval::removeEntry(parent, name);
}

Task<void> discardWatch(AppModel& model, std::string catalogID, std::string extractionID) {
  auto watch = discardExtraction(model, std::move(catalogID), std::move(extractionID));
  (void)co_await std::move(watch);
}

}  // namespace

std::vector<fs::path> listIntactClips(const fs::path& folder) {
  std::vector<fs::path> out;
  const Folder root(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!root.open()) return out;
  listInto(root.fd(), folder, 0, out);
  return out;
}

void removeExtractedCopy(const fs::path& clip) {
  if (!clip.has_filename() || !clip.has_parent_path()) return;
  fs::path folder = clip.parent_path();
  while (folder.filename() != "files" && folder.native().size() >= 2) folder = folder.parent_path();
  // Only a hand-over folder of this user is walked: a clip named anywhere else (a "files" folder
  // near the top of the tree above all) must not spread a change of modes over other folders.
  const bool handedOver = folder.filename() == "files" &&
                          hp::HelperArtifactPath::matches(folder.parent_path().native(),
                                                          hp::HelperArtifactPath::Kind::fileExtraction,
                                                          static_cast<uint32_t>(::getuid()),
                                                          folder.parent_path().filename().native());
  if (!handedOver) {
    // No copy folder above it: the clip's own mode, then the clip.
    const Folder parent(::open(clip.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.open()) return;
    const std::string name = clip.filename().string();
    ownEntry(parent.fd(), name);
    deleteClip(parent.fd(), name);
    return;
  }
  const fs::path root = folder.parent_path();
  {
    const Folder above(::open(root.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (above.open()) ownEntry(above.fd(), root.filename().string());
  }
  const Folder top(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!top.open()) return;
  ownInto(top.fd(), 0);
  // Down to the clip's folder one component at a time, never through a link.
  const fs::path relative = clip.lexically_relative(root);
  std::vector<std::string> components;
  for (const fs::path& part : relative) components.push_back(part.string());
  if (components.empty() || static_cast<int>(components.size()) > intactClipWalkDepth + 1) return;
  for (const std::string& part : components)
    if (part.empty() || part == "." || part == "..") return;
  std::optional<Folder> current;
  int fd = top.fd();
  for (size_t i = 0; i + 1 < components.size(); ++i) {
    const int next = openFolderAt(fd, components[i].c_str());
    if (next < 0) return;
    current.emplace(next);
    fd = next;
  }
  deleteClip(fd, components.back());
}

Task<std::vector<fs::path>> extractIntactClips(AppModel& model, std::vector<CatalogFileEntry> entries,
                                               PhysicalDeviceDescriptor device) {
  const CancellationToken token = co_await current_token();
  std::vector<fs::path> none;
  const auto& catalog = model.simpleCatalog();
  if (!catalog || catalog->state != "completed") co_return none;
  const std::string catalogID = catalog->catalogId;

  // The helper's staging area, as the other staging checks judge it: a memory volume holds no
  // source disk, so a /var/tmp in memory is accepted.
  auto validating = simpleValidateDestination(model, fs::path(intactClipStagingFolder), true, MemoryVolume::accepted);
  const StorageResult<void> valid = co_await std::move(validating);
  if (!valid.ok()) co_return none;

  hp::HelperFileExtractionStartRequest request;
  request.schemaVersion = 1;
  request.catalogId = catalogID;
  request.fileIds.reserve(entries.size());
  for (const CatalogFileEntry& entry : entries) request.fileIds.push_back(entry.fileId);
  request.acknowledgeSourceWillRemainUnmounted = true;
  entries.clear();

  const PrivilegedHelperClient::Options helper = jobWorkflowParts(model).helperClient;
  auto begin = [request](PrivilegedHelperClient& client) { return client.startFileExtraction(request); };
  auto beginning = helperTask(helper, begin);
  Reply started = co_await std::move(beginning);
  if (!started.ok()) co_return none;
  Status status = std::move(started).value();
  const std::string extractionID = status.extractionId;

  for (;;) {
    if (status.state == "completed" || status.state == "failed") {
      if (status.state != "completed" || !status.artifactDirectory) co_return none;
      auto list = [files = fs::path(*status.artifactDirectory) / "files"] { return listIntactClips(files); };
      co_return co_await on_worker(list, token);
    }
    const bool slept = co_await sleep_for(intactClipPollInterval);
    if (!slept) {
      discardWhenFinished(model, catalogID, extractionID);
      co_return none;
    }
    const auto& chosen = model.selectedPhysicalDeviceIdentity();
    if (!chosen || chosen->toStdString() != device.identitySha256) {
      discardWhenFinished(model, catalogID, extractionID);
      co_return none;
    }
    // A client of its own for every question: one connection would run out of exchanges.
    auto ask = [catalogID, extractionID](PrivilegedHelperClient& client) {
      return client.fileExtractionStatus(catalogID, extractionID);
    };
    auto asking = helperTask(helper, ask);
    Reply next = co_await std::move(asking);
    if (!next.ok()) {
      discardWhenFinished(model, catalogID, extractionID);
      co_return none;
    }
    status = std::move(next).value();
  }
}

TaskHandle discardWhenFinished(AppModel& model, std::string catalogID, std::string extractionID) {
  return start(&model, model.scheduler(), discardWatch(model, std::move(catalogID), std::move(extractionID)));
}

Task<bool> discardExtraction(AppModel& model, std::string catalogID, std::string extractionID) {
  const CancellationToken token = co_await current_token();
  const PrivilegedHelperClient::Options helper = jobWorkflowParts(model).helperClient;
  int64_t requests = 0;
  int64_t failures = 0;
  for (;;) {
    // The watch outlives its starter: only a cancellation of the watch itself ends it here.
    const bool slept = co_await sleep_for(discardPollInterval);
    if (!slept && token.cancelled()) co_return false;
    ++requests;
    auto ask = [catalogID, extractionID](PrivilegedHelperClient& client) {
      return client.fileExtractionStatus(catalogID, extractionID);
    };
    auto asking = helperTask(helper, ask);
    Reply reply = co_await std::move(asking);
    if (!reply.ok()) {
      ++failures;
      if (failures >= discardMostFailuresInARow || requests >= discardMostRequests) co_return false;
      continue;
    }
    const Status& status = reply.value();
    if (status.extractionId != extractionID || status.state == "failed") co_return false;
    if (status.state == "completed") {
      if (!status.artifactDirectory ||
          !hp::HelperArtifactPath::matches(*status.artifactDirectory, hp::HelperArtifactPath::Kind::fileExtraction,
                                           static_cast<uint32_t>(::getuid()), extractionID))
        co_return false;
      auto emptying = [folder = fs::path(*status.artifactDirectory)] { return StagedFiles::empty(folder); };
      co_return co_await on_worker(emptying, token);
    }
    if (requests >= discardMostRequests) co_return false;
    failures = 0;
  }
}

}  // namespace app
