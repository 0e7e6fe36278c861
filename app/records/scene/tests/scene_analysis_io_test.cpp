/*
 * Puts scene analysis files and folders through their life on disk: writing a document whole,
 * choosing the folder for a group, and finding saved checkpoints again. A folder name joins the
 * group, twelve characters of the profile hash and the decode contract, and the tests set that
 * name against the frames.json inside. Preparing a group clears sibling folders of the same group
 * and hash that hold no pictures, while the search across a root picks one checkpoint per group.
 * TestFileSystem supplies flush errors that a real disk would not give on demand.
 */
#include "app/records/scene/scene_analysis_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace app {
namespace {
namespace scene_analysis_io_cases {

namespace fs = std::filesystem;

const std::string kScan = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
const std::string kA(64, 'a');
const std::string kB(64, 'b');
// Stands both in the folder name and in the checkpoint's decoderHash; a saved checkpoint counts
// only when both agree with the contract asked for.
const std::string kContract = "decode-v3-sdk-5.1";

// A checkpoint of `frames` frames, each with a picture or each failed.
SceneGroupCheckpoint checkpoint(int64_t group, const std::string& contract, int frames, bool pictures,
                                const std::string& profile = kA) {
  SceneGroupCheckpoint c;
  c.scanID = kScan;
  c.sourceHash = kB;
  c.groupID = group;
  c.profileHash = profile;
  c.expectedFrames = frames;
  c.decoderHash = contract;
  c.engineHash = "pipeline-v3";
  c.damageSchema = 4;
  for (int i = 0; i < frames; ++i) {
    SceneFrame f;
    f.index = i;
    if (pictures) {
      f.image = sceneFrameImageName(i);
      f.sha256 = kA;
      f.sourceSha256 = kB;
    } else {
      f.failure = "decode_failed";
    }
    EXPECT_TRUE(c.append(f).ok());
  }
  return c;
}

// A folder `name` in `root` holding `c` as frames.json.
void folderWith(const fs::path& root, const std::string& name, const SceneGroupCheckpoint& c) {
  // The folder name and the checkpoint are independent, which lets a test make them disagree. A
  // failed ASSERT leaves only this helper; the calling test goes on.
  fs::create_directories(root / name);
  ASSERT_TRUE(SceneAnalysisIO::save(c, root / name / "frames.json").ok());
}

std::vector<std::string> names(const fs::path& folder) { return test_support::list_dir(folder); }

TEST(SceneAnalysisSave, WritesTheDocumentFormAndReplacesTheFileWhole) {
  test_support::ScratchDir dir;
  const fs::path file = dir.path() / "analysis.json";
  SceneAnalysisReceipt receipt;
  receipt.scanID = kScan;
  receipt.issues = {"Opname 3: a/b"};
  receipt.totalGroups = 4;
  ASSERT_TRUE(SceneAnalysisIO::save(receipt, file).ok());
  // The whole text is compared: keys in alphabetical order, a slash written as \/ and an empty
  // message kept as an empty string.
  EXPECT_EQ(test_support::read_file(file.string()),
            R"({"attemptedFrames":0,"completedGroups":0,"issues":["Opname 3: a\/b"],"message":"","scanID":")" + kScan +
                R"(","totalFrames":0,"totalGroups":4})");

  receipt.issues.clear();
  ASSERT_TRUE(SceneAnalysisIO::save(receipt, file).ok());
  // A cleared list must still be written as [], not left out.
  EXPECT_NE(test_support::read_file(file.string()).find(R"("issues":[])"), std::string::npos);
  EXPECT_EQ(names(dir.path()), std::vector<std::string>{"analysis.json"});  // no temporary left

  // umask() reports the old mask only by setting a new one, so it is set to 0 and put back at
  // once. With a mask of 022 the file should come out as 0666 & ~022 = 0644, the mode of an
  // ordinarily created file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

TEST(SceneAnalysisSave, AFailureLeavesTheEarlierFileAndNoTemporary) {
  struct Case {
    const char* name;
    int flushErrno;
    bool produceFails;
  };
  for (const Case& c : {Case{"flush", EIO, false}, Case{"encoding", 0, true}}) {
    SCOPED_TRACE(c.name);
    test_support::ScratchDir dir;
    const fs::path file = dir.path() / "issues.json";
    ASSERT_TRUE(SceneAnalysisIO::save(std::vector<std::string>{"earlier"}, file).ok());
    platform::TestFileSystem system;
    // In the flush case the document is complete and the error comes at the flush; in the encoding
    // case this stays 0 and the producer itself fails.
    system.full_flush_errno = c.flushErrno;
    const auto saved = SceneAnalysisIO::saveProduced(
        file,
        [&](const json::DocumentWriter::Sink& sink) -> common::Status {
          (void)sink(R"(["later")");
          // The first piece, an array without its closing bracket, has gone to the sink by now, so
          // the half-written text must be dropped rather than replace the earlier file.
          if (c.produceFails) return common::Error("cannot encode");
          return sink("]");
        },
        system);
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(test_support::read_file(file.string()), R"(["earlier"])");
    EXPECT_EQ(names(dir.path()), std::vector<std::string>{"issues.json"});
  }

  // A folder that does not exist is not made; a folder that cannot be flushed is reported.
  test_support::ScratchDir dir;
  EXPECT_FALSE(SceneAnalysisIO::save(std::vector<std::string>{}, dir.path() / "missing" / "issues.json").ok());
  EXPECT_FALSE(fs::exists(dir.path() / "missing"));
  platform::TestFileSystem system;
  // An error in flushing the folder makes save fail too; the test does not fix what the file then
  // holds.
  system.sync_directory_errno = EIO;
  EXPECT_FALSE(SceneAnalysisIO::save(std::vector<std::string>{"x"}, dir.path() / "issues.json", system).ok());
}

TEST(PreparedGroupDirectory, RemovesOnlySiblingsWithoutPicturesAndNeverFollowsALink) {
  test_support::ScratchDir dir;
  const fs::path root = dir.path() / "root";
  const std::string prefix = "group-4-aaaaaaaaaaaa-";
  // Each frame here failed, so the folder holds no picture and goes. The next one stays because
  // its checkpoint lists pictures, though no picture file is on disk.
  folderWith(root, prefix + "decode-v3-sdk-unknown", checkpoint(4, "decode-v3-sdk-unknown", 3, false));
  folderWith(root, prefix + "decode-v3-sdk-5.0", checkpoint(4, "decode-v3-sdk-5.0", 2, true));
  fs::create_directories(root / (prefix + "decode-v3-sdk-4.9"));
  // Without a frames.json, one frame picture on disk is enough to keep the folder.
  test_support::ScratchDir::write_at((root / (prefix + "decode-v3-sdk-4.9") / "frame-7.jpg").string(), "jpg");
  fs::create_directories(root / (prefix + "broken"));
  // An unreadable checkpoint and an unrelated file do not count as pictures, so this folder goes
  // with its content.
  test_support::ScratchDir::write_at((root / (prefix + "broken") / "frames.json").string(), "{not json");
  test_support::ScratchDir::write_at((root / (prefix + "broken") / "notes.txt").string(), "x");
  // A FIFO where frames.json would be is refused, never waited on.
  fs::create_directories(root / (prefix + "fifo"));
  // Opening a FIFO for reading normally blocks until a writer appears, so a plain open would hang
  // the test here.
  ASSERT_EQ(::mkfifo((root / (prefix + "fifo") / "frames.json").c_str(), 0600), 0);
  // A link standing where a sibling would be goes as a link; what it points to stays.
  fs::create_directories(dir.path() / "elsewhere");
  test_support::ScratchDir::write_at((dir.path() / "elsewhere" / "keep.txt").string(), "mine");
  fs::create_directory_symlink(dir.path() / "elsewhere", root / (prefix + "link"));
  // Another group (the prefix holds the "-" after the id) and another template are never touched.
  fs::create_directories(root / "group-40-aaaaaaaaaaaa-old");
  fs::create_directories(root / "group-4-bbbbbbbbbbbb-old");

  const auto made = SceneAnalysisIO::preparedGroupDirectory(root, 4, kA, kContract, false, {});
  ASSERT_TRUE(made.ok()) << made.error().text();
  EXPECT_EQ(*made, root / (prefix + kContract));
  EXPECT_TRUE(fs::is_directory(*made));
  // Four siblings are gone: sdk-unknown, broken, fifo and link. The 5.1 folder is the one just
  // made.
  EXPECT_EQ(names(root), (std::vector<std::string>{"group-4-aaaaaaaaaaaa-decode-v3-sdk-4.9",
                                                   "group-4-aaaaaaaaaaaa-decode-v3-sdk-5.0",
                                                   "group-4-aaaaaaaaaaaa-decode-v3-sdk-5.1", "group-4-bbbbbbbbbbbb-old",
                                                   "group-40-aaaaaaaaaaaa-old"}));
  EXPECT_EQ(test_support::read_file((dir.path() / "elsewhere" / "keep.txt").string()), "mine");
}

TEST(PreparedGroupDirectory, MakesTheRootAndKeepsAnExistingTarget) {
  test_support::ScratchDir dir;
  const fs::path root = dir.path() / "Fragments" / "scan";
  // A root that does not exist yet gives an empty result, not a failure.
  EXPECT_TRUE(SceneAnalysisIO::savedCheckpoints(root, kContract).empty());
  const auto made = SceneAnalysisIO::preparedGroupDirectory(root, 12, "3fa91c07d2e4", kContract);
  ASSERT_TRUE(made.ok()) << made.error().text();
  EXPECT_EQ(*made, root / "group-12-3fa91c07d2e4-decode-v3-sdk-5.1");
  EXPECT_TRUE(fs::is_directory(*made));

  // Again, with and without a checkpoint in it: the same folder, its content untouched.
  EXPECT_EQ(SceneAnalysisIO::preparedGroupDirectory(root, 12, "3fa91c07d2e4", kContract).value(), *made);
  folderWith(root, made->filename().string(), checkpoint(12, kContract, 2, true));
  const std::string saved = test_support::read_file((*made / "frames.json").string());
  EXPECT_EQ(SceneAnalysisIO::preparedGroupDirectory(root, 12, "3fa91c07d2e4", kContract).value(), *made);
  EXPECT_EQ(test_support::read_file((*made / "frames.json").string()), saved);

  // A link at the target's name is replaced by a folder of our own; what it pointed to stays.
  fs::create_directories(dir.path() / "elsewhere");
  fs::create_directory_symlink(dir.path() / "elsewhere", root / "group-13-3fa91c07d2e4-decode-v3-sdk-5.1");
  const auto replaced = SceneAnalysisIO::preparedGroupDirectory(root, 13, "3fa91c07d2e4", kContract);
  ASSERT_TRUE(replaced.ok());
  EXPECT_FALSE(fs::is_symlink(*replaced));
  EXPECT_TRUE(fs::is_directory(*replaced));
  EXPECT_TRUE(fs::is_directory(dir.path() / "elsewhere"));

  // A file at the target's name fails the call and stays.
  test_support::ScratchDir::write_at((root / "group-14-3fa91c07d2e4-decode-v3-sdk-5.1").string(), "mine");
  EXPECT_FALSE(SceneAnalysisIO::preparedGroupDirectory(root, 14, "3fa91c07d2e4", kContract).ok());
  EXPECT_EQ(test_support::read_file((root / "group-14-3fa91c07d2e4-decode-v3-sdk-5.1").string()), "mine");
}

TEST(SavedCheckpoints, OnePerGroupUnderTheContractTheOneWithMostFramesWinning) {
  test_support::ScratchDir dir;
  const fs::path root = dir.path();
  // Group 7 is decided by the number of frames, not of pictures: five failed frames beat three
  // with pictures.
  folderWith(root, "group-7-aaaaaaaaaaaa-" + kContract, checkpoint(7, kContract, 3, true));
  folderWith(root, "group-7-bbbbbbbbbbbb-" + kContract, checkpoint(7, kContract, 5, false, kB));
  folderWith(root, "group-8-aaaaaaaaaaaa-" + kContract, checkpoint(8, kContract, 2, true, kA));
  folderWith(root, "group-8-bbbbbbbbbbbb-" + kContract, checkpoint(8, kContract, 2, true, kB));
  folderWith(root, "group-9-aaaaaaaaaaaa-" + kContract, checkpoint(10, kContract, 2, true));  // says 10
  // The name promises kContract but the checkpoint inside says 6.0, so it is passed over. The
  // folder above holds group 10 under the name of group 9, so group 10 gets no entry at all.
  folderWith(root, "group-10-aaaaaaaaaaaa-" + kContract, checkpoint(10, "decode-v3-sdk-6.0", 2, true));
  // Upper-case letters in the hash part rule the folder out.
  folderWith(root, "group-11-ABCDEF012345-" + kContract, checkpoint(11, kContract, 2, true));
  folderWith(root, "group-12-aaaaaaaaaaaa-decode-v3-sdk-6.0", checkpoint(12, "decode-v3-sdk-6.0", 2, true));
  fs::create_directories(root / ("group-13-aaaaaaaaaaaa-" + kContract));
  test_support::ScratchDir::write_at((root / ("group-13-aaaaaaaaaaaa-" + kContract) / "frames.json").string(), "[]");
  // The [] in the other folder is valid JSON but no checkpoint, and it must not keep this one from
  // being found.
  folderWith(root, "group-13-bbbbbbbbbbbb-" + kContract, checkpoint(13, kContract, 1, true));
  // The number is beyond int64_t, whose largest value is 9223372036854775807. The checkpoint
  // inside names group 7 with nine frames, so it would win over the five if the folder name were
  // not checked.
  folderWith(root, "group-99999999999999999999-aaaaaaaaaaaa-" + kContract, checkpoint(7, kContract, 9, true));
  fs::create_directory_symlink(root / ("group-7-bbbbbbbbbbbb-" + kContract),
                               root / ("group-7-cccccccccccc-" + kContract));  // a link is not read

  const auto found = SceneAnalysisIO::savedCheckpoints(root, kContract);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found.at(7), checkpoint(7, kContract, 5, false, kB));
  EXPECT_EQ(found.at(8).profileHash, kA);  // equal counts: the first by name
  EXPECT_EQ(found.at(13).frameCount(), 1u);
}

TEST(SceneCheckpointSummary, CountsWhatTheFullReaderReadsAndRefusesTheSame) {
  const SceneGroupCheckpoint c = checkpoint(3, kContract, 4, true);
  std::string text;
  // writeCheckpoint hands its text over in pieces; gathering them gives the document that is read
  // back below.
  ASSERT_TRUE(writeCheckpoint(c, [&text](std::string_view piece) {
                text.append(piece);
                return common::ok();
              }).ok());
  json::TextByteSource source(text, 7);
  const auto summary = readCheckpointSummary(source);
  ASSERT_TRUE(summary.ok());
  EXPECT_EQ(summary->frames, 4u);
  EXPECT_EQ(summary->framesWithImage, 4u);
  EXPECT_EQ(summary->header.groupID, 3);
  EXPECT_EQ(summary->header.decoderHash, kContract);

  // A failure text beyond the limit fails both readers alike.
  const std::string longFailure = text.substr(0, text.find("\"frames\":[") + 10) + R"({"failure":")" +
                                  std::string(300, 'x') + R"(","index":0}],)" + text.substr(text.find("\"groupID\""));
  // longFailure keeps the text through the 10 characters of "frames":[, puts in one frame with a
  // 300-character failure, and resumes at groupID. Each reader gets its own source, so both begin
  // at the first byte.
  json::TextByteSource forFull(longFailure);
  json::TextByteSource forSummary(longFailure);
  EXPECT_FALSE(readCheckpoint(forFull).ok());
  EXPECT_FALSE(readCheckpointSummary(forSummary).ok());
}

}  // namespace scene_analysis_io_cases
}  // namespace
}  // namespace app
