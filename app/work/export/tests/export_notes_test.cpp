// The export notes: which notes a result gives, in which form, and in which order; the Dutch
// translation speaks of this computer, not of the Mac its keys name.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/work/export/original_file_export.h"
#include "build_paths.h"

namespace app::OriginalFileExport {
namespace {
namespace export_notes_cases {

// Read by the translation test at the end alone; the other tests take their wording from keys()
// and so do not depend on the bundle's translations.
const std::filesystem::path kResourceBundle =
    std::filesystem::path(DOVRIN_APP_CONTENTS) / "Resources" / "DovrinApp_DovrinApp.bundle";

// The notes are checked in the untranslated keys (a bundle without translations).
const Localization& keys() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid. With no bundle to look in, a text comes back as its own key, which is why the sentences
  // expected below are the keys' wording.
  static const Localization texts(std::nullopt, {"nl"});
  return texts;
}

TEST(ExportNotes, AnEmptyResultGivesNoNotes) {
  const Result empty;
  EXPECT_TRUE(indexWarnings(empty, keys()).empty());
  // True asks for the notes of the playback check as well; with all counts at zero these stay away
  // too.
  EXPECT_TRUE(rebuildNotes(empty, true, keys()).empty());
}

TEST(ExportNotes, FrameNotesPickTheirFormsByCount) {
  Result one{.rebuilt = 1, .rebuiltFrames = 1};
  const auto single = frameNotes(one, keys());
  ASSERT_EQ(single.size(), 2u);
  // A count of 1 picks the singular wording for both the recording and the picture, while the two
  // zero counts are still spelled out.
  EXPECT_EQ(single[0],
            "1 beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als "
            "\"(rebuilt).mov\": 1 "
            "herbouwd beeld, waarvan 0 hersteld met delen van de beelden ernaast en 0 ontbrekend en getoond als het "
            "beeld ervoor.");
  // One recording rebuilt and none with sound leaves 1 - 0 = 1 that holds pictures only, hence a
  // second note.
  EXPECT_TRUE(single[1].startsWith("1 herbouwde opname bevat alleen beeld."));

  // All three have sound, so 3 - 3 = 0 are left for the picture-only note and the sound note takes
  // its place. Counts are written without a thousands separator.
  const Result withSound{.rebuilt = 3, .rebuiltFrames = 12345, .rebuiltWithSound = 3, .rebuiltWithSilence = 2};
  const auto notes = frameNotes(withSound, keys());
  ASSERT_EQ(notes.size(), 2u);  // no picture-only note
  EXPECT_TRUE(notes[0].contains(": 12345 herbouwde beelden,"));
  EXPECT_EQ(notes[1],
            "3 herbouwde opnamen hebben het geluid behouden zoals het is opgenomen. In 2 ervan is het geluid stil waar "
            "het in het verloren deel lag.");
}

TEST(ExportNotes, PictureAndRawNotesAlwaysTellTheLostCount) {
  const auto pictures =
      pictureNotes(Result{.pictureRebuilt = 2, .keptPictures = 10, .pictureRebuiltWithSound = 2}, keys());
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_TRUE(pictures[0].endsWith("0 beelden konden niet worden bewaard (beschadigd, ontbrekend of gebouwd op een "
                                   "beeld "
                                   "dat dat is): het beeld ervoor blijft zo lang staan."));
  EXPECT_EQ(pictures[1], "2 ervan hebben het geluid behouden zoals het is opgenomen.");
  // With one recording the sentence opens with a pronoun instead of a count.
  EXPECT_EQ(pictureNotes(Result{.pictureRebuilt = 1, .keptPictures = 1, .pictureRebuiltWithSound = 1}, keys())[1],
            "Ze heeft het geluid behouden zoals het is opgenomen.");
  // Nothing was rebuilt here, so the missing-reference note has to stand alone.
  const auto reference = pictureNotes(Result{.needingReference = 2}, keys());
  ASSERT_EQ(reference.size(), 1u);
  EXPECT_TRUE(reference[0].startsWith("2 opnamen zijn niet herbouwd"));

  // The two camera-RAW counts give a note each, Canon's second, and each kind brings its own
  // number of kept pictures: 5 for the first, 1 for Canon.
  const auto raw =
      rawNotes(Result{.rawRebuilt = 1, .rawKeptFrames = 5, .canonRebuilt = 1, .canonKeptFrames = 1}, keys());
  ASSERT_EQ(raw.size(), 2u);
  EXPECT_TRUE(raw[0].endsWith("0 beelden konden niet worden bewaard (beschadigd of ontbrekend) en zijn weggelaten: de "
                              "opname is daar zoveel korter. Open een herbouwd bestand los in je montagesoftware."));
  EXPECT_TRUE(raw[1].startsWith("1 beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als "
                                "\"(rebuilt).CRM\": 1 beeld precies zoals opgenomen bewaard, met zijn geluid"));
}

TEST(ExportNotes, ToCheckNotesListFiveStoppingFilesAndCountTheRest) {
  Result result{.rawRebuilt = 1, .canonRebuilt = 1};
  // Seven names against a limit of five: s1 to s5 are listed and 7 - 5 = 2 become the closing
  // count.
  for (int i = 1; i <= 7; ++i) result.rebuiltStopping.push_back(QStringLiteral("s%1").arg(i));
  const auto notes = toCheckNotes(result, keys());
  ASSERT_EQ(notes.size(), 2u);
  // Both camera-RAW counts share one note here: 1 + 1 = 2.
  EXPECT_TRUE(notes[0].startsWith("2 herbouwde camera-RAW-opnamen zijn niet ter controle afgespeeld"));
  EXPECT_EQ(notes[1],
            "7 herbouwde opnamen spelen op deze computer niet tot het eind: s1; s2; s3; s4; s5; en nog 2 andere. Wat "
            "ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.");
  // Exactly five names fit, so the count of the rest has to disappear instead of reading as zero.
  result.rebuiltStopping.resize(5);
  EXPECT_TRUE(toCheckNotes(result, keys())[1].contains(": s1; s2; s3; s4; s5. Wat ervoor komt"));

  // Without the check: no camera-RAW, unchecked or stopping note, but the promised note last.
  result.rebuiltUnchecked = 1;
  result.rebuiltPlaying = 1;
  result.promisedNotRebuilt = 1;
  // The result still holds the camera-RAW rebuilds, five stopping names and one unchecked file, so
  // it is the false argument that silences their notes. The playing note does not depend on it.
  const auto all = rebuildNotes(result, false, keys());
  ASSERT_EQ(all.size(), 4u);  // RED, Canon, playing, promised
  EXPECT_TRUE(all[2].startsWith("1 herbouwde opname is op deze computer afgespeeld"));
  EXPECT_TRUE(all[3].startsWith("1 opname stond bij het exporteren als herbouwd in de lijst"));
}

TEST(ExportNotes, TheDutchTranslationSpeaksOfThisComputer) {
  const Localization dutch(kResourceBundle, {"nl"});
  const auto playing = playbackNotes(Result{.rebuiltPlaying = 1}, dutch);
  ASSERT_EQ(playing.size(), 1u);
  EXPECT_TRUE(playing[0].contains("op deze computer")) << playing[0].toStdString();
  const auto unchecked = toCheckNotes(Result{.rebuiltUnchecked = 2}, dutch);
  ASSERT_EQ(unchecked.size(), 1u);
  EXPECT_FALSE(unchecked[0].contains("Mac")) << unchecked[0].toStdString();
  // A separate check because contains() is case-sensitive: the search for Mac does not find macOS,
  // which starts with a small letter.
  EXPECT_FALSE(unchecked[0].contains("macOS")) << unchecked[0].toStdString();
}

}  // namespace export_notes_cases
}  // namespace
}  // namespace app::OriginalFileExport
