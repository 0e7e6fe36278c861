#include "helper-protocol/installation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/sha256.h"
#include "support/scratch_dir.h"

namespace {

using namespace helper_protocol;
namespace fs = std::filesystem;

TEST(Installation, HelperHashIsTheFirst20BytesOfTheFilesSha256) {
  test_support::ScratchDir scratch;
  const std::string bytes = "\x7f" "ELF pretend helper";
  const std::string path = scratch.write("DovrinPrivilegedHelper", bytes);
  const auto hash = helperCodeDirectoryHash(path);
  ASSERT_TRUE(hash.ok()) << hash.error().text();
  EXPECT_EQ(*hash, common::sha256_hex(bytes).substr(0, 40));
  EXPECT_EQ(fileSha256(path).value(), common::sha256_hex(bytes));
  EXPECT_FALSE(helperCodeDirectoryHash(scratch.file("missing")).ok());
  EXPECT_FALSE(helperCodeDirectoryHash(scratch.path()).ok());  // a folder
}

TEST(Installation, ApplicationBuildFromInfoJson) {
  test_support::ScratchDir scratch;
  const fs::path contents = scratch.path() / "Reelkeep.app" / "Contents";
  fs::create_directories(contents / "Library" / "LaunchServices");
  const fs::path helper = contents / helperExecutableInContents;
  EXPECT_EQ(contentsOfHelper(helper), contents);
  auto info = [&](const std::string& text) { test_support::ScratchDir::write_at((contents / "Info.json").string(), text); };

  EXPECT_FALSE(applicationBuild(contents).ok());  // no file
  struct Case {
    std::string text;
    std::optional<std::string> build;
  };
  const Case cases[] = {
      {R"({"CFBundleIdentifier":"com.dovrin.desktop","CFBundleVersion":"1234"})", "1234"},
      {R"({"CFBundleVersion":""})", ""},
      {R"({"CFBundleVersion":1234})", std::nullopt},
      {R"({"CFBundleShortVersionString":"1.0"})", std::nullopt},
      {R"(["CFBundleVersion"])", std::nullopt},
      {R"({"CFBundleVersion":"12)", std::nullopt},
      {"", std::nullopt},
      {"{\"CFBundleVersion\":\"1\",\"pad\":\"" + std::string(1 << 20, 'x') + "\"}", std::nullopt},  // too large
  };
  for (const auto& c : cases) {
    info(c.text);
    const auto build = applicationBuild(contents);
    EXPECT_EQ(build.ok(), c.build.has_value()) << c.text.substr(0, 80);
    if (build.ok() && c.build) {
      EXPECT_EQ(*build, *c.build);
    }
  }
}

TEST(Installation, TheApplicationsIdentityOfItsBundleMatchesTheHelpersStatus) {
  test_support::ScratchDir scratch;
  const fs::path contents = scratch.path() / "Contents";
  fs::create_directories(contents / "Library" / "LaunchServices");
  fs::create_directories(contents / "Resources");
  EXPECT_FALSE(installationIdentity(contents).ok());
  test_support::ScratchDir::write_at((contents / "Info.json").string(), R"({"CFBundleVersion":"42"})");
  const fs::path helper = contents / helperExecutableInContents;
  test_support::ScratchDir::write_at(helper.string(), "helper bytes");
  EXPECT_FALSE(installationIdentity(contents).ok());  // no engine yet
  test_support::ScratchDir::write_at((contents / engineExecutableInContents).string(), "engine bytes");
  const auto identity = installationIdentity(contents);
  ASSERT_TRUE(identity.ok()) << identity.error().text();

  // What the helper in that bundle reports of itself.
  const auto status = HelperStatusResponse::make(
      "0.1.0", 0, 501, 7, applicationBuild(contentsOfHelper(helper)).value(), helperCodeDirectoryHash(helper).value(),
      common::sha256_hex("engine bytes"));
  EXPECT_TRUE(identity->matches(status));
  EXPECT_EQ(checkHandshake(status, *identity, 501, 7), HandshakeVerdict::accepted);
}

}  // namespace
