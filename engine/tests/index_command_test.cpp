// "dovrin index" as the application runs it: the text lines and the pretty JSON of real files,
// ffprobe as the outside judge of the tables, the limits refused before opening, damage shown
// as issues, and nothing printed when the run fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/json.h"
#include "engine/cli/index_command.h"
#include "support/engine_process.h"
#include "support/external_tool.h"
#include "support/movie_builder.h"
#include "support/scratch_dir.h"
#include "build_paths.h"

namespace {
namespace index_command_cases {

namespace mb = movie_builder;
using test_support::run_engine;

std::string fixture(const std::string& name) { return std::string(DOVRIN_TEST_DATA) + "/quicktime/" + name; }

// Cannot use ASSERT_TRUE here, since a fatal gtest assertion needs a function returning void. A
// text that does not parse marks the test failed, shows its first 200 characters and yields a
// default Value.
json::Value parsed(const std::string& text) {
  auto v = json::parse(text);
  EXPECT_TRUE(v.ok()) << text.substr(0, 200);
  return v.ok() ? *v : json::Value();
}

// Keeps the order in which the object iterates its members, so comparing with a literal list
// checks the order as well as the names. A value that is not an object gives an empty list.
std::vector<std::string> keys_of(const json::Value& object) {
  std::vector<std::string> out;
  if (const auto* o = object.as_object())
    for (const auto& [k, v] : *o) out.push_back(k);
  return out;
}

TEST(IndexCommand, TextLinesOfAProResRecordingWithSoundAndTimecode) {
  const std::string path = fixture("prores_pcm_tc.mov");
  auto r = run_engine({"index", path});
  ASSERT_EQ(r.status, 0) << r.err;
  // Compares the complete output, so an added, dropped or reordered line fails here. The total is
  // the sum over the three tracks: 10 + 3200 + 1 = 3211.
  EXPECT_EQ(r.out,
            "Reelkeep sample-table index\n"
            "\n"
            "Source: " + path + "\n"
            "Open mode: read-only\n"
            "Tracks: 3, indexed samples: 3211, BRAW video samples: 0\n"
            "  track 1: handler=Some(\"vide\"), entries=[\"apch\"], chunks=Some(4), samples=10, outside_file=0, outside_mdat=0\n"
            "  track 2: handler=Some(\"soun\"), entries=[\"sowt\"], chunks=Some(4), samples=3200, outside_file=0, outside_mdat=0\n"
            "  track 3: handler=Some(\"tmcd\"), entries=[\"tmcd\"], chunks=Some(1), samples=1, outside_file=0, outside_mdat=0\n");
  EXPECT_TRUE(r.err.empty());
}

TEST(IndexCommand, JsonIsOnePrettyDocumentWithItsKeysInOrder) {
  auto r = run_engine({"index", fixture("prores_pcm_tc.mov"), "--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json::Value doc = parsed(r.out);
  // Written as it is produced, yet byte for byte the pretty form.
  EXPECT_EQ(json::write_pretty(doc), r.out);
  EXPECT_EQ(keys_of(doc), (std::vector<std::string>{"schema_version", "source", "container", "sample_tables"}));
  EXPECT_EQ(doc.find("schema_version")->as_u64(), 1u);
  // The size is that of the fixture on disk, so replacing the recording means changing 17928 too.
  // The path goes through json::quote because it depends on where the test data lies, and
  // write_compact ends its text with a newline.
  EXPECT_EQ(json::write_compact(*doc.find("source")),
            "{\"path\":" + json::quote(fixture("prores_pcm_tc.mov")) +
                ",\"size_bytes\":17928,\"source_open_mode\":\"read-only\",\"is_regular_file\":true}\n");
  EXPECT_EQ(keys_of(*doc.find("container")),
            (std::vector<std::string>{"atoms", "issues", "atom_count", "limit_reached"}));
  const json::Value& tables = *doc.find("sample_tables");
  EXPECT_EQ(keys_of(tables), (std::vector<std::string>{"normalization_scope", "tracks", "issues", "total_indexed_samples",
                                                       "braw_video_indexed_samples", "sample_limit_reached"}));
  ASSERT_EQ(tables.find("tracks")->as_array()->size(), 3u);
  for (const auto& track : *tables.find("tracks")->as_array()) {
    const auto keys = keys_of(track);
    // Fatal, so that front() and back() below are not called on an empty list. A new track key
    // changes the count, and must go between the two named keys to keep them first and last.
    ASSERT_EQ(keys.size(), 25u);
    EXPECT_EQ(keys.front(), "track_atom_offset");
    EXPECT_EQ(keys.back(), "samples");
  }
}

TEST(IndexCommand, FfprobeAgreesOnHandlersEntriesAndSampleCounts) {
  if (!tool_available("ffprobe")) GTEST_SKIP() << "ffprobe is not installed (scripts/setup installs ffmpeg)";
  // Pairs ffprobe's codec_type with the handler type expected in the index. A stream type not
  // listed leaves the handler empty, and the comparison below then fails.
  const std::vector<std::pair<std::string, std::string>> kinds = {{"video", "vide"}, {"audio", "soun"}, {"data", "tmcd"}};
  for (const char* name : {"prores_pcm_tc.mov", "prores_in24_tc.mov", "prores_aac_tc.mov", "h264_aac.mp4", "frag.mp4",
                           "hevc.mov"}) {
    auto probe = run_tool({"ffprobe", "-v", "error", "-show_entries", "stream=codec_type,codec_tag_string,nb_frames",
                           "-of", "json", fixture(name)});
    ASSERT_TRUE(probe.has_value()) << name;
    auto r = run_engine({"index", "--format", "json", fixture(name)});
    ASSERT_EQ(r.status, 0) << name << ": " << r.err;
    const json::Value doc = parsed(r.out);
    // The references tracks and streams point into doc and judged, which is why both documents are
    // held in named values for the whole loop body.
    const auto& tracks = *doc.find("sample_tables")->find("tracks")->as_array();
    const json::Value judged = parsed(*probe);
    const auto& streams = *judged.find("streams")->as_array();
    // Tracks and streams are matched by position, so the counts must agree before either list is
    // indexed with the same k.
    ASSERT_EQ(tracks.size(), streams.size()) << name;
    for (size_t k = 0; k < tracks.size(); ++k) {
      const std::string type = *streams[k].find("codec_type")->as_string();
      std::string handler;
      for (const auto& [kind, h] : kinds)
        if (kind == type) handler = h;
      EXPECT_EQ(*tracks[k].find("handler_type")->as_string(), handler) << name << " " << k;
      EXPECT_EQ(*tracks[k].find("sample_entries")->as_array()->at(0).as_string(),
                *streams[k].find("codec_tag_string")->as_string())
          << name << " " << k;
      // A fragmented file keeps its samples in fragments: ffprobe gives no count there.
      if (const json::Value* frames = streams[k].find("nb_frames")) {
        // ffprobe writes nb_frames as a JSON string, so the indexed count is turned into text
        // before comparing.
        EXPECT_EQ(std::to_string(*tracks[k].find("normalized_sample_count")->as_u64()), *frames->as_string())
            << name << " " << k;
      }
    }
    EXPECT_TRUE(doc.find("container")->find("issues")->as_array()->empty()) << name;
  }
}

// The path does not exist: if opening came first, the error would be about the file and not about
// the limit.
TEST(IndexCommand, LimitsAreRefusedBeforeTheFileIsOpened) {
  struct Case {
    std::vector<std::string> options;
    std::string error;
  };
  // The first two cases exceed two limits at once and expect the message of one, which fixes the
  // order of the checks: depth, then atoms, then indexed samples. The last values tried are one
  // past the bound, as 1000001 against 1000000.
  const std::vector<Case> cases = {
      {{"--max-depth", "65", "--max-atoms", "2000000"}, "maximum parse depth cannot exceed 64"},
      {{"--max-atoms", "1000001", "--max-indexed-samples", "1000001"}, "maximum atom count cannot exceed 1000000"},
      {{"--max-indexed-samples", "1000001"}, "maximum indexed samples cannot exceed 1000000"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"index", "/no/such/recording.mov"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto r = run_engine(args);
    EXPECT_EQ(r.status, 1) << c.error;
    EXPECT_EQ(r.err, "error: " + c.error + "\n");
    EXPECT_TRUE(r.out.empty());
  }
  // The bounds are inclusive: exactly 64, 1000000 and 1000000 are accepted with a file that
  // exists.
  auto most = run_engine({"index", fixture("hevc.mov"), "--max-depth", "64", "--max-atoms", "1000000",
                          "--max-indexed-samples", "1000000"});
  EXPECT_EQ(most.status, 0) << most.err;
}

TEST(IndexCommand, DamageIsShownAndTheRunSucceeds) {
  test_support::ScratchDir dir;
  // Seven bytes: no atoms, one issue, no tracks.
  const std::string seven = dir.write("seven.mov", std::string(7, 'x'));
  auto text = run_engine({"index", seven});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("\nTracks: 0, indexed samples: 0, BRAW video samples: 0\n"), std::string::npos);
  // Two spaces and a lower-case "track" begin a track's line, so the "Tracks: 0" summary does not
  // match.
  EXPECT_EQ(text.out.find("  track"), std::string::npos);
  auto json_run = run_engine({"index", seven, "--format", "json"});
  const json::Value doc = parsed(json_run.out);
  // An atom header takes at least eight bytes, a 32-bit size and a four-character type, so seven
  // bytes are reported as a trailing rest at offset 0.
  EXPECT_EQ(json::write_compact(*doc.find("container")),
            "{\"atoms\":[],\"issues\":[{\"offset\":0,\"message\":\"7 trailing byte(s) cannot form an atom header\"}],"
            "\"atom_count\":0,\"limit_reached\":false}\n");

  // The index hidden behind a truncated mdat is found again.
  const std::string hidden = dir.write(
      "hidden.mov", mb::join({mb::atom("ftyp", mb::Bytes(8, 'q')), mb::atom("mdat", mb::Bytes(64, 0), 1 << 20),
                              mb::movie_atom({})}));
  const json::Value found = parsed(run_engine({"index", hidden, "--format", "json"}).out);
  std::vector<std::string> top;
  for (const auto& a : *found.find("container")->find("atoms")->as_array()) top.push_back(*a.find("atom_type")->as_string());
  EXPECT_EQ(top, (std::vector<std::string>{"ftyp", "mdat", "moov"}));
  const auto& issues = *found.find("container")->find("issues")->as_array();
  // Fatal because issues[1] is read next. The first issue is counted here but its text is not
  // compared.
  ASSERT_EQ(issues.size(), 2u);
  EXPECT_EQ(*issues[1].find("message")->as_string(), "resynchronized a complete final moov after unparsed or shifted bytes");

  // A track that failed to normalize: listed empty, with its issue.
  mb::TrackSpec over;
  // Five samples against the limit of 4 given below, so the table is refused by one. The 0x74 in
  // the expected issue is byte 116, where the track starts, and moves if movie_atom writes more or
  // less ahead of its tracks.
  over.tables = {mb::stsz(0, 5), mb::stsc({{1, 1, 1}}), mb::chunk_offsets({0})};
  const std::string failing = dir.write("failing.mov", mb::movie_atom({mb::track(over)}));
  auto failed = run_engine({"index", failing, "--max-indexed-samples", "4"});
  ASSERT_EQ(failed.status, 0) << failed.err;
  EXPECT_NE(failed.out.find("\n  track 1: handler=None, entries=[], chunks=None, samples=0, outside_file=0, "
                            "outside_mdat=0\n  issue: failed to normalize track: track @ 0x74: failed to parse stsz: "
                            "stsz declares 5 samples, above configured limit 4\n"),
            std::string::npos)
      << failed.out;
}

TEST(IndexCommand, QuotedTextsEscapeQuotesBackslashesAndControls) {
  EXPECT_EQ(cli::quoted("vide"), "\"vide\"");
  EXPECT_EQ(cli::quoted("a\"b\\c"), "\"a\\\"b\\\\c\"");
  // The length 6 is needed because the text holds a zero byte: without it the string would end
  // after \r and the last three escapes would go untested.
  EXPECT_EQ(cli::quoted(std::string("\n\t\r\0\x1b\x7f", 6)), "\"\\n\\t\\r\\0\\u{1b}\\u{7f}\"");
  // A handler type as stored on the media: the quote and the backslash are escaped, a byte
  // that is not printable is already written as \x.. and its backslash escaped in turn.
  test_support::ScratchDir dir;
  mb::TrackSpec odd;
  // Four bytes: a, a quote, a backslash and 0x01. The quote prints as \", the backslash as \\, and
  // the last byte, already turned into \x01, as \\x01, so four backslashes stand in a row before
  // x01.
  odd.handler = "a\"\\\x01";
  odd.sample_entries = {mb::visual_entry("br\"q")};
  const std::string path = dir.write("odd.mov", mb::movie_atom({mb::track(odd)}));
  auto r = run_engine({"index", path});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("handler=Some(\"a\\\"\\\\\\\\x01\"), entries=[\"br\\\"q\"], chunks=None"), std::string::npos)
      << r.out;
}

TEST(IndexCommand, BrawRecordingListsEverySample) {
  test_support::ScratchDir dir;
  const mb::Movie movie = mb::braw_movie({});
  const std::string path = dir.write("A001.braw", movie.bytes);
  auto text = run_engine({"index", path});
  EXPECT_NE(text.out.find("Tracks: 1, indexed samples: 3, BRAW video samples: 3\n  track 1: handler=Some(\"vide\"), "
                          "entries=[\"brxq\"], chunks=Some(3), samples=3, outside_file=0, outside_mdat=0\n"),
            std::string::npos)
      << text.out;
  const json::Value doc = parsed(run_engine({"index", path, "--format", "json"}).out);
  const auto& samples = *doc.find("sample_tables")->find("tracks")->as_array()->at(0).find("samples")->as_array();
  ASSERT_EQ(samples.size(), 3u);
  // Offset and size come from the builder's own record of where it put the sample. The second
  // sample has sample_index 1, so samples count from 0, while sample descriptions count from 1 as
  // in the QuickTime tables.
  EXPECT_EQ(json::write_compact(samples[1]),
            "{\"sample_index\":1,\"offset\":" + std::to_string(movie.sample_offsets[1]) +
                ",\"size\":" + std::to_string(movie.sample_sizes[1]) + ",\"chunk_index\":1,\"sample_description_index\":1}\n");
}

TEST(IndexCommand, PathsThatAreNotRegularFilesPrintNothing) {
  test_support::ScratchDir dir;
  // A directory and a character device, two kinds of path that exist yet are refused. Both are
  // spelled as std::string because the braced list needs a single element type.
  for (const std::string& path : {dir.path().string(), std::string("/dev/null")}) {
    auto r = run_engine({"index", path, "--format", "json"});
    EXPECT_EQ(r.status, 1) << path;
    EXPECT_TRUE(r.out.empty()) << path;
    EXPECT_EQ(r.err, "error: the current MVP accepts regular files only; create a read-only forensic image before "
                     "analyzing " + path + "\n");
  }
  auto missing = run_engine({"index", dir.file("missing.mov")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(missing.out.empty());
  // rfind with position 0 tests for a prefix. The rest of the message is left open.
  EXPECT_EQ(missing.err.rfind("error: failed to open source read-only: ", 0), 0u) << missing.err;
}

TEST(IndexCommand, PathThatIsNotUtf8IsShownWithReplacementCharacters) {
  test_support::ScratchDir dir;
  // The byte 0xff cannot occur in UTF-8. The file keeps that name on disk, and the expected text
  // has U+FFFD, the bytes ef bf bd, in its place.
  const std::string path = dir.write("clip\xff.mov", mb::movie_atom({}));
  const std::string shown = dir.file("clip") + "\xef\xbf\xbd.mov";
  auto text = run_engine({"index", path});
  EXPECT_NE(text.out.find("\nSource: " + shown + "\n"), std::string::npos) << text.out;
  const json::Value doc = parsed(run_engine({"index", path, "--format", "json"}).out);
  EXPECT_EQ(*doc.find("source")->find("path")->as_string(), shown);
}

TEST(IndexCommand, FailedPrintingIsAnInternalFailure) {
  // The second argument sends standard output to /dev/full, where Linux fails writes with ENOSPC,
  // error 28. Status 101 sets this apart from the status 1 of a refused input.
  auto r = run_engine({"index", fixture("prores_pcm_tc.mov"), "--format", "json"}, "/dev/full");
  EXPECT_EQ(r.status, 101);
  EXPECT_EQ(r.err, "internal error: failed printing to stdout: No space left on device (os error 28)\n");
}

}  // namespace index_command_cases
}  // namespace
