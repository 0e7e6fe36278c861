/*
 * Checks the JSON library through its printed text and error messages, using tables of literal
 * inputs and outputs. Values are built by hand and written out, or text is parsed and the tree is
 * read directly or through a RecordReader, which adds field and type rules on top of the parsed
 * tree. Expectations are exact strings, so a change in number formatting, key order, wording or
 * reported column fails here. The cases share no state.
 */
#include "common/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
namespace json_cases {

using json::Value;

// A double keeps a fraction mark where an integer has none, so Value(0) gives 0 and Value(0.0)
// gives 0.0. The pairs around 1e16 and 0.00001 pin where plain digits give way to an exponent:
// 9999999999999998.0 is still written out, 1e16 is not, and 0.000001 becomes 1e-6. NaN and
// infinity have no JSON form and come out as null.
TEST(JsonWrite, ValuesAndTheirExactTexts) {
  struct Case {
    Value value;
    std::string compact;
  };
  const Case cases[] = {
      {Value(nullptr), "null"},
      {Value(true), "true"},
      {Value(0), "0"},
      {Value(-5), "-5"},
      {Value(std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
      {Value(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {Value(0.1), "0.1"},
      {Value(2.0), "2.0"},
      {Value(1234.0), "1234.0"},
      {Value(1e20), "1e20"},
      {Value(1e16), "1e16"},
      {Value(9999999999999998.0), "9999999999999998.0"},
      {Value(0.00015), "0.00015"},
      {Value(0.00001), "0.00001"},
      {Value(0.000001), "1e-6"},
      {Value(2.5e-7), "2.5e-7"},
      {Value(-1.5), "-1.5"},
      {Value(0.0), "0.0"},
      {Value(-0.0), "-0.0"},
      {Value(std::nan("")), "null"},
      {Value(std::numeric_limits<double>::infinity()), "null"},
      {Value("tab\tline\nunit\x1f"), "\"tab\\tline\\nunit\\u001f\""},
      {Value("a/b \xc3\xa9 \x7f"), "\"a/b \xc3\xa9 \x7f\""},
      {Value("bad \xff\xc3"), "\"bad \xef\xbf\xbd\xef\xbf\xbd\""},
      {Value("q\"b\\ \b\f\r\x1b"), "\"q\\\"b\\\\ \\b\\f\\r\\u001b\""},
      {Value::object(), "{}"},
      {Value::array(), "[]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json::to_compact_text(c.value), c.compact);
    // The write functions end the text with one newline; to_compact_text leaves it off.
    EXPECT_EQ(json::write_compact(c.value), c.compact + "\n");
  }
}

TEST(JsonWrite, PrettyLayoutKeepsDeclaredOrder) {
  Value record = Value::object();
  record.add("zeta", 1);
  record.add("alpha", Value::array());
  Value list = Value::array();
  list.push(1).push(2);
  record.add("list", list);
  record.add("empty", Value::object());
  record.add("nested", Value::object().add("k", "v"));
  EXPECT_EQ(json::write_pretty(record),
            "{\n"
            "  \"zeta\": 1,\n"
            "  \"alpha\": [],\n"
            "  \"list\": [\n"
            "    1,\n"
            "    2\n"
            "  ],\n"
            "  \"empty\": {},\n"
            "  \"nested\": {\n"
            "    \"k\": \"v\"\n"
            "  }\n"
            "}\n");
  // An empty container stays on one line at the top level too, as it does inside a record.
  EXPECT_EQ(json::write_pretty(Value::object()), "{}\n");
  EXPECT_EQ(json::write_compact(record),
            "{\"zeta\":1,\"alpha\":[],\"list\":[1,2],\"empty\":{},\"nested\":{\"k\":\"v\"}}\n");
}

// Byte order puts capitals first: B is 0x42 and a is 0x61, so B leads although it was added last.
// The inner object shows that sorting also reaches nested values.
TEST(JsonWrite, GenericValuesSortKeysByBytesAtEveryLevel) {
  Value inner = Value::object();
  inner.add("y", 1).add("x", 2);
  Value v = Value::object();
  v.add("b", 1).add("a", inner).add("B", 3);
  EXPECT_EQ(json::to_compact_text(json::sorted(v)), "{\"B\":3,\"a\":{\"x\":2,\"y\":1},\"b\":1}");
}

TEST(JsonRead, RoundTripsExactValues) {
  auto v = json::parse(" {\"big\": 18446744073709551615, \"neg\": -9223372036854775808, "
                       "\"f\": 0.1, \"s\": \"\\u00e9\\ud83d\\ude00\\/\"} \n");
  ASSERT_TRUE(v.ok()) << v.error().text();
  EXPECT_EQ(*v->find("big")->as_u64(), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(*v->find("neg")->as_i64(), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(*v->find("f")->as_double(), 0.1);
  EXPECT_EQ(*v->find("s")->as_string(), "\xc3\xa9\xf0\x9f\x98\x80/");
  auto again = json::parse(json::write_pretty(*v));
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *v);
}

// Columns count from 1 and restart after a newline, so the bad word on the second line is reported
// at column 8, where it begins. Empty input has no character to point at and gives column 0. Of
// the 200 open brackets, the 129th is the one refused.
TEST(JsonRead, RefusalsCarryTheirPosition) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"{} {}", "trailing characters at line 1 column 4"},
      {"{}x", "trailing characters at line 1 column 3"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"{\n  \"a\": tru\n}", "expected value at line 2 column 8"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"01", "invalid number at line 1 column 2"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
      {std::string(200, '['), "recursion limit exceeded at line 1 column 129"},
  };
  for (const auto& c : cases) {
    auto r = json::parse(c.text);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().text(), c.message) << c.text;
  }
}

TEST(JsonRecord, ReaderMessages) {
  // The order matters: array input is matched to fields by position, and the unknown-field message
  // lists them in this order.
  const std::vector<std::string_view> fields = {"offset", "kind", "note"};
  struct Case {
    std::string text;
    bool strict;
    std::string message;  // empty: reads
  };
  // Field errors point at the last character of the value concerned, not at its key: the repeated
  // offset is reported at column 25, where its 2 stands. A missing field is reported at the
  // closing brace, column 13 in that case. The same extra field passes or fails depending only on
  // strict.
  const Case cases[] = {
      {"{\"offset\": 1, \"kind\": \"a\", \"extra\": 1}", false, ""},
      {"{\"offset\": 1, \"kind\": \"a\", \"extra\": 1}", true,
       "unknown field `extra`, expected one of `offset`, `kind`, `note` at line 1 column 37"},
      {"{\"offset\": 1, \"offset\": 2, \"kind\": \"a\"}", false, "duplicate field `offset` at line 1 column 25"},
      {"{\"kind\": \"a\"}", false, "missing field `offset` at line 1 column 13"},
      {"{\"offset\": \"1\", \"kind\": \"a\"}", false,
       "invalid type: string \"1\", expected u64 at line 1 column 14"},
      {"{\"offset\": -1, \"kind\": \"a\"}", false,
       "invalid value: integer `-1`, expected u64 at line 1 column 13"},
      {"[1, \"a\"]", false, ""},
      {"[1]", false, "invalid length 1, expected struct Candidate with 3 elements at line 1 column 3"},
      {"\"x\"", false, "invalid type: string \"x\", expected struct Candidate at line 1 column 3"},
  };
  for (const auto& c : cases) {
    auto v = json::parse(c.text);
    ASSERT_TRUE(v.ok()) << c.text;
    // The lambda gives TRY a function returning Result to leave early from, so the first failed
    // step becomes rec and the later reads are skipped.
    auto rec = [&]() -> common::Result<uint64_t> {
      auto r = TRY(json::RecordReader::open(*v, "Candidate", fields, c.strict, 2));
      uint64_t offset = TRY(r.u64("offset"));
      TRY(r.string("kind"));
      auto note = TRY(r.optional_string("note"));
      // An EXPECT is used because ASSERT returns void and would not compile in this lambda. No
      // input that gets this far supplies a note.
      EXPECT_FALSE(note.has_value());
      return offset;
    }();
    if (c.message.empty()) {
      // The streamed text is evaluated only when the expectation fails, so error() is not called
      // on a good result.
      EXPECT_TRUE(rec.ok()) << c.text << ": " << rec.error().text();
    } else {
      ASSERT_FALSE(rec.ok()) << c.text;
      EXPECT_EQ(rec.error().text(), c.message) << c.text;
    }
  }
}

TEST(JsonRecord, DefaultsEnumsAndExpectationLists) {
  auto v = json::parse("{\"flag\": null, \"kind\": \"other\"}");
  ASSERT_TRUE(v.ok());
  auto r = json::RecordReader::open(*v, "R", {"flag", "kind", "items"});
  ASSERT_TRUE(r.ok());
  // The field is declared but absent from the input, so the default applies and an empty array
  // comes back.
  auto items = r->array("items", /*default_empty=*/true);
  ASSERT_TRUE(items.ok());
  EXPECT_TRUE((*items)->empty());
  // The fallback does not cover a field that is present but null: that is a type error, reported
  // at the end of null.
  EXPECT_EQ(r->boolean_or("flag", false).error().text(),
            "invalid type: null, expected a boolean at line 1 column 13");
  EXPECT_EQ(json::to_variant(*v->find("kind"), {"regular_file", "physical_device"}).error().text(),
            "unknown variant `other`, expected `regular_file` or `physical_device` at line 1 column 30");
  EXPECT_EQ(json::expected_list({"a"}), "`a`");
}

TEST(JsonText, LossyUtf8ReplacesInvalidBytes) {
  EXPECT_EQ(json::lossy_utf8("ok\xff/\xc3\xa9"), "ok\xEF\xBF\xBD/\xc3\xa9");
  // The length is passed separately because the data starts with a zero byte, which would end a C
  // string at once.
  EXPECT_EQ(json::hex("\x00\xab", 2), "00ab");
}

}  // namespace json_cases
}  // namespace
