/*
 * Checks that records declared member by member are written and read alike by the two routes of
 * the JSON code: through a parsed tree and through a stream. The demo types declare their forms
 * with `json_record` and `json_form`; helpers then write a value by stream for comparison with the
 * tree's text, or read one text by both routes. Accepted documents must give equal values and
 * refused ones the exact message with its line and column. Later cases cover lists produced and
 * consumed element by element, enum tables, and a second set of types with other key and number
 * conventions.
 */
#include "common/json_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/sha256.h"

namespace demo {

// The enumerators' table names appear in the expected "unknown variant" messages in this order.
enum class Kind { regular_file, forensic_image, physical_device };

// The second text is the display name. forensic_image has none, so that the fall-back to the
// document name is covered too.
inline constexpr auto kKinds = json::enum_table<Kind>({
    {Kind::regular_file, "regular_file", "Regular file"},
    {Kind::forensic_image, "forensic_image"},
    {Kind::physical_device, "physical_device", "Physical device"},
});
// Declared in the enum's own namespace, where argument-dependent lookup through json::tag<Kind>
// can find it. The `json_record` functions below stand beside their types for the same reason.
constexpr auto json_form(json::tag<Kind>) { return kKinds; }

struct Point {
  uint64_t offset = 0;
  uint64_t bytes = 0;
  double bits_per_byte = 0;
  friend bool operator==(const Point&, const Point&) = default;
};
constexpr auto json_record(json::tag<Point>) {
  using R = Point;
  // With as_bits the double travels as the integer of its bit pattern, so nothing is lost to
  // decimal rounding: 7.999 is written as 4620692091782222053. The key differs from the member's
  // name.
  return json::record<R>("Point", json::required("offset", &R::offset), json::required("bytes", &R::bytes),
                         json::required("bits_per_byte_bits", &R::bits_per_byte, json::as_bits));
}

// Every presence and form, nested.
struct Sample {
  uint32_t schema_version = 1;
  std::string path;
  Kind kind = Kind::regular_file;
  int32_t delta = 0;
  uint8_t small = 0;
  bool flag = false;
  double ratio = 0;
  std::optional<uint64_t> count;
  std::optional<std::string> note;
  std::vector<uint64_t> hits;
  std::vector<std::vector<uint64_t>> nested;
  std::array<uint32_t, 3> words{};
  common::Sha256Digest digest{};
  std::vector<std::array<uint8_t, 2>> pairs;
  std::optional<Point> minimum;
  std::vector<Point> points;
  std::vector<Kind> kinds;
  // std::vector<bool> hands out proxies instead of bool references, which makes it a case of its
  // own for code that handles lists generically.
  std::vector<bool> flags;
  std::vector<std::optional<int64_t>> maybe;
  // Free-form JSON kept as a tree. A value read from text carries positions, which is why
  // `expect_same` treats this member apart.
  json::Value extra;
  friend bool operator==(const Sample&, const Sample&) = default;
};
constexpr auto json_record(json::tag<Sample>) {
  using R = Sample;
  // The order here is the order of the keys in the written text. The presence decides what an
  // absent member does: `optional` writes null, `omittable` leaves the key out, and `defaulted`
  // may be missing when read. as_hex turns a byte array into one string, and a list of byte arrays
  // into a list of strings.
  return json::record<R>("Sample",
                         json::required("schema_version", &R::schema_version),
                         json::required("path", &R::path, json::as_path),
                         json::required("kind", &R::kind),
                         json::required("delta", &R::delta),
                         json::required("small", &R::small),
                         json::required("flag", &R::flag),
                         json::required("ratio", &R::ratio),
                         json::optional("count", &R::count),
                         json::omittable("note", &R::note),
                         json::defaulted("hits", &R::hits),
                         json::required("nested", &R::nested),
                         json::required("words", &R::words),
                         json::required("digest", &R::digest, json::as_hex),
                         json::required("pairs", &R::pairs, json::as_hex),
                         json::optional("minimum", &R::minimum),
                         json::required("points", &R::points),
                         json::required("kinds", &R::kinds),
                         json::required("flags", &R::flags),
                         json::required("maybe", &R::maybe),
                         json::required("extra", &R::extra));
}

// Five members, as the documents' reader names them in its length messages.
struct StoredCandidates {
  uint32_t schema_version = 0;
  Kind kind = Kind::regular_file;
  uint64_t count = 0;
  std::optional<std::string> note;
  // Not empty on purpose: a reader that cleared a missing defaulted member, instead of leaving it
  // as it was, would lose the 7 and show up in the comparisons.
  std::vector<uint64_t> candidates = {7};
  friend bool operator==(const StoredCandidates&, const StoredCandidates&) = default;
};
constexpr auto json_record(json::tag<StoredCandidates>) {
  using R = StoredCandidates;
  // The order matters beyond writing: the array form assigns values by position, and the "expected
  // one of" message lists the names in this order. The two members that may be missing come last,
  // so a three-element array is still complete.
  return json::record<R>("StoredCandidates", json::required("schema_version", &R::schema_version),
                         json::required("kind", &R::kind), json::required("count", &R::count),
                         json::optional("note", &R::note), json::defaulted("candidates", &R::candidates));
}

// A single member, to get the singular "1 element" in the length message.
struct CandidateEvidence {
  bool validated = false;
};
constexpr auto json_record(json::tag<CandidateEvidence>) {
  return json::record<CandidateEvidence>("CandidateEvidence",
                                         json::required("validated", &CandidateEvidence::validated));
}

struct Empty {};
constexpr auto json_record(json::tag<Empty>) { return json::record<Empty>("Empty"); }

// A report whose list comes from elsewhere, element by element.
struct Listing {
  uint64_t source_size_bytes = 0;
  // Holds no elements. Writing calls its `produce` callback and reading hands each element to
  // `consume`; the tests set whichever they need.
  json::StreamedList<Point> points;
  bool complete = false;
};
constexpr auto json_record(json::tag<Listing>) {
  using R = Listing;
  return json::record<R>("Listing", json::required("source_size_bytes", &R::source_size_bytes),
                         json::required("points", &R::points), json::required("complete", &R::complete));
}

// The same document held in memory, for comparison.
struct HeldListing {
  uint64_t source_size_bytes = 0;
  std::vector<Point> points;
  bool complete = false;
};
constexpr auto json_record(json::tag<HeldListing>) {
  using R = HeldListing;
  // Named "Listing" like the streamed type and declared with the same keys in the same order, so
  // both types must give the same text.
  return json::record<R>("Listing", json::required("source_size_bytes", &R::source_size_bytes),
                         json::required("points", &R::points), json::required("complete", &R::complete));
}

}  // namespace demo

namespace {
namespace json_record_cases {

using demo::Kind;
using demo::Point;
using demo::Sample;
using demo::StoredCandidates;

// Folds success and failure into one string, so that a single comparison covers both the outcome
// and the message.
std::string text_of(const common::Status& st) { return st.ok() ? "ok" : st.error().text(); }

// Writes through the streaming writer and collects what its sink receives. The default piece size
// of 1 is the hardest on the joints between pieces; the pieces must add up to the same text at
// every size.
template <typename T, typename F = json::Auto>
std::string pretty_stream(const T& value, const F& form = {}, size_t piece = 1) {
  std::string text;
  json::PrettyWriter w([&](std::string_view p) {
    text.append(p);
    return common::ok();
  }, piece);
  EXPECT_TRUE(json::write(w, value, form).ok());
  EXPECT_TRUE(w.finish().ok());
  return text;
}

template <typename T>
std::string compact_stream(const T& value) {
  std::string text;
  json::CompactWriter w([&](std::string_view p) {
    text.append(p);
    return common::ok();
  }, 3);
  EXPECT_TRUE(json::write(w, value).ok());
  EXPECT_TRUE(w.finish().ok());
  return text;
}

// Reads `doc` into `out` through the tree.
template <typename T, typename F = json::Auto>
std::string tree_read(std::string_view doc, T& out, const F& form = {}) {
  // A parse fault is returned in the same way as a reading fault, so callers see only one message.
  auto v = json::parse(doc);
  if (!v.ok()) return v.error().text();
  return text_of(json::read(*v, out, form));
}

// Reads `doc` into `out` through the stream, a byte at a time through a tiny buffer, and into
// a copy of `out` with the whole text in the buffer, where the reader takes its short cuts:
// both ways must give the same outcome.
template <typename T, typename F = json::Auto>
std::string stream_read(std::string_view doc, T& out, const F& form = {}) {
  // Copied before anything is read, so both passes start from the same old contents. Callbacks in
  // `out` are copied with it, so a list consumer is called in both passes.
  T whole_out = out;
  json::TextByteSource whole_source(doc);
  json::StreamReader whole(whole_source);
  common::Status whole_st = json::read(whole, whole_out, form);
  if (whole_st.ok()) whole_st = whole.finish();

  json::TextByteSource source(doc, 1);
  json::StreamReader in(source, 2);
  common::Status st = json::read(in, out, form);
  // Only after a successful read, so that the first fault is the one reported.
  if (st.ok()) st = in.finish();
  // Messages are compared here, and a difference is returned as text that no expected message
  // equals. The values left in `out` are those of the read in pieces.
  if (text_of(st) != text_of(whole_st))
    return "read in pieces: " + text_of(st) + "; read whole: " + text_of(whole_st);
  return text_of(st);
}

// Fills the members with values at the edges of their types: the least int32, the greatest uint8,
// uint32, uint64 and int64, a path with a two-byte UTF-8 character, control characters in the
// note, and empty as well as filled inner lists.
Sample full_sample() {
  Sample s;
  s.path = std::string("/dev/disk4/caf\xc3\xa9");
  s.kind = Kind::physical_device;
  s.delta = -2'147'483'648;
  s.small = 255;
  s.flag = true;
  s.ratio = 0.1;
  s.count = 18'446'744'073'709'551'615ull;
  s.note = "tab\tline\nunit\x1f";
  s.hits = {0, 512, 4096};
  s.nested = {{}, {1, 2}};
  s.words = {0, 1, 4'294'967'295u};
  s.digest = common::sha256("abc");
  s.pairs = {{0x00, 0xff}, {0x12, 0xab}};
  s.minimum = Point{4096, 1'048'576, 7.999};
  // -0.0 equals 0.0 under ==, yet its bit pattern is a different integer, so only the written text
  // tells the two apart.
  s.points = {Point{0, 1, 0.0}, Point{1, 2, -0.0}, Point{2, 3, 8.0}};
  s.kinds = {Kind::forensic_image, Kind::regular_file};
  s.flags = {true, false, true};
  s.maybe = {std::nullopt, -5, 9'223'372'036'854'775'807};
  s.extra = json::Value::object();
  // "z" goes in before "a", so a writer that sorted the keys would be caught by the expected text.
  s.extra.add("z", 1).add("a", json::Value::array().push("x"));
  return s;
}

// Compares the values only (the read tree carries positions, a built one does not).
void expect_same(const Sample& a, const Sample& b) {
  Sample x = a, y = b;
  // Both sides get the same blank value, so == covers the other members; `extra` is then compared
  // by its compact text, where positions play no part.
  x.extra = json::Value();
  y.extra = json::Value();
  EXPECT_TRUE(x == y);
  EXPECT_EQ(json::write_compact(a.extra), json::write_compact(b.extra));
}

TEST(JsonRecord, RoundTripsThroughTreeAndStreamInBothForms) {
  // Default values exercise the other side of each presence: nulls, the left-out note and empty
  // lists.
  Sample empty;
  for (const Sample& s : {full_sample(), empty}) {
    const std::string pretty = json::write_pretty(json::to_json(s));
    const std::string compact = json::write_compact(json::to_json(s));
    // The streamed text is the tree's text, byte for byte, whatever the size of its pieces.
    EXPECT_EQ(pretty_stream(s), pretty);
    // Larger than either sample's whole text, the opposite extreme to the default piece of 1.
    EXPECT_EQ(pretty_stream(s, json::Auto{}, 65'536), pretty);
    EXPECT_EQ(compact_stream(s), compact);

    // The layout must make no difference to the readers, so both texts have to give back the
    // original record.
    for (const std::string& text : {pretty, compact}) {
      Sample from_tree;
      ASSERT_EQ(tree_read(text, from_tree), "ok") << text;
      expect_same(from_tree, s);
      Sample from_stream;
      ASSERT_EQ(stream_read(text, from_stream), "ok") << text;
      expect_same(from_stream, s);
    }
  }
}

TEST(JsonRecord, WritesEachFormAndPresenceAsTheDocumentsDo) {
  Sample s = full_sample();
  // Shortens the lists to keep the expected text readable. `nested` becomes one empty inner list,
  // which shows that an empty list stays on one line as [].
  s.points.resize(1);
  s.pairs.resize(1);
  s.nested = {{}};
  const std::string text = json::write_pretty(json::to_json(s));
  EXPECT_EQ(text,
            "{\n"
            "  \"schema_version\": 1,\n"
            "  \"path\": \"/dev/disk4/caf\xc3\xa9\",\n"
            "  \"kind\": \"physical_device\",\n"
            "  \"delta\": -2147483648,\n"
            "  \"small\": 255,\n"
            "  \"flag\": true,\n"
            "  \"ratio\": 0.1,\n"
            "  \"count\": 18446744073709551615,\n"
            "  \"note\": \"tab\\tline\\nunit\\u001f\",\n"
            "  \"hits\": [\n    0,\n    512,\n    4096\n  ],\n"
            "  \"nested\": [\n    []\n  ],\n"
            "  \"words\": [\n    0,\n    1,\n    4294967295\n  ],\n"
            "  \"digest\": \"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\",\n"
            "  \"pairs\": [\n    \"00ff\"\n  ],\n"
            "  \"minimum\": {\n"
            "    \"offset\": 4096,\n"
            "    \"bytes\": 1048576,\n"
            "    \"bits_per_byte_bits\": 4620692091782222053\n"
            "  },\n"
            "  \"points\": [\n"
            "    {\n"
            "      \"offset\": 0,\n"
            "      \"bytes\": 1,\n"
            "      \"bits_per_byte_bits\": 0\n"
            "    }\n"
            "  ],\n"
            "  \"kinds\": [\n    \"forensic_image\",\n    \"regular_file\"\n  ],\n"
            "  \"flags\": [\n    true,\n    false,\n    true\n  ],\n"
            "  \"maybe\": [\n    null,\n    -5,\n    9223372036854775807\n  ],\n"
            "  \"extra\": {\n    \"z\": 1,\n    \"a\": [\n      \"x\"\n    ]\n  }\n"
            "}\n");

  // Absent: null for an optional member, no key at all for an omittable one.
  Sample absent;
  absent.minimum.reset();
  const std::string absent_text = json::write_compact(json::to_json(absent));
  // `note` is declared between `count` and `hits`, so finding these two side by side proves that
  // its key was left out and not written as null.
  EXPECT_NE(absent_text.find("\"count\":null,\"hits\":[]"), std::string::npos) << absent_text;
  EXPECT_NE(absent_text.find("\"minimum\":null"), std::string::npos) << absent_text;
  EXPECT_EQ(absent_text.find("note"), std::string::npos) << absent_text;

  // A path that is not UTF-8 is written with U+FFFD, in both writers.
  Sample odd;
  // The byte 0xff can never occur in UTF-8; EF BF BD is the encoding of U+FFFD.
  odd.path = "a\xff";
  EXPECT_EQ(*json::to_json(odd).find("path")->as_string(), "a\xef\xbf\xbd");
  EXPECT_NE(pretty_stream(odd).find("\"path\": \"a\xef\xbf\xbd\""), std::string::npos);

  // A record without members, and a non-finite value, as the documents write them.
  EXPECT_EQ(json::write_pretty(json::to_json(demo::Empty{})), "{}\n");
  EXPECT_EQ(pretty_stream(demo::Empty{}), "{}\n");
  // JSON has no notation for NaN, so the number becomes null.
  Sample nan;
  nan.ratio = std::nan("");
  EXPECT_NE(pretty_stream(nan).find("\"ratio\": null"), std::string::npos);
}

// The documents' reading rules and messages, through both readers: the same message at the
// same position, and the message itself. Every document here is valid JSON, so that the tree
// reader's parse does not stand in front.
TEST(JsonRecord, ReadersGiveTheDocumentsMessages) {
  struct Case {
    std::string doc;
    std::string lenient;
    std::string strict;  // empty: as lenient
  };
  // Same members under another policy: an unknown key is an error here and is skipped without it.
  // Of the cases below, only the one with `extra` comes out differently.
  const auto strict_decl = json::declaration<StoredCandidates>().strict();
  const std::string all = "one of `schema_version`, `kind`, `count`, `note`, `candidates`";
  // The positions follow a pattern. A fault in a value points at its last byte: -1 in columns 56
  // and 57 is reported at 57. A duplicate or unknown key points at the first byte of the value
  // after it. A missing member points at the closing brace, and a wrong array length at the
  // closing bracket.
  const Case cases[] = {
      {R"({"schema_version": 1, "kind": "forensic_image", "count": 2, "note": "n", "candidates": [5]})", "ok", ""},
      {R"({"count": 2, "kind": "regular_file", "schema_version": 1})", "ok", ""},
      {R"({"schema_version": 1, "kind": "regular_file"})", "missing field `count` at line 1 column 45", ""},
      {"{\n  \"schema_version\": 1,\n  \"kind\": \"regular_file\",\n  \"count\": 2,\n  \"extra\": [1, {}]\n}",
       "ok", "unknown field `extra`, expected " + all + " at line 5 column 12"},
      {R"({"schema_version": 1, "count": 1, "kind": "regular_file", "count": 2})",
       "duplicate field `count` at line 1 column 68", ""},
      // A fault earlier in the text is the one reported, in both readers.
      {R"({"schema_version": "1", "count": 1, "count": 2})",
       "invalid type: string \"1\", expected u32 at line 1 column 22", ""},
      {R"({"schema_version": 4294967296, "kind": "regular_file", "count": 1})",
       "invalid value: integer `4294967296`, expected u32 at line 1 column 29", ""},
      {R"({"schema_version": 1, "kind": "regular_file", "count": -1})",
       "invalid value: integer `-1`, expected u64 at line 1 column 57", ""},
      {R"({"schema_version": 1, "kind": "regular_file", "count": 1.5})",
       "invalid type: floating point `1.5`, expected u64 at line 1 column 58", ""},
      {R"({"schema_version": 1, "kind": "regular_file", "count": null})",
       "invalid type: null, expected u64 at line 1 column 59", ""},
      {R"({"schema_version": 1, "kind": "mov", "count": 1})",
       "unknown variant `mov`, expected one of `regular_file`, `forensic_image`, `physical_device` at line 1 "
       "column 35",
       ""},
      {R"({"schema_version": 1, "kind": 3, "count": 1})",
       "invalid type: integer `3`, expected variant identifier at line 1 column 31", ""},
      // A member with a default refuses null; a list refuses every other kind.
      {R"({"schema_version": 1, "kind": "regular_file", "count": 1, "candidates": null})",
       "invalid type: null, expected a sequence at line 1 column 76", ""},
      {R"({"schema_version": 1, "kind": "regular_file", "count": 1, "candidates": {"a": [1]}})",
       "invalid type: map, expected a sequence at line 1 column 82", ""},
      {R"({"schema_version": 1, "kind": "regular_file", "count": 1, "candidates": [1, "x"]})",
       "invalid type: string \"x\", expected u64 at line 1 column 79", ""},
      {R"({"schema_version": 1, "kind": "regular_file", "count": 1, "note": 5})",
       "invalid type: integer `5`, expected a string at line 1 column 67", ""},
      // The array of the members' values in declaration order.
      {R"([1, "regular_file", 2, null, [3]])", "ok", ""},
      {R"([1, "regular_file", 2])", "ok", ""},
      {R"([1, "regular_file"])", "invalid length 2, expected struct StoredCandidates with 5 elements at line 1 column 19",
       ""},
      {R"([1, "regular_file", 2, null, [], 6])",
       "invalid length 6, expected struct StoredCandidates with 5 elements at line 1 column 35", ""},
      {"5", "invalid type: integer `5`, expected struct StoredCandidates at line 1 column 1", ""},
      {"\"x\"", "invalid type: string \"x\", expected struct StoredCandidates at line 1 column 3", ""},
  };
  for (const Case& c : cases) {
    const std::string strict = c.strict.empty() ? c.lenient : c.strict;
    // One fresh target for each reader and policy, so that no read sees what another left behind.
    StoredCandidates a, b, d, e;
    EXPECT_EQ(tree_read(c.doc, a), c.lenient) << c.doc;
    EXPECT_EQ(stream_read(c.doc, b), c.lenient) << c.doc;
    EXPECT_EQ(tree_read(c.doc, d, strict_decl), strict) << c.doc;
    EXPECT_EQ(stream_read(c.doc, e, strict_decl), strict) << c.doc;
    // After a refusal the targets may be partly filled, so the values are compared only for
    // accepted documents.
    if (c.lenient == "ok") {
      EXPECT_TRUE(a == b) << c.doc;
    }
  }

  // What a missing member becomes: optional ones absent, defaulted ones as they were.
  StoredCandidates read;
  // A leftover value shows that a missing optional member is actively cleared, while `candidates`
  // keeps its {7}.
  read.note = "stale";
  ASSERT_EQ(tree_read(R"({"schema_version": 3, "kind": "physical_device", "count": 9})", read), "ok");
  EXPECT_TRUE(read == (StoredCandidates{3, Kind::physical_device, 9, std::nullopt, {7}}));
  read.note = "stale";
  // The array form stops after three values, and the two missing at the end are treated just like
  // missing keys.
  ASSERT_EQ(stream_read(R"([3, "physical_device", 9])", read), "ok");
  EXPECT_TRUE(read == (StoredCandidates{3, Kind::physical_device, 9, std::nullopt, {7}}));

  // A record of one member.
  demo::CandidateEvidence one;
  EXPECT_EQ(tree_read("[]", one), "invalid length 0, expected struct CandidateEvidence with 1 element at line 1 column 2");
  EXPECT_EQ(stream_read("[]", one), "invalid length 0, expected struct CandidateEvidence with 1 element at line 1 column 2");
}

// Kinds and ranges of values deep inside a record, where the position matters most.
TEST(JsonRecord, ValueFaultsInsideNestedMembers) {
  // Each case below damages one spot of this valid text, so the expected line numbers depend on
  // the layout and contents of `full_sample`. A change there moves them.
  const Sample base = full_sample();
  const std::string text = json::write_pretty(json::to_json(base));
  struct Case {
    std::string from, to, message;
  };
  const Case cases[] = {
      {"\"small\": 255", "\"small\": 256", "invalid value: integer `256`, expected u8 at line 6 column 14"},
      {"\"delta\": -2147483648", "\"delta\": -2147483649", "invalid value: integer `-2147483649`, expected i32 at line 5 column 22"},
      {"\"flag\": true", "\"flag\": 1", "invalid type: integer `1`, expected a boolean at line 7 column 11"},
      {"\"ratio\": 0.1", "\"ratio\": \"0.1\"", "invalid type: string \"0.1\", expected f64 at line 8 column 16"},
      {"    4294967295\n", "    4294967295,\n    1\n", "invalid length 4, expected an array of length 3 at line 28 column 3"},
      {"    4294967295\n", "    4294967296\n", "invalid value: integer `4294967296`, expected u32 at line 26 column 14"},
      {"\"ba7816bf", "\"BA7816bf", "invalid value: string \"BA7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\", "
                                  "expected 64 lower-case hexadecimal digits at line 28 column 78"},
      {"\"00ff\"", "\"00f\"", "invalid value: string \"00f\", expected 4 lower-case hexadecimal digits at line 30 column 9"},
      {"\"bits_per_byte_bits\": 4620692091782222053", "\"bits_per_byte_bits\": 7.999",
       "invalid type: floating point `7.999`, expected u64 at line 36 column 31"},
      {"\"offset\": 4096", "\"offset\": 4096, \"bytes\": 1", "duplicate field `bytes` at line 35 column 14"},
      {"    \"forensic_image\"", "    \"forensic\"",
       "unknown variant `forensic`, expected one of `regular_file`, `forensic_image`, `physical_device` at line 56 column 14"},
      {"    -5", "    -5.0", "invalid type: floating point `-5.0`, expected i64 at line 66 column 8"},
  };
  for (const Case& c : cases) {
    std::string doc = text;
    const size_t at = doc.find(c.from);
    // Stops when the sample no longer contains the text; replace() at npos would throw and hide
    // the reason.
    ASSERT_NE(at, std::string::npos) << c.from;
    doc.replace(at, c.from.size(), c.to);
    Sample a, b;
    EXPECT_EQ(tree_read(doc, a), c.message) << c.to;
    EXPECT_EQ(stream_read(doc, b), c.message) << c.to;
  }
}

// The helper protocol's policy: unknown keys ignored, the array form refused, every required
// member of its kind and range.
TEST(JsonRecord, ObjectsOnlyPolicyRefusesArraysAndKeepsTheRest) {
  // `named` changes only what the messages call the record: the refused array is reported against
  // HelperRequest, not StoredCandidates.
  const auto decl = json::declaration<StoredCandidates>().objects_only().named("HelperRequest");
  // 18446744073709551616 is 2^64, one more than uint64_t holds. It is taken as a floating point
  // number, so the message speaks of a wrong type and not of a value out of range.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"schema_version": 1, "kind": "regular_file", "count": 1, "unknownKey": {"deep": [1]}})", "ok"},
      {R"([1, "regular_file", 1])", "invalid type: sequence, expected struct HelperRequest at line 1 column 22"},
      {R"({"schema_version": 1, "kind": "regular_file"})", "missing field `count` at line 1 column 45"},
      {R"({"schema_version": 1, "kind": "regular_file", "count": 18446744073709551616})",
       "invalid type: floating point `1.8446744073709552e19`, expected u64 at line 1 column 75"},
  };
  for (const auto& [doc, message] : cases) {
    StoredCandidates a, b;
    EXPECT_EQ(tree_read(doc, a, decl), message) << doc;
    EXPECT_EQ(stream_read(doc, b, decl), message) << doc;
  }
}

TEST(JsonRecord, StreamedListsAreWrittenAndReadElementByElement) {
  demo::HeldListing held{1'000'000, {}, true};
  // Eighths of small integers are exact in a double, and 1000 elements make the text far longer
  // than the pieces used to write it.
  for (uint64_t k = 0; k < 1000; ++k) held.points.push_back(Point{k * 512, 512, static_cast<double>(k) / 8});
  demo::Listing listing;
  listing.source_size_bytes = held.source_size_bytes;
  listing.complete = true;
  // TRY returns at once when the visitor fails, so a fault of the writer ends the production too.
  listing.points.produce = [&](const json::StreamedList<Point>::Visit& visit) -> common::Status {
    for (const Point& p : held.points) TRY(visit(p));
    return common::ok();
  };
  // The reference comes from the type that holds its points in memory; the streamed type must
  // match it byte for byte.
  const std::string expected = json::write_pretty(json::to_json(held));
  EXPECT_EQ(pretty_stream(listing, json::Auto{}, 100), expected);

  std::vector<Point> received;
  demo::Listing reading;
  // Captures `received` by reference, so the copy of `reading` made inside `stream_read` appends
  // to the same vector.
  reading.points.consume = [&](Point&& p) -> common::Status {
    received.push_back(p);
    return common::ok();
  };
  ASSERT_EQ(stream_read(expected, reading), "ok");
  // stream_read reads the text twice (whole, then in pieces): every element once each time.
  std::vector<Point> twice = held.points;
  twice.insert(twice.end(), held.points.begin(), held.points.end());
  EXPECT_EQ(received, twice);
  EXPECT_EQ(reading.source_size_bytes, 1'000'000u);
  EXPECT_TRUE(reading.complete);
  // Emptied because the tree route makes a single pass and must deliver each element just once.
  received.clear();
  ASSERT_EQ(tree_read(expected, reading), "ok");
  EXPECT_EQ(received, held.points);

  // Without a consumer the elements are still checked.
  demo::Listing skipping;
  // The fault lies in an element's own member, and its position is that element's closing brace in
  // column 49.
  EXPECT_EQ(stream_read(R"({"source_size_bytes": 1, "points": [{"offset": 1}], "complete": true})", skipping),
            "missing field `bytes` at line 1 column 49");

  // A failing producer stops the writing with its error; a failing consumer the reading.
  listing.points.produce = [&](const json::StreamedList<Point>::Visit& visit) -> common::Status {
    // One element goes through first, so the error arrives in the middle of an open list. It must
    // come back unchanged.
    TRY(visit(held.points[0]));
    return common::Error("checkpoint read failed");
  };
  json::PrettyWriter w([](std::string_view) { return common::ok(); });
  EXPECT_EQ(text_of(json::write(w, listing)), "checkpoint read failed");
  // The consumer's error is passed on as it is, without the line and column that the reader's own
  // faults carry.
  reading.points.consume = [](Point&&) -> common::Status { return common::Error("no room"); };
  EXPECT_EQ(stream_read(expected, reading), "no room");
}

TEST(JsonRecord, EnumTablesServeDocumentsAndPeople) {
  EXPECT_EQ(demo::kKinds.name(Kind::forensic_image), "forensic_image");
  EXPECT_EQ(demo::kKinds.display(Kind::physical_device), "Physical device");
  // No display text was given in the table, so the document name stands in for it.
  EXPECT_EQ(demo::kKinds.display(Kind::forensic_image), "forensic_image");
  EXPECT_EQ(demo::kKinds.from_name("regular_file"), Kind::regular_file);
  // Lookup goes by document names only; a display name is not accepted.
  EXPECT_EQ(demo::kKinds.from_name("Regular file"), std::nullopt);
  EXPECT_EQ(json::enum_name(Kind::regular_file), "regular_file");
  EXPECT_EQ(json::enum_display(Kind::regular_file), "Regular file");
  // Proves that the table can be used in constant expressions.
  static_assert(demo::kKinds.names()[2] == "physical_device");

  // A list of records as a whole document, such as a page of groups.
  const std::vector<Point> page = {Point{1, 2, 0.5}};
  EXPECT_EQ(pretty_stream(page), json::write_pretty(json::to_json(page)));
  std::vector<Point> back;
  ASSERT_EQ(stream_read(pretty_stream(page), back), "ok");
  EXPECT_EQ(back, page);
}

}  // namespace json_record_cases
}  // namespace

namespace foreign {

// A document of another program's conventions: keys upper-cased before matching, integers in any
// notation, failures naming their path.
std::string_view upper_key(std::string_view key, std::string& scratch) {
  // The result is a view into `scratch`, which the caller owns; it holds until `scratch` is next
  // changed. Only ASCII letters are converted, so "Width" becomes "WIDTH" and other bytes pass
  // unchanged.
  scratch.assign(key);
  for (char& c : scratch)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return scratch;
}

struct Cell {
  uint8_t level = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};
constexpr auto json_record(json::tag<Cell>) {
  // Names are declared in upper case because a document's key is compared after `upper_key` has
  // converted it; a lower-case name here could never match.
  return json::record<Cell>("Cell", json::required("LEVEL", &Cell::level))
      .match_keys_by(&upper_key)
      .whole_number_integers()
      .naming_failures();
}

struct Sheet {
  int64_t count = 0;
  // Narrow on purpose: 65536, written as 6.5536e4 in a case below, is the first whole number that
  // no longer fits.
  std::optional<uint16_t> width;
  std::vector<Cell> cells;
  friend bool operator==(const Sheet&, const Sheet&) = default;
};
constexpr auto json_record(json::tag<Sheet>) {
  // Unlike Cell, Sheet also refuses the array form. The calls that set the policy are chained onto
  // the finished list of members.
  return json::record<Sheet>("Sheet", json::required("COUNT", &Sheet::count), json::optional("WIDTH", &Sheet::width),
                             json::required("CELLS", &Sheet::cells))
      .objects_only()
      .match_keys_by(&upper_key)
      .whole_number_integers()
      .naming_failures();
}

}  // namespace foreign

namespace {
namespace json_record_cases {

// Both readers give one outcome: the record, or the same message.
common::Result<foreign::Sheet> read_both(const std::string& text) {
  // The tree route is run first and its result is what callers get; the stream route, fed 3 bytes
  // at a time, serves as the cross-check.
  auto tree = json::parse(text);
  common::Result<foreign::Sheet> from_tree = foreign::Sheet{};
  if (!tree.ok()) from_tree = tree.error();
  else from_tree = json::from_json<foreign::Sheet>(*tree);
  json::TextByteSource source(text, 3);
  json::StreamReader in(source);
  foreign::Sheet streamed;
  common::Status st = json::read(in, streamed);
  if (st.ok()) st = in.finish();
  // Agreement on success is checked first; then the records or the messages are compared,
  // whichever both sides have.
  EXPECT_EQ(from_tree.ok(), st.ok()) << text;
  if (from_tree.ok() && st.ok()) {
    EXPECT_EQ(*from_tree, streamed) << text;
  } else if (!from_tree.ok() && !st.ok()) {
    EXPECT_EQ(from_tree.error().text(), st.error().text()) << text;
  }
  return from_tree;
}

TEST(JsonRecord, ForeignConventionsConvertKeysTakeWholeNumbersAndNameThePath) {
  // Each number is whole in value though not in notation: 1e3 is 1000, 5.0 is 5 and 255.0 just
  // fits uint8_t. The keys differ in case from the declared names, and `other` is skipped as
  // unknown.
  const auto sheet = read_both(R"({"count": 1e3, "Width": 5.0, "cells": [{"level": 255.0}], "other": [1]})");
  ASSERT_TRUE(sheet.ok()) << sheet.error().text();
  EXPECT_EQ(sheet->count, 1000);
  EXPECT_EQ(sheet->width, 5);
  EXPECT_EQ(sheet->cells, (std::vector<foreign::Cell>{{255}}));

  // Faults inside a member's value get a "reading ... of ..." prefix for each level, outermost
  // first, with the key as the document spells it. Duplicate and missing members have no prefix
  // and show the declared name: `count` followed by `COUNT` is a duplicate of `COUNT`. 5.5 is not
  // whole and fails by type, whereas 65536.0 is whole and fails by range.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {R"({"count": 1, "COUNT": 2, "cells": []})", "duplicate field `COUNT` at line 1 column 23"},
      {R"({"count": 5.5, "cells": []})", "reading `count` of Sheet: invalid type: floating point `5.5`, expected i64 at line 1 column 13"},
      {R"({"count": 1, "cells": [{"level": 256}]})",
       "reading `cells` of Sheet: reading `level` of Cell: invalid value: integer `256`, expected u8 at line 1 column 36"},
      {R"({"count": 1, "width": 6.5536e4, "cells": []})",
       "reading `width` of Sheet: invalid value: floating point `65536.0`, expected u16 at line 1 column 30"},
      {R"({"cells": []})", "missing field `COUNT` at line 1 column 13"},
  };
  for (const auto& [text, message] : refused) {
    const auto read = read_both(text);
    // Stops here on an accepted text, since there would be no error to read on the next line.
    ASSERT_FALSE(read.ok()) << text;
    EXPECT_EQ(read.error().text(), message);
  }
}

}  // namespace json_record_cases
}  // namespace
