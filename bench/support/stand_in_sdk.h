// The stand-in RAW SDK for benches that run the real validator: installed root-owned under a
// folder of the bench's own and bound over /opt in a mount namespace of the bench's own, where
// the validator looks for it. Call it before any thread exists: a namespace is the process's.
#pragma once

#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <string>

#include "support/run_program.h"

namespace bench_support {

// Installs through `cmake --install <build> --component sdk-standin` with DESTDIR `destdir`.
// Returns "" when done, else why not.
inline std::string installStandInSdk(const std::string& destdir, const std::string& cmake, const std::string& build) {
  if (::chmod(destdir.c_str(), 0755) != 0) return "cannot open up " + destdir;
  ::setenv("DESTDIR", destdir.c_str(), 1);
  const auto installed = run_program({cmake, "--install", build, "--component", "sdk-standin"});
  ::unsetenv("DESTDIR");
  if (!installed) return "cmake --install of the sdk-standin component failed";
  if (::unshare(CLONE_NEWNS) != 0) return "no mount namespace of its own";
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "cannot make / private";
  const std::string opt = destdir + "/opt";
  if (::mount(opt.c_str(), "/opt", nullptr, MS_BIND, nullptr) != 0) return "cannot bind " + opt + " over /opt";
  return "";
}

}  // namespace bench_support
