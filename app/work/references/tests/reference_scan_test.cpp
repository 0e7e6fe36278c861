#include "app/work/references/reference_scan.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/task.h"
#include "app/base/core/task_scheduler.h"
#include "support/scratch_dir.h"

namespace {
namespace reference_scan_cases {

namespace fs = std::filesystem;

// A sparse file of `bytes` at `root`/`relative`, its folders made on the way.
void sparseFile(const fs::path& root, const std::string& relative, uintmax_t bytes) {
  const fs::path file = root / relative;
  fs::create_directories(file.parent_path());
  std::ofstream(file).close();
  fs::resize_file(file, bytes);
}

// The paths relative to `root`, in the order given.
std::vector<std::string> relative(const std::vector<fs::path>& files, const fs::path& root) {
  std::vector<std::string> names;
  for (const auto& file : files) names.push_back(file.lexically_relative(root).string());
  return names;
}

// One tree holding every kind of entry the walks must take or pass over.
struct MixedTree {
  test_support::ScratchDir scratch;
  fs::path root = scratch.path() / "healthy";

  MixedTree() {
    const uintmax_t big = 1'000'001;
    sparseFile(root, "CLIP.BRAW", big);
    sparseFile(root, "exact.braw", 1'000'000);
    sparseFile(root, "short-clip.braw", 450'000);  // a few seconds of a small picture
    sparseFile(root, "empty.braw", 0);
    sparseFile(root, "x.braw/inside.braw", big);  // a folder named like a clip is entered, not taken
    sparseFile(root, ".hidden.braw", big);
    sparseFile(root, ".cache/under-hidden.braw", big);
    sparseFile(root, "a/b/c/deep.braw", big);
    sparseFile(root, "a/b/c/d/deeper.braw", big);
    sparseFile(root, "a/b/c/A001.MOV", big);
    sparseFile(root, "a/b/c/d/B001.mov", big);
    sparseFile(root, "clip.braw.part", big);
    sparseFile(root, "notes.mov", big);
    sparseFile(root, "small.mov", 1'000'000);
    sparseFile(root, "camera/A.MXF", big);
    sparseFile(root, "camera/raw.R3D", big);
    sparseFile(root, "camera/raw.crm", big);
    sparseFile(root, "camera/raw.nev", big);
    sparseFile(root, "camera/still.jpg", big);
    sparseFile(root, std::string("bad\xff") + ".braw", big);
    sparseFile(root, std::string("bad\xfe/") + "inside.braw", big);
    sparseFile(scratch.path() / "elsewhere", "linked.braw", big);
    fs::create_directory_symlink(scratch.path() / "elsewhere", root / "linked-folder");
    fs::create_symlink(root / "CLIP.BRAW", root / "link.braw");
    fs::create_symlink(root / "notes.mov", root / "link.mov");
    fs::create_directory_symlink(root, root / "a/loop");  // a link back up: never walked round
    fs::create_directories(root / "fifo");
    EXPECT_EQ(::mkfifo((root / "fifo/clip.braw").c_str(), 0600), 0);  // never opened, so no hang
  }
};

// BRAW clips of any size but none: a whole clip of a small picture is far below a megabyte,
// and the profile probe tells a whole one from a fragment. Movies and raw files over a megabyte.
TEST(ReferenceScanTest, TakesNonEmptyClipsAndLargeReferenceFilesWithinFourLevels) {
  const MixedTree tree;
  EXPECT_EQ(relative(app::simpleHealthyCandidates({tree.root}), tree.root),
            (std::vector<std::string>{"CLIP.BRAW", "a/b/c/deep.braw", "exact.braw", "short-clip.braw",
                                      "x.braw/inside.braw"}));
  EXPECT_EQ(relative(app::simpleReferenceFiles(tree.root), tree.root),
            (std::vector<std::string>{"a/b/c/A001.MOV", "camera/A.MXF", "camera/raw.R3D", "camera/raw.crm",
                                      "camera/raw.nev", "notes.mov"}));
}

TEST(ReferenceScanTest, RootsAreWalkedAsGiven) {
  const MixedTree tree;
  // A root given as a link is followed (the user chose it); overlapping roots give a file twice;
  // a root that is missing or a file gives nothing.
  const fs::path linkedRoot = tree.scratch.path() / "root-link";
  fs::create_directory_symlink(tree.root, linkedRoot);
  const auto found = app::simpleHealthyCandidates(
      {tree.scratch.path() / "missing", tree.root / "CLIP.BRAW", linkedRoot / "a", tree.root / "a", tree.root / "a/b"});
  std::vector<std::string> names;
  for (const auto& file : found) names.push_back(file.string());
  // Below a the folder d is the third level down, so deeper.braw is in reach from there.
  EXPECT_EQ(names, (std::vector<std::string>{(tree.root / "a/b/c/d/deeper.braw").string(),
                                             (tree.root / "a/b/c/d/deeper.braw").string(),
                                             (tree.root / "a/b/c/deep.braw").string(),
                                             (tree.root / "a/b/c/deep.braw").string(),
                                             (linkedRoot / "a/b/c/d/deeper.braw").string(),
                                             (linkedRoot / "a/b/c/deep.braw").string()}));
  EXPECT_TRUE(app::simpleReferenceFiles(tree.scratch.path() / "missing").empty());
}

TEST(ReferenceScanTest, StopsAtItsCapAndSortsByPathBytes) {
  const test_support::ScratchDir scratch;
  const fs::path root = scratch.path();
  for (int i = 0; i < 450; ++i) sparseFile(root, "card" + std::to_string(i % 3) + "/clip" + std::to_string(i) + ".braw", 1'000'001);
  const auto found = app::simpleHealthyCandidates({root});
  ASSERT_EQ(found.size(), 400u);
  EXPECT_TRUE(std::is_sorted(found.begin(), found.end(),
                             [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); }));
  EXPECT_EQ(std::set<fs::path>(found.begin(), found.end()).size(), 400u) << "a file listed twice";

  for (int i = 0; i < 50; ++i) sparseFile(root, "movies/take" + std::to_string(i) + ".MOV", 1'000'001);
  EXPECT_EQ(app::simpleReferenceFiles(root).size(), 40u);
}

app::Task<void> into(app::Task<std::vector<fs::path>> task, std::optional<std::vector<fs::path>>& out) {
  out = co_await std::move(task);
}

// The task's answer, run to its end on this thread's event loop.
std::vector<fs::path> awaited(app::Task<std::vector<fs::path>> task) {
  QObject receiver;
  std::optional<std::vector<fs::path>> out;
  const app::TaskHandle handle = app::start(&receiver, app::systemScheduler(), into(std::move(task), out));
  QElapsedTimer clock;
  clock.start();
  while (!handle.finished() && clock.elapsed() < 20'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_TRUE(handle.finished() && out.has_value()) << "the walk did not end within 20 s";
  return out.value_or(std::vector<fs::path>{});
}

TEST(ReferenceScanTest, TheWorkerFormsGiveThePlainWalksAnswer) {
  const MixedTree tree;
  EXPECT_EQ(awaited(app::simpleHealthyCandidatesOnWorker({tree.root})), app::simpleHealthyCandidates({tree.root}));
  EXPECT_EQ(awaited(app::simpleReferenceFilesOnWorker(tree.root)), app::simpleReferenceFiles(tree.root));
}

}  // namespace reference_scan_cases
}  // namespace
