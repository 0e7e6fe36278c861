/*
 * Checks the two readers of an extraction report, one for frame hashes and one for sound, against
 * real files in a scratch folder. The table cases built on the good report change one part of it
 * and write the result out, so that a refusal can be traced to that change. Frame-hash cases also
 * check the kind of failure, because a report that cannot be read and one that reads but does not
 * fit the range are told apart. The sound reader gives no reason, so a refused case there shows
 * just an absent value.
 */
#include "app/records/jobs/chunk_report.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "build_paths.h"
#include "support/chunk_reports.h"
#include "support/gz_file.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace chunk_report_cases {

namespace fs = std::filesystem;
using app::ChunkReportFailure;
using app::FrameRange;
using Kind = ChunkReportFailure::Kind;

// Eight frames, 40 to 47. Starting away from 0 keeps the group's frame numbers, used here,
// distinct from the sound gaps' frame numbers, which count from 0 within the chunk.
constexpr FrameRange kRange{40, 48};

// Sets the digests alone; the other members keep their defaults, which must state the range
// [40,48], since the unedited report is accepted for kRange.
ChunkReport goodReport() {
  ChunkReport r;
  r.digests = ChunkReport::digestsOf(40, 48);
  return r;
}

TEST(ChunkFrameHashes, GivesTheRangesDigestsOnlyFromTheReportOfExactlyThatRange) {
  struct Case {
    const char* name;
    std::function<void(ChunkReport&)> edit;
    std::optional<Kind> failure;  // none: the eight digests
  };
  // The expected kind follows from where the reader stops. Text or a fraction in the range, or a
  // missing frames list, breaks the streaming read and gives unreadable. The other refusals come
  // after the whole report was read: "[40,48,48]" has the right first two numbers but a count of
  // 3, and a ninth digest is counted though only eight are kept. The damaged sound passes because
  // the frame view skips that key's value without looking at its members.
  const std::vector<Case> cases = {
      {"as the engine writes it", [](ChunkReport&) {}, std::nullopt},
      {"a damaged sound part is not the frames' concern", [](ChunkReport& r) { r.sound = R"({"size_bytes":"x"})"; },
       std::nullopt},
      {"no frame range", [](ChunkReport& r) { r.frameRange.clear(); }, Kind::evidenceUnsafe},
      {"a null frame range (a whole group)", [](ChunkReport& r) { r.frameRange = "null"; }, Kind::evidenceUnsafe},
      {"another range", [](ChunkReport& r) { r.frameRange = "[40,47]"; }, Kind::evidenceUnsafe},
      {"three numbers", [](ChunkReport& r) { r.frameRange = "[40,48,48]"; }, Kind::evidenceUnsafe},
      {"one frame too few", [](ChunkReport& r) { r.digests.pop_back(); }, Kind::evidenceUnsafe},
      {"one frame too many", [](ChunkReport& r) { r.digests.push_back(chunkDigest(48)); }, Kind::evidenceUnsafe},
      {"an upper-case digit", [](ChunkReport& r) { r.digests[3][10] = 'A'; }, Kind::evidenceUnsafe},
      {"a digit short", [](ChunkReport& r) { r.digests[7].pop_back(); }, Kind::evidenceUnsafe},
      {"a frame range that is text", [](ChunkReport& r) { r.frameRange = R"("40:48")"; }, Kind::unreadable},
      {"a fraction in the range", [](ChunkReport& r) { r.frameRange = "[40.5,48]"; }, Kind::unreadable},
      {"no frames", [](ChunkReport& r) { r.framesKey = "frame_list"; }, Kind::unreadable},
  };
  test_support::ScratchDir scratch;
  for (const Case& c : cases) {
    // A fresh report for each case, so that no edit carries over into the next one.
    ChunkReport r = goodReport();
    c.edit(r);
    const auto hashes = app::chunkFrameHashes(scratch.write("extraction.json", r.text()), kRange);
    if (!c.failure) {
      // The assertion leaves the whole test at the first failure, because the list below can be
      // taken only from a result that holds hashes.
      ASSERT_TRUE(hashes.ok()) << c.name << ": " << hashes.error().cause.text();
      EXPECT_EQ(hashes->list(), ChunkReport::digestsOf(40, 48)) << c.name;
    } else {
      ASSERT_FALSE(hashes.ok()) << c.name;
      EXPECT_EQ(hashes.error().kind, *c.failure) << c.name << ": " << hashes.error().cause.text();
    }
  }
}

TEST(ChunkFrameHashes, RefusesDocumentsThatAreNotTheFrameView) {
  const std::string good = goodReport().text();
  const std::string digest = chunkDigest(40);
  struct Case {
    const char* name;
    std::string text;
  };
  // Each text must fail while it is being read, before the range is compared. A repeated key is
  // refused even when the first list was empty, and it is recognised after conversion: "sha_256"
  // and "sha256" are one key, as are the two spellings of the range. Text after the document is
  // caught by the final check that the input has ended.
  const std::vector<Case> cases = {
      {"not JSON", "this is not a report"},
      {"cut short", good.substr(0, good.size() / 2)},
      {"text after the document", good + "{}"},
      {"an array", "[1,2]"},
      {"the frames twice", R"({"frame_range":[0,1],"frames":[],"frames":[{"sha256":")" + digest + R"("}]})"},
      {"the range in both spellings", R"({"frame_range":[0,1],"frameRange":[0,1],"frames":[{"sha256":")" + digest + R"("}]})"},
      {"a digest that is null", R"({"frame_range":[0,1],"frames":[{"sha256":null}]})"},
      {"a digest that is a number", R"({"frame_range":[0,1],"frames":[{"sha256":7}]})"},
      {"a frame without a digest", R"({"frame_range":[0,1],"frames":[{"length_bytes":4}]})"},
      {"a frame with its digest twice",
       R"({"frame_range":[0,1],"frames":[{"sha256":")" + digest + R"(","sha_256":")" + digest + R"("}]})"},
      {"a frame that is an array", R"({"frame_range":[0,1],"frames":[[")" + digest + R"("]]})"},
      {"frames that are null", R"({"frame_range":[0,1],"frames":null})"},
  };
  test_support::ScratchDir scratch;
  for (const Case& c : cases) {
    // The two cases derived from the good report state 40 to 48, while the hand-written ones that
    // state a range have one frame. Asking for the matching range means that a reader which let
    // the fault through would succeed and fail the assertion plainly, instead of stopping at a
    // range mismatch.
    const FrameRange range = std::string(c.name) == "cut short" || std::string(c.name) == "text after the document"
                                 ? kRange
                                 : FrameRange{0, 1};
    const auto hashes = app::chunkFrameHashes(scratch.write("extraction.json", c.text), range);
    ASSERT_FALSE(hashes.ok()) << c.name;
    EXPECT_EQ(hashes.error().kind, Kind::unreadable) << c.name;
  }
  // The camel-case spelling alone is the same key.
  const auto camel = app::chunkFrameHashes(
      scratch.write("extraction.json", R"({"frameRange":[0,1],"frames":[{"sha256":")" + digest + R"("}]})"), {0, 1});
  ASSERT_TRUE(camel.ok()) << camel.error().cause.text();
  EXPECT_EQ(camel->list(), std::vector<std::string>{digest});
  // A digest's key in another spelling of the same name, and a digest written with an escape.
  const std::string escaped = "\\u00" + std::to_string(static_cast<int>(digest[0]) / 16) +
                              "0123456789abcdef"[digest[0] % 16] + digest.substr(1);
  const auto spelt = app::chunkFrameHashes(
      scratch.write("extraction.json", R"({"frame_range":[0,1],"frames":[{"Sha_256":")" + escaped + R"("}]})"), {0, 1});
  ASSERT_TRUE(spelt.ok()) << spelt.error().cause.text();
  EXPECT_EQ(spelt->list(), std::vector<std::string>{digest});
}

TEST(ChunkReport, AReportOverTheHelpersBoundOrNotARegularFileIsRefusedBeforeReading) {
  test_support::ScratchDir scratch;
  EXPECT_EQ(app::chunkReportBound(0), 16u << 20);
  EXPECT_EQ(app::chunkReportBound(100'000), (16u << 20) + 100'000u * 1024);
  // A negative count is taken as 0 frames, leaving the base of 16 MiB.
  EXPECT_EQ(app::chunkReportBound(-3), 16u << 20);
  // At 1024 bytes a frame this count would overflow 64 bits, so the bound stops at the largest
  // value instead of wrapping round to a small one.
  EXPECT_EQ(app::chunkReportBound(std::numeric_limits<int64_t>::max()), std::numeric_limits<uint64_t>::max());

  // A good report padded with white space to one byte over the bound of eight frames.
  ChunkReport r = goodReport();
  // One report has to serve both readers below, so it also carries a sound: 100 bytes in one gap,
  // matching the 100-byte sound file.
  r.sound = chunkSoundJson(100, {soundGapJson(0, 100, 0)});
  std::string text = r.text();
  // The bound for eight frames is 16,777,216 + 8 × 1024 = 16,785,408 bytes. This text is one byte
  // longer and the next one exactly that long, which pins the limit as inclusive; the trailing
  // spaces are valid JSON white space and change nothing else.
  const std::string over = text + std::string(app::chunkReportBound(8) - text.size() + 1, ' ');
  const std::string at = text + std::string(app::chunkReportBound(8) - text.size(), ' ');
  const std::string pack = scratch.write("group-1.sound.bin", std::string(100, 's'));

  const auto refused = app::chunkFrameHashes(scratch.write("over.json", over), kRange);
  ASSERT_FALSE(refused.ok());
  // Size is judged from the opened file's status before any parsing, and counts as evidence that
  // does not fit the chunk, not as a failed read.
  EXPECT_EQ(refused.error().kind, Kind::evidenceUnsafe);
  EXPECT_FALSE(app::chunkSound(scratch.file("over.json"), pack, 8).has_value());
  EXPECT_TRUE(app::chunkFrameHashes(scratch.write("at.json", at), kRange).ok());
  EXPECT_TRUE(app::chunkSound(scratch.file("at.json"), pack, 8).has_value());

  // A link to a good report, a folder and a missing file are not read.
  fs::create_symlink(scratch.file("at.json"), scratch.path() / "link.json");
  fs::create_directory(scratch.path() / "folder.json");
  for (const char* name : {"link.json", "folder.json", "missing.json"}) {
    const auto hashes = app::chunkFrameHashes(scratch.file(name), kRange);
    ASSERT_FALSE(hashes.ok()) << name;
    // These fail in the opening step itself, so the kind is unreadable, unlike the oversized
    // report above.
    EXPECT_EQ(hashes.error().kind, Kind::unreadable) << name;
    EXPECT_FALSE(app::chunkSound(scratch.file(name), pack, 8).has_value()) << name;
  }
}

TEST(ChunkSound, TakesOnlyGapsInFrameOrderStoredOneAfterAnotherWithinAFileOfTheStatedSize) {
  struct Case {
    const char* name;
    std::string sound;  // the "sound" value; empty: left out
    // Size of the sound file actually written, kept apart from the size stated in `sound` so that
    // the two can disagree.
    uint64_t fileBytes;
    bool accepted;
  };
  // The gap after frame 0 takes bytes 0 to 99 and the gap after frame 5 takes bytes 100 to 249,
  // leaving 50 of the stated 300 unused, which is allowed.
  const std::string twoGaps = chunkSoundJson(300, {soundGapJson(0, 100, 0), soundGapJson(5, 150, 100)});
  // The chunk has eight frames, so a gap after frame 7 is the last one accepted and 8 is refused.
  // Each offset must equal the sum of the lengths before it: 101 after a first gap of 100 leaves a
  // hole. A length of 201 at offset 100 exceeds the 200 bytes left of 300. The nine-gap case goes
  // over the cap of one gap per frame while the list is still being read.
  const std::vector<Case> cases = {
      {"two gaps and bytes after the last", twoGaps, 300, true},
      {"gaps filling the file", chunkSoundJson(250, {soundGapJson(0, 100, 0), soundGapJson(7, 150, 100)}), 250, true},
      {"no sound", "", 300, false},
      {"a null sound", "null", 300, false},
      {"no gaps", chunkSoundJson(300, {}), 300, false},
      {"an empty file", chunkSoundJson(0, {soundGapJson(0, 1, 0)}), 0, false},
      {"a file of another size", twoGaps, 299, false},
      {"two gaps after one frame", chunkSoundJson(300, {soundGapJson(2, 100, 0), soundGapJson(2, 150, 100)}), 300, false},
      {"gaps out of order", chunkSoundJson(300, {soundGapJson(5, 100, 0), soundGapJson(2, 150, 100)}), 300, false},
      {"a gap after the last frame", chunkSoundJson(300, {soundGapJson(8, 100, 0)}), 300, false},
      {"a gap before the first frame", chunkSoundJson(300, {soundGapJson(-1, 100, 0)}), 300, false},
      {"a gap of no bytes", chunkSoundJson(300, {soundGapJson(0, 0, 0)}), 300, false},
      {"a hole between gaps", chunkSoundJson(300, {soundGapJson(0, 100, 0), soundGapJson(5, 150, 101)}), 300, false},
      {"a first gap not at 0", chunkSoundJson(300, {soundGapJson(0, 100, 1)}), 300, false},
      {"a gap past the file", chunkSoundJson(300, {soundGapJson(0, 100, 0), soundGapJson(5, 201, 100)}), 300, false},
      {"a size that is text", R"({"size_bytes":"300","gaps":[)" + soundGapJson(0, 100, 0) + "]}", 300, false},
      {"a gap that is null", R"({"size_bytes":300,"gaps":[null]})", 300, false},
      {"more gaps than frames", chunkSoundJson(300, {soundGapJson(0, 10, 0), soundGapJson(1, 10, 10), soundGapJson(2, 10, 20),
                                                     soundGapJson(3, 10, 30), soundGapJson(4, 10, 40), soundGapJson(5, 10, 50),
                                                     soundGapJson(6, 10, 60), soundGapJson(7, 10, 70), soundGapJson(8, 10, 80)}),
       300, false},
  };
  test_support::ScratchDir scratch;
  for (const Case& c : cases) {
    ChunkReport r = goodReport();
    r.sound = c.sound;
    const std::string report = scratch.write("extraction.json", r.text());
    const std::string pack = scratch.write("group-1.sound.bin", std::string(c.fileBytes, 's'));
    const std::optional<app::ChunkSound> sound = app::chunkSound(report, pack, 8);
    EXPECT_EQ(sound.has_value(), c.accepted) << c.name;
    if (sound) {
      // The path comes from the caller's argument; the report does not supply it.
      EXPECT_EQ(sound->pack, pack) << c.name;
      EXPECT_EQ(sound->sizeBytes, c.fileBytes) << c.name;
    }
  }

  // The gaps as read; the frames' part of the report is not the sound's concern.
  ChunkReport r;
  r.sound = twoGaps;
  // Under this key the frame view would find no frames and refuse the report. The sound view
  // requires no frames key and skips this one.
  r.framesKey = "not_frames";
  const std::string pack = scratch.write("group-1.sound.bin", std::string(300, 's'));
  const auto sound = app::chunkSound(scratch.write("extraction.json", r.text()), pack, 8);
  ASSERT_TRUE(sound.has_value());
  EXPECT_EQ(sound->gaps, (std::vector<app::SoundGap>{{0, 100, 0}, {5, 150, 100}}));

  // A sound file that is a link to one of the right size, or is missing, or a folder: no sound.
  ChunkReport withSound = goodReport();
  withSound.sound = twoGaps;
  const std::string report = scratch.write("extraction.json", withSound.text());
  fs::create_symlink(pack, scratch.path() / "linked.sound.bin");
  fs::create_directory(scratch.path() / "folder.sound.bin");
  // The link points at a regular file of exactly 300 bytes, so it is refused for being a link: the
  // check looks at the path itself without following it.
  for (const char* name : {"linked.sound.bin", "missing.sound.bin", "folder.sound.bin"})
    EXPECT_FALSE(app::chunkSound(report, scratch.file(name), 8).has_value()) << name;
  // The same report with the real file is still accepted, which shows that the refusals above came
  // from the sound file.
  EXPECT_TRUE(app::chunkSound(report, pack, 8).has_value());

  // The sound key twice, or a document that does not parse: no sound.
  const std::string twice = R"({"sound":)" + twoGaps + R"(,"sound":)" + twoGaps + "}";
  EXPECT_FALSE(app::chunkSound(scratch.write("twice.json", twice), pack, 8).has_value());
  // The stray bracket comes after a complete, valid sound. The reader goes on to the end of the
  // document before giving a result, so damage behind the sound still discards it.
  EXPECT_FALSE(app::chunkSound(scratch.write("broken.json", withSound.text() + "]"), pack, 8).has_value());
}

// The engine's own report of a whole group (its range written as null, its sound without gaps):
// no frame hashes for any range, and no sound.
TEST(ChunkReport, TheEnginesWholeGroupReportGivesNoChunk) {
  const std::string data = std::string(DOVRIN_APP_TEST_DATA) + "/physical_extraction/";
  const std::string written = gunzipFile(data + "extraction.json.gz");
  // Stops here if unpacking gave nothing, since an empty report would fail below for a reason that
  // has nothing to do with its range.
  ASSERT_FALSE(written.empty());
  test_support::ScratchDir scratch;
  const std::string report = scratch.write("extraction.json", written);
  const std::string pack = scratch.write("group-1.sound.bin", gunzipFile(data + "group-1.sound.bin.gz"));
  // An empty range is tried as well: it asks for no frames, yet a null range counts as not given
  // and does not match it. The report itself reads without error, hence evidenceUnsafe.
  for (const FrameRange range : {FrameRange{0, 12}, FrameRange{0, 0}}) {
    const auto hashes = app::chunkFrameHashes(report, range);
    ASSERT_FALSE(hashes.ok());
    EXPECT_EQ(hashes.error().kind, Kind::evidenceUnsafe) << hashes.error().cause.text();
  }
  EXPECT_FALSE(app::chunkSound(report, pack, 12).has_value());
}

}  // namespace chunk_report_cases
}  // namespace
}  // namespace app_test
