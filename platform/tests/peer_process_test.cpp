#include "platform/peer_process.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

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

}  // namespace
}  // namespace platform
