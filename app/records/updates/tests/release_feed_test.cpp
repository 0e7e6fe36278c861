/*
 * Checks the rules of the update feed from outside: which feeds decode, how builds are ordered and
 * which name a download gets when its own is taken. Feeds are put together as text by two small
 * helpers, so a case can carry JSON that a serializer would not write, such as a repeated member.
 * Signatures are not covered here; the feeds go straight to the decoder.
 */
#include "app/records/updates/release_feed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/clients/updates/update_transfer.h"

namespace {
namespace release_feed_cases {

// Every pair "aa" decodes to 10 * 16 + 10 = 170, the 0xaa expected of the first byte further down.
const std::string digest = std::string(64, 'a');

std::string feedWith(const std::string& members) { return "{" + members + "}"; }

// Values are pasted in unescaped. The length goes in without quotes, so "-5" and "10.5" arrive as
// JSON numbers, and an escape within the file name is left for the JSON parser to resolve.
std::string members(const std::string& fileName, const std::string& length = "1000",
                    const std::string& archive = "https://downloads.example.org/r.deb") {
  return R"("version": "1.4", "build": "1.4.0.212", "archive": ")" + archive + R"(", "file_name": ")" + fileName +
         R"(", "length": )" + length + R"(, "sha256": ")" + digest + "\"";
}

TEST(ReleaseFeed, DecodesOnlyAStrictFeedWithAPlainFileNameAndBoundedLength) {
  struct Case {
    const char* what;
    std::string bytes;
    bool decodes;
  };
  const std::vector<Case> cases = {
      {"valid", feedWith(members("reelkeep_1.4_amd64.deb")), true},
      {"4 GiB exactly", feedWith(members("r.deb", "4294967296")), true},
      {"name with a space", feedWith(members("Reelkeep 1.4.deb")), true},
      {"parent folder", feedWith(members("../x")), false},
      {"hidden", feedWith(members(".hidden")), false},
      {"two components", feedWith(members("a/b")), false},
      {"empty name", feedWith(members("")), false},
      {"name of 256 bytes", feedWith(members(std::string(256, 'n'))), false},
      {"control character", feedWith(members("a\\u0007b")), false},
      {"length 0", feedWith(members("r.deb", "0")), false},
      {"over 4 GiB", feedWith(members("r.deb", "4294967297")), false},
      {"negative length", feedWith(members("r.deb", "-5")), false},
      {"fractional length", feedWith(members("r.deb", "10.5")), false},
      {"http archive", feedWith(members("r.deb", "1000", "http://downloads.example.org/r.deb")), false},
      {"unknown member", feedWith(members("r.deb") + R"(, "notes": "x")"), false},
      {"member twice", feedWith(members("r.deb") + R"(, "build": "9")"), false},
      {"member missing", R"({"version": "1.4", "build": "1"})", false},
      {"build not numbers", feedWith(R"("version": "1.4", "build": "1.4-beta", "archive": "https://e.org/r", )"
                                     R"("file_name": "r", "length": 1, "sha256": ")" + digest + "\""), false},
      {"short digest", feedWith(R"("version": "1", "build": "1", "archive": "https://e.org/r", "file_name": "r", )"
                                R"("length": 1, "sha256": "abc")"), false},
      {"an array", "[1, 2]", false},
      {"not JSON", "{\"version\": ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto feed = app::decodeReleaseFeed(c.bytes);
    // On a mismatch the decoder's own message is printed, and error() is read only if decoding
    // failed.
    EXPECT_EQ(feed.ok(), c.decodes) << (feed.ok() ? "" : feed.error().text());
  }
  auto feed = app::decodeReleaseFeed(feedWith(members("reelkeep_1.4_amd64.deb", "48213504")));
  // An assertion that stops the test, because the lines below dereference the result.
  ASSERT_TRUE(feed.ok());
  EXPECT_EQ(feed->version, "1.4");
  EXPECT_EQ(feed->build, "1.4.0.212");
  EXPECT_EQ(feed->archive, QUrl("https://downloads.example.org/r.deb"));
  EXPECT_EQ(feed->length, 48213504u);
  EXPECT_EQ(feed->sha256[0], 0xaa);
}

TEST(ReleaseFeed, BuildsCompareNumberByNumber) {
  struct Case {
    const char* left;
    const char* right;
    std::optional<int> order;
  };
  // "013" is read as 13 and so beats 12. An empty string splits into one empty part and "1..2" has
  // an empty part in the middle; neither is a number, so there is no order. In "1.a" the second
  // part is held against an implied 0 and fails there.
  const std::vector<Case> cases = {
      {"1.10", "1.9", 1},   {"1.9", "1.10", -1}, {"2", "2.0.0", 0}, {"2.0.1", "2", 1},
      {"12", "12", 0},      {"013", "12", 1},    {"1.a", "1", std::nullopt}, {"", "1", std::nullopt},
      {"1..2", "1", std::nullopt}, {"-1", "1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
    EXPECT_EQ(app::compareBuilds(c.left, c.right), c.order);
  }
}

// The first attempt keeps the name as it is. Later ones put the number before the last dot only,
// so the dot in "1.4" is left alone, and a name without an extension gets it at the end.
TEST(ReleaseFeed, ATakenNameGetsANumberBeforeItsExtension) {
  EXPECT_EQ(app::candidateName("reelkeep_1.4_amd64.deb", 1), "reelkeep_1.4_amd64.deb");
  EXPECT_EQ(app::candidateName("reelkeep_1.4_amd64.deb", 2), "reelkeep_1.4_amd64 (2).deb");
  EXPECT_EQ(app::candidateName("reelkeep", 3), "reelkeep (3)");
}

}  // namespace release_feed_cases
}  // namespace
