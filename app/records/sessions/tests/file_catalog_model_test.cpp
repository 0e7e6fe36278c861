/*
 * Checks the file catalog from JSON text to the answers its entries give. Small documents are
 * built from one base entry plus changed members and run through the same decoder that load()
 * results are tested against. The decoded entries are then asked whether they are offered, can be
 * rebuilt, pass a filter, and where they are staged. Other tests turn timestamps and extensions
 * into shown text without any document. The last two tests cover refusal: documents that must fail
 * as a whole, and paths that load() must turn down.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTimeZone>
#include <fstream>

#include "support/document_edit.h"

#include "app/base/core/localization.h"
#include "app/records/sessions/carve_report_model.h"
#include "app/records/sessions/file_catalog_model.h"
#include "common/output_naming.h"
#include "support/scratch_dir.h"

namespace app {
namespace {
namespace file_catalog_model_cases {

// A catalog entry of the engine's form with `extra` members replacing or adding to the plain
// present photo below.
std::string entryJSON(const std::string& extra) {
  // The base leaves out entry_state, so every caller passes it in `extra`. The base is otherwise a
  // matching, extractable MOV with an active FAT chain, which means a test only has to name what
  // differs.
  std::string base = R"("file_id":7,"directory_path":"/DCIM/100CANON","file_name":"A001.MOV","extension":"MOV",)"
                     R"("category":"video","hypothesis_only":false,"valid_data_length_bytes":4096,)"
                     R"("extractable":true,"signature_status":"matches","extent_method":"active_fat_chain")";
  return app_test::withMembers("{" + base + "}", {}, extra);
}

// Goes through the real decoder instead of filling the struct, so the tests also cover how JSON
// values map to fields. A decode failure is recorded with the full document text and a default
// entry is returned, so the calling test runs on and may report follow-on failures after the first
// one.
CatalogFileEntry entry(const std::string& extra) {
  const std::string doc = R"({"schema_version":1,"files":[)" + entryJSON(extra) + "]}";
  json::TextByteSource bytes(doc);
  auto read = FileCatalogDocument::decode(bytes);
  EXPECT_TRUE(read.ok()) << (read.ok() ? "" : read.error().message()) << "\n" << doc;
  return read.ok() ? read->files.at(0) : CatalogFileEntry{};
}

// One row of the table below: the members handed to entry(), then the answers expected from the
// decoded result.
struct Judged {
  const char* name;
  std::string members;
  // Rows fill these by position. Four neighbouring bools swap without a compile error, so keep
  // this order when adding a row.
  bool placeTaken, offered, canBeRebuilt, offersFrames;
  CatalogCategory category;
  const char* status;
};

// Rows come in near pairs where one changed member flips an answer, which pins the border of each
// rule. An allocated place makes a deleted file not offered, but a complete recording check
// overrules that: placeTaken() turns false and offered() true. Being offered and offering frames
// are separate: a present complete recording is not offered yet still offers frames.
TEST(FileCatalogModel, JudgesEveryEntryByTheRules) {
  const std::string deleted = R"("entry_state":"deleted_candidate")";
  const std::string present = R"("entry_state":"active")";
  // Wraps the body in its own object, so the fields inside belong to the recording check and not
  // to the entry.
  const auto check = [](const std::string& body) { return R"("recording_check":{)" + body + "}"; };
  // Damaged recordings depend on the rebuildable frames and their duration. With 250 frames, 999
  // ms is too short and the file is not offered, while 1000 ms makes it rebuildable; with no
  // duration given, a single frame is enough. For the h264 and h265 kinds, frames are offered only
  // in the row with a MOV extension and an indexed sample: braw with 9 samples gives none, and MOV
  // without a sample count gives none either.
  const Judged cases[] = {
      {"present photo", present + R"(,"extension":"jpg","category":"image","file_name":"a.jpg")", false, false, false,
       false, CatalogCategory::image, "Staat nog op de schijf"},
      {"place taken", deleted + R"(,"allocation_classification":"allocated")", true, false, false, false,
       CatalogCategory::video, "Verwijderd · de plek hoort nu bij een bestand dat nog op de schijf staat"},
      {"place taken but complete", deleted + R"(,"allocation_classification":"allocated",)" + check(R"("state":"complete")"),
       false, true, false, true, CatalogCategory::video, "Verwijderd · structuur intact"},
      {"other classification", deleted + R"(,"allocation_classification":"free")", false, true, false, true,
       CatalogCategory::video, "Verwijderd"},
      {"present index partial", present + "," + check(R"("state":"index_partial")"), false, true, false, true,
       CatalogCategory::video, "Op de schijf · index onvolledig"},
      {"present complete", present + "," + check(R"("state":"complete")"), false, false, false, true,
       CatalogCategory::video, "Op de schijf · index compleet"},
      {"present empty index", present + "," + check(R"("state":"index_empty")"), false, false, false, false,
       CatalogCategory::video, "Op de schijf · lege index, opent niet"},
      {"present odd state", present + "," + check(R"("state":"torn")"), false, true, false, false,
       CatalogCategory::video, "Op de schijf · beschadigd"},
      {"deleted damaged mp4", deleted + R"(,"extension":"Mp4",)" + check(R"("state":"damaged")"), false, false, false,
       false, CatalogCategory::video, "Verwijderd · beschadigd of overschreven"},
      {"deleted empty index avi", deleted + R"(,"extension":"avi",)" + check(R"("state":"index_empty")"), false, true,
       false, false, CatalogCategory::video, "Verwijderd · lege index"},
      {"deleted partial", deleted + "," + check(R"("state":"index_partial")"), false, true, false, true,
       CatalogCategory::video, "Verwijderd · index onvolledig"},
      {"999 ms not rebuildable", deleted + "," + check(R"("state":"damaged","rebuildable_frames":250,"rebuildable_duration_ms":999)"),
       false, false, false, false, CatalogCategory::video, "Verwijderd · beschadigd of overschreven"},
      {"1000 ms rebuildable", deleted + "," + check(R"("state":"damaged","rebuildable_frames":250,"rebuildable_duration_ms":1000)"),
       false, true, true, true, CatalogCategory::video, "Verwijderd · beschadigd, wordt bij export opgebouwd"},
      {"unknown duration rebuildable, present", present + "," + check(R"("state":"damaged","rebuildable_frames":1)"),
       false, true, true, true, CatalogCategory::video, "Op de schijf · beschadigd, wordt bij export opgebouwd"},
      {"h264 outside a container", deleted + R"(,"extension":"braw",)" +
           check(R"("state":"damaged","rebuildable_frames":5,"rebuildable_kind":"h264","indexed_video_samples":9)"),
       false, true, true, false, CatalogCategory::video, "Verwijderd · beschadigd, wordt bij export opgebouwd"},
      {"h265 without indexed samples", deleted + "," +
           check(R"("state":"damaged","rebuildable_frames":5,"rebuildable_kind":"h265")"),
       false, true, true, false, CatalogCategory::video, "Verwijderd · beschadigd, wordt bij export opgebouwd"},
      {"h265 in a container", deleted + "," +
           check(R"("state":"damaged","rebuildable_frames":5,"rebuildable_kind":"h265","indexed_video_samples":1)"),
       false, true, true, true, CatalogCategory::video, "Verwijderd · beschadigd, wordt bij export opgebouwd"},
      {"not extractable", deleted + R"(,"extractable":false)", false, false, false, false, CatalogCategory::video,
       "Niet uitleesbaar"},
      {"deleted apple double", deleted + R"(,"file_name":"._A001.MOV")", false, false, false, false,
       CatalogCategory::video, "Verwijderd"},
      {"apple double not matching", deleted + R"(,"file_name":"._A001.MOV","signature_status":"mismatch")", false,
       false, false, false, CatalogCategory::other, "Verwijderd"},
      {"type script not matching", present + R"(,"file_name":"x.D.TS","signature_status":"no_known_signature")",
       false, false, false, false, CatalogCategory::document, "Staat nog op de schijf"},
      {"type script matching", present + R"(,"file_name":"x.d.ts")", false, false, false, true, CatalogCategory::video,
       "Staat nog op de schijf"},
      {"capital category", deleted + R"(,"category":"Video")", false, true, false, false, CatalogCategory::other,
       "Verwijderd"},
  };
  for (const Judged& c : cases) {
    // The expectations below print values but not the row, so the trace is what tells which case
    // failed.
    SCOPED_TRACE(c.name);
    const CatalogFileEntry e = entry(c.members);
    EXPECT_EQ(e.placeTaken(), c.placeTaken);
    EXPECT_EQ(e.offered(), c.offered);
    EXPECT_EQ(e.canBeRebuilt(), c.canBeRebuilt);
    EXPECT_EQ(e.offersFrames(), c.offersFrames);
    EXPECT_EQ(e.displayCategory(), c.category);
    // The row holds the argument for localized(), not the shown text, so the expected label takes
    // the same lookup before it is compared.
    EXPECT_EQ(e.statusLabel(), localized(c.status));
  }
}

// Two checks per row: the staged path must equal what the engine's own naming function gives under
// an output root, and it must equal a written-out result. The first catches the two drifting
// apart, the second catches both changing together. In the first row the doubled and outer slashes
// vanish and the colon becomes an underscore; in the second, ".." and "." each become "_", so
// neither can climb out of the output folder.
TEST(FileCatalogModel, StagedPathIsWhereTheExtractionWrites) {
  const std::string longName(300, 'x');
  const struct {
    std::string folder, name, expected;
  } cases[] = {
      {"/DCIM//100CANON/", "A:B.MOV", "DCIM/100CANON/A_B.MOV"},
      {"..", ".", "_/_"},
      {"/", "a\\b", "a_b"},
      {"", "clip.mov", "clip.mov"},
      {"/x/" + longName, longName + ".mov", ""},
  };
  for (const auto& c : cases) {
    CatalogFileEntry e;
    e.directoryPath = SharedText(c.folder);
    e.fileName = c.name;
    const std::string engine = file_catalog::output_path_for("/out", c.folder, c.name);
    // The staged path is relative and has no leading slash, hence the added root and separator.
    EXPECT_EQ("/out/" + e.stagedRelativePath(), engine) << c.folder << " " << c.name;
    // The row with 300-character names leaves `expected` empty and is held only against the
    // engine's result, so the shortening rule is not copied here.
    if (!c.expected.empty()) {
      EXPECT_EQ(e.stagedRelativePath(), c.expected);
    }
  }
}

// Each entry is chosen to be stopped or passed by a particular setting, so a wrong result points
// to one step of the filter.
TEST(FileCatalogModel, FilterFollowsItsSixSteps) {
  const CatalogFileEntry photo = entry(R"("entry_state":"active","file_name":"A001_CLIP.jpg","category":"image")");
  const CatalogFileEntry partial = entry(R"("entry_state":"active","recording_check":{"state":"index_partial"})");
  const CatalogFileEntry deleted = entry(R"("entry_state":"deleted_candidate","directory_path":"/Clip")");
  const CatalogFileEntry taken = entry(R"("entry_state":"deleted_candidate","allocation_classification":"allocated")");
  const CatalogFileEntry ghost = entry(R"("entry_state":"deleted_candidate","file_name":"._x")");
  // Flips two settings at once: with judged recordings the list is narrowed by what is offered,
  // without them problemsOnly is set instead. The photo shows that problemsOnly hides nothing
  // while recordings are unjudged: it is shown by list(false), yet hidden further down when both
  // problemsOnly and recordingsJudged are set.
  const auto list = [](bool judged) {
    CatalogListFilter f;
    f.restorableOnly = f.offeredOnly = true;
    f.recordingsJudged = judged;
    f.problemsOnly = !judged;
    return f;
  };
  EXPECT_FALSE(list(true).shows(photo));
  EXPECT_TRUE(list(false).shows(photo));
  EXPECT_TRUE(list(true).shows(partial));
  EXPECT_TRUE(list(true).shows(deleted));
  // An entry whose place is taken stays hidden even while recordings are unjudged.
  EXPECT_FALSE(list(false).shows(taken));
  // A default filter has no option set, and the deleted "._" file is still left out.
  EXPECT_FALSE(CatalogListFilter{}.shows(ghost));
  CatalogListFilter problems;
  problems.problemsOnly = problems.recordingsJudged = true;
  EXPECT_FALSE(problems.shows(photo));
  EXPECT_TRUE(problems.shows(partial));
  CatalogListFilter deletedOnly;
  deletedOnly.deletedOnly = true;
  EXPECT_FALSE(deletedOnly.shows(partial));
  CatalogListFilter query;
  // The lower-case query finds "A001_CLIP.jpg" by name and "/Clip" by folder, so case is ignored
  // and both fields are searched. The partial entry has the word in neither.
  query.query = QStringLiteral("clip");
  EXPECT_TRUE(query.shows(photo));
  EXPECT_TRUE(query.shows(deleted));
  EXPECT_FALSE(query.shows(partial));
}

// Only a full date and time with "Z" or a colon-separated offset is converted to the zone. For
// example 00:30 at -02:30 is 03:00 UTC, which is 04:00 in Amsterdam in winter. Everything else
// keeps its digits and merely swaps the "T" for a space: no zone, a fraction, "+0200", month 13,
// or an offset of 23 hours.
TEST(FileCatalogModel, TimestampsConvertOnlyInTheirInternetForm) {
  const QTimeZone amsterdam("Europe/Amsterdam");
  const QTimeZone utc = QTimeZone::utc();
  const struct {
    const char* text;
    // A reference to the zones declared above, which must therefore outlive the table.
    const QTimeZone& zone;
    const char* shown;
  } cases[] = {
      {"2024-05-01T10:00:00Z", amsterdam, "2024-05-01 12:00:00"},
      {"2024-05-01T10:00:00Z", utc, "2024-05-01 10:00:00"},
      {"2024-01-01T10:00:00+01:00", utc, "2024-01-01 09:00:00"},
      {"2024-01-01T00:30:00-02:30", amsterdam, "2024-01-01 04:00:00"},
      {"2024-05-01T10:00:00", amsterdam, "2024-05-01 10:00:00"},
      {"2024-05-01T10:00:00.5Z", amsterdam, "2024-05-01 10:00:00.5Z"},
      {"2024-05-01T10:00:00+0200", amsterdam, "2024-05-01 10:00:00+0200"},
      {"2024-13-01T10:00:00Z", amsterdam, "2024-13-01 10:00:00Z"},
      {"2024-01-01T10:00:00+23:00", utc, "2024-01-01 10:00:00+23:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(CatalogTimestamp::display(c.text, c.zone), QString::fromUtf8(c.shown)) << c.text;
}

// The inputs mix upper and lower case because the label must not depend on it. Format names are
// compared literally and descriptive labels through localized(); webm gets the general video
// label.
TEST(FileCatalogModel, RecordingFormatLabels) {
  EXPECT_EQ(CameraRecordingFormat::label("BRAW"), QStringLiteral("Blackmagic RAW"));
  EXPECT_EQ(CameraRecordingFormat::label("r3d"), QStringLiteral("RED R3D"));
  EXPECT_EQ(CameraRecordingFormat::label("M4V"), localized("MP4-video"));
  EXPECT_EQ(CameraRecordingFormat::label("webm"), localized("Videobestand"));
}

TEST(FileCatalogModel, DecodesOptionalsAndTheSummary) {
  // Carries an unknown top-level member before the files, which the decoder must skip without
  // losing its place.
  const std::string doc =
      R"({"schema_version":1,"unknown":[1,{"a":2}],"files":[)" +
      entryJSON(R"("entry_state":"deleted_candidate","modified":null,"created":"2024-05-01T10:00:00",)"
                R"("extents":[{"start_offset":512,"end_offset_exclusive":1024}],)"
                R"("recording_check":{"state":"complete","reason":null,"video_duration_ms":-1})") +
      "," + entryJSON(R"("entry_state":"active","directory_path":"/DCIM/100CANON")") +
      R"(],"summary":{"recordings_checked":3,"limits_reached":["recording check limit reached"]}})";
  json::TextByteSource bytes(doc, 7);
  auto read = FileCatalogDocument::decode(bytes);
  ASSERT_TRUE(read.ok()) << read.error().message();
  const FileCatalogDocument& d = *read;
  ASSERT_EQ(d.files.size(), 2u);
  // An explicit null and an absent member both decode to an empty optional: `modified` is null
  // here, and the second entry has no recording_check at all.
  EXPECT_FALSE(d.files[0].modified);
  EXPECT_EQ(d.files[0].created, "2024-05-01T10:00:00");
  ASSERT_TRUE(d.files[0].extents);
  EXPECT_EQ((*d.files[0].extents)[0], (CatalogFileExtent{512, 1024}));
  // A negative duration is kept as it stands, unlike a negative valid_data_length_bytes, which
  // fails the document in the next test.
  EXPECT_EQ(d.files[0].recordingCheck->videoDurationMs, -1);
  EXPECT_FALSE(d.files[1].recordingCheck);
  EXPECT_EQ(d.files[1].directoryPath.view(), "/DCIM/100CANON");
  // Follows from the summary, whose limits_reached names the recording check limit.
  EXPECT_TRUE(d.recordingsJudgedInPart());
  EXPECT_EQ(d.summary->recordingsChecked, 3);
}

// One bad entry refuses the entire catalog, even after a good one, so a caller never gets a
// partial list. A wrong schema number is reported as invalidJSON; faults in the members or the
// syntax come back as passedOn, with the message naming the culprit.
TEST(FileCatalogModel, BadDocumentsFailWhole) {
  const auto with = [](const std::string& files, const std::string& schema = "1") {
    return R"({"schema_version":)" + schema + R"(,"files":[)" + files + "]}";
  };
  const std::string good = entryJSON(R"("entry_state":"active")");
  // Written out in full because entryJSON() puts an extension in its base.
  const std::string noExtension = R"({"file_id":1,"directory_path":"/","file_name":"a","category":"video",)"
                                  R"("entry_state":"active","hypothesis_only":false,"valid_data_length_bytes":1,)"
                                  R"("extractable":true,"signature_status":"matches","extent_method":"unknown"})";
  // The size row is 2^64, one past the largest uint64_t, so it must be refused and not wrap to 0.
  // The deep row nests 200 arrays under an unknown member, which shows that the depth limit also
  // holds for values that are skipped.
  const struct {
    const char* name;
    std::string doc;
    RecoveryDocumentError::Case kind;
    const char* text;
  } cases[] = {
      {"schema 2", with(good, "2"), RecoveryDocumentError::Case::invalidJSON, "file catalog schema"},
      {"schema 0", with(good, "0"), RecoveryDocumentError::Case::invalidJSON, "file catalog schema"},
      {"missing extension", with(good + "," + noExtension), RecoveryDocumentError::Case::passedOn,
       "missing field `extension`"},
      {"null name", with(entryJSON(R"("entry_state":"active","file_name":null)")),
       RecoveryDocumentError::Case::passedOn, "file_name"},
      {"file id as text", with(entryJSON(R"("entry_state":"active","file_id":"7")")),
       RecoveryDocumentError::Case::passedOn, "file_id"},
      {"negative size", with(entryJSON(R"("entry_state":"active","valid_data_length_bytes":-1)")),
       RecoveryDocumentError::Case::passedOn, "valid_data_length_bytes"},
      {"size 2^64", with(entryJSON(R"("entry_state":"active","valid_data_length_bytes":18446744073709551616)")),
       RecoveryDocumentError::Case::passedOn, "valid_data_length_bytes"},
      {"trailing garbage", with(good) + "x", RecoveryDocumentError::Case::passedOn, "trailing"},
      {"too deep", R"({"schema_version":1,"files":[],"x":)" + std::string(200, '[') + std::string(200, ']') + "}",
       RecoveryDocumentError::Case::passedOn, "recursion"},
  };
  for (const auto& c : cases) {
    json::TextByteSource bytes(c.doc);
    auto read = FileCatalogDocument::decode(bytes);
    // Stops the test at the first accepted document, because the lines after it read an error that
    // would not exist.
    ASSERT_FALSE(read.ok()) << c.name;
    EXPECT_EQ(read.error().kind(), c.kind) << c.name;
    EXPECT_NE(read.error().message().find(c.text), std::string::npos) << c.name << ": " << read.error().message();
  }
}

// Apart from the valid catalog, each path is refused for what it is, not for its content.
TEST(FileCatalogModel, LoadJudgesTheFileBeforeReadingIt) {
  test_support::ScratchDir dir;
  // The temporary stream closes at the end of its statement, so the text is on file before the
  // path is handed back.
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir.path() / name) << text;
    return (dir.path() / name).string();
  };
  const std::string valid = write("catalog.json", R"({"schema_version":1,"files":[)" +
                                                      entryJSON(R"("entry_state":"active","file_name":"caf\u00e9.mov")") + "]}");
  auto loaded = FileCatalogDocument::load(valid);
  ASSERT_TRUE(loaded.ok()) << loaded.error().message();
  EXPECT_EQ(loaded->files[0].fileName, "caf\xc3\xa9.mov");

  const std::string sparse = (dir.path() / "sparse.json").string();
  // Grows an empty file to one byte over the limit without writing that much data, so the test
  // stays quick whatever the limit is.
  ASSERT_EQ(::truncate(write("sparse.json", "").c_str(), static_cast<off_t>(recovery_limits::catalogBytes + 1)), 0);
  const std::string link = (dir.path() / "link.json").string();
  // The link points to the valid catalog loaded above, so the ELOOP expected below can only come
  // from refusing the link itself.
  ASSERT_EQ(::symlink(valid.c_str(), link.c_str()), 0);
  const std::string fifo = (dir.path() / "fifo.json").string();
  // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the test
  // here instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(FileCatalogDocument::load(sparse).error().kind(), RecoveryDocumentError::Case::outputTooLarge);
  // The FIFO and the directory are reported with the same kind as an oversized file, although
  // neither has a size over the limit.
  EXPECT_EQ(FileCatalogDocument::load(fifo).error().kind(), RecoveryDocumentError::Case::outputTooLarge);
  EXPECT_EQ(FileCatalogDocument::load(dir.path().string()).error().kind(), RecoveryDocumentError::Case::outputTooLarge);
  EXPECT_EQ(FileCatalogDocument::load(link).error().error().os_error, ELOOP);
  EXPECT_EQ(FileCatalogDocument::load((dir.path() / "missing").string()).error().error().os_error, ENOENT);
}

}  // namespace file_catalog_model_cases
}  // namespace
}  // namespace app
