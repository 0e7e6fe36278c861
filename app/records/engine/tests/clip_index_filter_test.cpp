// The index filter that drops what the clip index reader never keeps: on the real engine's
// output and on hand-made documents, the reader gives the same view of what it passes on as of
// the whole document, however the bytes are cut; what is no JSON is refused in the dropped parts
// too.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/records/engine/clip_index.h"
#include "app/clients/engine/tests/client_tests.h"
#include "build_paths.h"
#include "platform/child_process.h"
#include "platform/unique_fd.h"
#include "support/bundle_builders.h"
#include "support/indexed_movie.h"
#include "support/movie_builder.h"
#include "support/scratch_dir.h"

namespace {
namespace clip_index_filter_cases {

namespace fs = std::filesystem;

// What the filter passes on of `text` handed over in pieces of `piece` bytes, or its refusal.
common::Result<std::string> filtered(std::string_view text, size_t piece) {
  // One filter serves all the pieces of a text, because what it knows of open strings and lists
  // must carry over from one cut to the next.
  app::ClipIndexFilter filter;
  std::string kept;
  // The last piece may be shorter, as substr stops at the end of the text. TRY leaves with the
  // first refusal. `piece` must not be 0, or `at` would never advance.
  for (size_t at = 0; at < text.size(); at += piece) TRY(filter.pass(text.substr(at, piece), kept));
  return kept;
}

// Hands the text to the reader without calling the filter first. It serves both for the whole
// text, whose view is the measure, and for the filtered text.
common::Result<app::ClipIndexView> strictly(std::string_view text) {
  json::TextByteSource bytes(text);
  return app::readClipIndex(bytes);
}

// The reader's view of the filtered text equals its view of the whole text, for every cut.
void expectSameView(const std::string& name, std::string_view text) {
  // The whole text must be readable for there to be a view to compare with. A failed ASSERT leaves
  // only this function, so the calling test goes on to its next case.
  const auto whole = strictly(text);
  ASSERT_TRUE(whole.ok()) << name << ": " << whole.error().text();
  // Pieces of one byte cut inside every key, number and escape. Sizes 63 and 65 make the cuts
  // drift against multiples of 64, while 64 keeps them there, and 65536 takes a short text in one
  // go.
  for (const size_t piece : {size_t{1}, size_t{3}, size_t{63}, size_t{64}, size_t{65}, size_t{65536}}) {
    const auto kept = filtered(text, piece);
    ASSERT_TRUE(kept.ok()) << name << " in pieces of " << piece << ": " << kept.error().text();
    // What the filter keeps must itself be a complete document: a comma or bracket left over after
    // a drop would fail here.
    const auto view = strictly(*kept);
    ASSERT_TRUE(view.ok()) << name << " in pieces of " << piece << ": " << view.error().text() << "\n" << *kept;
    EXPECT_EQ(view->schemaVersion, whole->schemaVersion) << name;
    EXPECT_EQ(view->brawVideoTracks, whole->brawVideoTracks) << name;
    EXPECT_EQ(view->firstBrawSample, whole->firstBrawSample) << name << " in pieces of " << piece;
  }
}

// The engine's index of `clip`, as it prints it.
std::string engineIndex(const fs::path& clip) {
  // `program` stays alive to the end of the function, so the descriptor number given to the launch
  // stays open while the child is started.
  const platform::UniqueFd program(::open(app_test::realEngine().c_str(), O_RDONLY | O_CLOEXEC));
  EXPECT_TRUE(program.valid());
  platform::ChildLaunch launch;
  launch.executable = program.get();
  launch.arguments = {"dovrin", "index", clip.string(), "--format", "json"};
  auto child = platform::launchChild(launch);
  EXPECT_TRUE(child.ok());
  // ASSERT macros need a function that returns void, so a failed launch is recorded by EXPECT and
  // the empty text makes the caller's ASSERT stop the test.
  if (!child.ok()) return {};
  // The output is drained before the child is reaped, since a child blocked on a full pipe would
  // never exit. The limit is 64 << 20, or 67,108,864 bytes.
  platform::CapturedOutput captured = platform::drainChild(*child, size_t{64} << 20);
  const auto exit = platform::reapChild(child->pidfd.get());
  EXPECT_TRUE(exit.ok() && exit->succeeded()) << clip << ": " << captured.error;
  return std::move(captured.output);
}

TEST(ClipIndexFilterTest, TheRealEnginesIndexesGiveTheSameView) {
  // The clips are written here and read later by the engine, so the directory has to outlive the
  // loop below.
  test_support::ScratchDir scratch;
  std::vector<std::pair<std::string, fs::path>> clips;
  const auto write = [&](const std::string& name, const movie_builder::Movie& movie) {
    const fs::path path = scratch.path() / name;
    app_test::writeBytes(path, std::string(movie.bytes.begin(), movie.bytes.end()));
    clips.emplace_back(name, path);
  };
  write("one BRAW track.braw", movie_builder::braw_movie({}));
  write("video, sound and timecode.braw", movie_builder::braw_movie(movie_builder::reference_clip({})));
  const fs::path sparse = scratch.path() / "sparse.braw";
  ASSERT_TRUE(movie_builder::write_sparse_indexed_movie(sparse.string(), 3000));
  clips.emplace_back("3,000 samples", sparse);
  for (const char* name : {"prores_aac.mov", "h264_aac.mp4"})
    clips.emplace_back(name, fs::path(DOVRIN_ENGINE_TEST_DATA) / "quicktime" / name);

  for (const auto& [name, clip] : clips) {
    const std::string text = engineIndex(clip);
    ASSERT_FALSE(text.empty()) << name;
    expectSameView(name, text);
  }
  // Of the long index only the first sample and the records around it are passed on.
  const std::string text = engineIndex(sparse);
  const auto kept = filtered(text, 65536);
  ASSERT_TRUE(kept.ok());
  // This bound guards the next one: if the index were short, a small kept text would prove
  // nothing. Together they say that under half a percent is passed on.
  EXPECT_GT(text.size(), 1'000'000u);
  EXPECT_LT(kept->size(), 4096u) << *kept;
}

// `tracks` is the comma-separated inside of the list and may be empty. The nested brackets under
// `source` give the filter a value to skip outside the sample tables.
std::string indexOf(const std::string& tracks) {
  return R"({"schema_version":1,"source":{"path":"/c.braw","a":[[{}]]},"sample_tables":{"tracks":[)" + tracks + "]}}";
}
// The string in `chunks` holds a bracket, a brace and an escaped quote, so counting brackets
// without regard to strings would end the list too early.
std::string track(bool braw, const std::string& samples) {
  return std::string(R"({"chunks":[{"n":1},{"n":"]}\""}],"is_braw_video":)") + (braw ? "true" : "false") +
         R"(,"samples":[)" + samples + "]}";
}
// The list after the two numbers holds an object of its own, so the first closing brace is not the
// end of the sample.
std::string sample(uint64_t offset, uint64_t size) {
  return R"({"offset":)" + std::to_string(offset) + R"(,"size":)" + std::to_string(size) + R"(,"skip":[1,{"x":[]}]})";
}

TEST(ClipIndexFilterTest, HandMadeIndexesGiveTheSameView) {
  // Later samples differ from the first ones, so passing on the wrong sample shows in the view. In
  // the first case the BRAW track comes second and starts at offset 4096, while the other track
  // starts at 1.
  const std::string second = sample(9, 10);
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"two tracks, later samples", indexOf(track(false, sample(1, 2) + "," + second) + "," +
                                            track(true, sample(4096, 1000) + "," + second + "," + second))},
      {"no sample", indexOf(track(true, ""))},
      {"strings with brackets and escapes in the dropped samples",
       indexOf(track(true, sample(7, 8) + R"(,{"offset":1,"size":2,"n":"[{\"\\\u005d\/ é","m":[[]]})"))},
      {"pretty with white space everywhere",
       "{ \"schema_version\" : 1 ,\n \"sample_tables\" : { \"tracks\" : [ { \"samples\" : [ {\"offset\" : 5 , "
       "\"size\" : 6 } ,\r\n\t{ \"offset\" : 7 , \"size\" : 8 } ] , \"is_braw_video\" : true } ] } }"},
      // Keys the reader converts or unescapes: kept whole where the filter cannot tell.
      {"a key written with an escape", R"({"schema_version":1,"sample_tables":{"\u0074racks":[{"is_braw_video":true,"sam\u0070les":[{"offset":3,"size":4},{"offset":5,"size":6}]}]}})"},
      {"keys in snake_case variants", R"({"schema_version":1,"sample__tables":{"tracks":[{"is_braw_video":true,"samples_":[],"samples":[{"offset":3,"size":4},{"offset":5,"size":6}]}]}})"},
      {"a samples list inside the first sample",
       indexOf(track(true, R"({"offset":1,"size":2,"samples":[{"x":1},{"y":[2]}]},{"offset":3,"size":4})"))},
  };
  for (const auto& c : cases) expectSameView(c.name, c.text);
}

TEST(ClipIndexFilterTest, RefusesWhatIsNoJsonInTheDroppedParts) {
  // The first sample is complete, so whatever follows lies in the dropped part. Five brackets stay
  // open, and a case ends with ]}]}} to close them, which leaves its own fault as the only one.
  const std::string head = R"({"schema_version":1,"sample_tables":{"tracks":[{"is_braw_video":true,"samples":[{"offset":1,"size":2},)";
  // These 130 lists open inside the five levels of `head`, which makes 135. They close properly,
  // so depth is the only fault.
  const std::string deep = std::string(130, '[') + std::string(130, ']');
  const struct {
    const char* name;
    std::string text;
    const char* fault;
  } cases[] = {
      {"a brace closing a list", head + R"({"a":[}]}]}})", "unbalanced brackets"},
      {"a bracket closing an object", head + R"({"a":1]]}]}})", "unbalanced brackets"},
      {"one closer too many", head + R"({}]}]}}}])", "unbalanced brackets"},
      {"a control character in a string", head + "{\"a\":\"x\ty\"}]}]}}", "control character in a string"},
      {"a bad escape", head + R"({"a":"\x"}]}]}})", "invalid escape in a string"},
      {"a bad unicode escape", head + R"({"a":"\u12g4"}]}]}})", "invalid escape in a string"},
      {"nesting deeper than the reader's", head + deep + "]}]}}", "recursion limit exceeded"},
      {"a dropped value of another key", R"({"schema_version":1,"source":{"a":[}]},"sample_tables":{"tracks":[]}})",
       "unbalanced brackets"},
      {"a foreign byte where bytes are passed on", R"({"schema_version":1 @})", "unexpected byte outside a string"},
  };
  for (const auto& c : cases) {
    for (const size_t piece : {size_t{1}, size_t{64}, size_t{65536}}) {
      const auto kept = filtered(c.text, piece);
      ASSERT_FALSE(kept.ok()) << c.name << " in pieces of " << piece << ": " << *kept;
      EXPECT_NE(kept.error().text().find(c.fault), std::string::npos) << c.name << ": " << kept.error().text();
    }
    // The reader must refuse the same text, which shows that the filter is not stricter than the
    // reader on these cases.
    EXPECT_FALSE(strictly(c.text).ok()) << c.name << ": the reader accepts it";
  }
  // A long dropped list, its fault far in.
  std::string longList = head;
  // Each element is 44 bytes, so 2,000 of them make 88,000 and the fault arrives in the second
  // piece of 65,536, after a cut within the dropped list.
  for (int k = 0; k < 2000; ++k) longList += R"({"offset":12345,"size":678,"name":"sample"},)";
  longList += R"({"a":"\u0000"},{"b":[}])";
  const auto kept = filtered(longList + "]}]}}", 65536);
  ASSERT_FALSE(kept.ok());
  EXPECT_NE(kept.error().text().find("unbalanced brackets"), std::string::npos) << kept.error().text();
}

}  // namespace clip_index_filter_cases
}  // namespace
