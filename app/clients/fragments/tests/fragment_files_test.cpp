/*
 * Runs the catalog reader and the freezing and saving of selections against real files in scratch
 * folders. A test adds fragments to a folder, publishes it as catalog.json and often changes a
 * file afterwards, so that the published digests still describe the earlier bytes. From there a
 * read returns the checked catalog, while freezing copies a fragment's files into "selection" and
 * returns the fragment under its new file names. Those returned fragments, not the published ones,
 * go into the FrozenSelection that is saved, loaded and asked whether it is ready. Refusals are
 * told apart by the failure's kind, and inode numbers show whether a copy was made anew.
 */
#include "app/clients/fragments/fragment_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/base/core/documents.h"
#include "common/sha256.h"
#include "platform/digest_cache.h"
#include "support/fragment_builders.h"
#include "support/scoped_environment.h"
#include "support/scratch_dir.h"

namespace app {
namespace {
namespace fragment_files_cases {

namespace fs = std::filesystem;
using app_test::FragmentFolder;

// In upper case, which the refusal table needs: it derives the lower-case form from this one and
// expects the catalog to be refused for it.
std::string scanID() { return FragmentFolder::scanID; }
std::string source() { return FragmentFolder::sourceIdentity(); }

// Empty when the failure carries the file's or the decoder's own error, so one comparison covers
// both sorts of refusal.
std::optional<FragmentError> kindOf(const FragmentFailure& failure) { return failure.kind; }

TEST(FragmentFiles, CatalogRootIsTheLowerCaseScanBelowTheDataFolder) {
  const app_test::ScopedEnvironment data("XDG_DATA_HOME", "/data/home");
  // Only the scan's part of the path is put in lower case; "Dovrin" and "Fragments" keep their
  // capitals.
  EXPECT_EQ(FragmentFiles::catalogRoot("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"),
            fs::path("/data/home/Dovrin/Fragments/0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"));
  // The XDG rules have a relative data folder ignored, so the root falls back to .local/share
  // under HOME, which is set as well to make the outcome independent of the account running the
  // test.
  const app_test::ScopedEnvironment relative("XDG_DATA_HOME", "relative");
  const app_test::ScopedEnvironment home("HOME", "/home/someone");
  // "ABC" is no UUID: the root is derived without checking the form of the id.
  EXPECT_EQ(FragmentFiles::catalogRoot("ABC"), fs::path("/home/someone/.local/share/Dovrin/Fragments/abc"));
}

// Fragments shorter than one second never reach the catalog; the rest keep their order.
TEST(FragmentFiles, ReadsTheCatalogWithoutFragmentsShorterThanASecond) {
  test_support::ScratchDir scratch;
  FragmentFolder folder(scratch.path());
  // The arguments are group, frames and the rate as a fraction. 24 frames at 25/1 last 0.96 s and
  // 25 last exactly 1 s, which is enough. At 24000/1001, 23 frames last 23 x 1001 / 24000 = 0.959
  // s and 24 last 1.001 s, so g2 and g4 remain.
  folder.add(1, 24, 25, 1);
  folder.add(2, 25, 25, 1);
  folder.add(3, 23, 24000, 1001);
  folder.add(4, 24, 24000, 1001);
  folder.publish();
  auto read = FragmentFiles::readCatalog(folder.root(), scanID(), source());
  ASSERT_TRUE(read.ok()) << read.error().description().toStdString();
  std::vector<std::string> ids;
  for (const auto& f : read->fragments) ids.push_back(f.id);
  // The last frame in an id is inclusive and counted from 0: 25 frames give f0-24.
  EXPECT_EQ(ids, (std::vector<std::string>{"g2-f0-24", "g4-f0-23"}));
  EXPECT_EQ(read->coverageDescription, "Alle opnames");

  // Every fragment short: an empty list, no error.
  test_support::ScratchDir other;
  FragmentFolder shortOnly(other.path());
  shortOnly.add(1, 24, 25, 1);
  shortOnly.publish();
  auto empty = FragmentFiles::readCatalog(shortOnly.root(), scanID(), source());
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->fragments.empty());
}

// Each case starts from a fresh folder that would be accepted and changes one thing, so a refusal
// can only come from that change.
TEST(FragmentFiles, RefusesCatalogsAndAssetsThatAreNotWhatTheyMustBe) {
  struct Case {
    const char* name;
    std::function<void(FragmentFolder&)> change;
    // The id handed to the read; the published catalog itself is the same in every case.
    std::string scan;
    std::optional<FragmentError> expected;  // nothing: the file's or the decoder's own error
  };
  const std::string upper = scanID();
  std::string lower = upper;
  for (char& c : lower) c = static_cast<char>(tolower(c));
  const Case cases[] = {
      {"as published", [](FragmentFolder&) {}, upper, std::nullopt},
      {"the catalog's scan id in lower case", [](FragmentFolder&) {}, lower, FragmentError::invalidCatalog},
      {"a catalog that is a link",
       [](FragmentFolder& f) {
         // The link leads to the very catalog that was published, so its contents cannot be the
         // reason for the refusal. The target is relative and resolves in the folder of the link.
         fs::rename(f.root() / "catalog.json", f.root() / "real.json");
         fs::create_symlink("real.json", f.root() / "catalog.json");
       },
       upper, FragmentError::invalidCatalog},
      {"a catalog that is a folder",
       [](FragmentFolder& f) {
         fs::remove(f.root() / "catalog.json");
         fs::create_directory(f.root() / "catalog.json");
       },
       upper, FragmentError::invalidCatalog},
      {"a catalog that is not JSON", [](FragmentFolder& f) { f.write("catalog.json", "{"); }, upper, std::nullopt},
      {"a thumbnail of 0 bytes", [](FragmentFolder& f) { f.write(f.fragments()[1].thumbnailFile, ""); }, upper,
       FragmentError::invalidAsset},
      {"a preview changed by one byte",
       [](FragmentFolder& f) { f.write(f.fragments()[0].previewFile, "preview of g1-f0-48!"); }, upper,
       FragmentError::invalidAsset},
      {"a preview missing", [](FragmentFolder& f) { fs::remove(f.root() / f.fragments()[1].previewFile); }, upper,
       FragmentError::invalidAsset},
      {"a preview that is a link to the right bytes",
       [](FragmentFolder& f) {
         const fs::path preview = f.root() / f.fragments()[0].previewFile;
         // The bytes behind the link still match the published digest; a check of the digest alone
         // would let this pass.
         fs::rename(preview, f.root() / "elsewhere.mp4");
         fs::create_symlink("elsewhere.mp4", preview);
       },
       upper, FragmentError::invalidAsset},
  };
  for (const Case& c : cases) {
    test_support::ScratchDir scratch;
    FragmentFolder folder(scratch.path());
    folder.add(1);
    folder.add(2);
    folder.publish();
    // Must come after publish: a change made earlier could be overwritten or become part of what
    // the catalog describes.
    c.change(folder);
    auto read = FragmentFiles::readCatalog(folder.root(), c.scan, source());
    // The control case: it proves that the untouched folder is accepted. Its empty `expected` is
    // not looked at, since elsewhere in the table an empty kind stands for a refusal without a
    // FragmentError.
    if (std::string(c.name) == "as published") {
      EXPECT_TRUE(read.ok()) << c.name;
      continue;
    }
    ASSERT_FALSE(read.ok()) << c.name;
    EXPECT_EQ(kindOf(read.error()), c.expected) << c.name;
  }
}

TEST(FragmentFiles, CapsTheCatalogAtEightMebibytes) {
  test_support::ScratchDir scratch;
  FragmentFolder folder(scratch.path());
  folder.add(1);
  // The folder is not published here; the loop writes catalog.json itself from this text.
  const std::string text = documentText(folder.catalog());
  // The cap is inclusive: a file of exactly maxDocumentBytes is read and one byte more is refused.
  // The text of one fragment is much shorter than either size, so the unsigned count of blanks
  // below cannot wrap.
  for (const uint64_t size : {FragmentFiles::maxDocumentBytes, FragmentFiles::maxDocumentBytes + 1}) {
    // Blanks after the object: the same catalog, at the size under test.
    folder.write("catalog.json", text + std::string(size - text.size(), ' '));
    auto read = FragmentFiles::readCatalog(folder.root(), scanID(), source());
    if (size == FragmentFiles::maxDocumentBytes) {
      EXPECT_TRUE(read.ok()) << size;
    } else {
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(kindOf(read.error()), FragmentError::invalidCatalog);
    }
  }
}

// Kept digests belong to the file as it was: a preview rewritten with bytes of the same length
// after a first read is caught on the next.
TEST(FragmentFiles, KeptDigestsNeverHideAChangedPreview) {
  test_support::ScratchDir scratch;
  FragmentFolder folder(scratch.path());
  const RecoveryFragment fragment = folder.add(1, 50, 25, 1, "preview A");
  folder.publish();
  platform::DigestCache digests(16);
  ASSERT_TRUE(FragmentFiles::readCatalog(folder.root(), scanID(), source(), &digests).ok());
  // The second read can already draw on the digests kept by the first, and must still accept the
  // unchanged files.
  ASSERT_TRUE(FragmentFiles::readCatalog(folder.root(), scanID(), source(), &digests).ok());
  // Opening for both reading and writing does not truncate, so the 9 bytes are replaced in place:
  // same inode, same length. Neither can give the change away. The temporary stream closes at the
  // end of the statement, before the next read.
  std::fstream(folder.root() / fragment.previewFile, std::ios::in | std::ios::out | std::ios::binary)
      << "preview B";
  auto again = FragmentFiles::readCatalog(folder.root(), scanID(), source(), &digests);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(kindOf(again.error()), FragmentError::invalidAsset);
}

// A kept catalog stands in for catalog.json only while the file is the one it was read from,
// and only for the scan and disk it was checked for; its previews and thumbnails are checked on
// every read all the same, and a kept digest never lets a link pass for a preview.
TEST(FragmentFiles, AKeptCatalogServesOnlyTheUnchangedFileAndItsFilesAreCheckedAgain) {
  test_support::ScratchDir scratch;
  FragmentFolder folder(scratch.path());
  folder.add(1);
  const RecoveryFragment second = folder.add(2, 50, 25, 1, "preview A");
  folder.publish();
  platform::DigestCache digests(16, std::chrono::seconds(0));
  // With an age of zero a catalog written a moment ago is kept at once; the default, tried at the
  // end of this test, would not keep it.
  KeptCatalog kept(std::chrono::seconds(0));
  // Folds any refusal into one marker that cannot be a fragment's id, so each step below is a
  // single comparison.
  const auto ids = [&]() -> std::vector<std::string> {
    auto read = FragmentFiles::readCatalog(folder.root(), scanID(), source(), &digests, &kept);
    if (!read.ok()) return {"refused"};
    std::vector<std::string> out;
    for (const auto& f : read->fragments) out.push_back(f.id);
    return out;
  };
  // lstat describes the directory entry itself, not what a link leads to. The expectation does not
  // abort, because gtest's ASSERT macros need a function that returns void.
  const auto catalogStatus = [&] {
    struct stat status {};
    EXPECT_EQ(::lstat((folder.root() / "catalog.json").c_str(), &status), 0);
    return status;
  };
  EXPECT_EQ(ids(), (std::vector<std::string>{"g1-f0-49", "g2-f0-49"}));
  // Asking the store directly proves that the first read left the catalog there, so that the next
  // read has a kept one to use.
  const std::optional<FragmentCatalog> known = kept.find(catalogStatus(), scanID(), source());
  ASSERT_TRUE(known);
  EXPECT_EQ(known->fragments.size(), 2u);
  // The same file status with another scan id finds nothing: the status alone is not the key.
  EXPECT_FALSE(kept.find(catalogStatus(), "00000000-0000-4000-8000-000000000000", source()));
  EXPECT_EQ(ids(), (std::vector<std::string>{"g1-f0-49", "g2-f0-49"}));

  // A catalog published again is read again.
  folder.add(3);
  folder.publish();
  // Asked before the read, while the store still holds the earlier catalog: the new status must
  // not match it. After the read the new catalog has taken its place.
  EXPECT_FALSE(kept.find(catalogStatus(), scanID(), source()));
  EXPECT_EQ(ids(), (std::vector<std::string>{"g1-f0-49", "g2-f0-49", "g3-f0-49"}));
  ASSERT_TRUE(kept.find(catalogStatus(), scanID(), source()));

  // The catalog kept, its files changed: a preview rewritten in place, then one made a link to
  // a file of the right bytes.
  std::fstream(folder.root() / second.previewFile, std::ios::in | std::ios::out | std::ios::binary) << "preview B";
  EXPECT_EQ(ids(), std::vector<std::string>{"refused"});
  // With the right bytes back the read succeeds again, so a refusal is not remembered against the
  // file.
  std::fstream(folder.root() / second.previewFile, std::ios::in | std::ios::out | std::ios::binary) << "preview A";
  EXPECT_EQ(ids(), (std::vector<std::string>{"g1-f0-49", "g2-f0-49", "g3-f0-49"}));
  // A rename keeps the file and its bytes, so what the link leads to is the preview that was just
  // accepted; only its being a link is left to refuse.
  fs::rename(folder.root() / second.previewFile, scratch.path() / "elsewhere");
  fs::create_symlink(scratch.path() / "elsewhere", folder.root() / second.previewFile);
  EXPECT_EQ(ids(), std::vector<std::string>{"refused"});

  // A catalog that changed within the last two seconds is not kept.
  KeptCatalog recent;
  fs::remove(folder.root() / second.previewFile);
  fs::rename(scratch.path() / "elsewhere", folder.root() / second.previewFile);
  // The read itself succeeds: a catalog too young to be kept is still returned, it is just not
  // stored.
  ASSERT_TRUE(FragmentFiles::readCatalog(folder.root(), scanID(), source(), &digests, &recent).ok());
  EXPECT_FALSE(recent.find(catalogStatus(), scanID(), source()));
}

// The names come sorted; the comparison with a sorted list in the freezing test relies on it.
std::vector<std::string> selectionNames(const fs::path& root) {
  return test_support::list_dir(root / "selection");
}

// Freezing copies the three files under their digests; a save keeps what the selection names
// and what is not a frozen copy, and removes every other copy.
TEST(FragmentFiles, FreezesCopiesAndSavesKeepOnlyWhatIsNamed) {
  test_support::ScratchDir scratch;
  FragmentFolder folder(scratch.path());
  // Two fragments sharing one thumbnail.
  const RecoveryFragment a = folder.add(1, 50, 25, 1, "preview 1", "same picture");
  const RecoveryFragment b = folder.add(2, 50, 25, 1, "preview 2", "same picture");
  folder.publish();
  const FragmentCatalog catalog = folder.catalog();
  auto frozenA = FragmentFiles::freeze(a, catalog, folder.root());
  auto frozenB = FragmentFiles::freeze(b, catalog, folder.root());
  ASSERT_TRUE(frozenA.ok() && frozenB.ok());
  // The returned fragment names the frozen copies, while `a` still names the prepared files; only
  // the former can go into a selection.
  EXPECT_EQ(frozenA->previewFile, a.previewSHA256 + ".mp4");
  EXPECT_EQ(frozenA->thumbnailFile, a.thumbnailSHA256 + ".jpg");
  EXPECT_EQ(test_support::read_file((folder.root() / "selection" / frozenA->previewFile).string()), "preview 1");
  struct stat status {};
  ASSERT_EQ(::stat((folder.root() / "selection").c_str(), &status), 0);
  // The mask leaves out the file type bits. The folder that freezing makes is open to its owner
  // alone.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  // Its name is not of a frozen copy's form, so a save must leave it alone.
  std::ofstream(folder.root() / "selection" / "notes.txt") << "mine";

  FrozenSelection selection{{}, scanID(), 1, source()};
  selection.insert(*frozenA);
  selection.insert(*frozenB);
  ASSERT_TRUE(FragmentFiles::save(selection, folder.root()).ok());
  EXPECT_EQ(selectionNames(folder.root()).size(), 7u);  // 5 copies, notes.txt, selection.json
  auto loaded = FragmentFiles::loadSelection(folder.root(), scanID(), source());
  ASSERT_TRUE(loaded.ok() && loaded->has_value());
  // The first star opens the result, the second the optional inside it.
  EXPECT_EQ(**loaded, selection);

  // Dropping b keeps the shared thumbnail, a's files and notes.txt.
  selection.fragments.pop_back();
  ASSERT_TRUE(FragmentFiles::save(selection, folder.root()).ok());
  const std::vector<std::string> expected = [&] {
    std::vector<std::string> names{a.planSHA256 + ".plan.json", frozenA->previewFile, frozenA->thumbnailFile,
                                   "notes.txt", "selection.json"};
    std::sort(names.begin(), names.end());
    return names;
  }();
  EXPECT_EQ(selectionNames(folder.root()), expected);
  EXPECT_TRUE(FragmentFiles::ready(selection, folder.root()));
  // All copies of a are in place, yet a selection without fragments is not ready.
  EXPECT_FALSE(FragmentFiles::ready(FrozenSelection{{}, scanID(), 1, source()}, folder.root()));
}

TEST(FragmentFiles, KeepsRightCopiesAndReplacesWrongOnes) {
  test_support::ScratchDir scratch;
  FragmentFolder folder(scratch.path());
  const RecoveryFragment a = folder.add(1);
  folder.publish();
  ASSERT_TRUE(FragmentFiles::freeze(a, folder.catalog(), folder.root()).ok());
  const fs::path preview = folder.root() / "selection" / (a.previewSHA256 + ".mp4");
  const fs::path thumbnail = folder.root() / "selection" / (a.thumbnailSHA256 + ".jpg");
  struct stat before {};
  ASSERT_EQ(::stat(preview.c_str(), &before), 0);
  // The name still promises the right digest, so only reading the bytes can show that this copy
  // must be replaced.
  test_support::ScratchDir::write_at(thumbnail.string(), "wrong bytes");
  ASSERT_TRUE(FragmentFiles::freeze(a, folder.catalog(), folder.root()).ok());
  struct stat after {};
  ASSERT_EQ(::stat(preview.c_str(), &after), 0);
  // The old file still exists while a new copy is written beside it, so a copy put in its place
  // would have another inode.
  EXPECT_EQ(after.st_ino, before.st_ino) << "a copy with the right digest is not copied again";
  EXPECT_EQ(test_support::read_file(thumbnail.string()), "thumbnail of g1-f0-49");
}

TEST(FragmentFiles, RefusesToFreezeWhatChangedOrDoesNotFit) {
  test_support::ScratchDir scratch;
  FragmentFolder folder(scratch.path());
  RecoveryFragment changedPreview = folder.add(1);
  RecoveryFragment changedPlan = folder.add(2);
  // A rate its plan cannot hold: prepared by an older version.
  const RecoveryFragment older = folder.add(3, 50, 24000, 1001);
  folder.publish();
  // `changedPreview` still holds the digest of the earlier bytes, as does the published catalog,
  // so the file no longer fits either.
  folder.write(changedPreview.previewFile, "preview of g1-f0-49 prepared again");
  auto preview = FragmentFiles::freeze(changedPreview, folder.catalog(), folder.root());
  ASSERT_FALSE(preview.ok());
  EXPECT_EQ(kindOf(preview.error()), FragmentError::invalidAsset);
  // A refusal must leave neither a copy under the promised name nor a half-made one under a
  // ".partial" name.
  EXPECT_FALSE(fs::exists(folder.root() / "selection" / (changedPreview.previewSHA256 + ".mp4")));
  for (const auto& name : selectionNames(folder.root())) EXPECT_EQ(name.find(".partial"), std::string::npos) << name;

  // Valid JSON, but not the bytes behind planSHA256: the refusal is of the file, not a decoder's
  // error.
  folder.write(changedPlan.id + ".plan.json", "{}");
  auto plan = FragmentFiles::freeze(changedPlan, folder.catalog(), folder.root());
  ASSERT_FALSE(plan.ok());
  EXPECT_EQ(kindOf(plan.error()), FragmentError::invalidAsset);

  auto refused = FragmentFiles::freeze(older, folder.catalog(), folder.root());
  ASSERT_FALSE(refused.ok());
  // No file was touched here, so the kind is invalidCatalog: the fragment and its plan do not hold
  // together.
  EXPECT_EQ(kindOf(refused.error()), FragmentError::invalidCatalog);
}

// Freezing many fragments at once gives each the outcome freezing it alone gives, across more
// copies than are flushed together in one step: copies shared by two fragments, a fragment whose
// preview changed and one prepared by an older version among them; every frozen copy ends
// under its name with the right bytes and no hidden copy is left behind.
TEST(FragmentFiles, FreezingManyAtOnceGivesEachItsOwnOutcome) {
  test_support::ScratchDir scratch;
  FragmentFolder folder(scratch.path());
  std::vector<RecoveryFragment> fragments;
  // Groups count from 1 and the vector from 0, so the two refused fragments, g40 and g41, are
  // found below at k = 39 and k = 40.
  for (int g = 1; g <= 120; ++g) {
    if (g == 41) {
      fragments.push_back(folder.add(g, 50, 24000, 1001));
      continue;
    }
    // Thumbnails shared by pairs of fragments, one pair split by the step at which copies are
    // flushed together.
    fragments.push_back(folder.add(g, 50, 25, 1, "preview " + std::to_string(g), "picture " + std::to_string(g / 2)));
  }
  folder.publish();
  folder.write(fragments[39].previewFile, "prepared again");
  const std::vector<FragmentResult<RecoveryFragment>> results =
      FragmentFiles::freezeAll(fragments, folder.catalog(), folder.root());
  // Results stand in the order of the fragments passed in, one for each, refused or not; the loop
  // indexes both by k and needs equal sizes.
  ASSERT_EQ(results.size(), fragments.size());
  FrozenSelection selection{{}, scanID(), 1, source()};
  const fs::path frozenFolder = folder.root() / "selection";
  for (size_t k = 0; k < fragments.size(); ++k) {
    const RecoveryFragment& fragment = fragments[k];
    if (k == 39 || k == 40) {
      ASSERT_FALSE(results[k].ok()) << fragment.id;
      EXPECT_EQ(kindOf(results[k].error()), k == 39 ? FragmentError::invalidAsset : FragmentError::invalidCatalog);
      continue;
    }
    ASSERT_TRUE(results[k].ok()) << fragment.id << ": " << results[k].error().description().toStdString();
    EXPECT_EQ(results[k]->previewFile, fragment.previewSHA256 + ".mp4");
    EXPECT_EQ(results[k]->thumbnailFile, fragment.thumbnailSHA256 + ".jpg");
    // Checks the bytes of the copy itself against the digest, since a right name alone says
    // nothing about the contents.
    EXPECT_TRUE(FragmentFiles::verifyAsset(results[k]->previewFile, fragment.previewSHA256, frozenFolder).ok());
    EXPECT_TRUE(FragmentFiles::verifyAsset(results[k]->thumbnailFile, fragment.thumbnailSHA256, frozenFolder).ok());
    selection.insert(*results[k]);
  }
  EXPECT_TRUE(FragmentFiles::ready(selection, folder.root())) << "every frozen plan is in place";
  {
    // One frozen plan among them changed: the selection is not ready, whichever plan it is.
    for (const size_t damaged : {size_t(0), size_t(77), fragments.size() - 1}) {
      // The first, one in the middle and the last are damaged in turn; none of them is a refused
      // fragment, which has no place in the selection.
      const fs::path plan = frozenFolder / (fragments[damaged].planSHA256 + ".plan.json");
      const std::string kept = test_support::read_file(plan.string());
      fs::remove(plan);
      test_support::ScratchDir::write_at(plan.string(), "{}");
      EXPECT_FALSE(FragmentFiles::ready(selection, folder.root())) << "the plan of " << fragments[damaged].id;
      // The right bytes go back before the next round, so exactly one plan is wrong each time.
      fs::remove(plan);
      test_support::ScratchDir::write_at(plan.string(), kept);
    }
    // Ready again once all are restored, so the refusals above came from the damage and from
    // nothing left behind by it.
    EXPECT_TRUE(FragmentFiles::ready(selection, folder.root()));
  }
  EXPECT_FALSE(fs::exists(frozenFolder / (fragments[39].previewSHA256 + ".mp4")));
  for (const auto& name : selectionNames(folder.root())) EXPECT_EQ(name.find(".partial"), std::string::npos) << name;

  // Freezing them again copies nothing: each copy is found in place.
  struct stat before {};
  ASSERT_EQ(::stat((frozenFolder / results[0]->thumbnailFile).c_str(), &before), 0);
  // Stops before index 39, the first refused fragment, so every result must succeed.
  std::vector<RecoveryFragment> again(fragments.begin(), fragments.begin() + 39);
  for (const auto& result : FragmentFiles::freezeAll(again, folder.catalog(), folder.root())) EXPECT_TRUE(result.ok());
  struct stat after {};
  ASSERT_EQ(::stat((frozenFolder / results[0]->thumbnailFile).c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST(FragmentFiles, LoadsASavedSelectionOrSaysWhyNot) {
  test_support::ScratchDir scratch;
  FragmentFolder folder(scratch.path());
  // No selection folder yet is not an error: the result is ok and holds nothing, unlike a saved
  // selection that is empty.
  auto none = FragmentFiles::loadSelection(folder.root(), scanID(), source());
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
  fs::create_directory(folder.root() / "selection");
  // Written directly, not through save, so loading is tested on its own; the folder has to be made
  // first because no freeze has run.
  folder.write("selection/selection.json", documentText(FrozenSelection{{}, scanID(), 1, source()}));
  auto empty = FragmentFiles::loadSelection(folder.root(), scanID(), source());
  ASSERT_TRUE(empty.ok() && empty->has_value());
  EXPECT_TRUE((*empty)->fragments.empty());
  // A well-formed digest of something else: the selection is refused because it belongs to another
  // source, not because the argument is malformed.
  auto otherDisk = FragmentFiles::loadSelection(folder.root(), scanID(), common::sha256_hex("other"));
  ASSERT_FALSE(otherDisk.ok());
  EXPECT_EQ(kindOf(otherDisk.error()), FragmentError::invalidCatalog);
  // Valid JSON of the wrong shape, a list where an object is needed. Only the refusal is checked,
  // not its kind.
  folder.write("selection/selection.json", "[]");
  EXPECT_FALSE(FragmentFiles::loadSelection(folder.root(), scanID(), source()).ok());
}

// Saving removes files whose names have this form and which the selection does not name, so a
// looser match would delete files that are not copies, such as notes.txt.
TEST(FragmentFiles, NamesOfFrozenCopies) {
  const std::string hex(64, 'a');
  EXPECT_TRUE(FragmentFiles::isFrozenCopyName(hex + ".plan.json"));
  EXPECT_TRUE(FragmentFiles::isFrozenCopyName(hex + ".mp4"));
  EXPECT_TRUE(FragmentFiles::isFrozenCopyName(hex + ".jpg"));
  // Each name misses by one point: ".json" without ".plan", something after the extension,
  // capitals, 63 digits instead of 64, and two names without a digest.
  for (const std::string& name : std::vector<std::string>{hex + ".json", hex + ".mp4.tmp", std::string(64, 'A') + ".mp4",
                                                         std::string(63, 'a') + ".mp4", "selection.json", "notes.txt"})
    EXPECT_FALSE(FragmentFiles::isFrozenCopyName(name)) << name;
}

}  // namespace fragment_files_cases
}  // namespace
}  // namespace app
