#include "platform/peer_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform {
namespace {
namespace peer_process_cases {

TEST(LinuxPeerProcesses, KnowsThePeerAndWhetherItStillRuns) {
  PeerProcesses& peers = linux_peer_processes();
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  UniqueFd a(pair[0]), b(pair[1]);
  const auto credentials = peers.credentials(a.get());
  ASSERT_TRUE(credentials.ok());
  EXPECT_EQ(credentials.value().userId, ::geteuid());
  EXPECT_EQ(credentials.value().processId, ::getpid());

  char self[4096] = {};
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  EXPECT_EQ(peers.executablePath(::getpid()).value(), self);
  const auto executable = peers.openExecutable(::getpid());
  ASSERT_TRUE(executable.ok());
  struct stat opened {}, atPath {};
  ASSERT_EQ(::fstat(executable.value().get(), &opened), 0);
  ASSERT_EQ(::stat(self, &atPath), 0);
  EXPECT_EQ(opened.st_ino, atPath.st_ino);
  const auto image = peers.image(::getpid());
  ASSERT_TRUE(image.ok()) << image.error().text();
  EXPECT_EQ(image.value().inode, static_cast<uint64_t>(atPath.st_ino));
  EXPECT_EQ(image.value().device, static_cast<uint64_t>(atPath.st_dev));
  EXPECT_GT(image.value().startTime, 0u);

  // A child pinned while it runs is seen to end, even after its id is free again.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(go[1]);
    char byte;
    (void)!::read(go[0], &byte, 1);
    ::_exit(0);
  }
  ::close(go[0]);
  auto pinned = peers.pin(child);
  ASSERT_TRUE(pinned.ok());
  EXPECT_TRUE(peers.alive(pinned.value().get()));
  ::close(go[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_FALSE(peers.alive(pinned.value().get()));
  EXPECT_FALSE(peers.executablePath(child).ok());
  EXPECT_FALSE(peers.pin(child).ok());
}

// What decides whether a process runs more than it was started with, read from a live child:
// its loader variables, a tracer, its dumpability, its namespaces, the files it mapped.
TEST(LinuxPeerProcesses, ReadsWhatElseAProcessRuns) {
  PeerProcesses& peers = linux_peer_processes();
  // A child that waits for its end, after `setUp`.
  auto waiting = [](auto setUp) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      setUp();
      (void)!::write(ready[1], "r", 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte;
    (void)!::read(ready[0], &byte, 1);
    ::close(ready[0]);
    return child;
  };
  auto end = [](pid_t child) {
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
  };

  // An executed program with loader variables among others in its start environment.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t started = ::fork();
  if (started == 0) {
    ::close(ready[0]);
    ::dup2(ready[1], 3);
    const char* argv[] = {"/bin/sh", "-c", "echo r >&3; exec sleep 30", nullptr};
    const char* env[] = {"PATH=/usr/bin:/bin", "LD_PRELOAD=/nothing.so", "GLIBC_TUNABLES=glibc.malloc.check=1",
                         "XLD_AUDIT=not the loader's", "LD_LIBRARY_PATH=", nullptr};
    ::execve(argv[0], const_cast<char**>(argv), const_cast<char**>(env));
    ::_exit(127);
  }
  ::close(ready[1]);
  char byte;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  // Its exec done: the new program's environment set up, which comes after its executable.
  auto runs = [&] {
    auto path = peers.executablePath(started);
    auto found = peers.surroundings(started, ::geteuid());
    return path.ok() && path.value().find("sleep") != std::string::npos && found.ok() && found.value().environmentShown;
  };
  for (int k = 0; k < 200 && !runs(); ++k) ::usleep(10'000);
  const auto found = peers.surroundings(started, ::geteuid());
  ASSERT_TRUE(found.ok()) << found.error().text();
  auto names = found.value().loaderVariables;  // in the order the shell passed them on
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"GLIBC_TUNABLES", "LD_LIBRARY_PATH", "LD_PRELOAD"}));
  EXPECT_EQ(found.value().tracerProcessId, 0);
  EXPECT_TRUE(found.value().dumpable);
  EXPECT_TRUE(found.value().sameMountNamespace);
  EXPECT_TRUE(found.value().sameUserNamespace);
  // Its executable is among its mapped files, and opening it there gives that very file.
  const auto mapped = peers.mappedFiles(started);
  ASSERT_TRUE(mapped.ok()) << mapped.error().text();
  const std::string executable = peers.executablePath(started).value();
  const auto it = std::find_if(mapped.value().begin(), mapped.value().end(),
                               [&](const MappedFile& file) { return file.path == executable; });
  ASSERT_NE(it, mapped.value().end());
  EXPECT_TRUE(it->executable);
  EXPECT_EQ(std::count_if(mapped.value().begin(), mapped.value().end(),
                          [&](const MappedFile& file) { return file.path == executable; }),
            1);
  const auto opened = peers.openMapped(started, *it);
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  struct stat viaMapping {}, atPath {};
  ASSERT_EQ(::fstat(opened.value().get(), &viaMapping), 0);
  ASSERT_EQ(::stat(executable.c_str(), &atPath), 0);
  EXPECT_EQ(viaMapping.st_ino, atPath.st_ino);
  end(started);

  // Told apart by the owner of the files of /proc/<pid>, which are root's for a process that is not dumpable:
  // seen from a process of another user than root.
  if (::geteuid() == 0) {
    constexpr uid_t user = 65534;
    for (const bool dumpable : {true, false}) {
      const pid_t child = waiting([dumpable] {
        if (::setresuid(user, user, user) != 0) ::_exit(1);
        ::prctl(PR_SET_DUMPABLE, dumpable ? 1 : 0);
      });
      EXPECT_EQ(peers.surroundings(child, user).value().dumpable, dumpable);
      end(child);
    }
  }

  const pid_t traced = waiting([] {});
  ASSERT_EQ(::ptrace(PTRACE_SEIZE, traced, nullptr, nullptr), 0);
  EXPECT_EQ(peers.surroundings(traced, ::geteuid()).value().tracerProcessId, ::getpid());
  end(traced);
}

TEST(LoaderVariables, AreFoundInAStartEnvironmentReadInPiecesOfAnySize) {
  using namespace std::string_literals;
  const std::string environ =
      "HOME=/home/u\0LD_PRELOAD=/x.so\0LD_\0GLIBC_TUNABLES=a\0MY_LD_PRELOAD=no\0LD_PRELOAD=twice\0NAME_WITHOUT_VALUE\0LD_AUDIT"s;
  for (size_t piece : {size_t{1}, size_t{3}, size_t{7}, environ.size()}) {
    SCOPED_TRACE(piece);
    LoaderVariableScan scan;
    for (size_t at = 0; at < environ.size(); at += piece) scan.feed(std::string_view(environ).substr(at, piece));
    EXPECT_EQ(scan.found(), (std::vector<std::string>{"LD_PRELOAD", "LD_", "GLIBC_TUNABLES"}));
  }
  // The last entry, cut off at the end of the bytes, is not taken for a whole name.
  EXPECT_FALSE(loaderVariable("MY_LD_PRELOAD"));
  EXPECT_TRUE(loaderVariable("LD_BIND_NOW"));
}

TEST(MapsLines, NameTheFileOfEachMapping) {
  struct Case {
    const char* line;
    bool file;
    const char* range;
    const char* path;
    bool executable;
  };
  const Case cases[] = {
      {"55d0c0a00000-55d0c0a02000 r-xp 00002000 fd:01 1234   /usr/bin/sleep", true, "55d0c0a00000-55d0c0a02000",
       "/usr/bin/sleep", true},
      {"00200000-00265000 r--p 00000000 00:2a 99 /run/a b/Dovrin App.so (deleted)", true, "200000-265000",
       "/run/a b/Dovrin App.so (deleted)", false},
      {"7f00-7f10 rw-p 00000000 00:00 0 ", false, "", "", false},
      {"7ffd-7ffe r-xp 00000000 00:00 0                  [vdso]", false, "", "", false},
      {"7f00-7f10 r-xp 00000000 00:05 12 [anon:x]", false, "", "", false},
      {"7F00-7f10 r-xp 00000000 00:05 12 /upper/case/range", false, "", "", false},
      {"garbage", false, "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MappedFile file;
    std::string identity;
    ASSERT_EQ(parseMapsLine(c.line, file, identity), c.file);
    if (!c.file) continue;
    EXPECT_EQ(file.range, c.range);
    EXPECT_EQ(file.path, c.path);
    EXPECT_EQ(file.executable, c.executable);
  }
}

TEST(ProcessStatLine, GivesTheStartTimeWhateverTheCommandName) {
  const std::string tail = " S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 987654 20 21\n";
  EXPECT_EQ(start_time_of_stat("42 (app)" + tail).value(), 987654u);
  // A name may hold ") " and digits of its own: only the last ")" ends it.
  EXPECT_EQ(start_time_of_stat("42 (a) 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20)" + tail).value(), 987654u);
  for (const std::string bad : {"42 app S 1", "42 (app) S 1 2 3", "42 (app) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 x9"})
    EXPECT_FALSE(start_time_of_stat(bad).ok()) << bad;
}

}  // namespace peer_process_cases
}  // namespace
}  // namespace platform
