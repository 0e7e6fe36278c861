// Lengths of text as a person counts them: user-perceived characters (extended grapheme
// clusters), not bytes. The protocol's limits on names, keys and values count these, and a
// text cut to a limit never ends inside a character.
#pragma once

#include <cstddef>
#include <string_view>

namespace helper_protocol {

// Whether `bytes` is well-formed UTF-8 (no overlong forms, surrogates or code points above
// U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The number of extended grapheme clusters in `text`; a byte sequence that is not UTF-8 counts
// as a character of its own.
size_t characterCount(std::string_view text);

// The leading part of `text` that holds at most `limit` characters: a view into `text`, ending
// on a character boundary. Text of at most `limit` bytes is returned whole without segmenting
// (a character is at least one byte). Thread-safe.
std::string_view firstCharacters(std::string_view text, size_t limit);

// The trailing part of `text` that holds at most `limit` characters: a view into `text`,
// starting on a character boundary. Thread-safe.
std::string_view lastCharacters(std::string_view text, size_t limit);

}  // namespace helper_protocol
