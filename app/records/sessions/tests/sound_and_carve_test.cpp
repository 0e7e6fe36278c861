/*
 * Pins down what the recovery screens show and store for carved files and for the sound of rebuilt
 * recordings. The carve cases feed small JSON reports through the decoder and check the staged
 * path and range label of the entry that comes out, or the error when the report is refused. The
 * sound cases cover the manifest's exact text, the engine's report, the counting behind the
 * summary sentences, the lead stated beside a profile, and the joining of sound chunks into one
 * pack. Expected labels are written in Dutch and passed through localized(), so they follow the
 * same lookup as the sentences they are compared with.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/base/core/localization.h"
#include "support/document_edit.h"
#include "app/records/sessions/carve_report_model.h"
#include "app/records/sessions/sound_summaries.h"
#include "support/scratch_dir.h"

namespace app {
namespace {
namespace sound_and_carve_cases {

// Wraps one entry in a schema 1 report and decodes it, so a case states just the members that
// differ from the base entry. A refused report is recorded as a failure and yields a default
// entry, which lets the remaining cases still run.
CarvedFileEntry carved(const std::string& members) {
  const std::string file = app_test::withMembers(
      R"({"carve_id":42,"format":"mov","category":"video","suggested_extension":"mov","start_offset":4096,)"
      R"("length_bytes":10,"complete":false,"directory_entry_known":false,"extractable":true})",
      {}, members);
  const std::string doc = R"({"schema_version":1,"files":[)" + file + "]}";
  json::TextByteSource bytes(doc);
  auto read = CarveReportDocument::decode(bytes);
  EXPECT_TRUE(read.ok()) << (read.ok() ? "" : read.error().message());
  return read.ok() ? read->files.at(0) : CarvedFileEntry{};
}

// The number in the name is the carve id padded to six decimal digits, then the start offset as at
// least twelve hexadecimal digits: 4096 is 0x1000, hence 000000001000. Longer values are kept
// whole, as 1234567 and ffffffffffffffff show, while the id -5 becomes 000000. Categories match by
// exact case, so "Video" lands in Other. For labels, a complete range wins over rebuildable
// frames, and a stated duration of 999 ms drops the rebuild wording that 1000 ms keeps.
TEST(CarveReportModel, PathsAndLabels) {
  const struct {
    std::string members;
    const char* path;
    const char* label;
  } cases[] = {
      {"", "Video/carved-000042-000000001000.mov", "Onvolledig bereik"},
      {R"("complete":true,"rebuildable_frames":300)", "Video/carved-000042-000000001000.mov", "Volledig bereik gevonden"},
      {R"("format":"prores_frames","rebuildable_frames":300)", "Video/carved-000042-000000001000.mov",
       "Beelden zonder bestandsbegin · wordt bij export opgebouwd"},
      {R"("format":"prores_frames","rebuildable_frames":300,"rebuildable_duration_ms":999)",
       "Video/carved-000042-000000001000.mov", "Onvolledig bereik"},
      {R"("rebuildable_frames":3,"rebuildable_duration_ms":1000)", "Video/carved-000042-000000001000.mov",
       "Onvolledig bereik · wordt bij export opgebouwd"},
      {R"("rebuildable_frames":0)", "Video/carved-000042-000000001000.mov", "Onvolledig bereik"},
      {R"("category":"Video")", "Other/carved-000042-000000001000.mov", "Onvolledig bereik"},
      {R"("category":"image","carve_id":1234567,"start_offset":0,"suggested_extension":"JPG")",
       "Images/carved-1234567-000000000000.JPG", "Onvolledig bereik"},
      {R"("category":"document","carve_id":-5,"start_offset":18446744073709551615)",
       "Documents/carved-000000-ffffffffffffffff.mov", "Onvolledig bereik"},
  };
  for (const auto& c : cases) {
    const CarvedFileEntry e = carved(c.members);
    EXPECT_EQ(e.stagedRelativePath(), c.path) << c.members;
    EXPECT_EQ(e.rangeLabel(), localized(c.label)) << c.members;
  }
}

TEST(CarveReportModel, BadReportsFailWhole) {
  // This entry has everything but directory_entry_known. The error is expected to name the field
  // in its camel-case form, not by its JSON key.
  json::TextByteSource noKnown(R"({"schema_version":1,"files":[{"carve_id":1,"format":"x","category":"video",)"
                               R"("suggested_extension":"x","start_offset":0,"length_bytes":1,"complete":true,)"
                               R"("extractable":true}]})");
  auto missing = CarveReportDocument::decode(noKnown);
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message().find("missing field `directoryEntryKnown`"), std::string::npos);
  // The file list is empty, so nothing but the schema number can cause this refusal.
  json::TextByteSource schema0(R"({"schema_version":0,"files":[]})");
  auto old = CarveReportDocument::decode(schema0);
  ASSERT_FALSE(old.ok());
  EXPECT_EQ(old.error().kind(), RecoveryDocumentError::Case::invalidJSON);
  EXPECT_EQ(old.error().detail(), "carve report schema");
}

TEST(SoundSummaries, ManifestIsCompactAndSorted) {
  // A gap lists the frame it follows, its length in bytes and its offset in the pack. The text is
  // compared character by character, so added spacing or another key order fails here.
  const SoundManifest manifest{{{0, 8000, 0}}};
  EXPECT_EQ(manifest.json(), R"({"gaps":[{"after_frame":0,"length_bytes":8000,"output_offset":0}]})");
  auto back = SoundManifest::fromJSON(manifest.json());
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, manifest);
  // Without output_offset the gap has no place in the pack, and the whole manifest is refused.
  EXPECT_FALSE(SoundManifest::fromJSON(R"({"gaps":[{"after_frame":0,"length_bytes":1}]})").ok());
}

TEST(SoundSummaries, FoundSoundReadsFromTheEngineReport) {
  auto read = decodeEngineDocument<FoundSoundSummary>(
      R"({"status":"rebuilt","sound_pack":"p","profile":{"sample_rate":48000,"bytes_per_moment":6,)"
      R"("moments_per_picture":2000,"lead_pictures":-1,"lead_read_from_profile":true},)"
      R"("plan":{"pieces":[],"moments_recorded":10,"moments_silent":48000}})");
  ASSERT_TRUE(read.ok()) << read.error().text();
  // The lead is signed: -1 has to survive decoding and not turn into a large unsigned number.
  EXPECT_EQ(read->profile->leadPictures, -1);
  EXPECT_EQ(read->plan->momentsSilent, 48000u);
  // A plan may be absent, but one that is present without its silent count is refused.
  EXPECT_FALSE(decodeEngineDocument<FoundSoundSummary>(R"({"status":"rebuilt","plan":{"moments_recorded":1}})").ok());
}

TEST(SoundSummaries, TallySentences) {
  // At 48000 moments a second, 48000 silent moments make exactly one second, which is the least
  // that counts as silence; the copy with 47999 falls just short. With a sample rate of 0 no
  // seconds can be worked out, so that copy must not count as silent either.
  const FoundSoundSummary rebuilt{"rebuilt", FoundSoundSummary::Profile{48000, 6, 2000, 0, false},
                                  FoundSoundSummary::Plan{1, 48000}};
  FoundSoundSummary quiet = rebuilt;
  quiet.plan->momentsSilent = 47999;
  FoundSoundSummary noRate = rebuilt;
  noRate.profile->sampleRate = 0;
  BrawSoundTally t;
  // The first three calls have sound, giving 3, and just the first of them reaches a full second
  // of silence, giving 1. A count of 0 despite a rebuilt summary, and a missing summary despite a
  // count of 4, both go to picture only, giving 2.
  t.add(rebuilt, 3);
  t.add(quiet, 3);
  t.add(noRate, 1);
  t.add(rebuilt, 0);
  t.add(std::nullopt, 4);
  EXPECT_EQ(t.withSound, 3);
  EXPECT_EQ(t.silentWhereLost, 1);
  EXPECT_EQ(t.pictureOnly, 2);

  // The three numbers are with sound, silent where lost and picture only. They select singular or
  // plural wording, and a lone recording with sound gets a sentence without a number. Parts are
  // joined by one space, and an all-zero tally gives an empty string.
  const struct {
    int64_t a, b, c;
    QString sentence;
  } cases[] = {
      {1, 0, 0, localized("Het geluid is mee teruggekomen.")},
      {1, 1, 1,
       localized("%@ ervan heeft het geluid teruggekregen.", QStringLiteral("1")) + " " +
           localized("Waar het geluid verloren ging, is het stil.") + " " +
           localized("%@ ervan bevat alleen beeld: het geluid kon niet worden teruggehaald.", QStringLiteral("1"))},
      {3, 1, 2,
       localized("%@ ervan hebben het geluid teruggekregen.", QStringLiteral("3")) + " " +
           localized("In %@ ervan is het geluid stil waar het verloren ging.", QStringLiteral("1")) + " " +
           localized("%@ ervan bevatten alleen beeld: het geluid kon niet worden teruggehaald.", QStringLiteral("2"))},
      {0, 0, 1, localized("Alleen beeld: het geluid kon niet worden teruggehaald.")},
      {0, 0, 4, localized("Alleen beeld: van geen van deze opnamen kon het geluid worden teruggehaald.")},
      {0, 0, 0, QString()},
  };
  for (const auto& c : cases) EXPECT_EQ((BrawSoundTally{c.a, c.b, c.c}.sentence()), c.sentence) << c.a << c.b << c.c;
}

TEST(SoundSummaries, StatedLead) {
  test_support::ScratchDir dir;
  const std::string profile = (dir.path() / "profile.braw").string();
  const std::string stated = (dir.path() / "profile.json").string();
  // Replaces the JSON file beside the profile and reads the lead again; the profile itself is
  // never created, only its path is passed.
  const auto lead = [&](const std::string& text) {
    std::filesystem::remove(stated);
    std::ofstream(stated) << text;
    return ProfileSound::statedLead(profile);
  };
  const auto described = [](const std::string& value) {
    return R"({"sound":"described","sound_lead_pictures":")" + value + "\"}";
  };
  EXPECT_EQ(lead(described("2")), 2);
  EXPECT_EQ(lead(described("-2")), -2);
  EXPECT_EQ(lead(described("+1")), 1);
  // 3 lies just past the accepted 2, and the last two values lie one beyond either end of a signed
  // 64-bit integer, so overflow must refuse and not wrap into range. The others are not whole
  // numbers written plainly.
  for (const char* refused : {"3", " 1", "", "+", "1.0", "9223372036854775808", "-9223372036854775809"})
    EXPECT_EQ(lead(described(refused)), std::nullopt) << refused;
  // The lead must be JSON text, not a number, and counts only when the sound is "described".
  EXPECT_EQ(lead(R"({"sound":"described","sound_lead_pictures":1})"), std::nullopt);
  EXPECT_EQ(lead(R"({"sound":"none","sound_lead_pictures":"1"})"), std::nullopt);
  EXPECT_EQ(lead("{}"), std::nullopt);
  std::string padded = described("1");
  // Spaces after the opening brace leave the JSON valid, so size alone decides: 65537 bytes are
  // refused, and after one space is erased 65536 bytes are read.
  padded.insert(1, 65'537 - padded.size(), ' ');
  EXPECT_EQ(lead(padded), std::nullopt);
  padded.erase(1, 1);
  EXPECT_EQ(lead(padded), 1);
  // The regular file has to go first, as mkfifo fails on an existing path. Opening a FIFO for
  // reading normally waits for a writer, and none comes here, so a reader that waited would hang
  // the test.
  std::filesystem::remove(stated);
  ASSERT_EQ(::mkfifo(stated.c_str(), 0600), 0);
  EXPECT_EQ(ProfileSound::statedLead(profile), std::nullopt);
}

TEST(SoundSummaries, GatheringChunks) {
  test_support::ScratchDir dir;
  const auto pack = [&](const std::string& name, size_t size) {
    std::ofstream((dir.path() / name).string(), std::ios::binary) << std::string(size, 'a');
    return (dir.path() / name).string();
  };
  GatheredSound sound{(dir.path() / "gathered.bin").string(), {}, 0};
  ASSERT_TRUE(sound.add({pack("a.bin", 100), 100, {{0, 40, 10}}}, 0).ok());
  // Joining shifts each gap: frame 3 of a chunk that starts at 120 becomes 123, and offset 0
  // becomes 100 because the first chunk already filled 100 bytes.
  ASSERT_TRUE(sound.add({pack("b.bin", 50), 50, {{3, 50, 0}}}, 120).ok());
  EXPECT_EQ(sound.gaps, (std::vector<SoundGap>{{0, 40, 10}, {123, 50, 100}}));
  EXPECT_EQ(sound.bytes, 150u);
  EXPECT_EQ(std::filesystem::file_size(sound.pack), 150u);
  EXPECT_EQ(std::filesystem::status(sound.pack).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // The copy shares the pack path but pretends to be 10 bytes short of the limit. A chunk of 11
  // bytes is one too many: the call still succeeds, yet gaps and byte count stay as they were.
  GatheredSound full = sound;
  full.bytes = GatheredSound::kLimitBytes - 10;
  ASSERT_TRUE(full.add({pack("c.bin", 11), 11, {{0, 11, 0}}}, 0).ok());
  EXPECT_EQ(full.gaps, sound.gaps);
  EXPECT_EQ(full.bytes, GatheredSound::kLimitBytes - 10);

  // With a byte count of 0 the gathering has to create its pack itself, and the path is already
  // taken by the first one. The expected EEXIST shows that an existing file is not overwritten.
  GatheredSound taken{sound.pack, {}, 0};
  auto refused = taken.add({pack("d.bin", 5), 5, {{0, 5, 0}}}, 0);
  ASSERT_FALSE(refused.ok());
  ASSERT_NE(refused.error().systemError(), nullptr);
  EXPECT_EQ(refused.error().systemError()->os_error, EEXIST);
  EXPECT_TRUE(taken.gaps.empty());

  GatheredSound empty{(dir.path() / "other.bin").string(), {}, 0};
  auto nothing = empty.add({pack("e.bin", 0), 0, {}}, 0);
  ASSERT_FALSE(nothing.ok());
  // The fallback differs from the expected value, so an error of another kind fails the comparison
  // instead of passing unnoticed.
  EXPECT_EQ(nothing.error().fragmentError() ? *nothing.error().fragmentError() : FragmentError::invalidCatalog,
            FragmentError::invalidAsset);
  EXPECT_EQ(empty.bytes, 0u);
}

}  // namespace sound_and_carve_cases
}  // namespace
}  // namespace app
