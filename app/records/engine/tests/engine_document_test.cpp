// The reading rules every engine document shares, on a small record of every member kind.
#include "app/records/engine/engine_document.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace probe {

// The narrowest number, where 255 fits and 256 does not. Sample holds these in a list, so a
// failure in here has to name both records on the way down.
struct Inner {
  uint8_t sliceColumns = 0;
  friend bool operator==(const Inner&, const Inner&) = default;
};
// Stands in the record's own namespace, where argument-dependent lookup through json::tag<Inner>
// can find it.
constexpr auto json_record(json::tag<Inner>) {
  return app::engineRecord<Inner>("Inner", json::required("sliceColumns", &Inner::sliceColumns));
}

// Its whole numbers run from 16 to 64 bits, signed and unsigned, to give each range its own edge.
// Only `note` is optional, so a document without any other member must fail.
struct Sample {
  int64_t schemaVersion = 0;
  uint16_t width = 0;
  uint32_t restartCount = 0;
  uint64_t sizeBytes = 0;
  double fraction = 0;
  std::optional<std::string> note;
  std::vector<int64_t> ids;
  std::vector<Inner> inners;
  uint64_t processedFnv1a64 = 0;
  friend bool operator==(const Sample&, const Sample&) = default;
};
// Keys are declared in lowerCamelCase, while the test documents write them in snake_case; they
// match only after the reader has converted them.
constexpr auto json_record(json::tag<Sample>) {
  using R = Sample;
  return app::engineRecord<R>("Sample", json::required("schemaVersion", &R::schemaVersion),
                              json::required("width", &R::width), json::required("restartCount", &R::restartCount),
                              json::required("sizeBytes", &R::sizeBytes), json::required("fraction", &R::fraction),
                              json::optional("note", &R::note), json::required("ids", &R::ids),
                              json::required("inners", &R::inners),
                              json::required("processedFnv1a64", &R::processedFnv1a64));
}

}  // namespace probe

namespace {
namespace engine_document_cases {

using probe::Sample;

// A valid document with `member` (a whole "key": value text) in place of the member of the same
// key, or added when no member has that key.
std::string sample(const std::string& replace_key = "", const std::string& member = "") {
  const std::vector<std::pair<std::string, std::string>> members = {
      {"schema_version", "\"schema_version\": 1"},
      {"width", "\"width\": 4096"},
      {"restart_count", "\"restart_count\": 0"},
      {"size_bytes", "\"size_bytes\": 1024"},
      {"fraction", "\"fraction\": 0.5"},
      {"note", "\"note\": \"n\""},
      {"ids", "\"ids\": [1, 2]"},
      {"inners", "\"inners\": [{\"slice_columns\": 4}]"},
      {"processed_fnv1a64", "\"processed_fnv1a64\": 7"},
  };
  std::string text = "{\n";
  bool replaced = false;
  bool first = true;
  for (const auto& [key, text_of] : members) {
    std::string m = text_of;
    if (key == replace_key) {
      replaced = true;
      // `first` is left as it is, so removing the first member does not leave a comma at the head
      // of the object.
      if (member.empty()) continue;  // removed
      m = member;
    }
    text += (first ? "  " : ",\n  ") + m;
    first = false;
  }
  // A key that matches no member, such as the empty default, adds the text at the end. With both
  // arguments empty the document stays as listed.
  if (!replaced && !member.empty()) text += ",\n  " + member;
  return text + "\n}\n";
}

common::Result<Sample> decode(const std::string& text) { return app::decodeEngineDocument<Sample>(text); }

TEST(EngineDocumentKeys, SnakeCaseBecomesLowerCamelCase) {
  // Underscores at either end stay, and a run of them between words counts as one break:
  // "__a__b__" gives "__aB__". Capitals are lowered only in a key that has an underscore, so
  // "Width" keeps its own.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"schema_version", "schemaVersion"},
      {"processed_fnv1a64", "processedFnv1a64"},
      {"SCHEMA_VERSION", "schemaVersion"},
      {"schemaVersion", "schemaVersion"},  // no "_": unchanged
      {"Width", "Width"},
      {"_private_key_", "_privateKey_"},
      {"__a__b__", "__aB__"},
      {"___", "___"},
      {"", ""},
      {"supported_for_current_pcm24_analysis", "supportedForCurrentPcm24Analysis"},
      {"i_o_registry", "iORegistry"},
      {"naïve_key", "naïveKey"},  // bytes beyond ASCII pass unchanged
  };
  for (const auto& [key, expected] : cases) {
    // A new scratch string for each key keeps one conversion from leaning on what the last one
    // left behind.
    std::string scratch;
    EXPECT_EQ(app::lowerCamelCaseKey(key, scratch), expected) << key;
  }
}

TEST(EngineDocument, DecodesWithConvertedKeysAndSkipsUnknownOnes) {
  // The empty key makes `sample` add this member after the known ones. Its nested lists and object
  // must be skipped as a whole for the document to end where it should.
  const std::string text = sample("", R"("execution": {"deep": [[[{"x": 1}]]], "more": "y"})");
  const auto decoded = decode(text);
  ASSERT_TRUE(decoded.ok()) << decoded.error().text();
  EXPECT_EQ(decoded->schemaVersion, 1);
  EXPECT_EQ(decoded->width, 4096);
  EXPECT_EQ(decoded->ids, (std::vector<int64_t>{1, 2}));
  ASSERT_EQ(decoded->inners.size(), 1u);
  EXPECT_EQ(decoded->inners[0].sliceColumns, 4);
  EXPECT_EQ(decoded->processedFnv1a64, 7u);
  // A key already in lowerCamelCase has no "_" and matches as it stands.
  const auto camel = decode(sample("schema_version", "\"schemaVersion\": 3"));
  ASSERT_TRUE(camel.ok()) << camel.error().text();
  EXPECT_EQ(camel->schemaVersion, 3);
}

TEST(EngineDocument, WholeNumbersAreJudgedFromTheirText) {
  struct Case {
    std::string key;
    std::string value;
    bool decodes;
  };
  // A value counts by what its digits and exponent amount to, not by how it is written: 0.5e1 is 5
  // and 100e-2 is 1, while 6.5536e4 is 65536, one past the u16 range. The row
  // 1.8446744073709551615e19 is exactly the largest u64. Minus zero is still zero, so an unsigned
  // member takes it, and the huge exponent has to be refused as out of range.
  const std::vector<Case> cases = {
      {"width", "5.0", true},
      {"width", "1e3", true},
      {"width", "1E3", true},
      {"width", "0.5e1", true},
      {"width", "100e-2", true},
      {"size_bytes", "-0.0", true},
      {"size_bytes", "18446744073709551615", true},
      {"size_bytes", "1.8446744073709551615e19", true},
      {"width", "5.5", false},
      {"width", "5.0000000000000000001", false},  // 5.0 as a double: never rounded
      {"width", "65535", true},
      {"width", "65536", false},
      {"width", "6.5536e4", false},
      {"restart_count", "4294967295", true},
      {"restart_count", "4294967296", false},
      {"size_bytes", "-1", false},
      {"size_bytes", "1.5", false},
      {"size_bytes", "18446744073709551616", false},
      {"size_bytes", "1e20", false},
      {"size_bytes", "1e999999999999", false},
      {"schema_version", "-9223372036854775808", true},
      {"schema_version", "-9.223372036854775809e18", false},
      {"schema_version", "9007199254740993.0", true},
      {"schema_version", "\"1\"", false},
      {"schema_version", "true", false},
      {"schema_version", "null", false},
      {"fraction", "3", true},
      {"fraction", "1e-300", true},
      {"fraction", "null", false},
      {"ids", "[1.0, 2e0]", true},
      {"ids", "[1, 2.5]", false},
      {"inners", R"([{"slice_columns": 255.0}])", true},
      {"inners", R"([{"slice_columns": 256}])", false},
  };
  for (const auto& c : cases) {
    // The key is used twice, to pick the member to replace and to write the new one, so it must be
    // spelled as in `sample`.
    const auto decoded = decode(sample(c.key, "\"" + c.key + "\": " + c.value));
    EXPECT_EQ(decoded.ok(), c.decodes) << c.key << " = " << c.value << ": "
                                       << (decoded.ok() ? "" : decoded.error().text());
  }
  // The table only tells whether a value decodes. This one is 2^53 + 1, which a double cannot
  // hold, so a detour through double would give 9007199254740992 instead.
  const auto exact = decode(sample("schema_version", "\"schema_version\": 9007199254740993.0"));
  ASSERT_TRUE(exact.ok());
  EXPECT_EQ(exact->schemaVersion, 9007199254740993);
}

TEST(EngineDocument, OptionalMembersAreEmptyWhenMissingOrNull) {
  // The empty text makes `sample` leave the member out; the other writes an explicit null. Both
  // have to end as an empty optional.
  for (const std::string member : {"", "\"note\": null"}) {
    const auto decoded = decode(sample("note", member));
    ASSERT_TRUE(decoded.ok()) << decoded.error().text();
    EXPECT_FALSE(decoded->note.has_value());
  }
}

// Every failure is one decoding failure naming the record, the key as the document wrote it, and
// the line and column; nothing of the document is kept.
TEST(EngineDocument, FailuresNameTheKeyTheRecordAndThePosition) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {sample("width", ""), "decoding Sample: missing field `width` at line 10 column 1"},
      {sample("width", "\"width\": null"),
       "decoding Sample: reading `width` of Sample: invalid type: null, expected u16 at line 3 column 15"},
      {sample("schema_version", "\"schema_version\": 1, \"schemaVersion\": 2"),
       "decoding Sample: duplicate field `schemaVersion` at line 2 column 41"},
      {sample("inners", R"("inners": [{"slice_columns": 4}, {"SLICE_COLUMNS": 256}])"),
       "decoding Sample: reading `inners` of Sample: reading `SLICE_COLUMNS` of Inner: invalid value: integer "
       "`256`, expected u8 at line 9 column 56"},
      {sample("ids", "\"ids\": [1, \"2\"]"),
       "decoding Sample: reading `ids` of Sample: invalid type: string \"2\", expected i64 at line 8 column 16"},
      {sample("width", "\"width\": 5.5"),
       "decoding Sample: reading `width` of Sample: invalid type: floating point `5.5`, expected u16 at line 3 "
       "column 14"},
      {"", "decoding Sample: EOF while parsing a value at line 1 column 0"},
      {sample() + "x", "decoding Sample: trailing characters at line 12 column 1"},
      {"[1, 4096]", "decoding Sample: invalid type: sequence, expected struct Sample at line 1 column 9"},
      {sample("note", "\"note\": \"\xff\""),
       "decoding Sample: reading `note` of Sample: invalid unicode code point at line 7 column 12"},
  };
  for (const auto& c : cases) {
    const auto decoded = decode(c.text);
    ASSERT_FALSE(decoded.ok()) << c.text;
    EXPECT_EQ(decoded.error().kind, common::ErrorKind::invalid_data);
    EXPECT_EQ(decoded.error().text(), c.message) << c.text;
  }
}

TEST(EngineDocument, NestingPastTheReadersDepthFailsWithoutACrash) {
  // A reader that recursed once per bracket without a limit would exhaust the stack at 100,000
  // levels.
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  // The nesting is tried as the document itself and under an unknown key, since skipping a value
  // must keep to the depth limit as well.
  for (const std::string& text : {deep, sample("", "\"execution\": " + deep)}) {
    const auto decoded = decode(text);
    ASSERT_FALSE(decoded.ok());
    EXPECT_NE(decoded.error().text().find("recursion limit exceeded"), std::string::npos) << decoded.error().text();
  }
}

// The bytes may arrive in pieces of any size: the same record or the same failure.
TEST(EngineDocument, AStreamReadsAsTheWholeText) {
  // The second document is refused because 65536 does not fit `width`, so failures are compared
  // too, including their line and column.
  for (const std::string& text : {sample(), sample("width", "\"width\": 6.5536e4"),
                                  sample("schema_version", "\"schema_version\": 1.0e0")}) {
    const auto whole = decode(text);
    // One-byte chunks split every number and key, so a value such as 1.0e0 has to be put together
    // from several reads before it is judged.
    for (const size_t chunk : {1u, 2u, 7u}) {
      json::TextByteSource source(text, chunk);
      const auto streamed = app::decodeEngineDocument<Sample>(source);
      // Both must agree on success before either is looked into: the lines below take the record
      // or the error of both on the word of `whole` alone.
      ASSERT_EQ(streamed.ok(), whole.ok());
      if (whole.ok()) EXPECT_EQ(*streamed, *whole);
      else EXPECT_EQ(streamed.error().text(), whole.error().text());
    }
  }
}

}  // namespace engine_document_cases
}  // namespace
