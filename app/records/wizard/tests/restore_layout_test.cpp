/*
 * Checks the names a simple restore gives its folders and rebuilt recordings, and how the
 * summaries of its parts are merged. The names come from outside, from a device or a translation,
 * so the tests hold them to what one folder name can be: no separator, not a dot name, at most 255
 * bytes of UTF-8. Names for recordings are chosen against what is already on disk, so that test
 * leaves files behind between its calls.
 */
#include "app/records/wizard/restore_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/records/sessions/carve_report_model.h"
#include "build_paths.h"
#include "support/scratch_dir.h"
#include "support/translation_check.h"

namespace app_test {
namespace {
namespace restore_layout_cases {

namespace fs = std::filesystem;

TEST(SimpleRestoreLayout, TheDiskFolderTakesTheSafeNameCutToOneFolderName) {
  // The slash and the colon each become an underscore. A name with nothing visible in it falls
  // back to disk, and the dots of a parent reference are replaced so that the path stays below the
  // destination.
  EXPECT_EQ(app::simpleDiskFolderName(QStringLiteral("Card/01: A")), QStringLiteral("Reelkeep - Card_01_ A"));
  EXPECT_EQ(app::simpleDiskFolderName(QString()), QStringLiteral("Reelkeep - disk"));
  EXPECT_EQ(app::simpleDiskFolderName(QStringLiteral("   ")), QStringLiteral("Reelkeep - disk"));
  EXPECT_EQ(app::simpleDiskFolder("/dest", QStringLiteral("..")), fs::path("/dest/Reelkeep - __"));

  // A device may call itself anything, of any length: the name is cut at a whole character
  // (here four-byte ones) so that the folder can be made.
  const QString wide = QString(300, QChar(u'a')) + QString::fromUtf8("\xF0\x9F\x8E\xA5");
  const QString cut = app::simpleDiskFolderName(QString::fromUtf8("é").repeated(200) + wide);
  // The prefix takes 11 of the 255 bytes, which leaves 244 for the name: 122 two-byte letters, or
  // 61 four-byte characters in the emoji case below.
  EXPECT_LE(cut.toUtf8().size(), 255);
  EXPECT_GE(cut.toUtf8().size(), 254);
  EXPECT_TRUE(cut.startsWith(QStringLiteral("Reelkeep - éé")));
  // Half a surrogate pair has no UTF-8 form and would come back as a replacement character, so the
  // round trip would differ.
  EXPECT_EQ(QString::fromUtf8(cut.toUtf8()), cut) << "cut inside a character";
  const QString emoji = app::simpleDiskFolderName(QString::fromUcs4(U"\U0001F3A5").repeated(100));
  EXPECT_LE(emoji.toUtf8().size(), 255);
  EXPECT_FALSE(emoji.back().isHighSurrogate());
}

TEST(SimpleRestoreLayout, EveryTranslationOfBothSubfoldersIsOneFolderName) {
  // The Dutch text is also the key in the translation files. Pinning it here ties the names in the
  // code to the keys searched for below.
  ASSERT_EQ(app::simpleFilesFolderName(), QStringLiteral("Bestanden"));
  ASSERT_EQ(app::simpleCarvedFolderName(), QStringLiteral("Zonder mapvermelding"));
  int seen = 0;
  for (const auto& entry : fs::directory_iterator(DOVRIN_APP_TRANSLATIONS)) {
    if (entry.path().extension() != ".ts") continue;
    const TranslationFile file = readTranslationFile(entry.path());
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    for (const TranslationMessage& message : file.messages) {
      if (message.key != QStringLiteral("Bestanden") && message.key != QStringLiteral("Zonder mapvermelding")) continue;
      ++seen;
      const QString& name = message.translation;
      const std::string where = entry.path().filename().string() + ": " + name.toStdString();
      EXPECT_FALSE(name.isEmpty()) << where;
      EXPECT_FALSE(name.contains(u'/') || name.contains(QChar(u'\0'))) << where;
      EXPECT_NE(name, QStringLiteral(".")) << where;
      EXPECT_NE(name, QStringLiteral("..")) << where;
      // Counted in bytes, since a translation in a non-Latin script takes several for each letter.
      EXPECT_LE(name.toUtf8().size(), 255) << where;
    }
  }
  // Two keys times eleven languages; a translation file that lacks a key would otherwise go
  // unnoticed.
  EXPECT_EQ(seen, 22) << "both keys in all eleven languages";
}

TEST(SimpleRestoreLayout, ARebuiltRecordingTakesTheFirstNameFreeForItAndItsDocument) {
  test_support::ScratchDir scratch;
  const fs::path disk = scratch.path();
  const auto first = app::simpleRebuiltRecordingName(disk, 3, 6144, 3456);
  EXPECT_EQ(first.recording, disk / "Video 3 - 6144x3456.braw");
  EXPECT_EQ(first.verification, disk / "Video 3 - 6144x3456.braw.verification.json");

  // The temporary stream closes at the end of the statement, so the file exists before the next
  // name is asked for.
  std::ofstream(first.verification) << "{}";  // only the document of the first name was left
  const auto second = app::simpleRebuiltRecordingName(disk, 3, 6144, 3456);
  EXPECT_EQ(second.recording, disk / "Video 3 - 6144x3456 (2).braw");
  EXPECT_EQ(second.verification, disk / "Video 3 - 6144x3456 (2).braw.verification.json");

  fs::create_symlink("/nonexistent", second.recording);  // a dangling link takes the name too
  // A check that follows links would report the dangling one as absent and offer the second name
  // again.
  EXPECT_EQ(app::simpleRebuiltRecordingName(disk, 3, 6144, 3456).recording, disk / "Video 3 - 6144x3456 (3).braw");
}

TEST(SimpleFileRestoreSummary, MergingAddsCountersAppendsTextsAndKeepsTheFirstDestination) {
  // The counters add up field by field, 3 + 2 = 5 for the first, and the texts of the merged
  // summary go behind those already there. With no destination of its own, this summary takes the
  // other's.
  app::SimpleFileRestoreSummary files{3, 3, 2, 3, 1, {"n1"}, {"c1"}, {"f1"}, std::nullopt};
  const app::SimpleFileRestoreSummary carves{2, 1, 1, 1, 0, {"n2"}, {}, {"f2", "f3"}, QStringLiteral("/d/Zonder")};
  files.merge(carves);
  EXPECT_EQ(files, (app::SimpleFileRestoreSummary{5, 4, 3, 4, 1, {"n1", "n2"}, {"c1"}, {"f1", "f2", "f3"},
                                                  QStringLiteral("/d/Zonder")}));
  app::SimpleFileRestoreSummary first{.destination = QStringLiteral("/d/Bestanden")};
  first.merge(carves);
  EXPECT_EQ(first.destination, QStringLiteral("/d/Bestanden"));
  app::SimpleFileRestoreSummary huge{.requested = std::numeric_limits<int64_t>::max()};
  huge.merge(carves);
  // The sum stops at the largest value, because overflow of a signed integer is undefined.
  EXPECT_EQ(huge.requested, std::numeric_limits<int64_t>::max());
}

}  // namespace restore_layout_cases
}  // namespace
}  // namespace app_test
