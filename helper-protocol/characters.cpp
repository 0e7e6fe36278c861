#include "helper-protocol/characters.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <algorithm>
#include <limits>
#include <utility>

namespace helper_protocol {

bool isValidUtf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  // U8_NEXT takes a signed length; longer texts are checked in pieces that end on a boundary
  // it reports.
  const int64_t n = static_cast<int64_t>(bytes.size());
  int64_t i = 0;
  while (i < n) {
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    const int32_t window = static_cast<int32_t>(std::min<int64_t>(n - i, 4));
    int32_t k = 0;
    UChar32 c;
    U8_NEXT(s + i, k, window, c);
    if (c < 0) return false;
    i += k;
  }
  return true;
}

namespace {

// One character break iterator per thread, opened on first use: opening one costs far more
// than segmenting a short text.
class Breaker {
 public:
  Breaker() {
    UErrorCode status = U_ZERO_ERROR;
    iterator_ = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    if (U_FAILURE(status)) iterator_ = nullptr;
  }
  ~Breaker() {
    if (iterator_) ubrk_close(iterator_);
    if (text_) utext_close(text_);
  }
  Breaker(const Breaker&) = delete;
  Breaker& operator=(const Breaker&) = delete;

  // The byte offset after the first `limit` characters of `text` (its size when it has fewer),
  // and the number of characters counted up to there.
  std::pair<size_t, size_t> advance(std::string_view text, size_t limit) {
    if (!iterator_ || text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
      return fallback(text, limit);
    UErrorCode status = U_ZERO_ERROR;
    text_ = utext_openUTF8(text_, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_FAILURE(status)) return fallback(text, limit);
    ubrk_setUText(iterator_, text_, &status);
    if (U_FAILURE(status)) return fallback(text, limit);
    size_t count = 0;
    size_t end = 0;
    ubrk_first(iterator_);
    while (count < limit) {
      const int32_t next = ubrk_next(iterator_);
      if (next == UBRK_DONE) break;
      // Over a UTF-8 UText the boundaries are byte offsets into `text`.
      end = static_cast<size_t>(next);
      ++count;
    }
    return {end, count};
  }

 private:
  // Without a working iterator, count code points: never splits a UTF-8 sequence either.
  static std::pair<size_t, size_t> fallback(std::string_view text, size_t limit) {
    size_t count = 0;
    size_t i = 0;
    while (i < text.size() && count < limit) {
      ++i;
      while (i < text.size() && (static_cast<uint8_t>(text[i]) & 0xC0) == 0x80) ++i;
      ++count;
    }
    return {i, count};
  }

  UBreakIterator* iterator_ = nullptr;
  UText* text_ = nullptr;
};

Breaker& breaker() {
  thread_local Breaker b;
  return b;
}

}  // namespace

size_t characterCount(std::string_view text) {
  if (text.empty()) return 0;
  return breaker().advance(text, std::numeric_limits<size_t>::max()).second;
}

std::string_view firstCharacters(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text;
  return text.substr(0, breaker().advance(text, limit).first);
}

std::string_view lastCharacters(std::string_view text, size_t limit) {
  if (limit == 0) return text.substr(text.size());
  const size_t total = characterCount(text);
  if (total <= limit) return text;
  return text.substr(breaker().advance(text, total - limit).first);
}

}  // namespace helper_protocol
