/*
 * Turns snake_case document keys into lowerCamelCase and gives decoding errors one kind and a
 * context naming the record.
 */
#include "app/engine_client/documents/engine_document.h"

#include <algorithm>

namespace app {

namespace {
char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char raised(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

// The result views either `key` or `scratch`, so it holds only while both stay unchanged.
// Underscores at either end are kept: "_clip_size_" gives "_clipSize_".
std::string_view lowerCamelCaseKey(std::string_view key, std::string& scratch) {
  if (key.find('_') == std::string_view::npos) return key;
  const size_t first = key.find_first_not_of('_');
  if (first == std::string_view::npos) return key;  // underscores only: nothing to convert
  const size_t last = key.find_last_not_of('_');
  scratch.assign(key.substr(0, first));
  // The parts between underscores; a run of underscores inside separates like one.
  size_t part = 0;
  for (size_t i = first; i <= last;) {
    // Without a further underscore `find` gives npos, which the minimum cuts to the end of the
    // last part.
    const size_t end = std::min(key.find('_', i), last + 1);
    for (size_t j = i; j < end; ++j)
      scratch.push_back(part > 0 && j == i ? raised(key[j]) : lowered(key[j]));
    ++part;
    i = end;
    while (i <= last && key[i] == '_') ++i;
  }
  scratch.append(key.substr(last + 1));
  return scratch;
}

namespace detail {
common::Error decodingFailure(common::Error error, std::string_view recordName) {
  // Replaces whatever kind the reader gave.
  error.kind = common::ErrorKind::invalid_data;
  error.context("decoding " + std::string(recordName));
  return error;
}
}  // namespace detail

}  // namespace app
