// The round trip every declared document record must pass: the tree and the stream writers
// give the same text, in the pretty and the compact form, and both readers read that text back
// to the same record. The record needs operator==. A form, when given, is the declaration (or
// value form) the record is written and read under instead of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/json_record.h"

namespace test_support {

template <typename T, typename F = json::Auto>
std::string streamed_json(const T& value, bool pretty, const F& form = {}) {
  std::string text;
  auto sink = [&](std::string_view piece) {
    text.append(piece);
    return common::ok();
  };
  // Small pieces, so that the text crosses many hand-overs to the sink.
  json::PrettyWriter pretty_writer(sink, 7);
  json::CompactWriter compact_writer(sink, 7);
  json::DocumentWriter& w = pretty ? static_cast<json::DocumentWriter&>(pretty_writer) : compact_writer;
  EXPECT_TRUE(json::write(w, value, form).ok());
  EXPECT_TRUE(w.finish().ok());
  return text;
}

template <typename T, typename F = json::Auto>
void expect_json_round_trip(const T& value, const F& form = {}) {
  const std::string pretty = json::write_pretty(json::to_json(value, form));
  EXPECT_EQ(streamed_json(value, true, form), pretty);
  EXPECT_EQ(streamed_json(value, false, form), json::write_compact(json::to_json(value, form)));

  auto tree = json::parse(pretty);
  ASSERT_TRUE(tree.ok()) << tree.error().text();
  auto from_tree = json::from_json<T>(*tree, form);
  ASSERT_TRUE(from_tree.ok()) << from_tree.error().text();
  EXPECT_TRUE(*from_tree == value) << pretty;

  // A byte at a time, through a buffer of three bytes.
  json::TextByteSource source(pretty, 1);
  json::StreamReader in(source, 3);
  T from_stream{};
  common::Status st = json::read(in, from_stream, form);
  if (st.ok()) st = in.finish();
  ASSERT_TRUE(st.ok()) << st.error().text();
  EXPECT_TRUE(from_stream == value) << pretty;
}

}  // namespace test_support
