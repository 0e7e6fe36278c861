#include "platform/peer_process.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
