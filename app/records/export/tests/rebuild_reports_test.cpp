// The models of the engine's rebuild reports: what the real engine writes decodes, the
// application's own form writes back and reads equal, and hostile reports fail whole with the
// reader's message.
#include <gtest/gtest.h>

#include <string>

#include "app/records/export/rebuild_reports.h"
#include "build_paths.h"
#include "support/gz_file.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"

namespace app {
namespace {
namespace rebuild_reports_cases {

// Leads from the application's source folder to the engine's test data beside it. The trailing
// slash matters, because the tests append relative names directly.
const std::string kEngineData = std::string(DOVRIN_APP_SOURCE_DIR) + "/../engine/tests/data/";

// Takes a report through its receipt and back using the default declarations, so a key or member
// missing from those shows up as an inequality in the caller. Failures are recorded with EXPECT
// because the ASSERT macros cannot be used in a function that returns a value.
template <typename T>
T readBack(const T& report) {
  const std::string text = receiptText(report);
  auto parsed = json::parse(text);
  EXPECT_TRUE(parsed.ok()) << text;
  auto back = json::from_json<T>(*parsed);
  EXPECT_TRUE(back.ok()) << (back.ok() ? "" : back.error().text());
  // A failed decode yields an empty record, which then also fails the caller's comparison with a
  // filled report.
  return back.ok() ? *back : T{};
}

TEST(RebuildReports, TheEnginesGoldenCameraRawReportsDecode) {
  const auto rebuilt = readRawRebuild(::test_support::read_file(kEngineData + "rebuild_report/rebuilt.json"));
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error().text();
  EXPECT_EQ(rebuilt->schemaVersion, 1);
  EXPECT_EQ(rebuilt->outcome, "rebuilt");
  // Comparing an optional with a plain value is false when the optional is empty, so this also
  // proves that the member was present.
  EXPECT_EQ(rebuilt->outputPath, "/out/clip-rebuilt.crm");
  EXPECT_EQ(rebuilt->headerBasis, "reference");
  // The order is found, kept, damaged, missing. Here 59 kept and 1 damaged make up the 60 found,
  // and the 50 missing are counted apart from them.
  EXPECT_EQ(rebuilt->frames, (RawRebuild::Frames{60, 59, 1, 50}));
  ASSERT_TRUE(rebuilt->output);
  EXPECT_EQ(readBack(*rebuilt), *rebuilt);

  const auto needs = readRawRebuild(::test_support::read_file(kEngineData + "rebuild_report/needs_reference.json"));
  ASSERT_TRUE(needs.ok()) << needs.error().text();
  EXPECT_EQ(needs->outcome, "needs_reference");
  EXPECT_FALSE(needs->outputPath);  // null
  EXPECT_FALSE(needs->frames);
  EXPECT_FALSE(needs->output);
  // Comparing the full text pins three things at once: the key order follows the declaration,
  // absent members are left out instead of written as null, and no line end remains.
  EXPECT_EQ(receiptText(*needs), R"({"schemaVersion":1,"outcome":"needs_reference"})");
}

TEST(RebuildReports, TheSmallestReportsHaveEveryOptionalMemberAbsent) {
  // Version 3 is accepted like any other number, since reading does not judge the version.
  const std::string text = R"({"schema_version": 3, "outcome": "no_frames"})";
  const auto prores = readProResRebuild(text);
  ASSERT_TRUE(prores.ok()) << prores.error().text();
  // Only the first two members are given, so the comparison also demands that all the optional
  // ones are empty.
  EXPECT_EQ(*prores, (ProResRebuild{3, "no_frames"}));
  EXPECT_FALSE(prores->soundKept());
  EXPECT_FALSE(prores->soundSilenced());
  // The keys come in another order than declared, and the null `order_basis` must equal a member
  // that was never written.
  const auto pictures = readPictureRebuild(R"({"outcome":"whole","order_basis":null,"schema_version":1})");
  ASSERT_TRUE(pictures.ok()) << pictures.error().text();
  EXPECT_EQ(*pictures, (PictureRebuild{1, "whole"}));
  // An outcome outside the known list has to pass through unchanged, so an engine that adds one
  // does not make its reports unreadable.
  const auto raw = readRawRebuild(R"({"schema_version":1,"outcome":"odd_new_outcome","header_basis":null})");
  ASSERT_TRUE(raw.ok()) << raw.error().text();
  EXPECT_EQ(raw->outcome, "odd_new_outcome");
  EXPECT_FALSE(raw->headerBasis);
}

TEST(RebuildReports, AProResReportWithASilencedSoundTrackReadsWhole) {
  // Keys the model does not have are mixed in at several depths, such as `source`,
  // `repaired_slices` and `chunks`. They must be skipped whole, nested objects and lists included,
  // without disturbing the members that follow.
  const std::string text = R"({"schema_version":1,"source":{"path":"/a.mov"},"outcome":"rebuilt",
    "output_path":"/o/a.mov","profile":"apch","frame_rate":{"numerator":30000,"denominator":1001,"basis":"assumed"},
    "frames":{"found":10,"recorded":9,"repaired":1,"repaired_slices":3,"beyond_repair":2,"missing_filled":4,
      "missing_not_filled":5,"other_formats":0},
    "gaps":[{"source_start":1}],
    "output":{"size_bytes":18446744073709551615,"sha256":"ab","frame_count":12,"duration_ms":400},
    "other_tracks":[{"handler":"tmcd","codec":"tmcd","silenced_bytes":9},
                    {"handler":"soun","codec":"lpcm","silenced_bytes":4096,"chunks":3}],
    "limitations":["x"]})";
  const auto report = readProResRebuild(text);
  ASSERT_TRUE(report.ok()) << report.error().text();
  EXPECT_EQ(report->frameRate, (ProResRebuild::FrameRate{30000, 1001, "assumed"}));
  // The values differ from one another, so two swapped members would be noticed. The 3 of the
  // skipped `repaired_slices` must not turn up between the 1 repaired and the 2 beyond repair.
  EXPECT_EQ(report->frames, (ProResRebuild::Frames{10, 9, 1, 2, 4, 5}));
  // The number in the text is 2^64 - 1, the largest the member can hold. A detour through a double
  // would not preserve it.
  EXPECT_EQ(report->output->sizeBytes, UINT64_MAX);
  ASSERT_EQ(report->otherTracks->size(), 2u);
  EXPECT_TRUE(report->soundKept());
  // The 4096 bytes of the "soun" track decide this; the 9 bytes of the "tmcd" track would not be
  // enough.
  EXPECT_TRUE(report->soundSilenced());
  // The same report read in pieces of 5 bytes, across every buffer boundary.
  json::TextByteSource pieces(text, 5);
  // With pieces this small a key such as `schema_version`, 14 characters long, is spread over at
  // least three of them, so the reader has to join tokens across refills.
  const auto again = readProResRebuild(pieces);
  ASSERT_TRUE(again.ok()) << again.error().text();
  EXPECT_EQ(*again, *report);
  EXPECT_EQ(readBack(*report), *report);

  // Both members are cleared because the search below looks for the bare word "output", which is
  // also the start of the key `outputPath`.
  ProResRebuild noOutput = *report;
  noOutput.output.reset();
  noOutput.outputPath.reset();
  const std::string written = receiptText(noOutput);
  EXPECT_EQ(written.find("output"), std::string::npos) << written;
  // Looks for the camelCase spelling, which shows that the nested records of a receipt use the
  // default declarations as well.
  EXPECT_NE(written.find(R"("beyondRepair":2)"), std::string::npos) << written;
  EXPECT_NE(written.find(R"("silencedBytes":4096)"), std::string::npos) << written;
  EXPECT_EQ(readBack(noOutput), noOutput);
}

TEST(RebuildReports, SoundIsAnExactSounHandler) {
  struct Case {
    const char* tracks;
    bool kept, silenced;
  };
  // The near misses differ from "soun" by a capital, a trailing space or a missing letter, and
  // none may count as sound. The last two rows separate "any sound track was silenced" from "any
  // track was silenced": the 7 bytes count on a "soun" track and not on a "vide" track.
  const Case cases[] = {
      {"[]", false, false},
      {R"([{"handler":"soun","codec":"aac","silenced_bytes":0}])", true, false},
      {R"([{"handler":"soun","codec":"aac","silenced_bytes":1}])", true, true},
      {R"([{"handler":"Soun","codec":"aac","silenced_bytes":1}])", false, false},
      {R"([{"handler":"soun ","codec":"aac","silenced_bytes":1}])", false, false},
      {R"([{"handler":"sou","codec":"aac","silenced_bytes":1}])", false, false},
      {R"([{"handler":"soun","codec":"aac","silenced_bytes":0},{"handler":"soun","codec":"x","silenced_bytes":7}])",
       true, true},
      {R"([{"handler":"vide","codec":"x","silenced_bytes":7},{"handler":"soun","codec":"x","silenced_bytes":0}])",
       true, false},
  };
  for (const Case& c : cases) {
    // Copied into a `std::string` because the `+` below cannot join two plain character pointers.
    const std::string tracks = c.tracks;
    const auto prores = readProResRebuild(R"({"schema_version":1,"outcome":"rebuilt","other_tracks":)" + tracks + "}");
    ASSERT_TRUE(prores.ok()) << tracks << ": " << prores.error().text();
    EXPECT_EQ(prores->soundKept(), c.kept) << tracks;
    EXPECT_EQ(prores->soundSilenced(), c.silenced) << tracks;
    // The same list goes through the picture report too, since both types must give the same
    // answers.
    const auto pictures = readPictureRebuild(R"({"schema_version":1,"outcome":"rebuilt","other_tracks":)" + tracks + "}");
    ASSERT_TRUE(pictures.ok()) << tracks << ": " << pictures.error().text();
    EXPECT_EQ(pictures->soundKept(), c.kept) << tracks;
    EXPECT_EQ(pictures->soundSilenced(), c.silenced) << tracks;
    // Holds for the "[]" row as well: an empty list is present, even though it contains no sound.
    EXPECT_TRUE(prores->otherTracks.has_value());
  }
}

TEST(RebuildReports, GapsAreKeptInOrderAndAnEmptyListStaysAList) {
  const auto report = readPictureRebuild(R"({"schema_version":1,"outcome":"rebuilt","order_basis":"own_index",
    "pictures":{"found":5,"recorded":4,"damaged":1,"missing":2,"dependent":3,"estimated_missing":6,"key_pictures":1},
    "gaps":[{"source_start":9,"pictures":2,"exact":true,"held_ms":80},{"pictures":7,"exact":false,"held_ms":280}]})");
  ASSERT_TRUE(report.ok()) << report.error().text();
  EXPECT_EQ(report->pictures, (PictureRebuild::Pictures{5, 4, 1, 2, 3, 6}));
  // The entries must keep the order of the text, and the `source_start` found in only one of them
  // is skipped.
  EXPECT_EQ(report->gaps, (std::vector<PictureRebuild::Gap>{{2, true, 80}, {7, false, 280}}));
  EXPECT_EQ(readBack(*report), *report);
  // Two 8-byte counts and a bool padded to 8 bytes give 24. Another small member could fit into
  // the padding, while another 8-byte one would break this check.
  static_assert(sizeof(PictureRebuild::Gap) == 24);

  // An empty list says that there were no gaps, whereas an absent one says nothing about them. The
  // difference has to survive both reading and the receipt.
  const auto empty = readPictureRebuild(R"({"schema_version":1,"outcome":"rebuilt","gaps":[]})");
  ASSERT_TRUE(empty.ok()) << empty.error().text();
  ASSERT_TRUE(empty->gaps.has_value());
  EXPECT_TRUE(empty->gaps->empty());
  EXPECT_NE(receiptText(*empty).find(R"("gaps":[])"), std::string::npos);
  EXPECT_EQ(readBack(*empty), *empty);
}

// Every fault fails the whole report with the reader's own message and position.
TEST(RebuildReports, HostileReportsFailWholeWithTheReadersMessage) {
  // Selects the read function for a row, because the three reports return different types.
  enum Which { prores, pictures, raw };
  struct Case {
    Which which;
    const char* text;
    const char* message;
  };
  // Each message is a fragment to search for, given with its position only in the first two rows.
  // There the missing key is noticed at the closing brace, the 21st and 20th character. The large
  // numbers sit one past a limit: 2^32 for u32, 2^64 for u64 and 2^63 for i64. Null is refused for
  // required members, although optional ones read it as absent.
  const Case cases[] = {
      {prores, R"({"outcome":"rebuilt"})", "missing field `schema_version` at line 1 column 21"},
      {pictures, R"({"schema_version":1})", "missing field `outcome` at line 1 column 20"},
      {raw, R"({"schema_version":null,"outcome":"x"})", "invalid type: null, expected i64"},
      {raw, R"({"schema_version":1,"outcome":null})", "invalid type: null, expected a string"},
      {prores, R"({"schema_version":"1","outcome":"x"})", "invalid type: string \"1\", expected i64"},
      {prores, R"({"schema_version":1,"outcome":7})", "invalid type: integer `7`, expected a string"},
      {prores, R"([1,"rebuilt"])", "invalid type: sequence, expected struct ProResRebuild"},
      {raw, R"({"schema_version":1,"outcome":"x","frames":{"found":-1,"kept":0,"damaged":0,"missing":0}})",
       "invalid value: integer `-1`, expected u64"},
      {raw, R"({"schema_version":1,"outcome":"x","frames":{"found":1.5,"kept":0,"damaged":0,"missing":0}})",
       "invalid type: floating point `1.5`, expected u64"},
      {raw,
       R"({"schema_version":1,"outcome":"x","output":{"size_bytes":18446744073709551616,"sha256":"","frame_count":0,"duration_ms":0}})",
       "expected u64"},
      {prores, R"({"schema_version":1,"outcome":"x","frame_rate":{"numerator":4294967296,"denominator":1,"basis":"x"}})",
       "invalid value: integer `4294967296`, expected u32"},
      {prores, R"({"schema_version":1,"outcome":"x","frame_rate":{"numerator":25,"denominator":1}})",
       "missing field `basis`"},
      {prores, R"({"schema_version":1,"outcome":"x","frame_rate":{"numerator":25,"denominator":null,"basis":"x"}})",
       "invalid type: null, expected u32"},
      {prores, R"({"schema_version":1,"outcome":"x","frame_rate":[25,1,"x"]})", "expected struct FrameRate"},
      {prores, R"({"schema_version":1,"outcome":"x","other_tracks":{"handler":"soun"}})", "expected a sequence"},
      {pictures, R"({"schema_version":1,"outcome":"x","gaps":[{"pictures":1,"exact":true}]})",
       "missing field `held_ms`"},
      {pictures, R"({"schema_version":1,"outcome":"x","gaps":[{"pictures":1,"exact":1,"held_ms":0}]})",
       "invalid type: integer `1`, expected a boolean"},
      {pictures, R"({"schema_version":1,"outcome":"x","gaps":[{"pictures":1,"exact":"true","held_ms":0}]})",
       "invalid type: string \"true\", expected a boolean"},
      {raw, R"({"schema_version":1,"outcome":"x","frames":{"found":1,"damaged":0,"missing":0}})",
       "missing field `kept`"},
      {raw, R"({"schema_version":9223372036854775808,"outcome":"x"})", "expected i64"},
      {raw, R"({"schema_version":1,"outcome":"x"} {})", "trailing characters"},
      {raw, R"({"schema_version":1,"outcome":"x")", "EOF while parsing an object"},
      {raw, R"({"schema_version":1,"schema_version":2,"outcome":"x"})", "duplicate field `schema_version`"},
  };
  for (const Case& c : cases) {
    // Stays empty when a read unexpectedly succeeds, so both searches below fail and the row is
    // reported.
    std::string error;
    switch (c.which) {
      // The braces are needed: without them a jump to a later case would pass over the
      // initialisation of `r`, which does not compile.
      case prores: {
        const auto r = readProResRebuild(c.text);
        if (!r.ok()) error = r.error().text();
        break;
      }
      case pictures: {
        const auto r = readPictureRebuild(c.text);
        if (!r.ok()) error = r.error().text();
        break;
      }
      case raw: {
        const auto r = readRawRebuild(c.text);
        if (!r.ok()) error = r.error().text();
        break;
      }
    }
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\n  gave: " << error;
    // Checked for every row, so a message without a position fails even if its wording is right.
    EXPECT_NE(error.find(" at line "), std::string::npos) << c.text << "\n  gave: " << error;
  }
}

// The standard output of real runs of every rebuild command, kept as the engine wrote it
// (app/records/export/tests/data/make_reports.sh).
TEST(RebuildReports, WhatEachRebuildCommandPrintedDecodes) {
  const std::string data = std::string(DOVRIN_APP_SOURCE_DIR) + "/records/export/tests/data/";
  const auto prores = readProResRebuild(app_test::gunzipFile(data + "prores.json.gz"));
  ASSERT_TRUE(prores.ok()) << prores.error().text();
  // 12800/512 equals 25 frames per second, but the fraction is kept as written. Records compare
  // member by member, so 25/1 would not be equal to it.
  EXPECT_EQ(prores->frameRate, (ProResRebuild::FrameRate{12800, 512, "own_index"}));
  EXPECT_EQ(prores->frames, (ProResRebuild::Frames{10, 10, 0, 0, 0, 0}));
  // Both optionals are dereferenced below, so the test has to stop here if either is absent.
  ASSERT_TRUE(prores->output && prores->otherTracks);
  EXPECT_EQ(prores->output->frameCount, 10u);
  EXPECT_EQ(prores->otherTracks->size(), 2u);
  EXPECT_TRUE(prores->soundKept());
  EXPECT_FALSE(prores->soundSilenced());
  EXPECT_EQ(readBack(*prores), *prores);

  const auto pictures = readPictureRebuild(app_test::gunzipFile(data + "h26x.json.gz"));
  ASSERT_TRUE(pictures.ok()) << pictures.error().text();
  EXPECT_EQ(pictures->outcome, "rebuilt");
  EXPECT_EQ(pictures->orderBasis, "byte_order");
  EXPECT_EQ(pictures->pictures, (PictureRebuild::Pictures{50, 50, 0, 0, 0, 0}));
  // Compares equal only if the list is present and empty; an absent list would fail.
  EXPECT_EQ(pictures->gaps, std::vector<PictureRebuild::Gap>{});
  EXPECT_EQ(pictures->otherTracks, std::vector<ProResRebuild::OtherTrack>{});
  EXPECT_EQ(readBack(*pictures), *pictures);

  struct Raw {
    const char* file;
    RawRebuild::Frames frames;
    // Equals the found count in all three rows, damaged frames included: the "nev" run kept 15 and
    // damaged 1, and its output has 16.
    uint64_t outputFrames;
  };
  for (const Raw& r : {Raw{"crm.json.gz", {12, 12, 0, 4}, 12}, Raw{"nev.json.gz", {16, 15, 1, 0}, 16},
                       Raw{"r3d.json.gz", {4, 4, 0, 3}, 4}}) {
    const auto raw = readRawRebuild(app_test::gunzipFile(data + r.file));
    ASSERT_TRUE(raw.ok()) << r.file << ": " << raw.error().text();
    EXPECT_EQ(raw->outcome, "rebuilt") << r.file;
    EXPECT_EQ(raw->headerBasis, "reference") << r.file;
    EXPECT_EQ(raw->frames, r.frames) << r.file;
    ASSERT_TRUE(raw->output) << r.file;
    EXPECT_EQ(raw->output->frameCount, r.outputFrames) << r.file;
    // A SHA-256 value has 32 bytes, hence 64 hexadecimal digits. Only the length is checked, not
    // the digest itself.
    EXPECT_EQ(raw->output->sha256.size(), 64u) << r.file;
    EXPECT_EQ(readBack(*raw), *raw) << r.file;
  }
}

// What the engine prints with "--format json" for a real run decodes; its "--report" file (the
// pretty form) decodes to the same report, and the report writes back equal.
class EngineRebuildOutput : public ::testing::Test {
 protected:
  // Runs the program from inside the application's contents folder, so these tests need that
  // folder to hold a built engine.
  std::string engine = std::string(DOVRIN_APP_CONTENTS) + "/Resources/dovrin";
  ::test_support::ScratchDir dir;

  ::test_support::ProgramRun run(std::vector<std::string> args) {
    // A nonzero exit is recorded together with the program's error output, and the run is still
    // returned, so the caller goes on to the decoding checks.
    auto r = ::test_support::run_program(engine, std::move(args));
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }
};

TEST_F(EngineRebuildOutput, ProResRebuild) {
  const auto r = run({"rebuild-prores", kEngineData + "quicktime/prores_aac_tc.mov", "--output", dir.file("o.mov"),
                      "--report", dir.file("r.json"), "--format", "json"});
  // Standard output must hold the report and nothing else, since any text after it other than
  // white space makes the read fail.
  const auto report = readProResRebuild(r.out);
  ASSERT_TRUE(report.ok()) << report.error().text() << "\n" << r.out;
  EXPECT_EQ(report->outcome, "rebuilt");
  // Guards the dereferences below, and at the same time states which optional parts a successful
  // run has to report.
  ASSERT_TRUE(report->output && report->frames && report->frameRate && report->otherTracks);
  EXPECT_GT(report->output->frameCount, 0u);
  EXPECT_TRUE(report->soundKept());
  const auto file = readProResRebuild(::test_support::read_file(dir.file("r.json")));
  ASSERT_TRUE(file.ok()) << file.error().text();
  // The two texts may differ in layout, but the decoded records must match in every member.
  EXPECT_EQ(*file, *report);
  EXPECT_EQ(readBack(*report), *report);
}

TEST_F(EngineRebuildOutput, PictureRebuildWithAReference) {
  // The clips are stored compressed and are unpacked into the scratch folder first, because the
  // engine is given file paths.
  const std::string lost = dir.write("lost.mov", app_test::gunzipFile(kEngineData + "lost_index/avc_pcm-lost.mov.gz"));
  const std::string whole = dir.write("whole.mov", app_test::gunzipFile(kEngineData + "lost_index/avc_pcm.mov.gz"));
  // The damaged clip is the input, and its intact counterpart is passed with `--reference`.
  const auto r = run({"rebuild-h26x", lost, "--reference", whole, "--output", dir.file("o.mov"), "--report",
                      dir.file("r.json"), "--format", "json"});
  const auto report = readPictureRebuild(r.out);
  ASSERT_TRUE(report.ok()) << report.error().text() << "\n" << r.out;
  EXPECT_EQ(report->outcome, "rebuilt");
  ASSERT_TRUE(report->output && report->pictures && report->orderBasis && report->gaps);
  EXPECT_GT(report->output->frameCount, 0u);
  // For this clip each picture found must end up in the rebuilt file, so a dropped or repeated one
  // shows as a difference.
  EXPECT_EQ(report->output->frameCount, report->pictures->found);
  const auto file = readPictureRebuild(::test_support::read_file(dir.file("r.json")));
  ASSERT_TRUE(file.ok()) << file.error().text();
  EXPECT_EQ(*file, *report);
  EXPECT_EQ(readBack(*report), *report);
}

}  // namespace rebuild_reports_cases
}  // namespace
}  // namespace app
