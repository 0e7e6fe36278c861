#pragma once
// A test program run as root works in a mount namespace of its own. Tests mount loop cards, and
// a namespace another program makes (many tests start the helper or a scenario in one) copies
// every mount that exists at that moment; the copy keeps the card's file system alive after the
// test has unmounted it, so the test's next claim of the disk found it busy, now and then, when
// the programs ran side by side. In a namespace of its own a program's mounts are copied into no
// other program's. The host's mounts are still received (a slave, not a peer), and whatever the
// program leaves mounted goes with its namespace when it ends.
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <cerrno>

namespace dovrin::test {

// Before the first thread: a process with threads cannot leave its mount namespace.
inline void enterOwnMountNamespace() {
  if (::geteuid() != 0) return;
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_SLAVE, nullptr) != 0)
    std::fprintf(stderr, "warning: no mount namespace of its own (%s): mounts are shared with other programs\n",
                 std::strerror(errno));
}

}  // namespace dovrin::test
