// Real trees in scratch folders for the tests of removals and storage (platform and helper):
// folders with exact modes, sparse files of any size, FIFOs, sockets, links, a tmpfs mounted
// inside a tree, and a child process in a mount namespace of its own where /etc cannot be changed.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace helper_test {

// A uid that is neither root nor the tester (nobody).
inline constexpr uid_t otherUid = 65534;

bool isRoot();

// Each aborts the test program with a message when the call fails: a fixture that cannot be
// built is a broken test, not a result.
void makeFolder(const std::string& path, mode_t mode = 0700);
// A file of `size` bytes that occupies no blocks.
void makeSparseFile(const std::string& path, uint64_t size, mode_t mode = 0600);
void makeFifo(const std::string& path);
void makeSocket(const std::string& path);
void makeLink(const std::string& target, const std::string& path);
// A character device like /dev/null; false when the machine refuses it (not root).
bool makeDevice(const std::string& path);
void setMode(const std::string& path, mode_t mode);
void setOwner(const std::string& path, uid_t uid, gid_t gid = static_cast<gid_t>(-1));
// Sets the modification time to `seconds` since 1970, without following a link.
void setModified(const std::string& path, int64_t seconds);

// lstat; aborts when the path cannot be looked at.
struct stat statOf(const std::string& path);
bool exists(const std::string& path);

// A small tmpfs mounted at an existing folder for the life of the object, detached on every
// path out. mounted() is false (and nothing is mounted) when the machine refuses the mount.
class TmpfsMount {
 public:
  explicit TmpfsMount(const std::string& at);
  ~TmpfsMount();
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::string at_;
  bool mounted_ = false;
};

// Runs `body` in a forked child whose mount namespace has /etc bound read-only over itself,
// so that a fault that followed a link into /etc could not change it; returns the child's
// exit status (body's result), or -1 when the namespace could not be made (not root).
int runWithReadOnlyEtc(const std::function<int()>& body);

// Runs `body` in a forked child that has given up root for `uid` (its groups too) and returns
// its exit status; -1 when the child could not be made or could not change user.
int runAsUser(uid_t uid, const std::function<int()>& body);

// Every entry below `path` and `path` itself, with type, mode, owner, group, size and change
// time, one line each in a fixed order: what must stay the same when a tree is not touched.
std::string snapshot(const std::string& path);

// The allocated bytes of the regular files below `path` as `du --block-size=1 -a` reports them
// (each file once, links not followed), summed; nothing when du cannot be run.
std::optional<uint64_t> duOfRegularFiles(const std::string& path);

}  // namespace helper_test
