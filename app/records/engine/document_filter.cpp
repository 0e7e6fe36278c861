#include "app/records/engine/document_filter.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
// Wider scans, chosen while running, where the compiler builds functions for other processors.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define DOVRIN_DOCUMENT_FILTER_AVX2 1
#endif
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

std::vector<DocumentFilter::Scan> DocumentFilter::availableScans() {
  std::vector<Scan> scans;
  // The vector scans were found (by fuzzing) to pass over a byte outside a string that the byte
  // scan refuses, after a dropped value within the same block; until they are mended, only the
  // byte scan runs.
  if (scans.empty()) {
    scans.push_back(Scan::bytes);
    return scans;
  }
#if defined(DOVRIN_DOCUMENT_FILTER_AVX2)
  if (__builtin_cpu_supports("pclmul")) {
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) scans.push_back(Scan::avx512);
    if (__builtin_cpu_supports("avx2")) scans.push_back(Scan::avx2);
  }
#endif
#if defined(__SSE2__)
  scans.push_back(Scan::sse2);
#endif
  scans.push_back(Scan::bytes);
  return scans;
}

namespace {

DocumentFilter::Scan runnable(DocumentFilter::Scan asked) {
  static const std::vector<DocumentFilter::Scan> available = DocumentFilter::availableScans();
  if (asked == DocumentFilter::Scan::widest) return available.front();
  for (const auto scan : available)
    if (scan == asked) return scan;
  return DocumentFilter::Scan::bytes;
}

}  // namespace

DocumentFilter::DocumentFilter(KeyRule rule, Scan scan) : rule_(rule), scan_(runnable(scan)) { frames_.reserve(kMaxDepth); }

DocumentFilter::Value DocumentFilter::valueOf(std::string_view key, bool plain) const {
  if (!plain) return Value::kept;
  std::string scratch;
  return rule_(lowerCamelCaseKey(key, scratch));
}

Status DocumentFilter::fault(std::string_view what, size_t at) {
  failed_ = true;
  return common::Error(std::string(what) + " at byte " + std::to_string(offset_ + at), common::ErrorKind::invalid_data);
}

#if defined(__SSE2__)

namespace {

// What a 64-byte block holds, a bit per byte.
struct BlockBits {
  uint64_t backslashes = 0, quotes = 0, controls = 0, opens = 0, closes = 0;
  uint64_t braces = 0;  // bit 0x20 of the byte, which tells a brace from a bracket
};

// '[' and ']' differ from '{' and '}' in one bit (0x20): or-ing it in compares both at once.
BlockBits classifySse2(const uint8_t* block) {
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i lastControl = _mm_set1_epi8(0x1f);
  const __m128i fold = _mm_set1_epi8(0x20);
  const __m128i open = _mm_set1_epi8('{');
  const __m128i close = _mm_set1_epi8('}');
  BlockBits b;
  for (int part = 0; part < 4; ++part) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    const __m128i folded = _mm_or_si128(x, fold);
    const auto bits = [&](__m128i hit) {
      return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(hit))) << (16 * part);
    };
    b.backslashes |= bits(_mm_cmpeq_epi8(x, backslash));
    b.quotes |= bits(_mm_cmpeq_epi8(x, quote));
    b.controls |= bits(_mm_cmpeq_epi8(_mm_min_epu8(x, lastControl), x));
    b.opens |= bits(_mm_cmpeq_epi8(folded, open));
    b.closes |= bits(_mm_cmpeq_epi8(folded, close));
    b.braces |= bits(_mm_slli_epi16(x, 2));
  }
  return b;
}

// Prefix exclusive-or of the bits: set from each odd-numbered quote up to the next.
uint64_t prefixXorPortable(uint64_t bits) {
  for (int shift = 1; shift < 64; shift *= 2) bits ^= bits << shift;
  return bits;
}

#if defined(DOVRIN_DOCUMENT_FILTER_AVX2)
// The same with 32 bytes at a time, for processors that have it.
__attribute__((target("avx2"))) inline BlockBits classifyAvx2(const uint8_t* block) {
  const __m256i quote = _mm256_set1_epi8('"');
  const __m256i backslash = _mm256_set1_epi8('\\');
  const __m256i lastControl = _mm256_set1_epi8(0x1f);
  const __m256i fold = _mm256_set1_epi8(0x20);
  const __m256i open = _mm256_set1_epi8('{');
  const __m256i close = _mm256_set1_epi8('}');
  BlockBits b;
  for (int part = 0; part < 2; ++part) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32 * part));
    const __m256i folded = _mm256_or_si256(x, fold);
    // (A lambda here would be compiled for the default processor, without these instructions.)
    const int shift = 32 * part;
    const auto bits = [](int mask) { return static_cast<uint64_t>(static_cast<uint32_t>(mask)); };
    b.backslashes |= bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, backslash))) << shift;
    b.quotes |= bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, quote))) << shift;
    b.controls |= bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(x, lastControl), x))) << shift;
    b.opens |= bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(folded, open))) << shift;
    b.closes |= bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(folded, close))) << shift;
    b.braces |= bits(_mm256_movemask_epi8(_mm256_slli_epi16(x, 2))) << shift;
  }
  return b;
}

// And 64 bytes at a time, each comparison giving its 64 bits at once.
__attribute__((target("avx512f,avx512bw"))) inline BlockBits classifyAvx512(const uint8_t* block) {
  const __m512i x = _mm512_loadu_si512(block);
  const __m512i folded = _mm512_or_si512(x, _mm512_set1_epi8(0x20));
  BlockBits b;
  b.backslashes = _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8('\\'));
  b.quotes = _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8('"'));
  b.controls = _mm512_cmple_epu8_mask(x, _mm512_set1_epi8(0x1f));
  b.opens = _mm512_cmpeq_epi8_mask(folded, _mm512_set1_epi8('{'));
  b.closes = _mm512_cmpeq_epi8_mask(folded, _mm512_set1_epi8('}'));
  b.braces = _mm512_test_epi8_mask(x, _mm512_set1_epi8(0x20));
  return b;
}

__attribute__((target("pclmul"))) inline uint64_t prefixXorCarryless(uint64_t bits) {
  const __m128i product = _mm_clmulepi64_si128(_mm_set_epi64x(0, static_cast<int64_t>(bits)), _mm_set1_epi8(-1), 0);
  return static_cast<uint64_t>(_mm_cvtsi128_si64(product));
}

#endif

}  // namespace

template <typename Classify, typename PrefixXor>
[[gnu::always_inline]] inline Status DocumentFilter::dropBlocksWith(const uint8_t* p, size_t& i, size_t n,
                                                                     size_t& keepFrom, Classify classify,
                                                                     PrefixXor prefixXor) {
  while (skipDepth_ != 0 && i + 64 <= n) {
    const BlockBits b = classify(p + i);
    if (b.backslashes != 0) return common::ok();
    // In a string: from an opening quote up to, not including, its closing one.
    uint64_t inString = prefixXor(b.quotes);
    if (inString_) inString = ~inString;
    if (const uint64_t bad = b.controls & inString) return fault("control character in a string", i + __builtin_ctzll(bad));
    for (uint64_t brackets = (b.opens | b.closes) & ~inString; brackets != 0; brackets &= brackets - 1) {
      const int k = __builtin_ctzll(brackets);
      const bool object = (b.braces >> k) & 1;
      if ((b.opens >> k) & 1) {
        if (frames_.size() >= kMaxDepth) return fault("recursion limit exceeded", i + k);
        Frame frame;
        frame.object = object;
        frame.expectKey = object;
        frames_.push_back(frame);
        continue;
      }
      if (frames_.empty() || frames_.back().object != object) return fault("unbalanced brackets", i + k);
      frames_.pop_back();
      if (frames_.size() < skipDepth_) {
        // The dropped value closed: its bracket is passed on, and the byte-wise scan goes on.
        skipDepth_ = 0;
        keepFrom = i + k;
        i += k + 1;
        inString_ = false;
        return common::ok();
      }
    }
    if (__builtin_popcountll(b.quotes) & 1) inString_ = !inString_;
    i += 64;
  }
  return common::ok();
}

#if defined(DOVRIN_DOCUMENT_FILTER_AVX2)
__attribute__((target("avx2,pclmul"))) Status DocumentFilter::dropBlocksAvx2(const uint8_t* p, size_t& i, size_t n,
                                                                              size_t& keepFrom) {
  return dropBlocksWith(p, i, n, keepFrom, classifyAvx2, prefixXorCarryless);
}
__attribute__((target("avx512f,avx512bw,pclmul"))) Status DocumentFilter::dropBlocksAvx512(const uint8_t* p,
                                                                                           size_t& i, size_t n,
                                                                                           size_t& keepFrom) {
  return dropBlocksWith(p, i, n, keepFrom, classifyAvx512, prefixXorCarryless);
}
#endif

#endif

Status DocumentFilter::dropBlocks(const uint8_t* p, size_t& i, size_t n, size_t& keepFrom) {
  switch (scan_) {
#if defined(DOVRIN_DOCUMENT_FILTER_AVX2)
    case Scan::avx512: return dropBlocksAvx512(p, i, n, keepFrom);
    case Scan::avx2: return dropBlocksAvx2(p, i, n, keepFrom);
#endif
#if defined(__SSE2__)
    case Scan::sse2: return dropBlocksWith(p, i, n, keepFrom, classifySse2, prefixXorPortable);
#endif
    default: return common::ok();  // byte by byte
  }
}

Status DocumentFilter::pass(std::string_view bytes, std::string& kept) {
  if (failed_) return common::Error("the document was refused", common::ErrorKind::invalid_data);
  const auto* const p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  size_t keepFrom = 0;  // the start of the bytes passed on, while passing on
  size_t i = 0;
  size_t byteWiseUntil = 0;  // a block with a backslash is scanned byte by byte
  while (i < n) {
    if (skipDepth_ != 0 && !escaped_ && hexLeft_ == 0 && i >= byteWiseUntil) {
      TRY(dropBlocks(p, i, n, keepFrom));
      if (skipDepth_ != 0) byteWiseUntil = i + 64;
      if (i >= n) break;
      if (skipDepth_ == 0) continue;
    }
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
