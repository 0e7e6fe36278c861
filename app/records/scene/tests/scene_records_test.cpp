/*
 * Checks that checkpoints, plans and receipts are read from JSON and written back as the same
 * bytes, and that a checkpoint is refused when it does not fit the data at hand. Two steps are
 * kept apart: readCheckpoint fails on text it cannot decode, while for text that decodes but holds
 * unsuitable values validate throws and reusable returns false. Many cases start from a golden
 * document built by filled() and changed at one place by edited().
 */
#include "app/records/scene/scene_records.h"

#include <gtest/gtest.h>

#include <string>

#include "app/base/core/documents.h"
#include "app/records/previews/simple_preview_error.h"

namespace app {
namespace {
namespace scene_records_cases {

// Shaped like SHA-256 digests in lower-case hex, with a different letter each so that swapped
// fields are noticed. They must stay above the documents: filled() reads them during
// initialisation, which runs from top to bottom.
const std::string kA(64, 'a');
const std::string kB(64, 'b');
const std::string kC(64, 'c');
const std::string kD(64, 'd');
const std::string kScan = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";

// Replaces the placeholders <A> <B> <C> <D> <SCAN> by their values.
std::string filled(std::string text) {
  const std::pair<std::string, std::string> values[] = {
      {"<A>", kA}, {"<B>", kB}, {"<C>", kC}, {"<D>", kD}, {"<SCAN>", kScan}};
  // The search restarts from the beginning after each replacement, which ends only because no
  // value contains a placeholder.
  for (const auto& [key, value] : values)
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key)) text.replace(at, key.size(), value);
  return text;
}

// A partly filled checkpoint: two of the four expected frames, one with a picture and one with a
// failure. Version 1 carries packHash and may lack sourceSha256. Keys stand in alphabetical order
// without spaces, as the writer must give the same bytes.
const std::string kCheckpointV1 = filled(
    R"({"decoderHash":"decode-v3-sdk-5.1","engineHash":"pipeline-v3","expectedFrames":4,"frames":[)"
    R"({"image":"frame-0.jpg","index":0,"sha256":"<A>"},{"failure":"source_changed_since_scan","index":1}],)"
    R"("groupID":3,"packHash":"<B>","profileHash":"<C>","scanID":"<SCAN>","sourceHash":"<D>","version":1})");

// Version 2 has no packHash but needs sourceSha256 on decoded frames. Slice 16383 is the highest
// number accepted. The layout adds up to the raw picture: 2 columns of 1920 give 3840, and 4 rows
// of 540 give 2160.
const std::string kCheckpointV2 = filled(
    R"({"damageSchema":4,"decoderHash":"decode-v3-sdk-5.1","engineHash":"pipeline-v3","expectedFrames":3,"frames":[)"
    R"({"image":"frame-0.jpg","index":0,"sha256":"<A>","sourceSha256":"<B>"},)"
    R"({"damagedSlices":[3,17,16383],"image":"frame-1.jpg","index":1,"sha256":"<A>","sourceSha256":"<B>"},)"
    R"({"failure":"decode_failed","index":2}],"groupID":7,"profileHash":"<C>","scanID":"<SCAN>",)"
    R"("sliceLayout":{"rawHeight":2160,"rawWidth":3840,"sliceColumns":2,"sliceHeight":540,"sliceRows":4,)"
    R"("sliceWidths":[1920,1920]},"sourceHash":"<D>","version":2})");

common::Result<SceneGroupCheckpoint> readText(const std::string& text, size_t chunk = SIZE_MAX) {
  json::TextByteSource source(text, chunk);
  return readCheckpoint(source);
}

std::string written(const SceneGroupCheckpoint& checkpoint) {
  std::string out;
  const auto status = writeCheckpoint(checkpoint, [&out](std::string_view piece) -> common::Status {
    out.append(piece);
    return common::ok();
  });
  EXPECT_TRUE(status.ok());
  return out;
}

TEST(SceneCheckpoint, GoldensDecodeValidateAndWriteBackTheSameBytes) {
  struct Case {
    const std::string* text;
    int64_t group;
    int64_t count;
  } cases[] = {{&kCheckpointV1, 3, 4}, {&kCheckpointV2, 7, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(*c.text);
    // Pieces of 1 and 7 bytes end in the middle of keys and digests, so the reader must carry its
    // state from one piece to the next.
    for (size_t chunk : {size_t{1}, size_t{7}, SIZE_MAX}) {
      auto read = readText(*c.text, chunk);
      ASSERT_TRUE(read.ok()) << read.error().text();
      // The order is scan, source hash, group, profile hash, frame count, decoder, engine. Both
      // hashes are plain strings, so swapping them would still compile.
      EXPECT_TRUE(read->reusable(kScan, kD, c.group, kC, c.count, "decode-v3-sdk-5.1", "pipeline-v3"));
      EXPECT_EQ(written(*read), *c.text);
    }
  }
  auto v2 = readText(kCheckpointV2);
  ASSERT_TRUE(v2.ok());
  EXPECT_EQ(v2->frame(1).damagedSlices, (std::vector<int64_t>{3, 17, 16383}));
  EXPECT_EQ(v2->frame(2).failure, "decode_failed");
  EXPECT_EQ(v2->sliceLayout->sliceWidths, (std::vector<int64_t>{1920, 1920}));
}

// The checkpoint kCheckpointV2 with `from` replaced by `to` once.
std::string edited(const std::string& from, const std::string& to, const std::string& base = kCheckpointV2) {
  std::string text = base;
  const size_t at = text.find(from);
  // Without this check a mistyped `from` would leave the document unchanged and the case would
  // test something else.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(SceneCheckpoint, ValidateRefusesWithTheOneMessage) {
  // Must match the first frame of kCheckpointV2 character for character, because edited() looks
  // for it as a whole.
  const std::string image0 = filled(R"({"image":"frame-0.jpg","index":0,"sha256":"<A>","sourceSha256":"<B>"})");
  // Each text still decodes, but a value breaks a rule. Indices follow the frame order, index 1
  // needs the unpadded name frame-1.jpg, a frame has either a picture or a failure, and digests
  // are lower-case. Damaged slices must rise strictly within 0 to 16383, so a repeated 3, 16384
  // and -1 are refused.
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"version 3", edited(R"("version":2)", R"("version":3)")},
      {"version 2 with a pack hash", edited(R"("groupID")", filled(R"("packHash":"<A>","groupID")"))},
      {"version 1 without a pack hash", edited(filled(R"("packHash":"<B>",)"), "", kCheckpointV1)},
      {"version 1 with an upper-case pack hash", edited(kB, std::string(64, 'B'), kCheckpointV1)},
      {"another scan", edited(kScan, "other")},
      {"another decoder", edited("decode-v3-sdk-5.1", "decode-v3-sdk-6.1")},
      {"another engine", edited("pipeline-v3", "pipeline-v2")},
      {"more frames than expected", edited(R"("expectedFrames":3)", R"("expectedFrames":2)")},
      {"an index out of order", edited(R"("index":2)", R"("index":5)")},
      {"a padded picture name", edited("frame-1.jpg", "frame-01.jpg")},
      {"a picture and a failure", edited(image0, filled(R"({"failure":"x","image":"frame-0.jpg","index":0,"sha256":"<A>","sourceSha256":"<B>"})"))},
      {"neither picture nor failure", edited(R"({"failure":"decode_failed","index":2})", R"({"index":2})")},
      {"a picture without its digest", edited(image0, filled(R"({"image":"frame-0.jpg","index":0,"sourceSha256":"<B>"})"))},
      {"a decoded frame of version 2 without a source digest", edited(image0, filled(R"({"image":"frame-0.jpg","index":0,"sha256":"<A>"})"))},
      {"an upper-case digest", edited(image0, filled(R"({"image":"frame-0.jpg","index":0,"sha256":")" + std::string(64, 'A') + R"(","sourceSha256":"<B>"})"))},
      {"damaged slices 3, 3", edited("[3,17,16383]", "[3,3]")},
      {"damaged slice 16384", edited("[3,17,16383]", "[16384]")},
      {"a negative damaged slice", edited("[3,17,16383]", "[-1]")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = readText(c.text);
    ASSERT_TRUE(read.ok()) << read.error().text();
    // Group and count follow the golden the case came from, so that they are not themselves a
    // reason to refuse: version 1 uses 3 and 4, the others 7 and 3.
    const int64_t group = c.text.find(R"("groupID":3)") != std::string::npos ? 3 : 7;
    const int64_t count = c.text.find(R"("version":1)") != std::string::npos ? 4 : 3;
    try {
      read->validate(kScan, kD, group, kC, count, "decode-v3-sdk-5.1", "pipeline-v3");
      ADD_FAILURE() << "validate passed";
    } catch (const SimplePreviewError& e) {
      EXPECT_EQ(e.message(), "De bewaarde analyse past niet bij deze gegevens. De eerdere resultaten zijn bewaard.");
    }
  }
}

TEST(SceneCheckpoint, ValidatePassesTheEdgesThatAreSound) {
  // An empty frames list for any count; empty damaged slices; a version-1 decoded frame without
  // a source digest.
  const std::string empty = filled(
      R"({"decoderHash":"d","engineHash":"e","expectedFrames":0,"frames":[],"groupID":1,"profileHash":"<C>",)"
      R"("scanID":"s","sourceHash":"<D>","version":2})");
  auto read = readText(empty);
  ASSERT_TRUE(read.ok());
  EXPECT_NO_THROW(read->validate("s", kD, 1, kC, 0, "d", "e"));
  // An empty list is present but holds nothing, unlike the absent value that dropDamage leaves
  // below.
  auto sliceless = readText(edited("[3,17,16383]", "[]"));
  ASSERT_TRUE(sliceless.ok());
  EXPECT_TRUE(sliceless->reusable(kScan, kD, 7, kC, 3, "decode-v3-sdk-5.1", "pipeline-v3"));
  auto dropped = readText(kCheckpointV2);
  ASSERT_TRUE(dropped.ok());
  dropped->dropDamage();
  EXPECT_FALSE(dropped->frame(1).damagedSlices);
  EXPECT_FALSE(dropped->sliceLayout);
  EXPECT_TRUE(dropped->reusable(kScan, kD, 7, kC, 3, "decode-v3-sdk-5.1", "pipeline-v3"));
}

TEST(SceneCheckpoint, BadTextIsADecodeFailureWithoutAnAllocationFromAStatedCount) {
  // In turn: no JSON at all, a required key missing, a number where the list of frames belongs,
  // and a failure text of 300 characters, which is longer than the reader accepts.
  const std::string cases[] = {
      "not json",
      edited(R"("engineHash":"pipeline-v3",)", ""),
      filled(R"({"decoderHash":"d","engineHash":"e","expectedFrames":0,"frames":3,"groupID":1,"profileHash":"<C>",)"
             R"("scanID":"s","sourceHash":"<D>","version":2})"),
      edited(R"({"failure":"decode_failed","index":2})", R"({"failure":")" + std::string(300, 'x') + R"(","index":2})"),
  };
  for (const auto& text : cases) EXPECT_FALSE(readText(text).ok()) << text;
  // 2^63 - 1 frames claimed, three written: read as three, refused by validate.
  auto huge = readText(edited(R"("expectedFrames":3)", R"("expectedFrames":9223372036854775807)"));
  ASSERT_TRUE(huge.ok());
  EXPECT_EQ(huge->frameCount(), 3u);
  EXPECT_FALSE(huge->reusable(kScan, kD, 7, kC, 3, "decode-v3-sdk-5.1", "pipeline-v3"));
  // 16,385 damaged slices: read, refused.
  std::string many = "[";
  // Writes 0 to 16384, so the last number is also past the highest slice.
  for (int i = 0; i < 16385; ++i) many += (i ? "," : "") + std::to_string(i);
  auto tooMany = readText(edited("[3,17,16383]", many + "]"));
  ASSERT_TRUE(tooMany.ok());
  EXPECT_FALSE(tooMany->reusable(kScan, kD, 7, kC, 3, "decode-v3-sdk-5.1", "pipeline-v3"));
}

// Frames are held in chunks of 16,384: three whole chunks and a part of a fourth cross every
// boundary; the million-frame round trip is app_checkpoint_bench's.
TEST(SceneCheckpoint, FramesAcrossManyChunksRoundTripByteForByte) {
  // 50,386 frames in all: 49,152 fill three chunks and 1,234 start the fourth.
  constexpr int64_t kFrames = 3 * 16'384 + 1'234;
  // version keeps its default, which cannot be 1: no packHash is set, and version 1 is refused
  // without one.
  SceneGroupCheckpoint checkpoint;
  checkpoint.scanID = kScan;
  checkpoint.sourceHash = kD;
  checkpoint.groupID = 1;
  checkpoint.profileHash = kC;
  checkpoint.expectedFrames = kFrames;
  checkpoint.decoderHash = "decode-v3-sdk-5.1";
  checkpoint.engineHash = "pipeline-v3";
  checkpoint.damageSchema = 4;
  for (int64_t i = 0; i < kFrames; ++i) {
    SceneFrame f;
    f.index = i;
    // Frames 999, 1999 and so on up to 49999 fail, 50 in all. They get no picture, as a frame may
    // not have both.
    if (i % 1000 == 999) {
      f.failure = "decode_failed";
    } else {
      f.image = sceneFrameImageName(i);
      // Hashing the index gives each frame its own digest, so a lost or swapped frame would show.
      f.sha256 = common::to_hex(common::sha256(std::to_string(i)));
      f.sourceSha256 = kB;
      // The remainder keeps the slice number in range: frame 16393 gets slice 9.
      if (i % 97 == 0) f.damagedSlices = std::vector<int64_t>{i % 16384};
    }
    ASSERT_TRUE(checkpoint.append(f).ok());
  }
  const std::string text = written(checkpoint);
  auto read = readText(text);
  ASSERT_TRUE(read.ok()) << read.error().text();
  EXPECT_TRUE(read->reusable(kScan, kD, 1, kC, kFrames, "decode-v3-sdk-5.1", "pipeline-v3"));
  EXPECT_TRUE(*read == checkpoint);
  EXPECT_EQ(written(*read), text);
}

TEST(SceneRecords, PlanAndReceiptGoldensRoundTrip) {
  const std::string planV2 = filled(
      R"({"frameIndices":[0,1],"groupID":3,"imageHashes":["<A>","<A>"],"originalTimingVerified":false,)"
      R"("packHash":"<B>","playbackRate":50,"profileHash":"<C>","scanID":"<SCAN>","sourceHash":"<D>","version":2})");
  // Frame 9 is not in frameIndices but is listed in sourceFrames, because the repair of frame 10
  // takes it as its source. One repair names cells, the other slices. The edges 0, 960 and 0, 540
  // enclose a single slice, number 0.
  const std::string planV4 = filled(
      R"({"frameIndices":[10,11,12],"groupID":3,"imageHashes":["<A>","<A>","<A>"],"originalTimingVerified":false,)"
      R"("packHash":"<B>","playbackRate":50,"profileHash":"<C>","repairGrid":[8,4],)"
      R"("repairs":[{"cells":[1,2],"frame":10,"source":9},{"frame":12,"slices":[0],"source":11}],"scanID":"<SCAN>",)"
      R"("sliceGeometry":{"columnEdges":[0,960],"height":540,"rowEdges":[0,540],"width":960},)"
      R"("sourceFrames":[{"index":9,"sha256":"<A>"},{"index":10,"sha256":"<A>"},{"index":11,"sha256":"<A>"},)"
      R"({"index":12,"sha256":"<A>"}],"sourceHash":"<D>","version":4})");
  for (const auto& text : {planV2, planV4}) {
    auto plan = readDocument<SceneFragmentPlan>(text);
    ASSERT_TRUE(plan.ok()) << plan.error().text();
    EXPECT_EQ(documentText(*plan), text);
  }
  auto v2 = readDocument<SceneFragmentPlan>(planV2);
  // Fields missing from the text stay unset, and the round trip above shows that they are not
  // written as null.
  EXPECT_FALSE(v2->repairs || v2->repairGrid || v2->sliceGeometry || v2->sourceFrames);

  const std::string receipt =
      R"({"attemptedFrames":12,"completedGroups":1,"issues":["Opname 3: mislukt"],"message":"Bezig",)"
      R"("scanID":"s","totalFrames":40,"totalGroups":2})";
  auto read = readDocument<SceneAnalysisReceipt>(receipt);
  ASSERT_TRUE(read.ok()) << read.error().text();
  EXPECT_EQ(documentText(*read), receipt);
  // A receipt that holds only the scan is refused, so absent keys are not filled in with defaults.
  EXPECT_FALSE(readDocument<SceneAnalysisReceipt>(R"({"scanID":"s"})").ok());
  // Null reads as absent.
  auto nulls = readDocument<SceneFragmentPlan>(edited(R"("version":2)", R"("repairs":null,"version":2)", planV2));
  ASSERT_TRUE(nulls.ok());
  EXPECT_FALSE(nulls->repairs);
}

TEST(SceneRecords, BlockedDescribesItselfByItsMessage) {
  const ScenePreparationBlocked blocked("destination_full", "De bestemming is vol.");
  EXPECT_EQ(blocked.code(), "destination_full");
  EXPECT_EQ(blocked.description(), "De bestemming is vol.");
  // what() gives the message and not the code, which has to be taken from code().
  EXPECT_STREQ(blocked.what(), "De bestemming is vol.");
}

}  // namespace scene_records_cases
}  // namespace
}  // namespace app
