// The real frame validator in an application test, as root: the validator looks for the RAW SDK
// in the machine's own library folder under /opt, so the stand-in SDK is installed root-owned
// under a scratch folder in /run (`cmake --install` of the sdk-standin component) and the test
// runs once more in a private mount namespace (util-linux `unshare`) whose /opt is that folder's.
// The machine's /opt is never changed. Header only: it takes the validator tests' installation
// and the engine tests' program runs, which app_tests links.
//
//   TEST(X, Y) {
//     if (const auto root = app_test::installedSdkRoot()) { app_test::bindInstalledOpt(*root); ...; return; }
//     app_test::runAgainWithInstalledSdk("X.Y");
//   }
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "support/external_tool.h"
#include "support/program_process.h"
#include "validator/tests/scratch_installation.h"

namespace app_test {

// The inner run finds the scratch installation named in this variable.
inline constexpr char installedSdkRootVariable[] = "DOVRIN_TEST_INSTALLED_SDK_ROOT";

// The scratch installation in the inner run; nothing in the outer one.
inline std::optional<std::string> installedSdkRoot() {
  if (const char* root = std::getenv(installedSdkRootVariable)) return std::string(root);
  return std::nullopt;
}

inline std::string mountNamespaceOf(const std::string& process) {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/" + process + "/ns/mnt", error).string();
}

// In the inner run: binds the installation's /opt over /opt, never in the caller's namespace.
inline void bindInstalledOpt(const std::string& installedRoot) {
  const std::string own = mountNamespaceOf("self");
  ASSERT_FALSE(own.empty());
  ASSERT_NE(own, mountNamespaceOf(std::to_string(::getppid()))) << "not inside a mount namespace of its own";
  const std::string opt = installedRoot + "/opt";
  ASSERT_EQ(::mount(opt.c_str(), "/opt", nullptr, MS_BIND, nullptr), 0) << "binding " << opt << " over /opt";
}

// In the outer run: installs the stand-in SDK and runs the test `testName` of this program again
// in a private mount namespace, expecting it to pass there; skips where the machine lacks root,
// cmake, unshare or the stand-in SDK.
inline void runAgainWithInstalledSdk(const std::string& testName) {
  if (::geteuid() != 0) GTEST_SKIP() << "installing the stand-in SDK root-owned, as the validator demands, needs root";
  if (!tool_available("cmake")) GTEST_SKIP() << "cmake is not on PATH";
  if (!tool_available("unshare")) GTEST_SKIP() << "unshare (util-linux) is not on PATH";
  const validator_test::RootInstallation installation;
  if (!installation.installed) GTEST_SKIP() << "cmake --install of the sdk-standin component failed (no stand-in SDK)";

  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  ASSERT_FALSE(error) << error.message();
  ::setenv(installedSdkRootVariable, installation.destdir.c_str(), 1);
  const std::vector<std::string> inside = {"unshare", "--mount", "--propagation", "private", "--", self.string(),
                                           "--gtest_filter=" + testName};
  const test_support::ProgramRun inner = test_support::run_program("/usr/bin/env", inside);
  ::unsetenv(installedSdkRootVariable);
  EXPECT_EQ(inner.status, 0) << inner.out << inner.err;
  EXPECT_NE(inner.out.find("[  PASSED  ] 1 test."), std::string::npos) << inner.out << inner.err;
  EXPECT_EQ(inner.out.find("[  SKIPPED ]"), std::string::npos) << inner.out;
}

}  // namespace app_test
