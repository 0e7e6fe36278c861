/*
 * Checks the fragment records in three ways: their JSON form, the rules that validate applies, and
 * the text a user sees. The helpers build one passing fragment, and its frozen form whose files
 * are named by digest; a test then changes a copy and looks at the outcome. JSON tests compare
 * whole texts byte for byte, so key order and the leaving out of absent counts matter. Rule tests
 * run tables in which a failing row must give invalidCatalog. The label tests load the resource
 * bundle in a fixed language, because they compare finished sentences.
 */
#include "app/records/fragments/fragment_catalog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/base/core/documents.h"
#include "app/base/core/localization.h"
#include "build_paths.h"

namespace app {
namespace {
namespace fragment_catalog_cases {

// Each digest is 64 lower-case hex digits, the form the rules ask for, and each repeats a
// different letter. A field that is read from or written to the wrong key therefore shows up as a
// mismatch.
const std::string kPlan(64, 'a');
const std::string kPreview(64, 'b');
const std::string kThumb(64, 'c');
// Upper case on purpose: the catalog and selection tests set the same UUID in lower case against
// it to show that scan ids are compared exactly.
const std::string kScan = "0F8FAD5B-D9CB-469F-A165-70867728950E";
const std::string kSource(64, 'd');

// A fragment that passes every rule.
RecoveryFragment fragment(std::string id = "g1-f0-119") {
  // The three repair counts stay unset here, so a test that wants them has to set them, and a
  // plain fragment encodes without those keys.
  RecoveryFragment f;
  f.id = id;
  f.title = "Clip 1";
  f.scene = "Scene 1";
  // Counts up to 120 are in range for this fragment, which the repaired and damaged cases use as
  // their limit. The id is not checked against it: the 10000-fragment catalog passes with ids such
  // as g1-f0-9 and the same 120 frames.
  f.frameCount = 120;
  // 24000/1001 is about 23.976, a rate that is no whole number but lies inside the accepted 1 to
  // 240.
  f.rateNumerator = 24000;
  f.rateDenominator = 1001;
  f.timingVerified = true;
  f.planSHA256 = kPlan;
  f.previewFile = id + ".mp4";
  f.previewSHA256 = kPreview;
  f.thumbnailFile = id + ".jpg";
  f.thumbnailSHA256 = kThumb;
  return f;
}

// As frozen: the files named by their digests.
RecoveryFragment frozen(std::string id) {
  RecoveryFragment f = fragment(std::move(id));
  // The names come from the digests and no longer from the id, so two frozen fragments with
  // different ids but equal digests share the same file names. The selection rules accept that.
  f.previewFile = f.previewSHA256 + ".mp4";
  f.thumbnailFile = f.thumbnailSHA256 + ".jpg";
  return f;
}

// `text` with every "{P}", "{V}", "{T}", "{S}" replaced by the digests above.
std::string withDigests(std::string text) {
  const std::pair<std::string, std::string> marks[] = {{"{P}", kPlan}, {"{V}", kPreview}, {"{T}", kThumb}, {"{S}", kSource}};
  // The search resumes at the start of the digest just put in. That ends because the digests hold
  // only letters and no brace, so a replacement can't produce a new mark.
  for (const auto& [mark, digest] : marks)
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) text.replace(at, mark.size(), digest);
  return text;
}

// Repeats a piece of several bytes, which the std::string fill constructor can't do as it takes a
// single char. The length cases need this for characters made of more than one byte.
std::string repeat(std::string_view piece, size_t times) {
  std::string out;
  for (size_t k = 0; k < times; ++k) out += piece;
  return out;
}

template <typename R>
std::vector<std::string_view> declaredKeys() {
  // decl is gone when the function returns, and the views are copied without their text. The key
  // characters must therefore live longer than decl, as string literals do.
  const auto decl = json::declaration<R>();
  return {decl.keys.begin(), decl.keys.end()};
}

TEST(FragmentRecords, DeclaredKeysAscendByCodePoint) {
  for (const auto& keys : {declaredKeys<RecoveryFragment>(), declaredKeys<FragmentCatalog>(), declaredKeys<FrozenSelection>()}) {
    // The comparison is strict, so a key declared twice fails as well as one out of order. The
    // golden documents below list their keys in this same order.
    for (size_t k = 1; k < keys.size(); ++k) EXPECT_LT(keys[k - 1], keys[k]);
  }
  // Twelve keys that a fragment always writes plus the three optional counts. A field added to the
  // record changes this number and the golden texts with it.
  EXPECT_EQ(declaredKeys<RecoveryFragment>().size(), 15u);
}

// Hand-written documents: each decodes to the expected record and encodes back to the same bytes.
TEST(FragmentRecords, GoldenDocumentsRoundTripByteForByte) {
  // All three counts are present, with rebuiltPercent at 0, so this text shows that a zero is
  // written out and not dropped like an absent value.
  const std::string withCounts = withDigests(
      R"({"damagedFrames":2,"frameCount":120,"id":"g1-f0-119","planSHA256":"{P}","previewFile":"g1-f0-119.mp4",)"
      R"("previewSHA256":"{V}","rateDenominator":1001,"rateNumerator":24000,"rebuiltPercent":0,"repairedFrames":3,)"
      R"("scene":"Scene 1","thumbnailFile":"g1-f0-119.jpg","thumbnailSHA256":"{T}","timingVerified":true,"title":"Clip 1"})");
  // The counts are missing altogether, not null. The byte comparison below then fails if the
  // encoder writes null for an absent count.
  const std::string withoutCounts = withDigests(
      R"({"frameCount":50,"id":"g2-f10-59","planSHA256":"{P}","previewFile":"g2-f10-59.mp4","previewSHA256":"{V}",)"
      R"("rateDenominator":1,"rateNumerator":25,"scene":"Scene 2","thumbnailFile":"g2-f10-59.jpg",)"
      R"("thumbnailSHA256":"{T}","timingVerified":false,"title":"Clip 2"})");
  const std::string catalogText = withDigests(R"({"coverageDescription":"2 opnamen","fragments":[)") + withCounts + "," +
                                  withoutCounts + withDigests(R"(],"scanID":")" + kScan + R"(","schemaVersion":1,"sourceIdentity":"{S}"})");

  const FragmentCatalog catalog = readDocument<FragmentCatalog>(catalogText).value();
  ASSERT_EQ(catalog.fragments.size(), 2u);
  RecoveryFragment first = fragment();
  // Set to the numbers in the text above; the percentage must be a present 0, since equality tells
  // that from an unset one.
  first.repairedFrames = 3;
  first.rebuiltPercent = 0;
  first.damagedFrames = 2;
  EXPECT_EQ(catalog.fragments[0], first);
  // These test presence, not value: an optional holding 0 would count as true here and fail the
  // check.
  EXPECT_FALSE(catalog.fragments[1].repairedFrames || catalog.fragments[1].rebuiltPercent || catalog.fragments[1].damagedFrames);
  EXPECT_EQ(catalog.fragments[1].frameCount, 50);
  EXPECT_EQ(catalog.coverageDescription, "2 opnamen");
  EXPECT_TRUE(catalog.validate(kScan, kSource).ok());
  // Encoding what was decoded must give the input again, which covers key order, number form, the
  // omitted counts and the order of the fragments in one comparison.
  EXPECT_EQ(documentText(catalog), catalogText);

  FrozenSelection selection;
  selection.scanID = kScan;
  selection.sourceIdentity = kSource;
  selection.insert(frozen("g1-f0-119"));
  // Same fragment as in the catalog, but both file names are now the digest plus extension, and
  // there is no coverageDescription key.
  const std::string selectionText = withDigests(
      R"({"fragments":[{"frameCount":120,"id":"g1-f0-119","planSHA256":"{P}","previewFile":"{V}.mp4","previewSHA256":"{V}",)"
      R"("rateDenominator":1001,"rateNumerator":24000,"scene":"Scene 1","thumbnailFile":"{T}.jpg","thumbnailSHA256":"{T}",)"
      R"("timingVerified":true,"title":"Clip 1"}],"scanID":")" + kScan + R"(","schemaVersion":1,"sourceIdentity":"{S}"})");
  EXPECT_EQ(documentText(selection), selectionText);
  EXPECT_EQ(readDocument<FrozenSelection>(selectionText).value(), selection);
  EXPECT_TRUE(selection.validate(kScan, kSource).ok());

  // "/" escaped, "é" as raw UTF-8.
  RecoveryFragment slashed = fragment();
  slashed.title = "A/B \xC3\xA9t\xC3\xA9";
  const std::string slashedText = documentText(slashed);
  // The literal is split around the hex escapes so that they are read as bytes, while the raw
  // parts keep the backslash before the slash as it stands in the JSON.
  EXPECT_NE(slashedText.find(R"("title":"A\/B )" "\xC3\xA9t\xC3\xA9" R"(")"), std::string::npos) << slashedText;
  EXPECT_EQ(readDocument<RecoveryFragment>(slashedText).value(), slashed);
  EXPECT_EQ(documentText(readDocument<RecoveryFragment>(slashedText).value()), slashedText);
}

TEST(FragmentRecords, ReaderTakesAnyOrderUnknownKeysAndNullCounts) {
  // Keys run in reverse order, with an unknown nested object that must be skipped whole. Two
  // counts are null and rebuiltPercent is missing; both must read as absent, because the expected
  // fragment has no counts.
  const std::string text = withDigests(
      R"({"title":"Clip 1","extra":{"x":[1,2]},"timingVerified":true,"thumbnailSHA256":"{T}","thumbnailFile":"g1-f0-119.jpg",)"
      R"("scene":"Scene 1","repairedFrames":null,"rateNumerator":24000,"rateDenominator":1001,"previewSHA256":"{V}",)"
      R"("previewFile":"g1-f0-119.mp4","planSHA256":"{P}","id":"g1-f0-119","frameCount":120,"damagedFrames":null})");
  EXPECT_EQ(readDocument<RecoveryFragment>(text).value(), fragment());
}

// Faults in the text are the decoder's errors, named by what it read.
TEST(FragmentRecords, FaultyTextFailsWithTheDecodersError) {
  // Starting from text the encoder wrote means each edited copy carries just the one fault its
  // case is about.
  const std::string good = documentText(fragment());
  const auto replaced = [&](std::string_view from, std::string_view to) {
    std::string text = good;
    // The text to replace must occur in good; otherwise find gives npos and replace throws
    // std::out_of_range, which fails the test instead of quietly testing the unchanged text.
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // Each message is only a part that the error must contain, so position details around it may
  // vary. The case with 9223372036854775808 is one more than the largest int64_t, and the
  // missing-field case also takes out the comma to keep the JSON well formed.
  const std::pair<std::string, std::string> cases[] = {
      {"not json", "expected"},
      {"[" + good + "]", "invalid type: sequence, expected struct RecoveryFragment"},
      {replaced(R"("frameCount":120,)", ""), "missing field `frameCount`"},
      {replaced(R"("frameCount":120)", R"("frameCount":"2")"), "invalid type: string \"2\", expected i64"},
      {replaced(R"("frameCount":120)", R"("frameCount":9223372036854775808)"), "expected i64"},
      {replaced(R"("frameCount":120)", R"("frameCount":120,"frameCount":120)"), "duplicate field `frameCount`"},
      {replaced(R"("id":"g1-f0-119")", R"("id":7)"), "expected a string"},
      {good + "x", "trailing"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    const auto read = readDocument<RecoveryFragment>(text);
    // Must stop the test here, since the next line reads the error, which is there only when
    // reading failed.
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().text().find(message), std::string::npos) << read.error().text();
  }
  // A valid array of values is no fragment either.
  EXPECT_FALSE(readDocument<FragmentCatalog>("[]").ok());
}

TEST(FragmentRecords, FragmentRules) {
  // Lengths are counted in characters as a reader sees them, not in bytes or code points. An id of
  // 128 of these is 384 bytes and 256 code points and still passes; 129 fails.
  const std::string e = "e\xCC\x81";                        // one character of three bytes
  // Three emoji tied by two zero-width joiners: five code points in 18 bytes. A title of 160 is
  // 2880 bytes and passes, so a limit on bytes or code points would break that case.
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // one character
  struct Case {
    const char* what;
    // A std::function because some of the lambdas capture the strings above by reference, and a
    // plain function pointer can't hold those.
    std::function<void(RecoveryFragment&)> change;
    bool passes;
  };
  // Limits are tested from both sides, with one cause per failing row. 480001/2000 is 240.0005,
  // which whole-number division would round down to 240 and let through. 1000001/100000 and
  // 1000000/100001 both lie near 10, so only the limit on the single number can refuse them.
  // -24/-1 equals 24, so the signs must be checked apart from the quotient.
  const Case cases[] = {
      {"as built", [](RecoveryFragment&) {}, true},
      {"id of 128", [](RecoveryFragment& f) { f.id = std::string(128, 'g'); }, true},
      {"id of 129", [](RecoveryFragment& f) { f.id = std::string(129, 'g'); }, false},
      {"id of 128 combined", [&](RecoveryFragment& f) { f.id = repeat(e, 128); }, true},
      {"id of 129 combined", [&](RecoveryFragment& f) { f.id = repeat(e, 129); }, false},
      {"empty id", [](RecoveryFragment& f) { f.id.clear(); }, false},
      {"empty title", [](RecoveryFragment& f) { f.title.clear(); }, false},
      {"empty scene", [](RecoveryFragment& f) { f.scene.clear(); }, false},
      {"title of 160 families", [&](RecoveryFragment& f) { f.title = repeat(family, 160); }, true},
      {"title of 161 families", [&](RecoveryFragment& f) { f.title = repeat(family, 161); }, false},
      {"scene of 160 accented", [&](RecoveryFragment& f) { f.scene = repeat("\xC3\xA9", 160); }, true},
      {"scene of 161 accented", [&](RecoveryFragment& f) { f.scene = repeat("\xC3\xA9", 161); }, false},
      {"1 frame", [](RecoveryFragment& f) { f.frameCount = 1; }, false},
      {"2 frames", [](RecoveryFragment& f) { f.frameCount = 2; f.repairedFrames = 2; }, true},
      {"100000000 frames", [](RecoveryFragment& f) { f.frameCount = 100'000'000; }, true},
      {"100000001 frames", [](RecoveryFragment& f) { f.frameCount = 100'000'001; }, false},
      {"rate 1/2", [](RecoveryFragment& f) { f.rateNumerator = 1; f.rateDenominator = 2; }, false},
      {"rate 1/1", [](RecoveryFragment& f) { f.rateNumerator = 1; f.rateDenominator = 1; }, true},
      {"rate 240/1", [](RecoveryFragment& f) { f.rateNumerator = 240; f.rateDenominator = 1; }, true},
      {"rate 241/1", [](RecoveryFragment& f) { f.rateNumerator = 241; f.rateDenominator = 1; }, false},
      {"rate 480000/2000", [](RecoveryFragment& f) { f.rateNumerator = 480000; f.rateDenominator = 2000; }, true},
      {"rate 480001/2000", [](RecoveryFragment& f) { f.rateNumerator = 480001; f.rateDenominator = 2000; }, false},
      {"numerator 1000001", [](RecoveryFragment& f) { f.rateNumerator = 1'000'001; f.rateDenominator = 100'000; }, false},
      {"denominator 0", [](RecoveryFragment& f) { f.rateDenominator = 0; }, false},
      {"denominator 100000", [](RecoveryFragment& f) { f.rateNumerator = 1'000'000; f.rateDenominator = 100'000; }, true},
      {"denominator 100001", [](RecoveryFragment& f) { f.rateNumerator = 1'000'000; f.rateDenominator = 100'001; }, false},
      {"negative rate", [](RecoveryFragment& f) { f.rateNumerator = -24; f.rateDenominator = -1; }, false},
      {"plan upper case", [](RecoveryFragment& f) { f.planSHA256[5] = 'A'; }, false},
      {"preview 63 digits", [](RecoveryFragment& f) { f.previewSHA256.pop_back(); }, false},
      {"thumbnail 65 digits", [](RecoveryFragment& f) { f.thumbnailSHA256 += "0"; }, false},
      {"preview .MP4", [](RecoveryFragment& f) { f.previewFile = "g1-f0-99.MP4"; }, false},
      {"preview in a folder", [](RecoveryFragment& f) { f.previewFile = "a/b.mp4"; }, false},
      {"preview bare .mp4", [](RecoveryFragment& f) { f.previewFile = ".mp4"; }, false},
      {"preview .mp4.tmp", [](RecoveryFragment& f) { f.previewFile = "x.mp4.tmp"; }, false},
      {"preview with a blank", [](RecoveryFragment& f) { f.previewFile = "x y.mp4"; }, false},
      {"thumbnail x.mp4", [](RecoveryFragment& f) { f.thumbnailFile = "x.mp4"; }, false},
      {"repaired = frames", [](RecoveryFragment& f) { f.repairedFrames = 120; }, true},
      {"repaired > frames", [](RecoveryFragment& f) { f.repairedFrames = 121; }, false},
      {"repaired -1", [](RecoveryFragment& f) { f.repairedFrames = -1; }, false},
      {"damaged = frames", [](RecoveryFragment& f) { f.damagedFrames = 120; }, true},
      {"damaged > frames", [](RecoveryFragment& f) { f.damagedFrames = 121; }, false},
      {"damaged -1", [](RecoveryFragment& f) { f.damagedFrames = -1; }, false},
      {"percent 100", [](RecoveryFragment& f) { f.rebuiltPercent = 100; }, true},
      {"percent 101", [](RecoveryFragment& f) { f.rebuiltPercent = 101; }, false},
      {"percent -1", [](RecoveryFragment& f) { f.rebuiltPercent = -1; }, false},
  };
  for (const Case& c : cases) {
    // A new fragment for each row, so that no change carries over into the next.
    RecoveryFragment f = fragment();
    c.change(f);
    // Copied after the change and compared after validate, to show that checking reports a fault
    // but never repairs the record.
    const RecoveryFragment before = f;
    const FragmentCheck check = f.validate();
    EXPECT_EQ(check.ok(), c.passes) << c.what;
    if (!check.ok()) {
      EXPECT_EQ(check.error(), FragmentError::invalidCatalog) << c.what;
    }
    EXPECT_EQ(f, before);
  }
  EXPECT_TRUE(RecoveryFragment::validAssetName("g1-f0-99.mp4", "mp4"));
  EXPECT_TRUE(RecoveryFragment::validAssetName("A_b-9.jpg", "jpg"));
  // A dot inside the stem is refused, so the only dot allowed is the one before the extension. The
  // next line shows that the extension alone, without stem and dot, is no name either.
  EXPECT_FALSE(RecoveryFragment::validAssetName("g1.f0.mp4", "mp4"));
  EXPECT_FALSE(RecoveryFragment::validAssetName("mp4", "mp4"));
}

TEST(FragmentRecords, EqualityTellsAbsentCountsFromPresentOnes) {
  RecoveryFragment a = fragment(), b = fragment();
  EXPECT_EQ(a, b);
  // Only the presence differs now: 0 against unset. The records become equal again once both hold
  // 0.
  b.damagedFrames = 0;
  EXPECT_NE(a, b);
  a.damagedFrames = 0;
  EXPECT_EQ(a, b);
  b.timingVerified = false;
  EXPECT_NE(a, b);
}

TEST(FragmentRecords, CatalogRules) {
  const auto catalogOf = [](std::vector<RecoveryFragment> fragments) {
    FragmentCatalog c;
    c.coverageDescription = "alles";
    c.fragments = std::move(fragments);
    c.scanID = kScan;
    c.sourceIdentity = kSource;
    return c;
  };
  std::vector<RecoveryFragment> many;
  // The ids run from g1-f0-9 to g1-f10000-10009 and are all different, so the full list can fail
  // only on its size and not on a repeated id.
  for (int k = 0; k < 10'001; ++k) many.push_back(fragment("g1-f" + std::to_string(k) + "-" + std::to_string(k + 9)));
  const std::string lower = "0f8fad5b-d9cb-469f-a165-70867728950e";
  struct Case {
    const char* what;
    FragmentCatalog catalog;
    std::string scan, source;
    bool passes;
  };
  // Leaves out the last of the 10001, which gives the largest catalog that passes.
  FragmentCatalog tenThousand = catalogOf({many.begin(), many.end() - 1});
  FragmentCatalog lowerScan = catalogOf({fragment()});
  // Passes when the same lower-case id is expected, so either case is a valid UUID; what fails is
  // a difference between the two.
  lowerScan.scanID = lower;
  FragmentCatalog notUuid = catalogOf({fragment()});
  // The row below expects this same text, so the ids match and the refusal comes from the form of
  // the id.
  notUuid.scanID = "scan-1";
  FragmentCatalog version2 = catalogOf({fragment()});
  version2.schemaVersion = 2;
  // Has its own id, so that the catalog fails on the frame count of 1 and not on a duplicate.
  RecoveryFragment bad = fragment("g2-f0-1");
  bad.frameCount = 1;
  const Case cases[] = {
      {"one fragment", catalogOf({fragment()}), kScan, kSource, true},
      {"10000 fragments", tenThousand, kScan, kSource, true},
      {"no fragment", catalogOf({}), kScan, kSource, false},
      {"10001 fragments", catalogOf(many), kScan, kSource, false},
      {"same id twice", catalogOf({fragment(), fragment()}), kScan, kSource, false},
      {"scan id in lower case expected", catalogOf({fragment()}), lower, kSource, false},
      {"lower-case scan id of its own", lowerScan, lower, kSource, true},
      {"other source", catalogOf({fragment()}), kScan, std::string(64, 'e'), false},
      {"expected scan id not a UUID", notUuid, "scan-1", kSource, false},
      {"source not a digest", catalogOf({fragment()}), kScan, std::string(64, 'D'), false},
      {"schema 2", version2, kScan, kSource, false},
      {"a fragment fails", catalogOf({fragment(), bad}), kScan, kSource, false},
  };
  for (const Case& c : cases) {
    const FragmentCheck check = c.catalog.validate(c.scan, c.source);
    EXPECT_EQ(check.ok(), c.passes) << c.what;
    if (!check.ok()) {
      EXPECT_EQ(check.error(), FragmentError::invalidCatalog) << c.what;
    }
  }
}

TEST(FragmentRecords, SelectionRules) {
  const auto selectionOf = [](std::vector<RecoveryFragment> fragments) {
    FrozenSelection s;
    s.fragments = std::move(fragments);
    s.scanID = kScan;
    s.sourceIdentity = kSource;
    return s;
  };
  RecoveryFragment unfrozen = frozen("g1-f0-99");
  // A valid asset name that the fragment's own rules accept; a selection refuses it because the
  // stem is not the preview digest.
  unfrozen.previewFile = "g1-f0-99.mp4";
  RecoveryFragment thumbUnfrozen = frozen("g1-f0-99");
  // Also a well-formed digest name, but with the preview's digest. Each file must carry the digest
  // of its own content field.
  thumbUnfrozen.thumbnailFile = thumbUnfrozen.previewSHA256 + ".jpg";
  RecoveryFragment bad = frozen("g1-f0-99");
  bad.title.clear();
  struct Case {
    const char* what;
    FrozenSelection selection;
    bool passes;
  };
  // Left without fragments, which a selection allows, so the scan id is the only thing that can
  // fail.
  FrozenSelection otherScan = selectionOf({});
  otherScan.scanID = "0f8fad5b-d9cb-469f-a165-70867728950e";
  // An empty selection passes, unlike an empty catalog, which the catalog rules refuse.
  const Case cases[] = {
      {"empty", selectionOf({}), true},
      {"two frozen", selectionOf({frozen("g1-f0-99"), frozen("g2-f0-99")}), true},
      {"same id twice", selectionOf({frozen("g1-f0-99"), frozen("g1-f0-99")}), false},
      {"preview still named as in the catalog", selectionOf({unfrozen}), false},
      {"thumbnail named by another digest", selectionOf({thumbUnfrozen}), false},
      {"scan id differs in case", otherScan, false},
      {"a fragment fails", selectionOf({bad}), false},
  };
  for (const Case& c : cases) {
    const FragmentCheck check = c.selection.validate(kScan, kSource);
    EXPECT_EQ(check.ok(), c.passes) << c.what;
    if (!check.ok()) {
      EXPECT_EQ(check.error(), FragmentError::invalidCatalog) << c.what;
    }
  }
}

TEST(FragmentRecords, ContainsMatchesIdAndPlanInsertReplacesAndSorts) {
  FrozenSelection s;
  s.insert(frozen("g10-f0-99"));
  s.insert(frozen("g2-f0-99"));
  s.insert(frozen("g1-f0-99"));
  ASSERT_EQ(s.fragments.size(), 3u);
  // Ids sort as text, not by number: "-" comes before "0", which puts g1- ahead of g10, and "1"
  // comes before "2", which puts g10 ahead of g2. The order holds although they were inserted the
  // other way round.
  EXPECT_EQ(s.fragments[0].id, "g1-f0-99");
  EXPECT_EQ(s.fragments[1].id, "g10-f0-99");
  EXPECT_EQ(s.fragments[2].id, "g2-f0-99");

  RecoveryFragment again = frozen("g10-f0-99");
  EXPECT_TRUE(s.contains(again));
  // Same id with another plan no longer counts as contained. Yet insert goes by id alone, so it
  // replaces the old entry below: the size stays 3 and the place stays 1.
  again.planSHA256 = std::string(64, 'f');
  EXPECT_FALSE(s.contains(again));
  again.title = "Opnieuw";
  s.insert(again);
  ASSERT_EQ(s.fragments.size(), 3u);
  EXPECT_EQ(s.fragments[1], again);
  EXPECT_TRUE(s.contains(again));
  EXPECT_FALSE(s.contains(frozen("g3-f0-99")));
}

std::filesystem::path resourceBundle() {
  return std::filesystem::path(DOVRIN_APP_CONTENTS) / "Resources" / "DovrinApp_DovrinApp.bundle";
}

TEST(FragmentRecords, RepairLabelLines) {
  const Localization dutch(resourceBundle(), {"nl"});
  // Stops here if the bundle did not give Dutch, so a failed load isn't reported as a row of wrong
  // sentences.
  ASSERT_EQ(dutch.language(), "nl");
  // The frame count stays at 120 from the helper, which is the "van 120" in the expected texts.
  const auto label = [&](std::optional<int64_t> repaired, std::optional<int64_t> percent, std::optional<int64_t> damaged) {
    RecoveryFragment f = fragment();
    f.repairedFrames = repaired;
    f.rebuiltPercent = percent;
    f.damagedFrames = damaged;
    return f.repairLabel(dutch);
  };
  // The repaired count decides whether there is a label at all: absent or 0 gives none, even with
  // a percentage and damaged frames set.
  EXPECT_EQ(label(std::nullopt, 50, 5), std::nullopt);
  EXPECT_EQ(label(0, 50, 5), std::nullopt);
  EXPECT_EQ(label(3, std::nullopt, std::nullopt), "Gerepareerd: 3 van 120 beelden opgevuld met beelden ernaast");
  // A damaged count of 0 adds no second clause, just like an absent one. An absent percentage
  // leaves out the brackets, as the line above shows.
  EXPECT_EQ(label(3, 12, 0), "Gerepareerd: 3 van 120 beelden opgevuld met beelden ernaast (12% van het beeld)");
  EXPECT_EQ(label(3, 0, std::nullopt),
            "Gerepareerd: 3 van 120 beelden opgevuld met beelden ernaast (minder dan 1% van het beeld)");
  // The label is built without validating first: -4 would fail the rules, but here it reads as
  // less than 1%, the same as 0. One damaged frame takes the singular wording, two the plural
  // below.
  EXPECT_EQ(label(3, -4, 1),
            "Gerepareerd: 3 van 120 beelden opgevuld met beelden ernaast (minder dan 1% van het beeld); "
            "1 beeld laat nog schade zien");
  EXPECT_EQ(label(3, 0, 2),
            "Gerepareerd: 3 van 120 beelden opgevuld met beelden ernaast (minder dan 1% van het beeld); "
            "2 beelden laten nog schade zien");

  // The same fragment in English, and in Arabic with its digits still plain.
  RecoveryFragment f = fragment();
  f.repairedFrames = 3;
  f.rebuiltPercent = 0;
  f.damagedFrames = 2;
  const Localization english(resourceBundle(), {"en"});
  ASSERT_EQ(english.language(), "en");
  EXPECT_EQ(f.repairLabel(english),
            "Repaired: 3 of 120 frames filled in from neighbouring frames (less than 1% of the picture); "
            "2 frames still show damage");
  // Only the digits are checked, not the sentence. A number formatted with Arabic-Indic digits
  // would not contain "120".
  const std::optional<QString> arabic = f.repairLabel(Localization(resourceBundle(), {"ar"}));
  ASSERT_TRUE(arabic);
  EXPECT_TRUE(arabic->contains("120")) << arabic->toStdString();
}

TEST(FragmentRecords, ErrorMessagesAreTheDutchTexts) {
  // The test program's interface language may be any; the Dutch texts are the keys.
  const Localization dutch(resourceBundle(), {"nl"});
  // Looks a key up in its own language, so the text must come back unchanged, including the
  // accented letters.
  EXPECT_EQ(dutch.text("Kies minstens één beschikbaar deel."), "Kies minstens één beschikbaar deel.");
  // localizedDescription takes no Localization, so the language of its answer is not fixed here
  // and only a non-empty text can be asked of each error.
  for (const FragmentError e : {FragmentError::invalidCatalog, FragmentError::invalidAsset, FragmentError::emptySelection})
    EXPECT_FALSE(localizedDescription(e).isEmpty());
}

}  // namespace fragment_catalog_cases
}  // namespace
}  // namespace app
