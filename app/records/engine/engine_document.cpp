#include "app/records/engine/engine_document.h"

namespace app {

namespace {
char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char raised(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

std::string_view lowerCamelCaseKey(std::string_view key, std::string& scratch) {
  if (key.find('_') == std::string_view::npos) return key;
  const size_t first = key.find_first_not_of('_');
  if (first == std::string_view::npos) return key;  // underscores only: nothing to convert
  const size_t last = key.find_last_not_of('_');
  // Written in place: the result is never longer than the key.
  scratch.resize(key.size());
  char* out = scratch.data();
  for (size_t i = 0; i < first; ++i) *out++ = '_';
  bool later_part = false;
  for (size_t i = first; i <= last;) {
    // One part: up to the next underscore; a run of underscores separates like one.
    *out++ = later_part ? raised(key[i]) : lowered(key[i]);
    for (++i; i <= last && key[i] != '_'; ++i) *out++ = lowered(key[i]);
    while (i <= last && key[i] == '_') ++i;
    later_part = true;
  }
  for (size_t i = last + 1; i < key.size(); ++i) *out++ = '_';
  scratch.resize(static_cast<size_t>(out - scratch.data()));
  return scratch;
}

namespace detail {
common::Error decodingFailure(common::Error error, std::string_view recordName) {
  error.kind = common::ErrorKind::invalid_data;
  error.context("decoding " + std::string(recordName));
  return error;
}
}  // namespace detail

}  // namespace app
