// A scratch installation of the built, signed stand-in framework, for tests that run the
// preflight and load the framework: copied with exact modes into a fresh folder, signed with
// the test's own key, and judged with the test's user as trusted owner and the walk stopping at
// the scratch folder.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>

#include "support/external_tool.h"
#include "support/scratch_dir.h"
#include "validator/preflight/sdk_preflight.h"
#include "common/signing.h"
#include "build_paths.h"

namespace validator_test {

namespace fs = std::filesystem;
using sdk_preflight::Checked;
using sdk_preflight::LoadedFramework;
using sdk_preflight::Policy;
using sdk_preflight::Refusal;

inline const std::string kBuiltFramework = std::string(DOVRIN_RAW_SDK_LIBRARY_FOLDER) + "/BlackmagicRawAPI.framework";

inline const signing::KeyPair& test_key() {
  static const signing::KeyPair pair = signing::make_key_pair().value();
  return pair;
}

// Copies a tree with exact modes (folders 0755, files 0644), links as links.
inline void copy_tree(const fs::path& from, const fs::path& to) {
  ASSERT_EQ(::mkdir(to.c_str(), 0755), 0) << to;
  ASSERT_EQ(::chmod(to.c_str(), 0755), 0);
  for (const auto& entry : fs::directory_iterator(from)) {
    const fs::path target = to / entry.path().filename();
    if (entry.is_symlink()) {
      fs::create_symlink(fs::read_symlink(entry.path()), target);
    } else if (entry.is_directory()) {
      copy_tree(entry.path(), target);
    } else {
      fs::copy_file(entry.path(), target);
      ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    }
  }
}

inline void make_folder(const fs::path& path) {
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
}

// A scratch installation: <scratch>/lib/BlackmagicRawAPI.framework, judged with the test's
// key, the test's user as trusted owner and the walk stopping at the scratch folder.
struct Installation {
  test_support::ScratchDir scratch;
  fs::path libraries = scratch.path() / "lib";
  fs::path framework = libraries / "BlackmagicRawAPI.framework";
  Policy policy;
  LoadedFramework loaded;

  Installation() {
    policy.trusted_owner = ::getuid();
    policy.walk_stop = scratch.path().string();
    policy.vendor_key = test_key().public_raw;
    policy.compiled_header_version = "5.1";
    make_folder(libraries);
    copy_tree(kBuiltFramework, framework);
    sign();
  }
  void sign(const std::string& identifier = raw_sdk::kFrameworkIdentifier,
            const std::string& team = raw_sdk::kVendorTeamIdentifier) {
    const auto signed_ = sdk_preflight::sign_framework(framework.string(), test_key().private_pem, identifier, team);
    ASSERT_TRUE(signed_.ok()) << signed_.error().text();
  }
  std::variant<Checked, Refusal> check() { return sdk_preflight::preflight(policy, libraries.string(), loaded); }
};

// The stand-in as `cmake --install <build> --component sdk-standin` lays it, in a fresh
// root-owned 0755 folder under /run that stands in for "/", so that the programs' own policy
// (root as owner, the walk up to "/") accepts it. Needs root; removed with the object.
struct RootInstallation {
  std::string destdir;
  std::string libraries;  // destdir + the default library folder
  bool installed = false;

  RootInstallation() {
    char pattern[] = "/run/dovrin-sdk-install-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return;
    destdir = pattern;
    libraries = destdir + raw_sdk::kDefaultLibraryFolder;
    if (::chmod(destdir.c_str(), 0755) != 0) return;
    ::setenv("DESTDIR", destdir.c_str(), 1);
    installed =
        run_tool({DOVRIN_CMAKE_COMMAND, "--install", DOVRIN_BUILD_DIR, "--component", "sdk-standin"}, true).has_value();
    ::unsetenv("DESTDIR");
  }
  ~RootInstallation() {
    std::error_code ignored;
    if (!destdir.empty()) fs::remove_all(destdir, ignored);
  }
  RootInstallation(const RootInstallation&) = delete;
  RootInstallation& operator=(const RootInstallation&) = delete;
};

}  // namespace validator_test
