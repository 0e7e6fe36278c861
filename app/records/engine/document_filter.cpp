#include "app/records/engine/document_filter.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace app {

namespace {

using common::Status;

// Bytes outside strings: those the scan passes over, those it looks at, and those no JSON holds
// there. The comma is passed over only while dropping.
enum Byte : uint8_t { plain, special, foreign };
constexpr std::array<uint8_t, 256> outsideBytes(bool dropping) {
  std::array<uint8_t, 256> table{};
  table.fill(foreign);
  for (const char c : std::string_view(" \t\n\r0123456789+-.eE:truefalsn")) table[static_cast<uint8_t>(c)] = plain;
  for (const char c : std::string_view("\"{}[]")) table[static_cast<uint8_t>(c)] = special;
  table[','] = dropping ? plain : special;
  if (dropping)
    for (uint8_t& kind : table)
      if (kind == foreign) kind = plain;
  return table;
}
constexpr std::array<uint8_t, 256> kPassing = outsideBytes(false);
constexpr std::array<uint8_t, 256> kDropping = outsideBytes(true);
// Bytes in a string the scan stops at: the quote, the backslash and control characters.
constexpr std::array<bool, 256> kStringStops = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = true;
  table['"'] = table['\\'] = true;
  return table;
}();
// The reader's nesting limit.
constexpr size_t kMaxDepth = 128;
// The longest key compared; a longer one keeps its value.
constexpr size_t kLongestKey = 64;

// The first of p[i, n) that ends a run inside a string (a quote, a backslash or a control
// character), or n. Sixteen bytes at a time where the processor allows: nearly all of a long
// index is scanned here and in `nextBracket`.
size_t nextStringStop(const uint8_t* p, size_t i, size_t n) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i space = _mm_set1_epi8(0x20);
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i control = _mm_xor_si128(_mm_cmpeq_epi8(_mm_max_epu8(x, space), x), _mm_set1_epi8(-1));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)), control);
    if (const int mask = _mm_movemask_epi8(hit)) return i + static_cast<size_t>(__builtin_ctz(mask));
  }
#endif
  while (i < n && !kStringStops[p[i]]) ++i;
  return i;
}

// While dropping: the first quote, bracket or brace of p[i, n), or n.
size_t nextBracket(const uint8_t* p, size_t i, size_t n) {
#if defined(__SSE2__)
  // '[' and ']' differ from '{' and '}' in one bit (0x20); the quote is compared alone.
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i fold = _mm_set1_epi8(0x20);
  const __m128i open = _mm_set1_epi8('{');
  const __m128i close = _mm_set1_epi8('}');
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i folded = _mm_or_si128(x, fold);
    const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(x, quote),
                                     _mm_or_si128(_mm_cmpeq_epi8(folded, open), _mm_cmpeq_epi8(folded, close)));
    if (const int mask = _mm_movemask_epi8(hit)) return i + static_cast<size_t>(__builtin_ctz(mask));
  }
#endif
  while (i < n && kDropping[p[i]] != special) ++i;
  return i;
}

bool isHex(uint8_t c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

}  // namespace

DocumentFilter::DocumentFilter(KeyRule rule) : rule_(rule) { frames_.reserve(kMaxDepth); }

DocumentFilter::Value DocumentFilter::valueOf(std::string_view key, bool plain) const {
  if (!plain) return Value::kept;
  std::string scratch;
  return rule_(lowerCamelCaseKey(key, scratch));
}

Status DocumentFilter::fault(std::string_view what, size_t at) {
  failed_ = true;
  return common::Error(std::string(what) + " at byte " + std::to_string(offset_ + at), common::ErrorKind::invalid_data);
}

Status DocumentFilter::pass(std::string_view bytes, std::string& kept) {
  if (failed_) return common::Error("the document was refused", common::ErrorKind::invalid_data);
  const auto* const p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  size_t keepFrom = 0;  // the start of the bytes passed on, while passing on
  size_t i = 0;
  while (i < n) {
    if (inString_) {
      if (hexLeft_ > 0) {
        if (!isHex(p[i])) return fault("invalid escape in a string", i);
        --hexLeft_;
        ++i;
        continue;
      }
      if (escaped_) {
        const uint8_t c = p[i];
        if (c == 'u') {
          hexLeft_ = 4;
        } else if (std::strchr("\"\\/bfnrt", c) == nullptr || c == 0) {
          return fault("invalid escape in a string", i);
        }
        escaped_ = false;
        ++i;
        continue;
      }
      const size_t start = i;
      i = nextStringStop(p, i, n);
      if (stringIsKey_ && keyPlain_) {
        if (key_.size() + (i - start) > kLongestKey) keyPlain_ = false;
        else key_.append(bytes.substr(start, i - start));
      }
      if (i == n) break;
      const uint8_t c = p[i];
      if (c == '"') {
        inString_ = false;
        if (stringIsKey_) frames_.back().value = valueOf(key_, keyPlain_);
      } else if (c == '\\') {
        escaped_ = true;
        keyPlain_ = false;
      } else {
        return fault("control character in a string", i);
      }
      ++i;
      continue;
    }
    if (skipDepth_ != 0) {
      i = nextBracket(p, i, n);
    } else {
      while (i < n && kPassing[p[i]] == plain) ++i;
    }
    if (i == n) break;
    const uint8_t c = p[i];
    if (kPassing[c] == foreign) return fault("unexpected byte outside a string", i);
    switch (c) {
      case '"':
        inString_ = true;
        stringIsKey_ = skipDepth_ == 0 && !frames_.empty() && frames_.back().object && frames_.back().expectKey;
        if (stringIsKey_) {
          frames_.back().expectKey = false;
          key_.clear();
          keyPlain_ = true;
        }
        break;
      case '{':
      case '[': {
        if (frames_.size() >= kMaxDepth) return fault("recursion limit exceeded", i);
        const Value value = skipDepth_ == 0 && !frames_.empty() && frames_.back().object ? frames_.back().value
                                                                                           : Value::kept;
        Frame frame;
        frame.object = c == '{';
        frame.expectKey = frame.object;
        frame.samples = !frame.object && value == Value::firstOnly;
        frames_.push_back(frame);
        if (value == Value::emptied) {
          // The opening bracket is passed on, the content dropped up to the closing one.
          kept.append(bytes.substr(keepFrom, i + 1 - keepFrom));
          skipDepth_ = frames_.size();
        }
        break;
      }
      case '}':
      case ']':
        if (frames_.empty() || frames_.back().object != (c == '}')) return fault("unbalanced brackets", i);
        frames_.pop_back();
        if (skipDepth_ != 0 && frames_.size() < skipDepth_) {
          skipDepth_ = 0;
          keepFrom = i;  // the list's closing bracket is passed on
        }
        break;
      default: {  // ',' while passing on
        if (frames_.empty()) break;
        Frame& top = frames_.back();
        if (top.object) {
          top.expectKey = true;
        } else if (top.samples) {
          // The first sample is complete: the rest of the list is dropped.
          kept.append(bytes.substr(keepFrom, i - keepFrom));
          skipDepth_ = frames_.size();
        }
        break;
      }
    }
    ++i;
  }
  if (skipDepth_ == 0) kept.append(bytes.substr(keepFrom));
  offset_ += n;
  return common::ok();
}

FilteredBytes::FilteredBytes(json::ByteSource& source, DocumentFilter& filter, uint64_t limit,
                             std::string_view what)
    : source_(source), filter_(filter), limit_(limit), what_(what), piece_(kPieceBytes) {}

common::Result<size_t> FilteredBytes::read(std::span<uint8_t> buffer) {
  while (at_ == kept_.size()) {
    kept_.clear();
    at_ = 0;
    const size_t got = TRY(source_.read(piece_));
    if (got == 0) return size_t{0};
    TRY(filter_.pass(std::string_view(reinterpret_cast<const char*>(piece_.data()), got), kept_));
    if (kept_.size() > limit_ - passed_)
      return common::Error(std::string(what_) + " holds more than " + std::to_string(limit_) +
                               " bytes that are kept",
                           common::ErrorKind::invalid_data);
    passed_ += kept_.size();
  }
  const size_t n = std::min(buffer.size(), kept_.size() - at_);
  std::memcpy(buffer.data(), kept_.data() + at_, n);
  at_ += n;
  return n;
}

}  // namespace app
