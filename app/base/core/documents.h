// The JSON documents the application writes and reads itself (catalogs, selections, plans,
// receipts, records): one form for all of them, whatever writes them. Written compact, with
// "/" as "\/", non-ASCII as UTF-8, integers in plain decimal, doubles in their shortest text
// with whole values written without a fraction, and no final line feed. A record is declared
// with common/json_record.h, its members in ascending order of their keys (code point order),
// optional ones `json::omittable`, so that the keys of every object come out sorted.
//
// Reading takes the keys in any order, skips keys it does not know, takes a missing or null
// optional member as absent and refuses anything else with the decoder's own error (a missing
// required key, a value of the wrong kind, an integer out of its range, a key given twice, a
// text that is not one JSON object). It streams: nothing beyond the record itself is held.
#pragma once

#include <string>
#include <string_view>

#include "common/json.h"
#include "common/json_record.h"
#include "common/json_stream.h"
#include "common/result.h"

namespace app {

// The document's text.
template <typename T>
std::string documentText(const T& record) {
  std::string out;
  json::CompactWriter writer([&out](std::string_view piece) -> common::Status {
    out.append(piece);
    return common::ok();
  });
  writer.set_form(json::application_form);
  // Records that hold no streamed list cannot fail to write, nor can this sink.
  (void)json::write(writer, record);
  (void)writer.finish_without_line_feed();
  return out;
}

// The record a document's text holds. The record's declaration decides what else it refuses
// (declare it `.objects_only()` so that an array of values is not taken for it).
template <typename T>
common::Result<T> readDocument(std::string_view text) {
  json::TextByteSource source(text);
  json::StreamReader in(source);
  T out{};
  TRY(json::read(in, out));
  TRY(in.finish());
  return out;
}

}  // namespace app
