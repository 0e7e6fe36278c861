#include "engine/sources/sorted_document.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/json_stream.h"
#include "common/sha256.h"
#include "support/memory_source.h"

namespace {
namespace sorted_document_cases {

using test_support::MemorySource;

MemorySource source_of(std::string_view text) { return MemorySource(std::vector<uint8_t>(text.begin(), text.end())); }

// The sorted copy as the tree writer gives it: the judge of every case.
std::string tree_copy(std::string_view text, std::vector<std::string_view> path = {}, std::string_view set = {}) {
  json::Value v = json::sorted(json::parse(text).value());
  if (!path.empty()) {
    json::Value* at = &v;
    for (size_t i = 0; i + 1 < path.size(); ++i) at = at->find(path[i]);
    // Sorted already, so the member is there at most once; set keeps it in place or adds it,
    // and sorting again moves an added one into key order.
    at->set(std::string(path.back()), std::string(set));
    v = json::sorted(v);
  }
  return json::write_pretty(v);
}

common::Result<std::string> streamed_copy(const source::ReadAt& document, const sorted_document::Index& index,
                                          std::span<const std::string_view> path = {}, std::string_view set = {}) {
  std::string text;
  json::PrettyWriter out([&](std::string_view piece) {
    text.append(piece);
    return common::ok();
  }, 7);
  TRY(sorted_document::write_sorted(document, index, {path, set}, out));
  TRY(out.finish());
  return text;
}

// Documents whose sorted copy must be the tree writer's text: members out of order and given
// twice at several levels, objects inside arrays inside arrays, texts that need escaping,
// keys whose order depends on bytes above 0x7f, numbers only an exact reader keeps.
const std::vector<std::pair<const char*, std::string>> kDocuments = {
    {"nested out of order", R"({"b":{"z":1,"a":[3,2,1]},"a":null,"c":{"y":{"x":true,"w":false}}})"},
    {"duplicates, last wins", R"({"k":1,"a":{"q":1,"q":{"r":2}},"k":{"n":[{"z":0,"z":9}]},"a":{"q":3,"p":4}})"},
    {"objects deep in arrays", R"([[{"b":1,"a":2}],[],[[{"d":[{"f":1,"e":2}],"c":3}]],{}, 7, "x"])"},
    {"empty containers", R"({"z":{},"y":[],"x":[{}],"w":[[]]})"},
    {"escapes", R"({"\u00e9":"caf\u00e9\n","z\"q":"tab\there","a\\b":"\ud83d\ude00","\u0001":"\/"})"},
    {"byte order of keys", "{\"\xc3\xa9\":1,\"z\":2,\"Z\":3,\"\":4,\"aa\":5,\"a\":6}"},
    {"numbers", R"({"big":18446744073709551615,"low":-9223372036854775808,"odd":9007199254740993,
       "f":[1.50,-0.0,1e20,2.5E-7,0.1,100000000000000000000000,123456789012345678901234567890.5]})"},
    {"white space", " \n\t{ \"b\" : [ 1 ,\n 2 ] ,\r\n \"a\" : { } }\n\n "},
    {"scalar root", "\"just a text\""},
    {"number root", "  42  "},
    {"array root of scalars", "[true,false,null,\"s\",-1]"},
};

TEST(SortedDocument, CopyIsTheTreeWritersSortedText) {
  for (const auto& [what, text] : kDocuments) {
    SCOPED_TRACE(what);
    const MemorySource document = source_of(text);
    auto index = sorted_document::index_document(document);
    ASSERT_TRUE(index.ok()) << index.error().text();
    EXPECT_EQ(index->sha256, common::sha256_hex(text));
    auto copy = streamed_copy(document, *index);
    ASSERT_TRUE(copy.ok()) << copy.error().text();
    EXPECT_EQ(*copy, tree_copy(text));
  }
}

// One member set to a new text: replaced where it stands, or added in key order (first, in
// between, last), at the top level or inside a nested object; its duplicates go with it.
TEST(SortedDocument, ReplacedMemberIsSetOrAddedInKeyOrder) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string_view> path;
  };
  const std::vector<Case> cases = {
      {"replaced at the top", R"({"source_path":"/dev/sdb","a":1,"z":[{"source_path":0}]})", {"source_path"}},
      {"added first", R"({"b":1,"c":2})", {"a"}},
      {"added between", R"({"a":1,"c":2})", {"b"}},
      {"added last", R"({"a":1,"b":2})", {"z"}},
      {"added to an empty object", R"({})", {"a"}},
      {"replaced when given twice", R"({"p":"old","q":1,"p":"older"})", {"p"}},
      {"nested replaced", R"({"source_device":{"size_bytes":5,"recorded_path":"/dev/sdb"},"recorded_path":"x"})",
       {"source_device", "recorded_path"}},
      {"nested added", R"({"z":1,"source_device":{"size_bytes":5}})", {"source_device", "recorded_path"}},
      {"nested object replaced whole", R"({"d":{"e":{"f":1}}})", {"d", "e"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const MemorySource document = source_of(c.text);
    auto index = sorted_document::index_document(document);
    ASSERT_TRUE(index.ok()) << index.error().text();
    ASSERT_TRUE(index->object_at(std::span(c.path).first(c.path.size() - 1)).has_value());
    auto copy = streamed_copy(document, *index, c.path, "/dev/disk \"7\"");
    ASSERT_TRUE(copy.ok()) << copy.error().text();
    EXPECT_EQ(*copy, tree_copy(c.text, c.path, "/dev/disk \"7\""));
  }
  // The objects on the way must be there, and objects.
  const MemorySource document = source_of(R"({"a":{"b":1},"c":[]})");
  const auto index = sorted_document::index_document(document).value();
  const std::vector<std::string_view> paths[] = {{"b"}, {"a", "b"}, {"c"}};
  for (const auto& path : paths) EXPECT_FALSE(index.object_at(path).has_value()) << path.size();
  EXPECT_TRUE(index.object_at(std::span<const std::string_view>()).has_value());
  EXPECT_FALSE(sorted_document::index_document(source_of("[1]")).value().object_at({}).has_value());
}

// What does not parse is refused with the reader's message, as json::parse words it.
TEST(SortedDocument, BrokenDocumentsGetTheParsersMessage) {
  std::string deep;
  for (int i = 0; i < 200; ++i) deep += "[";
  const std::vector<std::string> cases = {
      "",        "{\"a\":1",     "{\"a\":1}}", "{\"a\" 1}", "[1,]", "{\"a\":01}", "\"\\x\"", "[1 2]",
      "{\"a\":1,}", "tru",        deep,         "{\"a\":\"\x01\"}",
      "[" + std::string(4097, '1') + "]",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 20));
    auto expected = json::parse(text);
    ASSERT_FALSE(expected.ok());
    auto index = sorted_document::index_document(source_of(text));
    ASSERT_FALSE(index.ok());
    EXPECT_EQ(index.error().text(), expected.error().text());
  }
}

// The copy is made from the bytes indexed: bytes that moved since are refused, not copied.
TEST(SortedDocument, DocumentChangedAfterIndexingIsRefused) {
  const std::string before = R"({"list":[{"b":1},{"a":2}],"x":"text"})";
  const auto index = sorted_document::index_document(source_of(before)).value();
  const std::vector<std::string> changed = {
      R"({"list":[ {"b":1},{"a":2}],"x":"text"})",  // an object no longer where it was
      R"({"list":[{"b":1},{"a":2}],"x":{"t":1}})",  // a scalar now an object
  };
  for (const std::string& after : changed) {
    SCOPED_TRACE(after);
    const MemorySource document = source_of(after);
    auto copy = streamed_copy(document, index);
    ASSERT_FALSE(copy.ok());
    EXPECT_EQ(copy.error().text(), "the document changed after it was indexed");
  }
}

}  // namespace sorted_document_cases
}  // namespace
