/*
 * Runs the Linux file operations against real files in a temporary folder: renames and creates
 * that must not replace anything, flushes of folders and files, and the making of private folders.
 * Each test builds its own Scratch, which removes its folder at the end. The checks look at the
 * error number as well as at the files, because a refused call must also leave them as they were.
 * The flushes come in two forms, one over descriptors already open and one over places in a list,
 * and both answer in the order of their input. The last test covers the file system used in tests,
 * with its switch and its hook.
 */
#include "platform/file_system.h"
#include "platform/flush_together.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace file_system_cases {

namespace fs = std::filesystem;

struct Scratch {
  fs::path path;
  Scratch() {
    // mkdtemp writes the chosen name over the six X's, so it needs a string of its own that it may
    // change.
    std::string tmpl = (fs::temp_directory_path() / "dovrin-platform-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    path = tmpl;
  }
  ~Scratch() { fs::remove_all(path); }
  // Without content this only forms the path and creates nothing, which the tests use for names
  // that must not exist yet. With content, the file is closed again before the path is returned.
  std::string file(const char* name, const char* content = nullptr) const {
    const std::string p = (path / name).string();
    if (content) std::ofstream(p) << content;
    return p;
  }
};

// A file that cannot be opened reads as an empty string, the same as an empty file, so the tests
// compare with text that is not empty.
std::string content(const std::string& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LinuxFileSystem, ExclusiveRenameNeverReplaces) {
  Scratch dir;
  auto& system = platform::linux_file_system();
  const std::string a = dir.file("a", "A"), b = dir.file("b", "B"), c = dir.file("c");
  // The refused rename comes first and must leave `a` in place, since the second rename moves that
  // same file.
  auto refused = system.rename_exclusive(a, b);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().os_error, EEXIST);
  EXPECT_EQ(content(b), "B");
  auto moved = system.rename_exclusive(a, c);
  ASSERT_TRUE(moved.ok()) << moved.error().text();
  EXPECT_EQ(*moved, platform::ExclusiveRename::renamed);
  EXPECT_EQ(content(c), "A");
  EXPECT_FALSE(fs::exists(a));
}

TEST(LinuxFileSystem, UnsupportedAnswersOfTheExclusiveRename) {
  // These errors say that the kernel or the file system lacks the operation. Those in the next
  // loop are answers about the paths, such as a name already taken, and must not be mistaken for
  // missing support.
  for (int e : {EINVAL, ENOSYS, EOPNOTSUPP}) EXPECT_TRUE(platform::exclusive_rename_unsupported(e)) << e;
  for (int e : {EEXIST, ENOENT, EXDEV, EACCES}) EXPECT_FALSE(platform::exclusive_rename_unsupported(e)) << e;
}

TEST(LinuxFileSystem, ExclusiveCreateRefusesEvenADanglingLink) {
  Scratch dir;
  auto& system = platform::linux_file_system();
  const std::string link = dir.file("link");
  // The link's target does not exist. A create that followed the link would succeed and make the
  // target, which is why the target is looked for afterwards.
  fs::create_symlink(dir.path / "target", link);
  auto r = system.create_exclusive(link);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().os_error, EEXIST);
  EXPECT_FALSE(fs::exists(dir.path / "target"));

  auto fresh = system.create_exclusive(dir.file("new"));
  ASSERT_TRUE(fresh.ok());
  EXPECT_TRUE(fresh->valid());
  // The descriptor must not be passed on to programs this process starts.
  EXPECT_NE(::fcntl(fresh->get(), F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_TRUE(system.full_flush(fresh->get()).ok());
}

TEST(LinuxFileSystem, FolderSync) {
  Scratch dir;
  auto& system = platform::linux_file_system();
  EXPECT_TRUE(system.sync_directory(dir.path.string()).ok());
  auto not_folder = system.sync_directory(dir.file("plain", "x"));
  ASSERT_FALSE(not_folder.ok());
  EXPECT_EQ(not_folder.error().os_error, ENOTDIR);
  auto missing = system.sync_directory(dir.file("missing"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().os_error, ENOENT);
}

// Each file's outcome stands at its own place, however the flushes were shared out: a list
// longer than the flushing threads, with descriptors that cannot be flushed in among them.
TEST(LinuxFileSystem, FlushTogetherGivesEachFileItsOwnOutcome) {
  Scratch dir;
  std::vector<platform::UniqueFd> open;
  std::vector<int> fds;
  std::vector<bool> flushable;
  for (int k = 0; k < 150; ++k) {
    // True for 5, 42, 79 and 116, so 4 of the 150 places hold -1 and the other 146 a real file.
    const bool broken = k % 37 == 5;
    if (broken) {
      fds.push_back(-1);
    } else {
      // `open` owns the descriptors and has to outlive the flush. When the vector grows the owners
      // move, but the numbers copied into `fds` stay the same.
      open.emplace_back(::open(dir.file(("f" + std::to_string(k)).c_str(), "x").c_str(), O_RDWR | O_CLOEXEC));
      ASSERT_TRUE(open.back().valid());
      fds.push_back(open.back().get());
    }
    flushable.push_back(!broken);
  }
  const std::vector<common::Status> outcomes = platform::flush_together(fds);
  ASSERT_EQ(outcomes.size(), fds.size());
  for (size_t k = 0; k < fds.size(); ++k) {
    EXPECT_EQ(outcomes[k].ok(), flushable[k]) << k;
    if (!flushable[k]) {
      EXPECT_EQ(outcomes[k].error().os_error, EBADF) << k;
    }
  }
  EXPECT_TRUE(platform::flush_together({}).empty());
}

// The form that opens each file only for its own flush: every place is flushed once, from
// several threads, and its outcome stands at that place.
TEST(LinuxFileSystem, FlushTogetherByPlaceFlushesEachPlaceOnce) {
  Scratch dir;
  constexpr size_t count = 300;
  std::vector<std::string> files;
  for (size_t k = 0; k < count; ++k) files.push_back(dir.file(("p" + std::to_string(k)).c_str(), "x"));
  // Atomic because several threads call the function below. The vector gets its full size here
  // since atomics cannot be moved.
  std::vector<std::atomic<int>> calls(count);
  const std::vector<common::Status> outcomes = platform::flush_together(count, [&](size_t k) -> common::Status {
    ++calls[k];
    // Refuses places 7, 48, 89 and so on up to 294, 8 of the 300, to show that a failure stays at
    // its own place and does not stop the rest.
    if (k % 41 == 7) return common::Error::from_errno(EIO, "refused");
    const platform::UniqueFd fd(::open(files[k].c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return common::Error::from_errno(errno, "cannot open");
    return platform::linux_file_system().full_flush(fd.get());
  });
  ASSERT_EQ(outcomes.size(), count);
  for (size_t k = 0; k < count; ++k) {
    EXPECT_EQ(calls[k].load(), 1) << k;
    EXPECT_EQ(outcomes[k].ok(), k % 41 != 7) << k;
  }
  EXPECT_TRUE(platform::flush_together(0, [](size_t) { return common::ok(); }).empty());
}

// Every folder made is 0700 whatever the umask; what was there keeps its mode; something other
// than a folder on the way is refused.
TEST(LinuxFileSystem, OwnFoldersAreMadePrivate) {
  const Scratch scratch;
  const std::string root = scratch.path.string();
  // With this umask a folder made in the ordinary way would come out as 0755, so the 0700 checked
  // below has to come from the code itself. The old value is put back after the cases.
  const mode_t before = ::umask(022);
  ASSERT_EQ(::mkdir((root + "/kept").c_str(), 0755), 0);
  ASSERT_EQ(::chmod((root + "/kept").c_str(), 0755), 0);
  std::ofstream(root + "/file") << "x";
  struct Case {
    std::string folder;
    std::string refusal;  // empty: made
  };
  // The order matters: the third case expects the folders the first one made. Error 20 is ENOTDIR,
  // since a plain file stands where a folder would be needed.
  const Case cases[] = {
      {root + "/kept/a/b", ""},
      {root + "/kept/c/", ""},
      {root + "/kept/a/b", ""},  // a second time: already there
      {root + "/file/below", "cannot examine " + root + "/file/below: Not a directory (os error 20)"},
      {root + "/file", root + "/file is not a folder"},
  };
  for (const Case& c : cases) {
    const common::Status made = platform::create_own_folders(c.folder);
    EXPECT_EQ(made.ok() ? std::string() : made.error().text(), c.refusal) << c.folder;
  }
  ::umask(before);
  const auto mode = [](const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // Drops the file type and keeps the permission bits with set-user-ID, set-group-ID and sticky.
    return info.st_mode & 07777;
  };
  EXPECT_EQ(mode(root + "/kept"), 0755u);
  for (const char* made : {"/kept/a", "/kept/a/b", "/kept/c"}) EXPECT_EQ(mode(root + made), 0700u) << made;
}

TEST(TestFileSystem, AnswersNotSupportedAndCallsItsHook) {
  Scratch dir;
  platform::TestFileSystem system;
  system.exclusive_rename_supported = false;
  std::vector<std::string> created;
  system.after_create_exclusive = [&](const std::string& p) { created.push_back(p); };
  const std::string a = dir.file("a", "A"), b = dir.file("b");
  auto r = system.rename_exclusive(a, b);
  ASSERT_TRUE(r.ok());
  // Lack of support is an ordinary result and not an error, so a caller has to look at the value
  // as well as at ok().
  EXPECT_EQ(*r, platform::ExclusiveRename::not_supported);
  EXPECT_TRUE(fs::exists(a)) << "nothing is done when unsupported";
  ASSERT_TRUE(system.create_exclusive(b).ok());
  EXPECT_EQ(created, std::vector<std::string>{b});
}

}  // namespace file_system_cases
}  // namespace
