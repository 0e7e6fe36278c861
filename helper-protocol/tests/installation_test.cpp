/*
 * Checks how a checksum manifest is read, how files are hashed and what an application bundle
 * yields as its identity. The manifest tests go from raw text to fields and then to the one digest
 * listed for a name, or none. The file tests build small trees in a scratch folder and expect an
 * error result where a file is missing, malformed or of the wrong kind. The last test joins the
 * parts: the identity read from a bundle must pass the handshake with a status made from the same
 * files.
 */
#include "helper-protocol/installation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "common/sha256.h"
#include "support/scratch_dir.h"

namespace {
namespace installation_cases {

using namespace helper_protocol;
namespace fs = std::filesystem;

TEST(Manifest, LineRules) {
  const std::string d = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
  struct Case {
    const char* what;
    std::string manifest;
    bool found;
  };
  // A digest is found when exactly one line has two fields, the first being 64 lower-case
  // hexadecimal digits and the second the wanted name. Two such lines give nothing even if they
  // agree, while a line of three fields is passed over and does not count as a second listing.
  const Case cases[] = {
      {"two blanks", d + "  dovrin\n", true},
      {"one tab", d + "\tdovrin", true},
      {"blanks around the line", "  \t" + d + " dovrin \t\n", true},
      {"Windows line ends among other files", "x  other\r\n" + d + "  dovrin\r\n\r\n", true},
      {"CR alone", "x other\r" + d + " dovrin\r", true},
      {"VT and FF", "x other\v" + d + " dovrin\f", true},
      {"NEL, LS and PS", "a b\xC2\x85" + d + " dovrin\xE2\x80\xA8x y\xE2\x80\xA9", true},
      {"line break splits the line", d + "\xE2\x80\xA9" + "dovrin", false},
      {"upper case", "0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef dovrin", false},
      {"63 digits", d.substr(1) + " dovrin", false},
      {"65 digits", d + "0 dovrin", false},
      {"two lines, same digest", d + " dovrin\n" + d + " dovrin\n", false},
      {"binary-mode asterisk", d + " *dovrin", false},
      {"a third field", d + " dovrin extra", false},
      {"a third field beside a good line", d + " dovrin extra\n" + d + " dovrin", true},
      {"another name", d + " dovrin2", false},
      {"empty", "", false},
      {"not hexadecimal", std::string(63, 'a') + "g dovrin", false},
  };
  for (const Case& c : cases) {
    const auto got = listedDigest(c.manifest, "dovrin");
    EXPECT_EQ(got.has_value(), c.found) << c.what;
    if (got && c.found) {
      EXPECT_EQ(*got, d) << c.what;
    }
  }
  EXPECT_EQ(listedDigest(d + "  DovrinApp\n" + std::string(64, 'a') + "  dovrin\n", "DovrinApp"), d);
}

TEST(Manifest, ReadingFailuresAreTheirOwn) {
  test_support::ScratchDir dir;
  EXPECT_FALSE(readManifest(dir.file("missing")).ok());
  // The byte E9 followed by a blank is not valid UTF-8, so the whole manifest is refused instead
  // of being read with a damaged name.
  EXPECT_FALSE(readManifest(dir.write("latin1", std::string("caf\xE9 dovrin\n"))).ok());
  EXPECT_FALSE(readManifest(dir.path()).ok());
  EXPECT_EQ(readManifest(dir.write("good", "x dovrin\n")).value(), "x dovrin\n");
}

TEST(Manifest, TheInstalledListingGivesEachProgramItsLine) {
  const std::string e(64, 'e'), v(64, '5'), w(64, '6');
  const std::string text = e + "  dovrin\n" + v + "  dovrin-frameverify-5.1\n" + w + "  dovrin-frameverify-6.0\n";
  const auto lines = manifestLines(text);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], (std::vector<std::string_view>{v, "dovrin-frameverify-5.1"}));
  EXPECT_EQ(listedDigest(text, "dovrin"), e);
  EXPECT_EQ(listedDigest(text, "dovrin-frameverify-6.0"), w);
  // A line of more than two fields keeps three, so that a reader can tell it is not a file's.
  EXPECT_EQ(manifestLines("a b c d\n\n \t\r\n")[0].size(), 3u);
  // Blank lines give no entry: the empty line and the one of blank, tab and CR are dropped, which
  // leaves one of three.
  EXPECT_EQ(manifestLines("a b c d\n\n \t\r\n").size(), 1u);
}

TEST(Installation, HelperHashIsTheFirst20BytesOfTheFilesSha256) {
  test_support::ScratchDir scratch;
  // The literal is split because E is a hexadecimal digit: written in one piece, the escape would
  // run on and read as 7FE.
  const std::string bytes = "\x7f" "ELF pretend helper";
  const std::string path = scratch.write("DovrinPrivilegedHelper", bytes);
  const auto hash = helperCodeDirectoryHash(path);
  ASSERT_TRUE(hash.ok()) << hash.error().text();
  EXPECT_EQ(*hash, common::sha256_hex(bytes).substr(0, 40));
  EXPECT_EQ(fileSha256(path).value(), common::sha256_hex(bytes));
  EXPECT_FALSE(helperCodeDirectoryHash(scratch.file("missing")).ok());
  EXPECT_FALSE(helperCodeDirectoryHash(scratch.path()).ok());  // a folder
}

// A FIFO where a file was expected (a reference or a copy source the user chose) is refused at
// once. Should the open wait for a writer again, the guard plays the writer after ten seconds,
// so that the test fails instead of hanging.
TEST(Installation, ANamedPipeIsRefusedWithoutWaiting) {
  test_support::ScratchDir scratch;
  const std::string fifo = scratch.file("reference.braw");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto unblock = [&] {
    // A non-blocking open for writing succeeds on a FIFO only if a reader has it open or is
    // waiting in its own open; otherwise it fails with ENXIO and there is nobody to release.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
  };
  const auto guarded = [&](auto call) {
    // launch::async puts the call on its own thread. A deferred call would not start until get,
    // and wait_for would report deferred instead of ready.
    std::future<std::optional<std::string>> answer = std::async(std::launch::async, call);
    if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "the open waited on the FIFO";
      unblock();
    }
    return answer.get();
  };
  // Turns either result type into the same optional text, with nothing for success, so that
  // guarded can treat both calls alike.
  const auto refusal = [](const auto& result) -> std::optional<std::string> {
    if (result.ok()) return std::nullopt;
    return result.error().text();
  };
  EXPECT_EQ(guarded([&] { return refusal(fileSha256(fifo)); }), fifo + " is not a regular file");
  EXPECT_EQ(guarded([&] { return refusal(readSmallFile(fifo, 1024)); }), fifo + " is not a regular file");
  // The mode is cleared again: a regular file is still read whole.
  const std::string bytes(3 << 20, 'r');
  EXPECT_EQ(fileSha256(scratch.write("reference2.braw", bytes)).value(), common::sha256_hex(bytes));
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
  // The build has to be a JSON string: the number 1234 is refused rather than converted, while an
  // empty string is accepted as it stands. The last text is well formed and fails by its size, as
  // its filler alone has 1,048,576 characters.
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
  // The identity is asked for with no files, then without the engine, then with all three in
  // place: a partly filled bundle has to give an error.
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
  // The two sides are reached by different ways: the identity starts from Contents, the status
  // from the helper's path. The values 501 and 7 go into the status and again into the check
  // below, so they agree by construction.
  EXPECT_TRUE(identity->matches(status));
  EXPECT_EQ(checkHandshake(status, *identity, 501, 7), HandshakeVerdict::accepted);
}

}  // namespace installation_cases
}  // namespace
