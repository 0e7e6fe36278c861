// Tests that run the real frame validator on the stand-in SDK installed as the validator finds it.
// The validator looks for the SDK in the machine's own library folder under /opt and accepts it
// only root-owned. The stand-in is installed root-owned under a scratch folder in /run instead
// (`cmake --install <build> --component sdk-standin`), and the test runs once more, alone, in a
// private mount namespace (util-linux `unshare`) whose /opt is that folder's: the machine's /opt is
// never changed. The inner run names the scratch folder in DOVRIN_TEST_INSTALLED_SDK_ROOT.
//
// Header-only: it takes the including test program's build paths (the build tree and its cmake).
//
//   TEST(Suite, Name) {
//     if (const auto skipped = app_test::withInstalledStandInSdk([&] { ...the test... }))
//       GTEST_SKIP() << *skipped;
//   }
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "support/external_tool.h"
#include "support/program_process.h"
#include "validator/tests/scratch_installation.h"

namespace app_test {

inline constexpr char installedSdkRootVariable[] = "DOVRIN_TEST_INSTALLED_SDK_ROOT";

namespace installed_sdk_detail {

inline std::string mountNamespace(const std::string& process) {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/" + process + "/ns/mnt", error).string();
}

// Inside the private namespace: the installation's /opt bound over /opt, then the body.
inline void runInside(const std::string& installedRoot, const std::function<void()>& body) {
  // Never bind over the machine's own /opt: the namespace must be another than the caller's.
  const std::string own = mountNamespace("self");
  ASSERT_FALSE(own.empty());
  ASSERT_NE(own, mountNamespace(std::to_string(::getppid()))) << "not inside a mount namespace of its own";
  const std::string opt = installedRoot + "/opt";
  ASSERT_EQ(::mount(opt.c_str(), "/opt", nullptr, MS_BIND, nullptr), 0) << "binding " << opt << " over /opt";
  body();
}

// Outside: installs the stand-in and runs the current test again in a namespace of its own.
inline std::optional<std::string> runAgainInside() {
  if (!tool_available("cmake")) return "cmake is not on PATH";
  if (!tool_available("unshare")) return "unshare (util-linux) is not on PATH";
  const validator_test::RootInstallation installation;
  if (!installation.installed) return "cmake --install of the sdk-standin component failed (no stand-in SDK)";

  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(test->test_suite_name()) + "." + test->name();
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  EXPECT_FALSE(error) << error.message();
  if (error) return std::nullopt;
  ::setenv(installedSdkRootVariable, installation.destdir.c_str(), 1);
  const std::vector<std::string> inside = {"unshare", "--mount", "--propagation", "private", "--", self.string(),
                                           "--gtest_filter=" + name};
  const test_support::ProgramRun inner = test_support::run_program("/usr/bin/env", inside);
  ::unsetenv(installedSdkRootVariable);
  // What the inner run printed (the figures a test shows) reaches the caller's output too.
  std::cout << inner.out;
  EXPECT_EQ(inner.status, 0) << inner.out << inner.err;
  EXPECT_NE(inner.out.find("[  PASSED  ] 1 test."), std::string::npos) << inner.out << inner.err;
  EXPECT_EQ(inner.out.find("[  SKIPPED ]"), std::string::npos) << inner.out;
  return std::nullopt;
}

}  // namespace installed_sdk_detail

// Runs `body` with the stand-in SDK under /opt (in the inner run), or the test again so that it
// does; a reason to skip when the machine lacks root, cmake or unshare.
inline std::optional<std::string> withInstalledStandInSdk(const std::function<void()>& body) {
  if (::geteuid() != 0) return "installing the stand-in SDK root-owned, as the validator demands, needs root";
  if (const char* installedRoot = std::getenv(installedSdkRootVariable)) {
    installed_sdk_detail::runInside(installedRoot, body);
    return std::nullopt;
  }
  return installed_sdk_detail::runAgainInside();
}

}  // namespace app_test
