// Reading the sample frames of a handed-over folder: folders the real engine made the way the
// helper runs it (ProRes frames found by carve-files, H.264 and MPEG-2 movies of a FAT volume
// found by catalog-files), and reports and movies damaged by a builder.
#include "app/work/previews/frame_samples.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "build_paths.h"
#include "support/frame_sample_artifacts.h"
#include "support/gz_file.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace frame_samples_cases {

namespace fs = std::filesystem;
using app::FrameSamples::LoadFailure;
using Loaded = common::Result<std::vector<QImage>, LoadFailure>;

// The token is made here and held by nobody else, so these loads run to their end; the
// cancellation test calls the loader itself.
Loaded load(const fs::path& folder, double side = 480) {
  return app::FrameSamples::load(folder, side, app::CancellationToken());
}

// "N pictures", "nothing to show", "invalid asset", "cancelled" or "error".
std::string outcome(const Loaded& loaded) {
  if (loaded.ok()) return std::to_string(loaded->size()) + " pictures";
  const LoadFailure& failure = loaded.error();
  if (failure.nothingToShow()) return "nothing to show";
  if (failure.isCancelled()) return "cancelled";
  // Reached only once nothingToShow is ruled out: std::get throws when the variant holds another
  // alternative.
  const auto& cause = std::get<app::FragmentFailure>(failure.reason);
  // Separates content the loader judged and refused from reads or decodes that failed, which all
  // become "error".
  return cause.kind == app::FragmentError::invalidAsset ? "invalid asset" : "error";
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which the callers' later checks then trip over.
std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The hue of the middle of a picture, 0 ... 359.
int hueOf(const QImage& picture) { return picture.pixelColor(picture.width() / 2, picture.height() / 2).hsvHue(); }

// Runs the engine for each kind of source, decodes the report it left, and compares the loader's
// answer with a fixed text or with the count in that report.
TEST(FrameSamples, FoldersTheRealEngineMadeShowTheirPictures) {
  struct Case {
    const char* name;
    EngineSampled what;
    int frames;
    std::string expected;  // "N pictures" or "nothing to show"; empty: as many as the report claims
    // Compared only when pictures came, so the MPEG-2 case leaves it empty.
    QSize size;
  };
  const Case cases[] = {
      {"nine ProRes frames of a carved run", EngineSampled::proresFrames, 9, "9 pictures", {64, 48}},
      {"three ProRes frames", EngineSampled::proresFrames, 3, "3 pictures", {64, 48}},
      {"key pictures of a catalogued H.264 movie", EngineSampled::h264File, 9, "", {96, 64}},
      {"an MPEG-2 movie gives no sample", EngineSampled::mpeg2File, 9, "nothing to show", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::ScratchDir dir;
    const auto why = engineSampleFolder(dir.path() / "work", dir.path() / "artifact", c.what, c.frames);
    // A tool that is not installed skips, and any other reason fails, so this must come before the
    // assertion. The skip returns from the whole test, leaving the remaining cases unrun.
    if (why && why->find("is not installed") != std::string::npos) GTEST_SKIP() << *why;
    ASSERT_FALSE(why) << *why;
    const auto report = app::FrameSamples::Report::decode(readAll(dir.path() / "artifact" / "extraction.json"));
    ASSERT_TRUE(report.ok()) << report.error().text();
    std::string expected = c.expected;
    if (expected.empty()) {
      // Exactly one sample must be there before the first is indexed; its frame count then becomes
      // the expected text, for example 4 gives "4 pictures".
      ASSERT_EQ(report->samples.size(), 1u);
      EXPECT_GE(report->samples[0].output.frameCount, 1);
      expected = std::to_string(report->samples[0].output.frameCount) + " pictures";
    }
    const Loaded loaded = load(dir.path() / "artifact");
    EXPECT_EQ(outcome(loaded), expected);
    if (loaded.ok()) {
      for (const QImage& picture : loaded.value()) EXPECT_EQ(picture.size(), c.size) << "never enlarged";
    }
  }
}

// The engine's nine ProRes frames with every sample after the third zeroed in place (the size
// the report gives stays): the first three are shown.
TEST(FrameSamples, AMovieCutAfterItsThirdSampleShowsThree) {
  // Asks ffprobe where each packet lies, blanks the later ones in a copy in memory, and writes
  // that copy back over the movie at the same length.
  test_support::ScratchDir dir;
  const fs::path folder = dir.path() / "artifact";
  const auto why = engineSampleFolder(dir.path() / "work", folder, EngineSampled::proresFrames, 9);
  if (why && why->find("is not installed") != std::string::npos) GTEST_SKIP() << *why;
  ASSERT_FALSE(why) << *why;
  fs::path movie;
  // Picks up the movie without knowing the name the engine gave it.
  for (const auto& entry : fs::directory_iterator(folder / "files")) movie = entry.path();
  const auto probe = test_support::run_program(
      "/usr/bin/ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pos,size", "-of", "csv=p=0",
                           movie.string()});
  ASSERT_EQ(probe.status, 0) << probe.err;
  std::istringstream lines(probe.out);
  std::string line;
  std::string bytes = readAll(movie);
  int packet = 0;
  while (std::getline(lines, line)) {
    const size_t comma = line.find(',');
    ASSERT_NE(comma, std::string::npos) << line;
    // ffprobe prints the fields in its own order, size before position, whatever order the request
    // names them in. A line "6144,48" means 6144 bytes starting at offset 48.
    const uint64_t size = std::stoull(line.substr(0, comma)), pos = std::stoull(line.substr(comma + 1));
    // Compares before it counts: packets 0, 1 and 2 stay, and 3 to 8 are blanked.
    if (packet++ >= 3) {
      // fill_n does no bounds check, so a packet reaching past the end of the file must stop the
      // test here.
      ASSERT_LE(pos + size, bytes.size());
      std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(pos), size, '\0');
    }
  }
  // Shows that all nine packets were listed; with only three, nothing would have been blanked and
  // the result below would prove nothing.
  ASSERT_EQ(packet, 9);
  // Without write permission the stream below could fail quietly, and the load would still see
  // nine pictures.
  fs::permissions(movie, fs::perms::owner_read | fs::perms::owner_write);
  // The unnamed stream is closed at the end of this statement, so the load reads a complete file.
  std::ofstream(movie, std::ios::binary | std::ios::trunc) << bytes;
  EXPECT_EQ(outcome(load(folder)), "3 pictures");
}

// Each built picture has a colour of its own, so the hue in the middle tells which one it is and
// shows a swapped or repeated picture.
TEST(FrameSamples, PicturesComeInTheMoviesOrderScaledToFitAndNeverEnlarged) {
  test_support::ScratchDir dir;
  const fs::path folder = dir.path() / "artifact";
  ASSERT_FALSE(buildSampleFolder(folder, 9).empty());
  const Loaded nine = load(folder);
  ASSERT_EQ(outcome(nine), "9 pictures");
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(nine->at(i).size(), QSize(64, 48));
    // The tolerance of 12 degrees leaves room for small colour shifts between the picture drawn
    // and the one decoded.
    EXPECT_NEAR(hueOf(nine->at(i)), samplePictureColour(i).hsvHue(), 12) << "picture " << i;
  }

  // A large picture fits the box: 1280 x 720 into 480 a side, and into 100 a side.
  fs::create_directories(dir.path() / "wide" / "files");
  // Built by hand in a folder of its own, because the large size needs a movie and a report other
  // than those of buildSampleFolder.
  const fs::path movie = dir.path() / "wide" / "files" / "wide.samples.mov";
  ASSERT_TRUE(writeSampleMovie(movie, 2, 1280, 720));
  writeSampleReport(dir.path() / "wide", sampleReport(movie, fs::file_size(movie), 2));
  const Loaded wide = load(dir.path() / "wide");
  ASSERT_EQ(outcome(wide), "2 pictures");
  // The longer side sets the scale: 480 / 1280 is 0.375, and 720 x 0.375 is 270.
  EXPECT_EQ(wide->at(0).size(), QSize(480, 270));
  // Here the scale is 100 / 1280, which makes the height 56.25 and so 56 pixels. Looking at the
  // second picture shows that scaling is not limited to the first.
  EXPECT_EQ(load(dir.path() / "wide", 100)->at(1).size(), QSize(100, 56));
}

// Each case damages a fresh built folder of three pictures, the report claiming three.
TEST(FrameSamples, DamagedReportsAndMovies) {
  using Edit = std::function<void(const fs::path& folder, const fs::path& movie, json::Value& report)>;
  // Gives a reference into the report, so edits through it change the report itself. The case that
  // adds a second sample copies the first before pushing it.
  const auto sample = [](json::Value& report) -> json::Value& { return report.find("samples")->as_array()->at(0); };
  // Removes the old report first, so the write makes a new file whatever the old one's kind or
  // permissions were.
  const auto writeRaw = [](const fs::path& file, const std::string& bytes) {
    fs::remove_all(file);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  };
  // The valid report padded with spaces to exactly `size` bytes.
  const auto padded = [](const json::Value& report, size_t size) {
    // The spaces go in before the closing brace, where JSON allows them. A text of 400 bytes
    // padded to 1,048,576 gets 1,048,176 spaces at position 399. `size` must not be below the
    // length of the text, or the unsigned subtraction wraps.
    std::string text = json::write_compact(report);
    text.insert(text.size() - 1, size - text.size(), ' ');
    return text;
  };
  // Also corrects the size in the report. Otherwise these cases would end as "invalid asset" on
  // the size, as "another size" does, and the content would not be put to the test.
  const auto replaceMovie = [](const fs::path& movie, json::Value& report, const std::string& bytes) {
    std::ofstream(movie, std::ios::binary | std::ios::trunc) << bytes;
    report.find("samples")->as_array()->at(0).find("output")->set("size_bytes",
                                                                   json::Value(static_cast<unsigned long long>(bytes.size())));
  };
  // Unpacks a movie from the test data of the media code, for content that the builder here does
  // not make.
  const auto media = [](const std::string& name) {
    return gunzipFile(std::string(DOVRIN_APP_SOURCE_DIR) + "/base/media/tests/data/" + name + ".gz");
  };
  // Lives across all cases, outside each case's own folder, and holds the targets that must count
  // as outside. Since it is shared, copies into it overwrite.
  test_support::ScratchDir elsewhere;
  struct Case {
    const char* name;
    Edit edit;
    std::string expected;
    // Needed because the loop writes the report after the edit and would otherwise put a valid one
    // over the damage.
    bool writeReport = true;  // false: the edit wrote (or removed) the report itself
  };
  // The first case is the control: the folder loads when nothing is changed. Limits are tried from
  // both sides: 1,048,576 bytes is read and 1,048,577 is not, and counts of 0 and 10 are refused
  // while 3 and 9 pass.
  const Case cases[] = {
      {"as built", [](auto&, auto&, auto&) {}, "3 pictures"},
      {"a report of 0 bytes", [&](auto& f, auto&, auto&) { writeRaw(f / "extraction.json", ""); }, "invalid asset", false},
      {"a report of 1,048,577 bytes is not read",
       [&](auto& f, auto&, auto& r) { writeRaw(f / "extraction.json", padded(r, 1'048'577)); }, "invalid asset", false},
      {"a report of 1,048,576 bytes is read",
       [&](auto& f, auto&, auto& r) { writeRaw(f / "extraction.json", padded(r, 1'048'576)); }, "3 pictures", false},
      {"schema 2", [](auto&, auto&, auto& r) { r.set("schema_version", json::Value(2)); }, "invalid asset"},
      {"no sample", [](auto&, auto&, auto& r) { r.set("samples", json::Value::array()); }, "nothing to show"},
      {"two samples",
       [&](auto&, auto&, auto& r) { r.find("samples")->push(json::Value(sample(r))); }, "invalid asset"},
      {"writes to the source",
       [&](auto&, auto&, auto& r) { sample(r).set("source_writes_performed", json::Value(true)); }, "invalid asset"},
      {"0 pictures", [&](auto&, auto&, auto& r) { sample(r).find("output")->set("frame_count", json::Value(0)); },
       "invalid asset"},
      {"10 pictures", [&](auto&, auto&, auto& r) { sample(r).find("output")->set("frame_count", json::Value(10)); },
       "invalid asset"},
      {"nine claimed, three held",
       [&](auto&, auto&, auto& r) { sample(r).find("output")->set("frame_count", json::Value(9)); }, "3 pictures"},
      {"a missing key",
       [&](auto&, auto&, auto& r) {
         // The reference reaches into the report, so the member disappears from what is written. A
         // key that is absent fails the decoding, hence "error" and not "invalid asset".
         json::Object& output = *sample(r).find("output")->as_object();
         std::erase_if(output, [](const json::Member& m) { return m.first == "size_bytes"; });
       },
       "error"},
      {"a count that is not a number",
       [&](auto&, auto&, auto& r) { sample(r).find("output")->set("frame_count", json::Value("3")); }, "error"},
      {"not JSON", [&](auto& f, auto&, auto&) { writeRaw(f / "extraction.json", "{\"schema_version\":"); }, "error",
       false},
      {"a report that is a link",
       [&](auto& f, auto&, auto& r) {
         // The target is a complete, valid report, so the link itself is the only thing left to
         // refuse.
         writeSampleReport(elsewhere.path(), r);
         fs::remove(f / "extraction.json");
         fs::create_symlink(elsewhere.path() / "extraction.json", f / "extraction.json");
       },
       "error", false},
      {"a report that is a folder",
       [](auto& f, auto&, auto&) {
         // The name exists but is no regular file, which gives "invalid asset"; a name that does
         // not exist gives "error" in the next case.
         fs::remove(f / "extraction.json");
         fs::create_directory(f / "extraction.json");
       },
       "invalid asset", false},
      {"no report", [](auto& f, auto&, auto&) { fs::remove(f / "extraction.json"); }, "error", false},
      {"the movie is the folder itself", [&](auto& f, auto&, auto& r) { sample(r).set("output_path", json::Value(f.string())); },
       "invalid asset"},
      {"the movie lies outside",
       [&](auto&, auto& m, auto& r) {
         // An exact copy, so size and content still agree with the report and only the place is
         // wrong.
         fs::copy_file(m, elsewhere.path() / "outside.mov", fs::copy_options::overwrite_existing);
         sample(r).set("output_path", json::Value((elsewhere.path() / "outside.mov").string()));
       },
       "invalid asset"},
      {"the movie lies outside after \"..\"",
       [&](auto& f, auto& m, auto& r) {
         // The path begins with the artifact folder, so comparing its start as text would accept
         // it. Resolved, files/../../beside.mov lies next to the folder.
         fs::copy_file(m, f.parent_path() / "beside.mov", fs::copy_options::overwrite_existing);
         sample(r).set("output_path", json::Value((f / "files" / ".." / ".." / "beside.mov").string()));
       },
       "invalid asset"},
      {"\"..\" that stays inside",
       [&](auto& f, auto& m, auto& r) {
         // The counterpart of the case above: the path resolves to the movie itself, so ".." is
         // not refused for its own sake.
         sample(r).set("output_path", json::Value((f / "files" / ".." / "files" / m.filename()).string()));
       },
       "3 pictures"},
      {"the movie reached through a linked folder",
       [&](auto& f, auto& m, auto& r) {
         // The link leads to the real files folder inside the artifact, yet the movie is refused:
         // a link below the handed-over folder counts against it even when its target is inside.
         fs::create_directory_symlink(f / "files", f / "linked");
         sample(r).set("output_path", json::Value((f / "linked" / m.filename()).string()));
       },
       "invalid asset"},
      {"the movie is a link",
       [&](auto& f, auto& m, auto& r) {
         // Points at the valid movie beside it, so place, size and content would all pass and only
         // the link is at fault.
         fs::create_symlink(m, f / "files" / "alias.mov");
         sample(r).set("output_path", json::Value((f / "files" / "alias.mov").string()));
       },
       "invalid asset"},
      {"the movie is a folder",
       [&](auto& f, auto&, auto& r) {
         // The name looks like a movie, but the entry is a directory.
         fs::create_directory(f / "files" / "folder.mov");
         sample(r).set("output_path", json::Value((f / "files" / "folder.mov").string()));
       },
       "invalid asset"},
      {"another size",
       [&](auto&, auto& m, auto& r) {
         // One byte too many is the smallest difference, so the sizes must match exactly and not
         // roughly.
         sample(r).find("output")->set("size_bytes", json::Value(static_cast<unsigned long long>(fs::file_size(m) + 1)));
       },
       "invalid asset"},
      {"no movie", [](auto&, auto& m, auto&) { fs::remove(m); }, "error"},
      {"not a movie", [&](auto&, auto& m, auto& r) { replaceMovie(m, r, std::string(5000, 'x')); }, "nothing to show"},
      {"sound only", [&](auto&, auto& m, auto& r) { replaceMovie(m, r, media("sine.m4a")); }, "nothing to show"},
      {"pictures wider than 16,384", [&](auto&, auto& m, auto& r) { replaceMovie(m, r, media("wide_16400.mov")); },
       "nothing to show"},
      {"pictures above 8,192 x 8,192", [&](auto&, auto& m, auto& r) { replaceMovie(m, r, media("area_8200.mp4")); },
       "nothing to show"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::ScratchDir dir;
    const fs::path folder = dir.path() / "artifact";
    const fs::path movie = buildSampleFolder(folder, 3);
    ASSERT_FALSE(movie.empty());
    // Made before the edit, which receives it by reference; a case can change the report, the
    // files on disk, or both.
    json::Value report = sampleReport(movie, fs::file_size(movie), 3);
    c.edit(folder, movie, report);
    if (c.writeReport) writeSampleReport(folder, report);
    EXPECT_EQ(outcome(load(folder)), c.expected);
  }

  // A damaged movie (its second half zeroed) gives what could be taken, never a failure.
  test_support::ScratchDir dir;
  const fs::path movie = buildSampleFolder(dir.path() / "artifact", 9);
  std::string bytes = readAll(movie);
  // The length stays the same, so the size in the report still matches and the load goes on to the
  // damaged content.
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2), bytes.end(), '\0');
  std::ofstream(movie, std::ios::binary | std::ios::trunc) << bytes;
  const std::string damaged = outcome(load(dir.path() / "artifact"));
  // Both answers are accepted, because how many pictures survive depends on how the movie is laid
  // out in the file.
  EXPECT_TRUE(damaged == "nothing to show" || damaged.ends_with(" pictures")) << damaged;
}

TEST(FrameSamples, TheFolderIsJudgedWithItsLinksResolvedAndACancelledLoadStops) {
  test_support::ScratchDir dir;
  const fs::path folder = dir.path() / "artifact";
  ASSERT_FALSE(buildSampleFolder(folder, 3).empty());
  // Here the link stands for the whole folder and is accepted, unlike a link below the folder in
  // the damage cases.
  fs::create_directory_symlink(folder, dir.path() / "handed");
  EXPECT_EQ(outcome(load(dir.path() / "handed")), "3 pictures");

  app::CancellationToken cancelled;
  // Cancelled before the load begins. The same folder has just given three pictures, so the
  // different outcome comes from the token.
  cancelled.cancel();
  EXPECT_EQ(outcome(app::FrameSamples::load(folder, 480, cancelled)), "cancelled");
}

// Builds a failure from each kind of cause directly, without a folder, and checks the text a user
// would read.
TEST(FrameSamples, TheTextsOfEachFailure) {
  EXPECT_EQ(LoadFailure(app::FrameSamples::NothingToShow{}).description(),
            "Van deze opname kan Reelkeep vooraf geen beelden tonen.");
  // Goes through the same localisation as the error on its own, so the wrapper must add nothing to
  // the text.
  EXPECT_EQ(LoadFailure(app::FragmentError::invalidAsset).description(),
            app::localizedDescription(app::FragmentError::invalidAsset));
  // A general error keeps its own words, here the file operation and the system's reason.
  EXPECT_EQ(LoadFailure(common::Error("opening x: No such file or directory")).description(),
            "opening x: No such file or directory");
}

}  // namespace frame_samples_cases
}  // namespace
}  // namespace app_test
