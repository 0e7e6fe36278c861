// Runs one test of this program against the real frame validator on the installed stand-in SDK.
// The validator looks for the SDK in the machine's own library folder under /opt; the stand-in
// is installed root-owned under a scratch folder in /run instead, and the test runs once more
// in a private mount namespace (util-linux `unshare`) whose /opt is that folder's: the machine's
// /opt is never changed. Header only: it takes the build paths of the test program including it.
//
//   TEST(Suite, Name) {
//     if (const auto root = app_test::installedStandinRoot(kVariable)) { bindStandin(*root); ...; return; }
//     app_test::rerunWithInstalledStandin(kVariable, "Suite.Name");
//   }
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/external_tool.h"
#include "support/program_process.h"
#include "validator/tests/scratch_installation.h"

namespace app_test {

// Inside the namespace: the scratch folder the stand-in was installed under, named in `variable`.
inline std::optional<std::string> installedStandinRoot(const char* variable) {
  const char* root = std::getenv(variable);
  if (root == nullptr) return std::nullopt;
  return std::string(root);
}

// Inside the namespace: the installed /opt bound over the machine's (seen by this process only).
inline void bindStandin(const std::string& installedRoot) {
  const std::string opt = installedRoot + "/opt";
  ASSERT_EQ(::mount(opt.c_str(), "/opt", nullptr, MS_BIND, nullptr), 0) << "binding " << opt << " over /opt";
}

// Outside: skips without root, cmake or unshare; else installs the stand-in and runs `test` of
// this program again inside a private mount namespace, expecting it to pass there.
inline void rerunWithInstalledStandin(const char* variable, const std::string& test) {
  if (::geteuid() != 0) GTEST_SKIP() << "installing the stand-in SDK root-owned, as the validator demands, needs root";
  if (!tool_available("cmake")) GTEST_SKIP() << "cmake is not on PATH";
  if (!tool_available("unshare")) GTEST_SKIP() << "unshare (util-linux) is not on PATH";
  const validator_test::RootInstallation installation;
  if (!installation.installed) GTEST_SKIP() << "cmake --install of the sdk-standin component failed (no stand-in SDK)";
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  ASSERT_FALSE(error) << error.message();
  ::setenv(variable, installation.destdir.c_str(), 1);
  const std::vector<std::string> inside = {"unshare", "--mount", "--propagation", "private", "--", self.string(),
                                           "--gtest_filter=" + test};
  const test_support::ProgramRun inner = test_support::run_program("/usr/bin/env", inside);
  ::unsetenv(variable);
  EXPECT_EQ(inner.status, 0) << inner.out << inner.err;
  EXPECT_NE(inner.out.find("[  PASSED  ] 1 test."), std::string::npos) << inner.out << inner.err;
  EXPECT_EQ(inner.out.find("[  SKIPPED ]"), std::string::npos) << inner.out;
}

}  // namespace app_test
