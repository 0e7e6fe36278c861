/*
 * Checks the streaming JSON reader and writers by giving the same input to the whole-document
 * functions and comparing the results. The reading tests take json::parse, or the record reader
 * over its tree, as the measure and vary chunk and buffer sizes so that tokens are split at
 * different places. Reading goes source, StreamReader, value, then finish(), which refuses text
 * left after the value. The writing tests collect the pieces given to a sink in a string and
 * compare it with write_pretty or write_compact once finish() has succeeded. Tables of literal
 * messages and texts cover what a mere comparison would miss: both sides being wrong in the same
 * way.
 */
#include "common/json_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {
namespace json_stream_cases {

using json::Value;

// Compares values and the positions each part was read at.
void expect_same_tree(const Value& a, const Value& b, const std::string& where) {
  // Equality has to hold before the walk below: it guarantees that b has the same kind and as many
  // children as a, so b.as_array(), b.as_object() and the index k are valid. A failure here leaves
  // only this call, and the caller goes on with its next check.
  ASSERT_EQ(a, b) << where;
  EXPECT_EQ(a.position.line, b.position.line) << where;
  EXPECT_EQ(a.position.column, b.position.column) << where;
  EXPECT_EQ(a.end_position.line, b.end_position.line) << where;
  EXPECT_EQ(a.end_position.column, b.end_position.column) << where;
  if (const auto* arr = a.as_array()) {
    for (size_t k = 0; k < arr->size(); ++k) expect_same_tree((*arr)[k], (*b.as_array())[k], where);
  } else if (const auto* obj = a.as_object()) {
    for (size_t k = 0; k < obj->size(); ++k) expect_same_tree((*obj)[k].second, (*b.as_object())[k].second, where);
  }
}

// Folds success and failure into one string, so a single comparison covers both whether a document
// was accepted and which message it got. "ok" is what the callers write for an accepted document
// as well.
std::string text_of(const common::Status& st) { return st.ok() ? "ok" : st.error().text(); }

// The stream reader must accept and refuse exactly what json::parse does, with the same
// message and position, whatever way the bytes arrive.
TEST(JsonStreamRead, MatchesTheWholeDocumentParser) {
  // No outcome is written beside the documents; json::parse decides it in the loop below. The last
  // two sit on either side of the nesting limit: 128 open brackets are within it, the 129th is one
  // too many.
  std::vector<std::string> documents = {
      "{}", "[]", "  {\"a\": [1, -2, 3.5, 1e3, true, false, null, \"x\"]}  \n",
      "{\n  \"a\": {\n    \"b\": [\n      {}\n    ]\n  },\n  \"c\": \"\\u00e9\\ud83d\\ude00\\n\\\"\"\n}\n",
      "18446744073709551615", "-9223372036854775808", "18446744073709551616", "-0", "0.5e-3",
      "\"caf\xc3\xa9 \xf0\x9f\x98\x80\"", "{\"a\":1,\"a\":2}",
      // refused
      "", "   \n ", "{", "[1,", "[1,]", "{\"a\":1,}", "{\"a\" 1}", "{1:2}", "tru", "nul", "fals",
      "[1 2]", "{\"a\":1 \"b\":2}", "\"abc", "\"\\x\"", "\"\\u12g4\"", "\"\\udc00\"", "\"\\ud800\"",
      "\"\\ud800\\u0041\"", "\"\xff\"", "\"\xc3\"", "\"\xe0\x80\x80\"", "\"a\x01\"", "01", "-", "-x",
      "1.", "1.e5", "1e", "1e+", "1e999", "[1] x", "{}\n{}", "\n\n  [true,\n false, nul]",
      "[\n\"a\",\n\xc3\x28]",
      // an escape cut short by the end of the text, a bad digit before it, or enough text after
      "\"\\u+e", "\"\\ud83d\\u+e", "[\"\\uZ\n12\"]", std::string(128, '[') + std::string(128, ']'),
      std::string(129, '[') + std::string(129, ']'),
  };
  for (const auto& doc : documents) {
    auto expected = json::parse(doc);
    // Nine pairings of chunk and buffer are run for each document. With one byte at a time, a
    // literal such as `true`, an escape or a multi-byte character is bound to be spread over
    // several reads, while SIZE_MAX with the large buffer lets a short document arrive whole.
    for (size_t chunk : {size_t{1}, size_t{3}, SIZE_MAX}) {
      for (size_t buffer : {size_t{1}, size_t{4}, size_t{65'536}}) {
        const std::string where = "document [" + doc + "] chunk " + std::to_string(chunk) + " buffer " +
                                  std::to_string(buffer);
        json::TextByteSource source(doc, chunk);
        json::StreamReader in(source, buffer);
        auto got = in.read_value();
        // read_value() stops at the end of the first value, so `[1] x` is only refused by
        // finish(). Without that call the reader would seem to accept documents that json::parse
        // rejects. When the value itself failed, its error is kept and finish() is not called.
        common::Status finished = got.ok() ? in.finish() : common::Status(got.error());
        // This must stop the test on a mismatch, because the next line dereferences both results:
        // an accepted document with the text "ok" on both sides means that expected and got each
        // hold a value.
        ASSERT_EQ(expected.ok() ? "ok" : expected.error().text(), text_of(finished)) << where;
        if (expected.ok()) expect_same_tree(*expected, *got, where);

        // Skipping needs a fresh source and reader, since the first pair has been read to its end
        // or to its error. A skipped value yields no tree, yet it has to be checked as strictly as
        // one that is read, down to the same message and column.
        json::TextByteSource again(doc, chunk);
        json::StreamReader skipping(again, buffer);
        common::Status skipped = skipping.skip_value();
        if (skipped.ok()) skipped = skipping.finish();
        EXPECT_EQ(expected.ok() ? "ok" : expected.error().text(), text_of(skipped)) << where << " (skipped)";
      }
    }
  }
}

// Callers match on one text whichever reader they use: each bad document has exactly one
// message and position, from both readers, however the bytes arrive.
TEST(JsonRead, BothReadersGiveOneMessagePerBadDocument) {
  struct Case {
    std::string doc;
    std::string message;
  };
  // Columns count from 1. A fault in a character gives that character's column, as in `{"a":1,}`,
  // where the brace is the 8th; an end of file inside a string gives the last byte present, so
  // `"abc` ends at column 4. The columns 4096 and 4097 are written out, so a change to
  // json::kMaxNumberBytes must change those two messages too; the second is one higher because of
  // the bracket before the digits.
  const Case cases[] = {
      // An escape cut short by the end of the text is an end of file, whatever comes before
      // the end; with four characters there, the first that is not a hexadecimal digit is
      // the fault.
      {"[\"a\\/00e9\\ud8]", "EOF while parsing a string at line 1 column 14"},
      {"\"\\u12", "EOF while parsing a string at line 1 column 5"},
      {"\"\\u\"", "EOF while parsing a string at line 1 column 4"},
      {"\"\\uzz", "EOF while parsing a string at line 1 column 5"},
      {"\"\\u0z00\"", "invalid escape at line 1 column 5"},
      {"\"\\ud800\\u00", "EOF while parsing a string at line 1 column 11"},
      {"\"\\ud800\\uDBFF\"", "lone leading surrogate in hex escape at line 1 column 13"},
      {"\"\\ud800x\"", "unexpected end of hex escape at line 1 column 7"},
      {"\"\\q\"", "invalid escape at line 1 column 3"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"[1,\n 2 3]", "expected `,` or `]` at line 2 column 4"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"nul", "expected value at line 1 column 1"},
      {"[1] x", "trailing characters at line 1 column 5"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"1.e5", "invalid number at line 1 column 3"},
      {"1e999", "number out of range at line 1 column 5"},
      // A number longer than the limit is refused where the limit is passed, before any
      // fault that lies further on.
      {std::string(json::kMaxNumberBytes + 1, '1'), "number too long at line 1 column 4096"},
      {"[" + std::string(json::kMaxNumberBytes + 5, '2') + "e", "number too long at line 1 column 4097"},
      {"\"\xe0\x80\x80\"", "invalid unicode code point at line 1 column 2"},
      {std::string(129, '['), "recursion limit exceeded at line 1 column 129"},
  };
  for (const auto& c : cases) {
    auto whole = json::parse(c.doc);
    EXPECT_EQ(whole.ok() ? "ok" : whole.error().text(), c.message) << c.doc;
    // The buffer stays at 7 bytes, less than the length of many of these documents, so the reader
    // has to refill in the middle of them even when the source offers the whole text at once.
    for (size_t chunk : {size_t{1}, SIZE_MAX}) {
      json::TextByteSource source(c.doc, chunk);
      json::StreamReader in(source, 7);
      auto got = in.read_value();
      common::Status finished = got.ok() ? in.finish() : common::Status(got.error());
      EXPECT_EQ(text_of(finished), c.message) << c.doc << " chunk " << chunk;
    }
  }
}

// The same agreement over many small documents made of the pieces that trip readers up.
TEST(JsonRead, BothReadersAgreeOnGeneratedDocuments) {
  const std::vector<std::string> pieces = {
      "{", "}", "[", "]", ",", ":", "\"", "\\", "u", "d8", "00", "e9", "dc", "0", "1", "-", ".", "e",
      "+", "true", "nul", " ", "\n", "\xc3", "\xa9", "\xff", "\x01", "a", "\\u", "\\ud800", "\\udc00",
      "E", "\\/", "\"a\"", "1e999", "\xe0", "\x80", "\xf0\x9f", "\x98\x80", std::string(2047, '7')};
  // The fixed seed gives the same documents on each run, so a failure can be repeated. Adding,
  // removing or reordering pieces or calls to random() changes the documents that are tried.
  std::mt19937 random(22);
  for (int n = 0; n < 20'000; ++n) {
    std::string doc;
    // Each document has one to eight pieces. The count is drawn once, before the loop, and each
    // pass draws one index.
    for (int k = 1 + static_cast<int>(random() % 8); k > 0; --k) doc += pieces[random() % pieces.size()];
    auto whole = json::parse(doc);
    json::TextByteSource source(doc, 1 + random() % 3);
    json::StreamReader in(source, 1 + random() % 5);
    auto got = in.read_value();
    common::Status finished = got.ok() ? in.finish() : common::Status(got.error());
    // Only acceptance and message are compared here, not the values. A failure ends the whole
    // test, so the first document that differs is the one printed.
    ASSERT_EQ(whole.ok() ? "ok" : whole.error().text(), text_of(finished)) << doc;
  }
}

TEST(JsonStreamRead, WalksContainersAndReportsReadFailures) {
  const std::string doc = "{\"keep\": {\"n\": 7}, \"skip\": [1, {\"deep\": [2]}], \"list\": [10, 20]}";
  // With a buffer of 3 bytes, the four-letter keys cannot fit in it at once, so next_key() has to
  // put each of them together across refills.
  json::TextByteSource source(doc, 2);
  json::StreamReader in(source, 3);
  ASSERT_TRUE(in.begin_object().ok());
  std::string key;
  std::vector<std::string> keys;
  uint64_t n = 0;
  std::vector<uint64_t> list;
  // next_key() fills key and yields true while members remain, then false at the closing brace.
  // Each branch below has to consume the member's value before the loop asks for another key, or
  // the reader would still be standing at that value.
  while (*in.next_key(key)) {
    keys.push_back(key);
    if (key == "keep") {
      // The tree that read_value() returns is a temporary that lives until the end of this
      // statement; the number is copied into n before it goes.
      n = *in.read_value()->find("n")->as_u64();
    } else if (key == "list") {
      // read_list() handles the brackets and commas and calls the lambda once for each element,
      // and the lambda must read that element from the same reader. For `[10, 20]` it runs twice.
      ASSERT_TRUE(json::read_list(in, [&](uint64_t) -> common::Status {
                    list.push_back(*in.read_value()->as_u64());
                    return common::ok();
                  }).ok());
    } else {
      ASSERT_TRUE(in.skip_value().ok());
    }
  }
  ASSERT_TRUE(in.finish().ok());
  EXPECT_EQ(keys, (std::vector<std::string>{"keep", "skip", "list"}));
  EXPECT_EQ(n, 7u);
  EXPECT_EQ(list, (std::vector<uint64_t>{10, 20}));
  // The count covers the whole text, skipped member and white space included, even though that
  // member never became a value.
  EXPECT_EQ(in.consumed_bytes(), doc.size());

  // A failing source ends the reading with its own error, unchanged.
  struct Failing : json::ByteSource {
    common::Result<size_t> read(std::span<uint8_t>) override { return common::Error("disk went away"); }
  } failing;
  // The expected text has no line and column after it, unlike a syntax error: a failure of the
  // source is passed on as it is, not turned into a parse message.
  json::StreamReader broken(failing);
  auto v = broken.read_value();
  ASSERT_FALSE(v.ok());
  EXPECT_EQ(v.error().text(), "disk went away");
}

// A record read from the stream gives the messages the whole-tree record reader gives.
TEST(JsonStreamRead, RecordsMatchTheRecordReader) {
  struct Case {
    std::string doc;
    bool strict;
  };
  // Besides objects there are plain values and arrays of none to three elements, so both readers
  // must agree on what may stand in for an object. Expected texts are not written out; the tree
  // path in the loop supplies them.
  const Case cases[] = {
      {"{\"a\": 1, \"b\": 2}", false},
      {"{\"a\": 1}", false},
      {"{\"a\": 1, \"other\": [1, {\"x\": null}]}", false},
      {"{\"b\": 2}", false},
      {"{\n  \"a\": 1,\n  \"a\": 2\n}", false},
      {"{\"a\": 1, \"other\": 3}", true},
      {"{\"a\": \"x\"}", false},
      {"{\"a\": -1}", false},
      {"{\"a\": 1, \"b\": 1.5}", false},
      {"5", false},
      {"\"text\"", false},
      {"null", false},
      {"[1, 2]", false},
      {"[1]", false},
      {"[]", false},
      {"[1, 2, 3]", false},
      {"[\"x\"]", false},
      {"{\"a\": [1, 2]}", false},
      {"{\"a\": 1, \"b\": {\"x\": [1]}}", false},
  };
  for (const auto& c : cases) {
    std::string whole;
    // The chain stops at the first step that fails, in the order parse, open, a, b, so whole holds
    // one message. The names declared in the conditions stay alive to the last branch, which keeps
    // the tree in v there while r is read. Values 1 and 2 give "ok 1 2"; an absent b gives "ok 1
    // none".
    if (auto v = json::parse(c.doc); !v.ok()) {
      whole = v.error().text();
    } else if (auto r = json::RecordReader::open(*v, "Rec", {"a", "b"}, c.strict, 1); !r.ok()) {
      whole = r.error().text();
    } else if (auto a = r->u64("a"); !a.ok()) {
      whole = a.error().text();
    } else if (auto b = r->optional_u64("b"); !b.ok()) {
      whole = b.error().text();
    } else {
      whole = "ok " + std::to_string(*a) + " " + (*b ? std::to_string(**b) : "none");
    }

    json::TextByteSource source(c.doc, 1);
    json::StreamReader in(source, 2);
    uint64_t a = 0;
    std::optional<uint64_t> b;
    // The lambda receives the position of the member in the list given here: 0 is a, 1 is b.
    // Reordering the list without changing the lambda would swap the two. The false beside b lets
    // it be missing, as optional_u64() does on the tree side.
    common::Status st = json::read_record(
        in, "Rec", {{"a"}, {"b", false}},
        [&](size_t k) -> common::Status {
          // The value must be consumed from the stream before it is converted. TRY returns a
          // failure from the lambda, and read_record() hands it on as its own status.
          Value v = TRY(json::read_scalar(in, "u64"));
          if (k == 0) a = TRY(json::to_u64(v));
          else b = TRY(json::to_u64(v));
          return common::ok();
        },
        c.strict);
    // json::parse has already refused text after the record on the other side, so the stream side
    // needs finish() to be held to the same rule.
    if (st.ok()) st = in.finish();
    const std::string streamed = st.ok() ? "ok " + std::to_string(a) + " " + (b ? std::to_string(*b) : "none")
                                         : st.error().text();
    EXPECT_EQ(streamed, whole) << c.doc;
  }
}

TEST(JsonStreamRead, NarrowIntegersAndListsOfTheWrongKind) {
  // Each limit stands beside the first number past it. The columns expected below are those of the
  // last byte of an element: 65536 fills columns 9 to 13 and is reported at 13, and "x" with its
  // quotes ends at 32.
  auto v = json::parse("[65535, 65536, 255, 256, -1, \"x\"]");
  const auto& a = *v->as_array();
  EXPECT_EQ(*json::to_u16(a[0]), 65535);
  EXPECT_EQ(json::to_u16(a[1]).error().text(), "invalid value: integer `65536`, expected u16 at line 1 column 13");
  EXPECT_EQ(*json::to_u8(a[2]), 255);
  EXPECT_EQ(json::to_u8(a[3]).error().text(), "invalid value: integer `256`, expected u8 at line 1 column 23");
  EXPECT_EQ(json::to_u8(a[4]).error().text(), "invalid value: integer `-1`, expected u8 at line 1 column 27");
  EXPECT_EQ(json::to_u16(a[5]).error().text(), "invalid type: string \"x\", expected u16 at line 1 column 32");

  json::TextByteSource source("null");
  json::StreamReader in(source);
  auto st = json::read_list(in, [](uint64_t) { return common::ok(); });
  EXPECT_EQ(st.error().text(), "invalid type: null, expected a sequence at line 1 column 4");
}

// The short cuts for large documents take a value only where the general path reads the same
// value and leaves the reader in the same place; otherwise they consume nothing, and the
// general path then gives its usual value or message.
TEST(JsonStreamRead, ShortCutsTakeWhatTheGeneralPathReadsOrNothing) {
  // text and peeked_text reach the same kind of value by one call or by two. u64 and u8 share
  // take_unsigned() and differ only in the greatest number allowed.
  enum class Way { text, peeked_text, u64, u8, boolean };
  struct Case {
    std::string doc;
    Way way;
    bool taken;
  };
  // Most documents carry one byte more than the value, since a short cut for numbers must see
  // where the digits end. The literal broken before "code" is needed: a hexadecimal escape takes
  // as many digits as follow, so \xaf would otherwise swallow the c.
  const Case cases[] = {
      {"\"A001C0100000_240312_R1AB.braw\",", Way::text, true},
      {"\"\",", Way::text, true},
      {"\"/Projects/Client \xc3\x9cn\xc3\xaf" "code/\xe6\x8b\x8d\xe6\x91\x84 \xf0\x9f\x98\x80\"}", Way::text, true},
      {"\"active\",", Way::peeked_text, true},
      {"\"tab\\tline\",", Way::text, false},       // an escape
      {"\"a\x01\",", Way::text, false},            // a control character
      {"\"\xc3\",", Way::text, false},             // a cut sequence
      {"\"\xe0\x80\x80\",", Way::text, false},     // an overlong one
      {"\"\xed\xa0\x80\",", Way::peeked_text, false},  // a surrogate
      {"\"no end", Way::text, false},
      {"5,", Way::text, false},
      {"0,", Way::u64, true},
      {"42}", Way::u64, true},
      {"9999999999999999999]", Way::u64, true},
      {"18446744073709551615,", Way::u64, false},  // too long for the short cut, read generally
      {"18446744073709551616,", Way::u64, false},
      {"01,", Way::u64, false},
      {"1.5,", Way::u64, false},
      {"1e3,", Way::u64, false},
      {"2E3,", Way::u64, false},
      {"-1,", Way::u64, false},
      {"42", Way::u64, false},  // no byte after it yet: the number may go on
      {"255,", Way::u8, true},
      {"256,", Way::u8, false},
      {"true,", Way::boolean, true},
      {"false]", Way::boolean, true},
      {"true", Way::boolean, true},
      {"tru", Way::boolean, false},
      {"fals,", Way::boolean, false},
      {"null,", Way::boolean, false},
      {"1,", Way::boolean, false},
  };
  for (const Case& c : cases) {
    json::TextByteSource general_bytes(c.doc);
    json::StreamReader general(general_bytes);
    // The general path runs first on its own reader and sets the measure. Where it gets a value,
    // expected_end keeps what finish() says about the byte left over, to be compared with what the
    // short cut leaves behind.
    const auto expected = general.read_value();
    const std::string expected_end = expected.ok() ? text_of(general.finish()) : "";

    json::TextByteSource bytes(c.doc);
    json::StreamReader in(bytes);
    ASSERT_TRUE(in.next_value_position().ok()) << c.doc;  // fills the buffer
    bool taken = false;
    Value got;
    switch (c.way) {
      case Way::text: {
        // The text held beforehand shows whether the short cut replaces what is in s: appending
        // would give "held before" plus the value, and for the empty string an untouched s would
        // show too. The 7 in n below does the same for numbers.
        std::string s = "held before";
        taken = in.take_plain_string(s);
        got = Value(s);
        break;
      }
      case Way::peeked_text:
        // Peeking and taking are two steps: the name can be looked at first, and only
        // take_peeked_string() moves the reader past it. The value is built in between, while the
        // name has not yet been consumed.
        if (const auto name = in.peek_plain_string()) {
          got = Value(*name);
          in.take_peeked_string(*name);
          taken = true;
        }
        break;
      case Way::u64:
      case Way::u8: {
        uint64_t n = 7;
        // A number above the given maximum is left alone rather than cut down: with 255 as the
        // limit, `255,` is taken and `256,` is not.
        taken = in.take_unsigned(n, c.way == Way::u8 ? 255 : UINT64_MAX);
        got = Value(static_cast<unsigned long long>(n));
        break;
      }
      case Way::boolean: {
        bool b = false;
        taken = in.take_boolean(b);
        got = Value(b);
        break;
      }
    }
    EXPECT_EQ(taken, c.taken) << c.doc;
    // The branch follows what really happened, not what the table expects, so the checks that come
    // next fit the state the reader is in even when the line above has failed.
    if (taken) {
      ASSERT_TRUE(expected.ok()) << c.doc;
      EXPECT_EQ(got, *expected) << c.doc;
      // general has already been through finish() at this point and in has not. The comparison
      // holds because nothing in these documents follows the value except, at most, one byte that
      // finish() refuses; white space there could make the two counts differ.
      EXPECT_EQ(in.consumed_bytes(), general.consumed_bytes()) << c.doc;
      EXPECT_EQ(in.position().line, general.position().line) << c.doc;
      EXPECT_EQ(in.position().column, general.position().column) << c.doc;
      EXPECT_EQ(text_of(in.finish()), expected_end) << c.doc;
    } else {
      // A refusal must leave the reader at the start of the value, so that the same reader can go
      // on to read it the general way, as the next lines do.
      EXPECT_EQ(in.consumed_bytes(), 0u) << c.doc;
      const auto again = in.read_value();
      ASSERT_EQ(again.ok(), expected.ok()) << c.doc;
      if (expected.ok()) expect_same_tree(*again, *expected, c.doc);
      else EXPECT_EQ(again.error().text(), expected.error().text()) << c.doc;
    }
  }
}

TEST(JsonStreamWrite, SameBytesAsTheWholeDocumentWriter) {
  // The sample joins the layouts that are easy to get wrong: empty containers as members and as
  // elements, a container inside a list, a text with an escape, and a whole double next to
  // integers.
  Value nested = Value::object();
  nested.add("empty_object", Value::object());
  nested.add("empty_array", Value::array());
  Value list = Value::array();
  list.push(1).push(-2).push(0.1).push(2.0).push(nullptr).push(true).push("tab\there");
  Value inner = Value::object();
  inner.add("x", Value::array().push(Value::object()).push(Value::array()));
  list.push(inner);
  nested.add("list", list);
  nested.add("last", "\xc3\xa9");
  const Value documents[] = {Value::object(), Value::array(), nested, Value(5)};
  for (const auto& doc : documents) {
    // A piece size of 1 makes the writer hand over its output in small parts, and 65,536 is far
    // more than these documents need. The joined text must not depend on it.
    for (size_t piece : {size_t{1}, size_t{65'536}}) {
      std::string text;
      json::PrettyWriter w([&](std::string_view p) {
        text.append(p);
        return common::ok();
      }, piece);
      // Writing calls such as value() are not checked one by one; a failure on the way is kept and
      // comes out of finish(), which therefore has to be called before the text is compared.
      w.value(doc);
      ASSERT_TRUE(w.finish().ok());
      EXPECT_EQ(text, json::write_pretty(doc));

      std::string compact;
      json::CompactWriter c([&](std::string_view p) {
        compact.append(p);
        return common::ok();
      }, piece);
      c.value(doc);
      ASSERT_TRUE(c.finish().ok());
      EXPECT_EQ(compact, json::write_compact(doc));
    }
  }

  // Built member by member, the same document comes out.
  std::string text;
  json::PrettyWriter w([&](std::string_view p) {
    text.append(p);
    return common::ok();
  });
  w.begin_object();
  w.key("empty_object");
  w.begin_object();
  w.end_object();
  w.key("empty_array");
  w.begin_array();
  w.end_array();
  w.key("list");
  w.begin_array();
  // Whole trees can be written inside an array that was opened by hand: value() has to add the
  // comma and the indentation that its place in the open array calls for.
  for (const auto& e : *list.as_array()) w.value(e);
  w.end_array();
  w.key("last");
  w.value("\xc3\xa9");
  w.end_object();
  ASSERT_TRUE(w.finish().ok());
  EXPECT_EQ(text, json::write_pretty(nested));

  // The first failure of the sink is what finish() returns.
  int calls = 0;
  // With pieces of 4 bytes this document would need many calls of the sink. The count of 1 shows
  // that the sink is not called again after it has failed, although value() goes through the rest
  // of the document.
  json::PrettyWriter failing([&](std::string_view) -> common::Status {
    ++calls;
    return common::Error("no space left");
  }, 4);
  failing.value(nested);
  auto st = failing.finish();
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().text(), "no space left");
  EXPECT_EQ(calls, 1);
}

// The one-step members and objects, and the digests and numbers written straight into the
// text, come out as the whole-document writer gives the same values, in both layouts and at
// any piece size.
TEST(JsonStreamWrite, OneStepMembersMatchKeyThenValue) {
  // The first two bytes need leading zeros, so the four bytes must give eight digits; dropping a
  // zero would shorten the text.
  const uint8_t digest[] = {0x00, 0x0f, 0xa5, 0xff};
  // 9999999999999998.0 is the nearest double below 1e16, and the small values run from 0.00001
  // down to 2.5e-7, so both plain and exponent forms are covered. 5e-324 and
  // -1.7976931348623157e308 are the smallest positive and the lowest finite doubles. NaN and
  // infinity have no JSON number, so the stream writer must put what the tree writer puts.
  const double doubles[] = {0.1,   2.0,    1234.0, 1e20,    1e16,   9999999999999998.0, 0.00015, 0.00001,
                            1e-6,  2.5e-7, -1.5,   0.0,     -0.0,   23.976023976023978, 5e-324,  -1.7976931348623157e308,
                            std::nan(""), std::numeric_limits<double>::infinity()};
  Value rates = Value::array();
  for (const double d : doubles) rates.push(d);
  Value check = Value::object();
  check.add("name", "first").add("passed", true);
  Value counted = Value::object();
  counted.add("passed", false).add("count", 18446744073709551615ull);
  Value expected = Value::object();
  // The three elements mirror the calls below in order: plain_object() with members, an object
  // built from one-step members, and plain_object() with none, which has to come out as an empty
  // object.
  expected.add("checks", Value::array().push(check).push(counted).push(Value::object()));
  expected.add("digest", json::hex(digest, sizeof digest));
  expected.add("rates", rates);
  for (const auto layout : {json::DocumentWriter::Layout::pretty, json::DocumentWriter::Layout::compact}) {
    for (size_t piece : {size_t{1}, size_t{65'536}}) {
      std::string text;
      json::DocumentWriter w([&](std::string_view p) {
        text.append(p);
        return common::ok();
      }, layout, piece);
      w.begin_object();
      w.plain_key("checks");
      w.begin_array();
      using M = json::DocumentWriter::PlainMember;
      // A member with a text is written as a string; the 1 in the third place makes passed the
      // boolean true instead, and its empty text is not written.
      w.plain_object(std::array<M, 2>{M{"name", "first"}, M{"passed", {}, 1}});
      w.begin_object();
      w.boolean_member("passed", false);
      w.unsigned_member("count", 18446744073709551615ull);
      w.end_object();
      w.plain_object({});
      w.end_array();
      w.plain_key("digest");
      w.hex_string(digest, sizeof digest);
      w.plain_key("rates");
      w.begin_array();
      for (const double d : doubles) w.floating(d);
      w.end_array();
      w.end_object();
      ASSERT_TRUE(w.finish().ok());
      EXPECT_EQ(text, layout == json::DocumentWriter::Layout::pretty ? json::write_pretty(expected)
                                                                      : json::write_compact(expected));
    }
  }
}

// Texts and keys go into the writer's buffer straight when they need no escaping; every
// other text must still come out as the whole-document writer quotes it, invalid UTF-8
// repaired byte by byte, whatever the layout and the piece size.
TEST(JsonStreamWrite, TextsAndKeysQuotedAsTheWholeDocumentWriterDoes) {
  // The text with the zero byte is given a length because a bare literal would stop there; 25 also
  // counts the literal's closing zero byte. The last text puts a three-byte character and 70,000
  // quotes beyond 65,536 bytes, and the quotes double in size once escaped.
  std::vector<std::string> texts = {
      "",
      "A001C002_240312_R1AB.braw",
      "quote \" backslash \\ slash /",
      std::string("nul \0 bell \a esc \x1b del \x7f", 25),
      "\b\f\n\r\t",
      "\xc3\xa9 \xe6\x8b\x8d\xe6\x91\x84 \xf0\x9f\x8e\xac \xf4\x8f\xbf\xbf",  // 2-, 3-, 4-byte, U+10FFFF
      "overlong \xc0\x80 \xc1\xbf \xe0\x80\x80 \xf0\x80\x80\x80",
      "surrogate \xed\xa0\x80 beyond \xf4\x90\x80\x80 \xf5\x80\x80\x80 \xff",
      "lone continuation \x80\xbf",
      "cut at the end \xe6\x8b",
      "cut before ASCII \xf0\x9f\x8e!",
      std::string(70'000, 'x') + "\xe6\x8b\x8d" + std::string(70'000, '"'),  // past the buffer
  };
  // Every byte value that matters at every place of a word of eight, in texts shorter and
  // longer than a word.
  for (const std::string special : {"\"", "\\", "\x1f", " ", "\x7f", "\x80", "\xc3\xa9", "\xe6\x8b"})
    for (size_t at = 0; at < 17; ++at) {
      std::string text(at, 'a');
      text += special;
      texts.push_back(text);
      text.append(16 - at, 'b');
      texts.push_back(text);
    }
  for (const std::string& text : texts) {
    Value doc = Value::object();
    // The text stands as a key at two depths and as a string both in an array and in an object, so
    // each place where the writer quotes something is reached with it.
    doc.add(text, Value::array().push(text).push(Value::object().add(text, text)));
    for (size_t piece : {size_t{1}, size_t{65'536}}) {
      std::string pretty, compact;
      json::PrettyWriter p([&](std::string_view t) { return pretty.append(t), common::ok(); }, piece);
      json::CompactWriter c([&](std::string_view t) { return compact.append(t), common::ok(); }, piece);
      // &p and &c have different pointer types, from which no common list type can be deduced; the
      // casts bring both to the base class, and one set of calls then drives both layouts.
      for (json::DocumentWriter* w : {static_cast<json::DocumentWriter*>(&p), static_cast<json::DocumentWriter*>(&c)}) {
        w->begin_object();
        w->key(text);
        w->begin_array();
        w->string(text);
        w->begin_object();
        w->key(text);
        w->string(text);
        w->end_object();
        w->end_array();
        w->end_object();
        ASSERT_TRUE(w->finish().ok());
      }
      // Only the first 40 bytes go into a failure message, since the longest text has more than
      // 140,000.
      const std::string shown = text.substr(0, 40);
      EXPECT_EQ(pretty, json::write_pretty(doc)) << shown;
      EXPECT_EQ(compact, json::write_compact(doc)) << shown;
    }
  }
}

// Indentation at every depth the reader accepts, and past it, with numbers at their widest.
TEST(JsonStreamWrite, DeepNestingAndWidestNumbers) {
  Value doc = Value::array()
                  .push(static_cast<unsigned long long>(UINT64_MAX))
                  .push(static_cast<long long>(INT64_MIN))
                  .push(0);
  // Every count of digits, at its edges and with zeros inside.
  for (uint64_t power = 1, k = 0; k < 20; ++k, power *= 10) {
    for (const uint64_t n : {power - 1, power, power + 1, power * 2 - 1, power * 9 + power / 2})
      doc.push(static_cast<unsigned long long>(n));
  }
  // The first two lie on either side of the 32-bit limit. The others have long runs of zeros
  // inside and twenty digits without a pattern, where a writer that works in groups of digits
  // could lose or misplace some.
  for (const uint64_t n : {0xFFFFFFFFull, 0x100000000ull, 10'000'000'100'000'001ull, 12'345'678'901'234'567'890ull})
    doc.push(static_cast<unsigned long long>(n));
  // Each pass moves the document into a new object and makes that object the document, so the
  // numbers end up under 200 levels. That is more than the reader accepts, so the text is only
  // compared with the tree writer's and not parsed back.
  for (int depth = 0; depth < 200; ++depth) doc = Value::object().add("level", std::move(doc));
  // Even at one space a level, the deepest indentation is longer than a piece of 100 bytes, so it
  // has to be carried over from one piece to the next.
  for (size_t piece : {size_t{1}, size_t{100}, size_t{65'536}}) {
    std::string text;
    json::PrettyWriter w([&](std::string_view t) { return text.append(t), common::ok(); }, piece);
    w.value(doc);
    ASSERT_TRUE(w.finish().ok());
    EXPECT_EQ(text, json::write_pretty(doc));
  }
}

// "/" is written as it stands unless the writer is told to escape it; either way every text,
// "\/" included, reads back as it was, in keys and values, from both writers.
TEST(JsonSlash, EscapedOnlyWhenAskedAndAlwaysReadBack) {
  struct Case {
    std::string text, plain, escaped;
  };
  // The third text is a backslash followed by a slash. Plain quoting doubles only the backslash
  // and gives `\\/`; the escaped form gives `\\\/`, where the first pair is the backslash and the
  // second the slash.
  const Case cases[] = {
      {"/", R"("/")", R"("\/")"},
      {"a/b", R"("a/b")", R"("a\/b")"},
      {"\\/", R"("\\/")", R"("\\\/")"},
      {"//", R"("//")", R"("\/\/")"},
      {"plain", R"("plain")", R"("plain")"},
      {"\xC3\xA9/\n", "\"\xC3\xA9/\\n\"", "\"\xC3\xA9\\/\\n\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(json::quote(c.text), c.plain);
    EXPECT_EQ(json::quote(c.text, json::Slash::escaped), c.escaped);
    // The x in front shows that append_quoted() adds to the string it is given and does not clear
    // it.
    std::string appended = "x";
    json::append_quoted(appended, c.text, json::Slash::escaped);
    EXPECT_EQ(appended, "x" + c.escaped);
    for (const std::string& quoted : {c.plain, c.escaped}) EXPECT_EQ(*json::parse(quoted).value().as_string(), c.text);

    for (const json::Slash slash : {json::Slash::plain, json::Slash::escaped}) {
      for (const auto layout : {json::DocumentWriter::Layout::pretty, json::DocumentWriter::Layout::compact}) {
        std::string out;
        json::DocumentWriter writer(
            [&](std::string_view piece) -> common::Status {
              out += piece;
              return {};
            },
            layout);
        writer.set_slash(slash);
        writer.begin_object();
        writer.key(c.text);
        writer.string(c.text);
        // The plain and one-step calls take keys and values with a slash too: they spare the
        // caller other escaping, but must still follow the slash setting.
        writer.plain_key("k/p");
        writer.plain_string("v/p");
        writer.unsigned_member("n/u", 1);
        writer.boolean_member("b/m", true);
        const json::DocumentWriter::PlainMember members[] = {{"a/b", "c/d"}, {"f", "", 1}};
        writer.plain_key("o");
        writer.plain_object(members);
        writer.end_object();
        ASSERT_TRUE(writer.finish().ok());
        // The escaped form holds no "/" that is not escaped; the plain one no "\/" of its own.
        if (slash == json::Slash::escaped) {
          // Looking at the byte before each slash cannot run off the front, because the document
          // starts with a brace and so no slash is at index 0.
          for (size_t at = out.find('/'); at != std::string::npos; at = out.find('/', at + 1))
            EXPECT_EQ(out[at - 1], '\\') << out;
        } else {
          EXPECT_EQ(out.find("p\\/"), std::string::npos) << out;
        }
        json::Value expected = json::Value::object();
        // Members are added in the order in which they were written above. That matters for the
        // byte comparison at the end, since the tree writer puts them out in the order they are
        // held.
        expected.add(c.text, json::Value(c.text));
        expected.add("k/p", json::Value("v/p"));
        expected.add("n/u", json::Value(1));
        expected.add("b/m", json::Value(true));
        json::Value inner = json::Value::object();
        inner.add("a/b", json::Value("c/d"));
        inner.add("f", json::Value(true));
        expected.add("o", inner);
        EXPECT_EQ(json::parse(out).value(), expected) << out;
        // The tree writers are called here without a form and leave slashes alone, so only the
        // plain output can be compared with them byte for byte; the escaped output is checked by
        // reading it back.
        if (slash == json::Slash::plain) {
          EXPECT_EQ(out, layout == json::DocumentWriter::Layout::pretty ? json::write_pretty(expected)
                                                                         : json::write_compact(expected));
        }
      }
    }
  }
}

// Whole doubles keep their ".0" unless the writer is told otherwise; the application's form
// leaves it off and escapes "/", and the tree writers and both stream writers agree byte for
// byte in every form. Every text reads back as the same double.
TEST(JsonWholeDoubles, FractionOnlyWhenAskedSameTextFromEveryWriter) {
  struct Case {
    double value;
    std::string engine, application;
  };
  // Only a trailing ".0" may differ between the two forms: 3.75 keeps its fraction, and 1e20 is
  // already in exponent form with nothing to drop. 1e15 is still written out in full.
  const Case cases[] = {
      {0.0, "0.0", "0"},          {-0.0, "-0.0", "-0"},       {2.0, "2.0", "2"},
      {-3.0, "-3.0", "-3"},       {3.75, "3.75", "3.75"},     {0.1, "0.1", "0.1"},
      {1e15, "1000000000000000.0", "1000000000000000"},       {1e20, "1e20", "1e20"},
      {2.5e-7, "2.5e-7", "2.5e-7"}, {123456.5, "123456.5", "123456.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engine);
    EXPECT_EQ(json::format_double(c.value), c.engine);
    EXPECT_EQ(json::format_double(c.value, json::WholeDoubles::without_fraction), c.application);
    // (-0 reads back as the integer 0: equal, though without its sign.)
    EXPECT_EQ(*json::parse(c.application).value().as_double(), c.value);
  }
  EXPECT_EQ(json::format_double(std::nan(""), json::WholeDoubles::without_fraction), "null");

  // One small document holds all that the two settings touch: a slash in a key and in a string,
  // whole doubles including a negative zero, and a fraction that must stay in either form.
  json::Value doc = json::Value::object();
  doc.add("a/b", json::Value(2.0));
  json::Value list = json::Value::array();
  list.push(json::Value(0.5));
  list.push(json::Value(-0.0));
  list.push(json::Value("x/y"));
  doc.add("l", list);
  const std::string engine_compact = R"({"a/b":2.0,"l":[0.5,-0.0,"x/y"]})";
  const std::string app_compact = R"({"a\/b":2,"l":[0.5,-0,"x\/y"]})";
  EXPECT_EQ(json::to_compact_text(doc), engine_compact);
  EXPECT_EQ(json::to_compact_text(doc, json::application_form), app_compact);
  // write_compact() ends its text with a line feed and to_compact_text() does not, hence the "\n"
  // added here.
  EXPECT_EQ(json::write_compact(doc, json::application_form), app_compact + "\n");

  // The third form changes only the doubles and leaves slashes as they are, which shows that the
  // two settings work independently of each other.
  for (const json::TextForm form : {json::TextForm{}, json::application_form,
                                    json::TextForm{json::Slash::plain, json::WholeDoubles::without_fraction}}) {
    for (const auto layout : {json::DocumentWriter::Layout::pretty, json::DocumentWriter::Layout::compact}) {
      // The form has to be obeyed on both routes: when value() walks a whole tree, and when keys,
      // doubles and strings are passed one by one.
      for (const bool whole_value : {false, true}) {
        std::string out;
        json::DocumentWriter writer(
            [&](std::string_view piece) -> common::Status {
              out += piece;
              return {};
            },
            layout);
        // The form is set before anything is written, so it governs the first key as well.
        writer.set_form(form);
        if (whole_value) {
          writer.value(doc);
        } else {
          writer.begin_object();
          writer.key("a/b");
          writer.floating(2.0);
          writer.key("l");
          writer.begin_array();
          writer.floating(0.5);
          writer.floating(-0.0);
          writer.string("x/y");
          writer.end_array();
          writer.end_object();
        }
        ASSERT_TRUE(writer.finish().ok());
        EXPECT_EQ(out, layout == json::DocumentWriter::Layout::pretty ? json::write_pretty(doc, form)
                                                                       : json::write_compact(doc, form));
      }
    }
  }

  // A document that ends at its last bracket, for a file without a final line feed.
  std::string out;
  json::CompactWriter writer([&](std::string_view piece) -> common::Status {
    out += piece;
    return {};
  });
  writer.set_form(json::application_form);
  writer.value(doc);
  // This takes the place of finish(): it completes the document and reports failures, but the text
  // must stop at the closing brace, equal to app_compact with nothing added.
  ASSERT_TRUE(writer.finish_without_line_feed().ok());
  EXPECT_EQ(out, app_compact);
}

}  // namespace json_stream_cases
}  // namespace
