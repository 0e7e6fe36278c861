// The findings model and its shared texts: which catalogued and carved files are listed, where
// (copied per category or rebuilt) and in what order, their ids, titles and details, the counted
// texts and clock labels, the one "can be restored" test behind the ticks, and the selection
// summary with its saturating sums.
#include <gtest/gtest.h>

#include <filesystem>

#include "build_paths.h"

#include <QTimeZone>

#include <limits>

#include "app/base/core/byte_count.h"
#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/app_model.h"
#include "app/views/lists/finding_views.h"
#include "app/views/lists/recovery_findings.h"
#include "app/views/lists/selection_summary.h"
#include "support/finding_records.h"

namespace app_test {
namespace {
namespace recovery_findings_cases {

using app::CatalogCategory;
using app::CatalogFileEntry;
using app::CarvedFileEntry;
using app::FindingEntry;
using app::RecoveryFindings;

constexpr uint64_t kMaxU64 = std::numeric_limits<uint64_t>::max();
constexpr int64_t kMaxI64 = std::numeric_limits<int64_t>::max();

// The table is built on the first call and shared by the tests after that. It gets no resource
// folder, unlike arabic(), so the expected texts are the Dutch wording that the code itself passes
// as keys.
const app::Localization& dutch() {
  static const app::Localization texts(std::nullopt, {"nl"});
  return texts;
}

// The translations are read from the resource bundle under the app's contents folder, so that
// bundle must exist at the path the build passes in. The right-to-left test asserts the language
// first for this reason.
const app::Localization& arabic() {
  static const app::Localization texts(std::filesystem::path(DOVRIN_APP_CONTENTS) / "Resources" /
                                           "DovrinApp_DovrinApp.bundle",
                                       {"ar"});
  return texts;
}

// An entry holds no name, so each title is looked up through the records. These must point at the
// same lists the findings were built from, or the titles come back empty.
std::vector<QString> titles(const std::vector<FindingEntry>& entries, const app::FindingRecords& records) {
  std::vector<QString> out;
  for (const FindingEntry& e : entries) out.push_back(app::findingTitle(e, records, dutch()));
  return out;
}

// A key joins the kind and the id, as in "file-6" or "carve-21". Comparing keys therefore checks
// identity and order together, without needing any records.
std::vector<QString> keys(const std::vector<FindingEntry>& entries) {
  std::vector<QString> out;
  for (const FindingEntry& e : entries) out.push_back(e.key());
  return out;
}

// Of the twelve files and eight carves made here, eleven entries end up copied and two rebuilt,
// and the other seven are listed nowhere. The ids are mixed on purpose, so the expected order
// cannot come from insertion order alone.
TEST(RecoveryFindings, KeepsOfferedFilesAndNamelessCarvesAndSplitsCopiedFromRebuilt) {
  std::vector<CatalogFileEntry> files;
  files.push_back(offeredFile(1, "clip.mov"));
  // An entry that cannot be extracted is dropped before any category is chosen: file-2 appears in
  // no expected list.
  CatalogFileEntry unreadable = offeredFile(2, "gone.mov");
  unreadable.extractable = false;
  files.push_back(unreadable);
  CatalogFileEntry present = offeredFile(3, "whole.mov");
  present.recordingCheck = rebuildCheck(std::nullopt, std::nullopt, "complete");  // still fine on the disk
  files.push_back(present);
  // This sits exactly on the limit: a playable length of 1000 ms is enough for the rebuilt list.
  // The next file has 999 ms and stays among the copied ones.
  CatalogFileEntry broken = offeredFile(4, "broken.mov");
  broken.recordingCheck = rebuildCheck(240, 1000);
  files.push_back(broken);
  CatalogFileEntry shortOne = offeredFile(5, "short.mov");
  shortOne.recordingCheck = rebuildCheck(24, 999, "index_partial");
  files.push_back(shortOne);
  CatalogFileEntry damagedMovie = offeredFile(12, "damaged.mov");  // a damaged movie with nothing to rebuild
  damagedMovie.recordingCheck = rebuildCheck(0, std::nullopt);
  files.push_back(damagedMovie);
  CatalogFileEntry appleDouble = offeredFile(6, "._clip.mov");  // matching: its own category
  files.push_back(appleDouble);
  // A "._" name alone does not exclude a file, as file-6 above is listed. The same kind of name
  // with a mismatching signature is dropped, so file-7 is expected nowhere.
  CatalogFileEntry appleDoubleMismatch = offeredFile(7, "._other.mov");
  appleDoubleMismatch.signatureStatus = app::SignatureStatusText("mismatch");
  files.push_back(appleDoubleMismatch);
  // A mismatching signature does not drop this one. It is recorded as video but expected among the
  // documents, and the capitals in its name must not prevent that.
  CatalogFileEntry typings = deletedFile(8, "Index.D.TS", "video");
  typings.signatureStatus = app::SignatureStatusText("mismatch");
  files.push_back(typings);
  files.push_back(deletedFile(9, "photo.jpg", "image"));
  // The space of this deleted file is marked as allocated again and it has no complete check, so
  // file-10 is left out of the lists.
  CatalogFileEntry taken = deletedFile(10, "taken.mov");
  taken.allocationClassification = std::string("allocated");
  files.push_back(taken);
  // A category text outside the known set is not an error: the file falls back to "other", as
  // file-11 shows.
  CatalogFileEntry strangeCategory = deletedFile(11, "x.bin", "spreadsheet");
  files.push_back(strangeCategory);

  std::vector<CarvedFileEntry> carves;
  // This carve is added first but expected last among the videos. Carves follow the named files
  // and are ordered by id, here 21, 22, 23, 30.
  carves.push_back(carvedFile(30, "video", "mov", 10, /*complete=*/true));
  // An unknown duration is treated differently from a short one. Five frames without a duration go
  // to the rebuilt list, while five frames with a known 999 ms are copied.
  CarvedFileEntry incomplete = carvedFile(20, "video", "mov", 10, false);
  incomplete.rebuildableFrames = 5;
  carves.push_back(incomplete);  // rebuilt: no duration
  CarvedFileEntry shortCarve = carvedFile(21, "video", "mov", 10, false);
  shortCarve.rebuildableFrames = 5;
  shortCarve.rebuildableDurationMs = 999;
  carves.push_back(shortCarve);  // copied
  CarvedFileEntry completeWithFrames = carvedFile(22, "video", "mov", 10, true);
  completeWithFrames.rebuildableFrames = 500;
  carves.push_back(completeWithFrames);  // complete: always copied
  // With zero frames there is nothing to rebuild, so the incomplete carve is still offered as a
  // plain copy.
  CarvedFileEntry noFrames = carvedFile(23, "video", "mov", 10, false);
  noFrames.rebuildableFrames = 0;
  carves.push_back(noFrames);
  carves.push_back(carvedFile(24, "Video", "mov"));  // not a category: other
  // A carve whose directory entry is known is left out: carve-25 is expected in no list, and the
  // image list holds file-9 alone.
  CarvedFileEntry named = carvedFile(25, "image");
  named.directoryEntryKnown = true;
  carves.push_back(named);
  CarvedFileEntry unextractable = carvedFile(26, "image");
  unextractable.extractable = false;
  carves.push_back(unextractable);

  const RecoveryFindings found = RecoveryFindings::build(files, carves, QLocale(QStringLiteral("nl_NL")));
  EXPECT_EQ(keys(found.copied(CatalogCategory::video)),
            (std::vector<QString>{"file-6", "file-1", "file-5", "carve-21", "carve-22", "carve-23", "carve-30"}));
  EXPECT_EQ(keys(found.copied(CatalogCategory::image)), (std::vector<QString>{"file-9"}));
  EXPECT_TRUE(found.copied(CatalogCategory::audio).empty());
  EXPECT_EQ(keys(found.copied(CatalogCategory::document)), (std::vector<QString>{"file-8"}));
  EXPECT_EQ(keys(found.copied(CatalogCategory::other)), (std::vector<QString>{"file-11", "carve-24"}));
  EXPECT_EQ(keys(found.rebuilt()), (std::vector<QString>{"file-4", "carve-20"}));
  // The count is 7 videos, 1 image, 0 audio, 1 document and 2 others. The two rebuilt entries are
  // not part of it.
  EXPECT_EQ(found.copiedCount(), 11u);
  // The joined list keeps the category order, with video first and other last. Its ends are
  // therefore the first video and the last entry of "other".
  EXPECT_EQ(keys(found.allCopied()).front(), "file-6");
  EXPECT_EQ(keys(found.allCopied()).back(), "carve-24");

  // Empty input is valid and gives empty lists, not a failure.
  const RecoveryFindings none = RecoveryFindings::build({}, {}, QLocale(QStringLiteral("nl_NL")));
  EXPECT_EQ(none.copiedCount(), 0u);
  EXPECT_TRUE(none.rebuilt().empty());
}

// The same ten names are sorted under two locales. Ids follow the position in the list, which
// makes it possible to tell the two identical "apfel" names apart and so to check that the sort is
// stable.
TEST(RecoveryFindings, SortsNamesByCollationWithDigitRunsByValueStably) {
  std::vector<CatalogFileEntry> files;
  int64_t id = 1;
  for (const char* name : {"Zebra", "clip10.mov", "apfel", "Äpfel", "clip2.mov", "Apfel", "视频", "照片", "apfel", ""})
    files.push_back(offeredFile(id++, name));
  // The carve list may be null when no carve entries are looked up.
  const app::FindingRecords records{&files, nullptr};

  const RecoveryFindings nl = RecoveryFindings::build(files, {}, QLocale(QStringLiteral("nl_NL")));
  const auto dutchOrder = titles(nl.copied(CatalogCategory::video), records);
  // Case is ignored: "apfel" (3), "Apfel" (6) and "apfel" (9) keep their catalog order; the
  // accent sorts after the plain letters; digits compare by value; the empty name comes first.
  EXPECT_EQ(dutchOrder, (std::vector<QString>{"", "apfel", "Apfel", "apfel", "Äpfel", "clip2.mov", "clip10.mov",
                                              "Zebra", "照片", "视频"}))
      << "Chinese after Latin in a Dutch interface, in code point order (照 U+7167 before 视 U+89C6)";
  // The titles alone cannot show stability, because two of them are equal. The keys prove that
  // file-3 stays ahead of file-9, with "Apfel" (file-6) between them.
  EXPECT_EQ(keys(nl.copied(CatalogCategory::video))[1], "file-3");
  EXPECT_EQ(keys(nl.copied(CatalogCategory::video))[3], "file-9");

  // Nothing changes but the locale given to build, so a different order of the Chinese names can
  // come from the collation alone.
  const RecoveryFindings zh = RecoveryFindings::build(files, {}, QLocale(QStringLiteral("zh_CN")));
  const auto chineseOrder = titles(zh.copied(CatalogCategory::video), records);
  // In a Chinese interface by pinyin: 视 (shì) before 照 (zhào).
  const auto shi = std::find(chineseOrder.begin(), chineseOrder.end(), QStringLiteral("视频"));
  const auto zhao = std::find(chineseOrder.begin(), chineseOrder.end(), QStringLiteral("照片"));
  EXPECT_LT(shi, zhao);
  const auto clip2 = std::find(chineseOrder.begin(), chineseOrder.end(), QStringLiteral("clip2.mov"));
  const auto clip10 = std::find(chineseOrder.begin(), chineseOrder.end(), QStringLiteral("clip10.mov"));
  EXPECT_LT(clip2, clip10);
}

// Files come before carves within a category. This decides the positions used below: with file-17
// at place 0 of the videos, carve-1 is at place 1.
TEST(RecoveryFindings, IdsTitlesAndDetails) {
  std::vector<CatalogFileEntry> files{offeredFile(17, "A001.braw", "video", kMaxU64), deletedFile(18, "a.jpg", "image", 1500)};
  files[1].modified = std::string("2024-03-01T12:30:00Z");
  // The newline and the escape character are each replaced by one U+FFFD, while the printable
  // "[31m" after them stays. The details therefore remain on one line.
  files[1].directoryPath = app::SharedText(std::string("DCIM\n\x1b[31m"));  // a control character from the media
  std::vector<CarvedFileEntry> carves;
  // Each id is the list size before adding, plus one, so the six carves get ids 1 to 6 in the
  // order of these categories. The capitalised "Video" is not a known category and must land in
  // "other".
  for (const char* category : {"video", "image", "audio", "document", "other", "Video"})
    carves.push_back(carvedFile(static_cast<int64_t>(carves.size() + 1), category, "mov", 2048));
  const RecoveryFindings found = RecoveryFindings::build(files, carves, QLocale(QStringLiteral("nl_NL")));
  const app::FindingRecords records{&files, &carves};
  const QTimeZone utc = QTimeZone::utc();
  const QLocale& locale = dutch().locale();

  const FindingEntry film = found.copied(CatalogCategory::video)[0];
  EXPECT_EQ(film.key(), "file-17");
  EXPECT_EQ(app::findingTitle(film, records, dutch()), "A001.braw");
  // The parts are format label, folder and size, joined by " · ". No date was set on this file,
  // and no empty part is left in its place.
  EXPECT_EQ(app::findingDetails(film, records, utc, dutch()),
            "Blackmagic RAW · DCIM/100CANON · " + app::byteCountText(uint64_t(kMaxI64), locale))
      << "a size of 2^64 − 1 is written as 2^63 − 1";

  const FindingEntry photo = found.copied(CatalogCategory::image)[0];
  // An image gets no format label, so its details start with the folder. The modification time
  // comes last and is written in the time zone passed in, here UTC, which keeps the result
  // independent of the machine's own zone.
  EXPECT_EQ(app::findingDetails(photo, records, utc, dutch()),
            QString::fromUtf8("DCIM\xEF\xBF\xBD\xEF\xBF\xBD[31m · ") + app::byteCountText(1500, locale) +
                " · 2024-03-01 12:30:00");

  // The field "at" is the place within the category's copied list, not the carve's id, and
  // formatLabel tells whether a format stands in front of the details.
  struct Case {
    CatalogCategory list;
    size_t at;
    const char* key;
    const char* title;
    bool formatLabel;
  };
  // A nameless carve is titled from its category, id and extension, as in "Foto 2.mov". The last
  // row shows that the unknown "Video" category is also titled as a plain "Bestand".
  for (const Case& c : std::vector<Case>{{CatalogCategory::video, 1, "carve-1", "Video 1.mov", true},
                                         {CatalogCategory::image, 1, "carve-2", "Foto 2.mov", false},
                                         {CatalogCategory::audio, 0, "carve-3", "Geluid 3.mov", false},
                                         {CatalogCategory::document, 0, "carve-4", "Document 4.mov", false},
                                         {CatalogCategory::other, 0, "carve-5", "Bestand 5.mov", false},
                                         {CatalogCategory::other, 1, "carve-6", "Bestand 6.mov", false}}) {
    const FindingEntry entry = found.copied(c.list).at(c.at);
    EXPECT_EQ(entry.key(), c.key);
    EXPECT_EQ(app::findingTitle(entry, records, dutch()), QString::fromUtf8(c.title));
    const QString details = app::findingDetails(entry, records, utc, dutch());
    EXPECT_EQ(details.endsWith("zonder naam gevonden · " + app::byteCountText(2048, locale)), true) << c.key;
    // The fixed ending already holds one separator. A second one can only come from a format label
    // before it, which the video carve has and the others lack.
    EXPECT_EQ(details.count(QStringLiteral(" · ")), c.formatLabel ? 2 : 1) << c.key;
  }
}

// Right to left a folder and a file name read as they stand ("DCIM/100CANON", never its slash
// at the far end), isolated from the sentence around them; the size has the interface's digits.
TEST(RecoveryFindings, RightToLeftPathsAndNamesReadLeftToRight) {
  // If the Arabic texts were not loaded, the later checks would fail for a misleading reason, so
  // the test stops here instead.
  ASSERT_EQ(arabic().language(), QStringLiteral("ar"));
  std::vector<CatalogFileEntry> files{offeredFile(17, "A001.braw", "video", 1'500'000)};
  const std::vector<CarvedFileEntry> carves;
  const RecoveryFindings found = RecoveryFindings::build(files, carves, QLocale(QStringLiteral("ar")));
  const app::FindingRecords records{&files, &carves};
  const FindingEntry film = found.copied(CatalogCategory::video)[0];
  // U+2066 opens a left-to-right isolate and U+2069 closes it. They must come as a pair, otherwise
  // the direction would spill over into the text that follows.
  const QString lri(QChar(0x2066)), pdi(QChar(0x2069));
  EXPECT_EQ(app::findingTitle(film, records, arabic()), lri + QStringLiteral("A001.braw") + pdi);
  const QString details = app::findingDetails(film, records, QTimeZone::utc(), arabic());
  EXPECT_TRUE(details.contains(lri + QStringLiteral("DCIM/100CANON") + pdi)) << details.toStdString();
  const QString size = app::byteCountText(1'500'000, arabic().locale());
  EXPECT_TRUE(details.endsWith(size));
  // No character may be an ASCII digit, which shows that the size was written with the digits of
  // the Arabic locale and not merely placed in an Arabic sentence.
  for (const QChar c : size) EXPECT_FALSE(c >= u'0' && c <= u'9') << size.toStdString();
  // Left to right nothing is added.
  EXPECT_EQ(app::findingTitle(film, records, dutch()), QStringLiteral("A001.braw"));
}

// Bad bytes and line breaks are replaced one for one and never dropped, so a cleaned name still
// shows where something stood. Titles come in sorted order: "clip", then the run of "n", then
// "two".
TEST(RecoveryFindings, NamesFromTheMediaShowOnOneLineAndAsValidText) {
  std::vector<CatalogFileEntry> files{offeredFile(1, "clip\xff\xfe.mov"), offeredFile(2, "two\nlines\r.mov"),
                                      offeredFile(3, std::string(1000, 'n') + ".mov")};
  const RecoveryFindings found = RecoveryFindings::build(files, {}, QLocale(QStringLiteral("nl_NL")));
  const app::FindingRecords records{&files, nullptr};
  const auto shown = titles(found.copied(CatalogCategory::video), records);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], QString::fromUtf8("clip\xEF\xBF\xBD\xEF\xBF\xBD.mov")) << "invalid UTF-8 as U+FFFD";
  // The length is the 1000 letters plus the 4 characters of ".mov".
  EXPECT_EQ(shown[1].size(), 1004) << "a long name is kept whole; the row cuts it when painting";
  EXPECT_EQ(shown[2], QString::fromUtf8("two\xEF\xBF\xBDlines\xEF\xBF\xBD.mov"));
}

// An entry remembers a place in the list and an id, and a lookup succeeds when the record at that
// place still has that id. This protects entries that outlive the list they were made from.
TEST(RecoveryFindings, AnEntryOfAReplacedListReadsAsAbsent) {
  std::vector<CatalogFileEntry> files{offeredFile(1, "a.mov"), offeredFile(2, "b.mov")};
  const RecoveryFindings found = RecoveryFindings::build(files, {}, QLocale(QStringLiteral("nl_NL")));
  const FindingEntry second = found.copied(CatalogCategory::video)[1];
  const app::FindingRecords records{&files, nullptr};
  EXPECT_NE(records.file(second), nullptr);
  // The records point at this same vector, so they see the new content at once. Place 1 now holds
  // id 8 while the entry expects id 2, and the lookup gives null instead of the wrong file.
  files = {offeredFile(7, "c.mov"), offeredFile(8, "d.mov")};
  EXPECT_EQ(records.file(second), nullptr);
  files.resize(1);
  EXPECT_EQ(records.file(second), nullptr) << "past the end";
  EXPECT_EQ(records.carve(second), nullptr) << "a file entry is never read as a carve";
  // A title for a vanished record is an empty string, so callers can ask without checking first.
  EXPECT_EQ(app::findingTitle(second, records, dutch()), QString());
}

// Exactly one takes the singular; zero and negative counts take the plural. The number is written
// without a grouping mark, so 1234 gives "1234 bestanden".
TEST(RecoveryLabels, CountedTextsAndClockLabels) {
  for (int64_t count : {int64_t(0), int64_t(-1), int64_t(2), int64_t(1234)})
    EXPECT_EQ(app::localizedCount(count, "%@ bestand", "%@ bestanden", dutch()), QString::number(count) + " bestanden");
  EXPECT_EQ(app::localizedCount(1, "%@ bestand", "%@ bestanden", dutch()), "1 bestand");

  // Times round to the nearest second with halves going up: 59'499 ms is 59 s but 59'500 ms is
  // already "01:00". Hours appear from 3600 s on and are not padded. Negative input counts as
  // zero, and the largest value must round up without overflowing.
  const std::vector<std::pair<int64_t, const char*>> clock{
      {-5, "00:00"},         {499, "00:00"},          {500, "00:01"},        {59'499, "00:59"},
      {59'500, "01:00"},     {3'599'499, "59:59"},    {3'599'500, "1:00:00"}, {36'000'000, "10:00:00"},
      {83'000, "01:23"},     {kMaxI64, "2562047788015:12:56"}};
  for (const auto& [ms, label] : clock) EXPECT_EQ(app::RecoveryClock::label(ms), label) << ms;
}

TEST(RecoveryLabels, PillsAndWhatComesBack) {
  using Tone = app::FindingPill::Tone;
  std::vector<CatalogFileEntry> files;
  files.push_back(deletedFile(1, "plain.mov"));  // no check: quiet
  // A deleted file with a complete check stays listed and gets the "whole" tone. This differs from
  // whole.mov in the first test, which is still present on the disk and therefore not offered.
  CatalogFileEntry complete = deletedFile(2, "complete.mov");
  complete.recordingCheck = rebuildCheck(std::nullopt, std::nullopt, "complete");
  files.push_back(complete);
  files.push_back(offeredFile(3, "partial.mov"));  // index_partial: uncertain
  CatalogFileEntry byVideo = offeredFile(4, "byvideo.mov");
  // There is no rebuild duration here, so the length of the video track stands in for it: 61'000
  // ms becomes "01:01".
  byVideo.recordingCheck = rebuildCheck(240, std::nullopt);
  byVideo.recordingCheck->videoDurationMs = 61'000;
  files.push_back(byVideo);
  std::vector<CarvedFileEntry> carves;
  // When both a frame count and a duration are known, the duration wins: 83'000 ms shows as
  // "01:23" and the 10 frames are not mentioned.
  CarvedFileEntry timed = carvedFile(1, "video", "mov", 1, false);
  timed.rebuildableFrames = 10;
  timed.rebuildableDurationMs = 83'000;
  carves.push_back(timed);
  // Without a duration the pill falls back to counting frames. The two counts, 1 and 240, cover
  // the singular and plural wording, and the carves get ids 2 and 3.
  for (uint64_t frames : {uint64_t(1), uint64_t(240)}) {
    CarvedFileEntry counted = carvedFile(static_cast<int64_t>(carves.size() + 1), "video", "mov", 1, false);
    counted.rebuildableFrames = frames;
    carves.push_back(counted);
  }
  carves.push_back(carvedFile(10, "image", "jpg", 1, true));
  carves.push_back(carvedFile(11, "image", "jpg", 1, false));
  const RecoveryFindings found = RecoveryFindings::build(files, carves, QLocale(QStringLiteral("nl_NL")));
  const app::FindingRecords records{&files, &carves};
  // The lookup covers the copied videos, the copied images and the rebuilt list, the places where
  // these records can end up. A key that is not listed is reported as a failure, and a default
  // pill is returned so the remaining checks still run.
  auto pillOf = [&](const QString& key) {
    for (const auto& list : {found.copied(CatalogCategory::video), found.copied(CatalogCategory::image), found.rebuilt()})
      for (const FindingEntry& e : list)
        if (e.key() == key) return app::findingPill(e, records, dutch());
    ADD_FAILURE() << key.toStdString() << " not listed";
    return app::FindingPill{};
  };
  EXPECT_EQ(pillOf("file-1"), (app::FindingPill{files[0].statusLabel(), Tone::quiet}));
  EXPECT_EQ(pillOf("file-2").tone, Tone::whole);
  EXPECT_EQ(pillOf("file-3").tone, Tone::uncertain);
  EXPECT_EQ(pillOf("file-4"), (app::FindingPill{"01:01 komt terug", Tone::quiet})) << "the video's duration";
  EXPECT_EQ(pillOf("carve-1"), (app::FindingPill{"01:23 komt terug", Tone::quiet}));
  EXPECT_EQ(pillOf("carve-2").text, "1 beeld komt terug");
  EXPECT_EQ(pillOf("carve-3").text, "240 beelden komen terug");
  // Carve 10 is the fourth one added, hence index 3: the id and the place in the list differ from
  // here on.
  EXPECT_EQ(pillOf("carve-10"), (app::FindingPill{carves[3].rangeLabel(), Tone::whole}));
  EXPECT_EQ(pillOf("carve-11").tone, Tone::uncertain);
  // A quiet pill's fill is fainter than the others'.
  EXPECT_LT(app::FindingPill::backgroundOpacity(Tone::quiet), app::FindingPill::backgroundOpacity(Tone::whole));
  EXPECT_EQ(app::FindingPill::backgroundOpacity(Tone::whole), app::FindingPill::backgroundOpacity(Tone::uncertain));
}

// The order of the members matters: the model is built from the settings and the scheduler, so
// they must be declared before it, and they are then also destroyed after it.
struct ModelFixture {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{{settings, scheduler, app::MainBundle{}}};
};

// The model keeps chosen ids as int while records carry 64-bit ids. A file with id 2^40 can be
// restored in principle but cannot be chosen, and it must be skipped rather than cut down to some
// other id.
TEST(RecoverySelect, TicksOnlyWhatCanBeRestoredAndIgnoresIdsBeyondTheModel) {
  ModelFixture f;
  std::vector<CatalogFileEntry> files{offeredFile(1, "a.mov"), offeredFile(2, "b.mov"),
                                      offeredFile(int64_t(1) << 40, "huge-id.mov")};
  CatalogFileEntry taken = deletedFile(3, "taken.mov");
  taken.allocationClassification = std::string("allocated");
  files.push_back(taken);
  // A complete check outweighs the allocated mark: file 4 can be ticked, while file 3 with the
  // same mark and no check cannot.
  CatalogFileEntry takenButComplete = taken;
  takenButComplete.fileId = 4;
  takenButComplete.recordingCheck = rebuildCheck(std::nullopt, std::nullopt, "complete");
  files.push_back(takenButComplete);
  CatalogFileEntry appleDouble = deletedFile(5, "._x.mov");
  files.push_back(appleDouble);
  CatalogFileEntry unreadable = offeredFile(6, "u.mov");
  unreadable.extractable = false;
  files.push_back(unreadable);
  std::vector<CarvedFileEntry> carves{carvedFile(1), carvedFile(2)};
  carves[1].extractable = false;
  f.model.setSimpleCatalogFiles(files);
  f.model.setSimpleCarveFiles(carves);
  // The records point at the model's own lists, not at the local copies, so they must be taken
  // after both setters have run.
  const app::FindingRecords records{&f.model.simpleCatalogFiles(), &f.model.simpleCarveFiles()};
  std::vector<FindingEntry> entries;
  for (uint32_t i = 0; i < files.size(); ++i) entries.push_back({files[i].fileId, i, FindingEntry::Kind::file, false});
  for (uint32_t i = 0; i < carves.size(); ++i) entries.push_back({carves[i].carveId, i, FindingEntry::Kind::carve, false});
  // Place 0 exists but holds id 1, so this entry finds no record and must add nothing to the
  // choice.
  entries.push_back({99, 0, FindingEntry::Kind::file, false});  // no such entry (the id differs)

  int announced = 0;
  // Files and carves are separate properties, so one call that changes both sets is announced
  // twice, once for each.
  QObject::connect(&f.model, &app::AppModel::changed, [&](app::AppModelProperty) { ++announced; });
  app::simpleSelect(f.model, entries, records, true);
  EXPECT_EQ(f.model.simpleSelectedFileIds(), (std::set<int>{1, 2, 4}));
  EXPECT_EQ(f.model.simpleSelectedCarveIds(), (std::set<int>{1})) << "a file and a carve of one number are apart";
  EXPECT_EQ(announced, 2);
  app::simpleSelect(f.model, entries, records, true);
  EXPECT_EQ(announced, 2) << "nothing new: nothing announced";
  // Clearing touches just the entries passed in: file 1 goes, files 2 and 4 stay, and carve 1
  // stays although it has the same number.
  app::simpleSelect(f.model, std::span(entries).first(1), records, false);
  EXPECT_EQ(f.model.simpleSelectedFileIds(), (std::set<int>{2, 4}));
  EXPECT_EQ(f.model.simpleSelectedCarveIds(), (std::set<int>{1}));

  for (const CatalogFileEntry& file : files)
    EXPECT_EQ(app::canBeRestored(file), file.fileId == 1 || file.fileId == 2 || file.fileId == 4 || file.fileId > 100)
        << file.fileName;

  // Built findings carry each record's judgement, so choosing through them reads no record and
  // chooses the same.
  const RecoveryFindings found = RecoveryFindings::build(files, carves, QLocale(QLocale::Dutch));
  std::vector<FindingEntry> all = found.allCopied();
  all.insert(all.end(), found.rebuilt().begin(), found.rebuilt().end());
  // Both sets still hold the earlier choice, so they are emptied first. Otherwise the next check
  // could pass on leftovers.
  f.model.setSimpleSelectedFileIds({});
  f.model.setSimpleSelectedCarveIds({});
  app::simpleSelectCurrent(f.model, all, true);
  EXPECT_EQ(f.model.simpleSelectedFileIds(), (std::set<int>{1, 2, 4}));
  EXPECT_EQ(f.model.simpleSelectedCarveIds(), (std::set<int>{1}));
  app::simpleSelectCurrent(f.model, all, false);
  EXPECT_TRUE(f.model.simpleSelectedFileIds().empty());
  EXPECT_TRUE(f.model.simpleSelectedCarveIds().empty());
}

// The summary as the findings page works it out: from the facts gathered with the findings and
// the chosen ids in order, without reading a record. It must give what the lists and sets give.
app::SelectionSummary summaryFromFacts(const std::vector<CatalogFileEntry>& files, const std::set<int>& chosenFiles,
                                       const std::vector<CarvedFileEntry>& carves, const std::set<int>& chosenCarves) {
  // The chosen ids come out of a std::set, so they are ascending and without repeats when they
  // reach summarizeFacts.
  const RecoveryFindings found = RecoveryFindings::build(files, carves, QLocale(QStringLiteral("nl_NL")));
  return app::summarizeFacts(found.fileFacts(), std::vector<int>(chosenFiles.begin(), chosenFiles.end()),
                             found.carveFacts(), std::vector<int>(chosenCarves.begin(), chosenCarves.end()));
}

// Files 3, 5, 6 and 7 are rebuilt, and files 1, 2 and 4 are copied. The limit of 1000 ms applies
// here as it does in the lists, so a selected file is handled the way it was shown.
TEST(SelectionSummary, SortsTheChoiceAndSaturatesItsSums) {
  std::vector<CatalogFileEntry> files{offeredFile(1, "a.mov", "video", kMaxU64), offeredFile(2, "b.mov", "video", 10)};
  CatalogFileEntry rebuilt = offeredFile(3, "r.mov");
  rebuilt.recordingCheck = rebuildCheck(10, 1000);
  files.push_back(rebuilt);
  CatalogFileEntry shortOne = offeredFile(4, "s.mov", "video", 5);
  shortOne.recordingCheck = rebuildCheck(10, 999);
  files.push_back(shortOne);  // copied
  CatalogFileEntry noDuration = offeredFile(5, "n.mov");
  noDuration.recordingCheck = rebuildCheck(10, std::nullopt);
  files.push_back(noDuration);  // rebuilt, 0 ms
  // A negative duration from the record counts as 0 ms, so it cannot lower the total, and the file
  // is still rebuilt.
  CatalogFileEntry negative = offeredFile(6, "neg.mov");
  negative.recordingCheck = rebuildCheck(10, std::nullopt);
  negative.recordingCheck->videoDurationMs = -5;
  files.push_back(negative);
  CatalogFileEntry endless = offeredFile(7, "endless.mov");
  endless.recordingCheck = rebuildCheck(10, kMaxI64);
  files.push_back(endless);  // 30 days at most
  CatalogFileEntry unreadable = offeredFile(8, "u.mov");
  unreadable.extractable = false;
  files.push_back(unreadable);
  std::vector<CarvedFileEntry> carves{carvedFile(1, "image", "jpg", 100)};
  CarvedFileEntry carveRebuilt = carvedFile(2, "video", "mov", 1, false);
  carveRebuilt.rebuildableFrames = 3;
  carveRebuilt.rebuildableDurationMs = 2000;
  carves.push_back(carveRebuilt);

  // File 8 cannot be extracted, and 500 matches no file, just as 77 below matches no carve. Such
  // ids may linger in a choice and are passed over silently.
  const std::set<int> chosenFiles{1, 2, 3, 4, 5, 6, 7, 8, 500};
  const app::SelectionSummary summary = app::summarizeSelection(files, chosenFiles, carves, {1, 2, 77}, nullptr);
  EXPECT_EQ(summary.copyFiles, (std::vector<int64_t>{1, 2, 4}));
  EXPECT_EQ(summary.rebuildFiles, (std::vector<int64_t>{3, 5, 6, 7}));
  EXPECT_EQ(summary.copyCarves, (std::vector<int64_t>{1}));
  EXPECT_EQ(summary.rebuildCarves, (std::vector<int64_t>{2}));
  EXPECT_EQ(summary.copyBytes, kMaxU64) << "2^64 − 1 plus more stays 2^64 − 1 instead of wrapping to 114";
  // The terms are files 3, 5, 6 and 7 and then carve 2. The huge length of file 7 is cut to the
  // ceiling before it is added, so one bad record cannot swallow the rest of the sum.
  EXPECT_EQ(summary.rebuildMilliseconds, 1000 + 0 + 0 + app::summaryDurationCeilingMs + 2000);
  EXPECT_EQ(summary.copyCount(), 4u);
  EXPECT_EQ(summary.rebuildCount(), 5u);
  EXPECT_EQ(summaryFromFacts(files, chosenFiles, carves, {1, 2, 77}), summary);

  EXPECT_EQ(app::summarizeSelection(files, {}, carves, {}, nullptr), app::SelectionSummary{});
  EXPECT_EQ(summaryFromFacts(files, {}, carves, {}), app::SelectionSummary{});
}

// Both ways of summarising have to cope with unsorted lists. The row 3, 3, 1, 1, 2, 7, 7, 2 gives
// back all eight places, and the row starting with 17 gives 90, 1, 2, 8, 5000, 3.
TEST(SelectionSummary, AnyOrderOfTheListGivesTheSameChoice) {
  // Ascending (the usual catalog), descending, gaps wider than the walk's steps, repeats and
  // a shuffle: each chosen entry is taken once per place, in the list's order.
  const std::vector<std::vector<int64_t>> orders{
      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
      {10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
      {1, 40, 41, 90, 200, 201, 5000},
      {3, 3, 1, 1, 2, 7, 7, 2},
      {17, 4, 90, 1, 33, 2, 64, 8, 5000, 3},
      {int64_t(1) << 40, 2, -(int64_t(1) << 40), 1},
  };
  const std::set<int> chosen{1, 2, 3, 7, 8, 9, 41, 90, 201, 5000};
  for (const auto& order : orders) {
    std::vector<CatalogFileEntry> files;
    std::vector<int64_t> expected;
    for (int64_t id : order) {
      files.push_back(offeredFile(id, "f.mov"));
      // The range is tested before the cast, because 2^40 does not fit an int and would turn into
      // a different id. In the last row this leaves 2 and 1.
      if (id >= 0 && id < 10'000 && chosen.contains(static_cast<int>(id))) expected.push_back(id);
    }
    EXPECT_EQ(app::summarizeSelection(files, chosen, {}, {}, nullptr).copyFiles, expected) << order.size();
    EXPECT_EQ(summaryFromFacts(files, chosen, {}, {}).copyFiles, expected) << order.size();
  }
}

// The length is frames × denominator × 1000 / numerator, rounded up: 1001 frames at 24000/1001
// give 41750.04…, so 41751 ms. A rate of zero or below counts as one frame per second, and a
// negative frame count gives 0.
TEST(SelectionSummary, FragmentDurationsRoundUpAndSaturate) {
  auto fragment = [](int64_t frames, int64_t numerator, int64_t denominator) {
    app::RecoveryFragment f;
    f.frameCount = frames;
    f.rateNumerator = numerator;
    f.rateDenominator = denominator;
    return f;
  };
  struct Case {
    app::RecoveryFragment fragment;
    int64_t ms;
  };
  for (const Case& c : std::vector<Case>{{fragment(1, 3, 1), 334},
                                         {fragment(24, 24, 1), 1000},
                                         {fragment(1001, 24000, 1001), 41751},
                                         {fragment(10, 0, 1), 10000},
                                         {fragment(10, -1, 1), 10000},
                                         {fragment(-3, 24, 1), 0},
                                         {fragment(kMaxI64, 1, kMaxI64), kMaxI64}})
    EXPECT_EQ(app::fragmentDurationMs(c.fragment), c.ms) << c.fragment.frameCount << "/" << c.fragment.rateNumerator;

  // The first fragment already reaches the largest value, so adding the second one's 1000 ms must
  // leave the sum there. Both fragments are still kept in the summary.
  const std::vector<app::RecoveryFragment> two{fragment(kMaxI64, 1, kMaxI64), fragment(1, 1, 1)};
  const auto summary = app::summarizeSelection({}, {}, {}, {}, &two);
  EXPECT_EQ(summary.rebuildMilliseconds, kMaxI64);
  EXPECT_EQ(summary.fragments.size(), 2u);
}

}  // namespace recovery_findings_cases
}  // namespace
}  // namespace app_test
