// Reading a RED recording: the first chunk, judging frames, and the walk through a stretch.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "common/bounded.h"
#include "common/sha256.h"
#include "engine/rebuild/r3d/r3d_rebuild.h"
#include "engine/sources/source.h"

namespace r3d_rebuild {

namespace {

using common::Error;
using common::ErrorKind;

// Besides its use as the step of the search, this is the least distance by which a search moves
// the walk on.
constexpr uint64_t kBlockBytes = 512;
constexpr uint64_t kRed2Alignment = 4'096;
// A multiple of the block size, so a full window ends where the next block starts and no head is
// cut between two windows.
constexpr uint64_t kSearchWindowBytes = 4'194'304;
// Where the frames begin behind a RED1 first chunk of the common length.
constexpr uint64_t kRed1FirstChunkBytes = 324;
constexpr size_t kIdentityStart = 8;
// Bytes 8 to 49 of a chunk. A RED2 first chunk, its frames and its closing notes are matched by
// these bytes, which include the version at 12 and 13 and the value at 48.
constexpr size_t kIdentityBytes = 42;
constexpr size_t kCodestreams = 8;
constexpr size_t kCodestreamAlignment = 32;
constexpr size_t kCodestreamHeadBytes = 14;
// The first codestream is only looked for at multiples of 32 below this offset, which bounds the
// work on a chunk that holds none.
constexpr size_t kFirstCodestreamLimit = 65'536;

// Compares bytes 4 to 7, so the caller must hand in at least 8 bytes. The array parameter takes
// four characters plus the terminator and nothing longer or shorter.
bool type_is(std::span<const uint8_t> head, const char (&type)[5]) {
  return std::memcmp(head.data() + 4, type, 4) == 0;
}

bool is_end_type(std::span<const uint8_t> head) {
  return type_is(head, "REOB") || type_is(head, "REOC") || type_is(head, "REOF") ||
         type_is(head, "REOS");
}

// The fourth byte is 0x01 and not a letter, which is why plausible_head lets that value through.
const char kRdi[5] = "RDI\x01";
const char kRdx[5] = "RDX\x01";

bool is_upper(uint8_t b) { return b >= 'A' && b <= 'Z'; }

// Works on distances from the start of the recording, not on source positions, since a recording
// may begin anywhere in the source. A distance of 5000 with alignment 4096 leaves a rest of 904
// and becomes 8192.
uint64_t round_up(uint64_t offset_from_start, uint64_t alignment) {
  const uint64_t rest = offset_from_start % alignment;
  return rest == 0 ? offset_from_start : offset_from_start + (alignment - rest);
}

// The image of a frame counts as foreign when a marker no image holds stands in it.
struct MarkerScan {
  // The second byte of each marker in order of appearance, foreign ones included; stays empty when
  // the scan only counts.
  std::vector<uint8_t> markers;
  size_t count = 0;
  bool foreign = false;
};

// Scans an image for FF markers. `keep` false counts them without keeping them; the scan stops
// early once `stop_after` markers were counted or, with `stop_foreign`, at the first foreign one.
MarkerScan scan_markers(std::span<const uint8_t> image, bool keep, size_t stop_after,
                        bool stop_foreign) {
  MarkerScan scan;
  const uint8_t* data = image.data();
  const size_t n = image.size();
  size_t i = 0;
  while (i + 1 < n) {
    // The last byte is left out of the search so that the byte behind a hit can be read. An FF at
    // the very end is therefore never counted.
    const void* hit = std::memchr(data + i, 0xFF, n - 1 - i);
    if (!hit) break;
    i = static_cast<size_t>(static_cast<const uint8_t*>(hit) - data);
    const uint8_t b = data[i + 1];
    // An FF followed by a byte below 0x90 is ordinary coded data. That byte is not itself an FF,
    // so stepping over the FF alone misses nothing.
    if (b < 0x90) {
      i += 1;
      continue;
    }
    if (keep) scan.markers.push_back(b);
    ++scan.count;
    if (b == 0x93 || b == 0xD9) {
      i += 2;
    } else if (b == 0x90) {
      // FF 90 with length 10 is skipped whole: 2 bytes of marker and 10 of segment, so an FF
      // inside its fields is not taken for a marker. The skip may pass the end of the image, which
      // simply ends the loop.
      if (n - i >= 4 && data[i + 2] == 0x00 && data[i + 3] == 0x0A) {
        i += 12;
      } else {
        scan.foreign = true;
        i += 2;
      }
    } else {
      scan.foreign = true;
      i += 2;
    }
    // Stops once the count is one above the limit, which is all a caller comparing with "more
    // than" needs to know.
    if (scan.count > stop_after || (stop_foreign && scan.foreign)) break;
  }
  return scan;
}

// Where the 14 bytes that open a codestream stand at `at`.
bool codestream_opens(std::span<const uint8_t> chunk, size_t at) {
  // The first test keeps the subtraction from wrapping when the offset lies behind the chunk's
  // end, as it can after rounding up in judge_rdi.
  if (at > chunk.size() || chunk.size() - at < kCodestreamHeadBytes) return false;
  const uint8_t* p = chunk.data() + at;
  // Bytes 4 and 5 may hold anything. In JPEG 2000 the four zero bytes from 6 on are a length left
  // open, so the end has to be found by scanning for FF D9.
  return p[0] == 0xFF && p[1] == 0x90 && p[2] == 0x00 && p[3] == 0x0A && p[6] == 0 && p[7] == 0 &&
         p[8] == 0 && p[9] == 0 && p[10] == 0 && p[11] == 0 && p[12] == 0xFF && p[13] == 0x93;
}

// The end (behind FF D9) of the codestream opening at `at`, or absent when its data holds a
// marker other than FF D9, a run of 64 zeros, or reaches the chunk's end without FF D9.
std::optional<size_t> codestream_end(std::span<const uint8_t> chunk, size_t at) {
  const size_t data_start = at + kCodestreamHeadBytes;
  const uint8_t* data = chunk.data();
  const size_t n = chunk.size();
  size_t i = data_start;
  while (i + 1 < n) {
    const void* hit = std::memchr(data + i, 0xFF, n - 1 - i);
    if (!hit) return std::nullopt;
    i = static_cast<size_t>(static_cast<const uint8_t*>(hit) - data);
    const uint8_t b = data[i + 1];
    if (b == 0xD9) {
      // Only the bytes between the opening and FF D9 are tested for zeros; padding behind the end
      // does not count against the codestream.
      if (holds_zeros(chunk.subspan(data_start, i - data_start))) return std::nullopt;
      return i + 2;
    }
    if (b > 0x8F) return std::nullopt;
    i += 1;
  }
  return std::nullopt;
}

std::string hex(uint64_t offset) { return "0x" + source::hex_offset(offset); }

// Reads the chunk head at `position`; absent when the read fails or fewer than 8 bytes are left.
std::optional<std::array<uint8_t, 8>> head_at(const source::ReadAt& source, uint64_t position,
                                              uint64_t end) {
  if (position >= end || end - position < 8) return std::nullopt;
  std::array<uint8_t, 8> head{};
  // A failed read looks the same as a missing head. The walk then searches on from there, and a
  // read that fails within the search is reported as an error.
  if (!source.read_exact_at(position, head).ok()) return std::nullopt;
  return head;
}

// Serves one run, because run() moves the collected Walk out at its end. What the first chunk or
// the first good frames establish (layout, version, identity) becomes the measure for the chunks
// behind them, so the order of the visits matters.
class Walker {
 public:
  Walker(const source::ReadAt& source, uint64_t start, uint64_t end, uint64_t frame_limit)
      : source_(source), start_(start), end_(end), frame_limit_(frame_limit) {}

  Result<Walk> run() {
    uint64_t position = start_;
    bool in_sequence = false;
    if (auto own = TRY(first_chunk())) {
      // first_chunk reads exactly the size the chunk states, so this is the first position behind
      // it. A RED1 recording continues right there.
      const uint64_t behind = start_ + own->bytes.size();
      if (own->layout == Layout::red1) {
        w_.layout = Layout::red1;
        w_.version = own->version;
        position = behind;
      } else {
        w_.layout = Layout::red2;
        std::array<uint8_t, kIdentityBytes> identity{};
        // Stays in range because header_of turns down RED2 chunks shorter than 92 bytes.
        std::copy_n(own->bytes.begin() + kIdentityStart, kIdentityBytes, identity.begin());
        w_.identity = identity;
        // RED2 chunks start on multiples of 4096 from the start: behind a first chunk of 1000
        // bytes the walk goes on at 4096.
        position = start_ + round_up(behind - start_, kRed2Alignment);
      }
      // Has to come after the lines that still read the chunk through `own`.
      w_.own = std::move(*own);
      in_sequence = true;
    }
    // Every turn moves the position forward by a chunk's size (at least 8) or by a search,
    // which moves it at least one block on, so the walk ends.
    while (position < end_ && end_ - position >= 8) {
      std::optional<std::array<uint8_t, 8>> taken;
      if (auto head = head_at(source_, position, end_); head && plausible_head(*head, position, end_)) {
        // A chunk reached from its predecessor may have any plausible type. Without that support
        // only frames and sound are accepted, since other types are too weak a sign that a chunk
        // really begins here.
        if (in_sequence || type_is(*head, kRdi) || type_is(*head, "REDA") || type_is(*head, "REDV"))
          taken = head;
      }
      // Without a usable first chunk the stretch may still have room for one of the common length,
      // so a frame right behind that room is tried before searching. The offset 324 is no multiple
      // of 512, so the search would miss it.
      if (!taken && position == start_ && !w_.layout && end_ - start_ >= kRed1FirstChunkBytes + 8) {
        const uint64_t at = start_ + kRed1FirstChunkBytes;
        if (auto head = head_at(source_, at, end_);
            head && plausible_head(*head, at, end_) && type_is(*head, "REDV")) {
          taken = head;
          position = at;
        }
      }
      if (!taken) {
        // Counts how often the sequence broke. A stretch that starts without a first chunk has not
        // been in sequence yet and adds nothing here.
        if (in_sequence) ++w_.searches;
        in_sequence = false;
        const auto found = TRY(search(position));
        if (!found) break;
        position = *found;
        // The found position goes through the same tests at the top of the loop. If they fail
        // there, the next search begins behind it, so the walk cannot stay in place.
        continue;
      }
      in_sequence = true;
      const auto& head = *taken;
      // Decided once by the first chunk accepted and kept from then on; chunks of the other layout
      // are then passed over by their size without being recorded.
      if (!w_.layout) w_.layout = type_is(head, kRdi) ? Layout::red2 : Layout::red1;
      const uint64_t size = bounded::be32(head, 0);
      // Cannot overflow, since plausible_head made sure that the chunk ends within the stretch.
      // The rounding below may pass the end, which the loop condition handles.
      uint64_t next = position + size;
      if (*w_.layout == Layout::red2) next = start_ + round_up(next - start_, kRed2Alignment);
      if (is_end_type(head)) {
        ChunkType type{};
        std::copy_n(head.begin() + 4, 4, type.begin());
        w_.closed_by = type;
        break;
      }
      // Another first chunk belongs to another recording, so the walk ends here and leaves
      // `closed_by` unset.
      if (type_is(head, "RED1") || type_is(head, "RED2")) break;
      if (*w_.layout == Layout::red1 && type_is(head, "REDV")) {
        // The frame number occupies bytes 12 to 15, so a smaller chunk is passed over without a
        // record. For RED2 the number at 76 asks for 80 bytes in the same way.
        if (size >= 16) TRY(frame(position, size));
      } else if (*w_.layout == Layout::red2 && type_is(head, kRdi)) {
        if (size >= 80) TRY(frame(position, size));
      } else if (*w_.layout == Layout::red1 && type_is(head, "REDA")) {
        w_.sounds.push_back({position, size, bounded::be32(head, 4)});
      } else if (*w_.layout == Layout::red2 && type_is(head, kRdx) && size <= kMaxFirstChunkBytes) {
        closing_notes(position, size);
      }
      position = next;
    }
    return std::move(w_);
  }

 private:
  // Absent means that no first chunk can be used and the walk goes on without one. A failed read,
  // or a failure from header_of for unknown tracks, ends the whole walk instead.
  Result<std::optional<Head>> first_chunk() {
    const auto head = head_at(source_, start_, end_);
    if (!head || !plausible_head(*head, start_, end_) ||
        !(type_is(*head, "RED1") || type_is(*head, "RED2")))
      return std::optional<Head>();
    const uint32_t size = bounded::be32(*head, 0);
    // Tested before the allocation, so that a damaged size field cannot ask for a huge buffer.
    if (size > kMaxFirstChunkBytes) return std::optional<Head>();
    std::vector<uint8_t> bytes(size);
    if (auto read = source_.read_exact_at(start_, bytes); !read.ok())
      return Failure(std::move(read).error().context("reading the first chunk of the recording"));
    return header_of(std::move(bytes), crm_rebuild::HeaderBasis::own);
  }

  // The next candidate chunk from the first block boundary after `position`, or absent when
  // the stretch ends first.
  Result<std::optional<uint64_t>> search(uint64_t position) {
    // Rounds down to a block and adds one, so the result lies behind `position` even when that is
    // on a boundary: a distance of 1000 gives 1024, and 1024 gives 1536.
    uint64_t block = start_ + (position - start_) / kBlockBytes * kBlockBytes + kBlockBytes;
    // Allocated at the first search only, since an unbroken recording needs none. No later window
    // is longer, because the rest of the stretch never exceeds the whole.
    if (window_.empty()) window_.resize(static_cast<size_t>(std::min(kSearchWindowBytes, end_ - start_)));
    while (block < end_ && end_ - block >= 8) {
      const uint64_t length = std::min(kSearchWindowBytes, end_ - block);
      const std::span<uint8_t> window(window_.data(), static_cast<size_t>(length));
      if (auto read = source_.read_exact_at(block, window); !read.ok())
        return Failure(std::move(read).error().context("reading the source at " + hex(block)));
      for (uint64_t at = 0; at + 8 <= length; at += kBlockBytes) {
        const std::span<const uint8_t> head(window.data() + at, 8);
        const uint64_t offset = block + at;
        bool candidate = false;
        // A RED2 frame must also lie on a multiple of 4096 from the start; the other block
        // boundaries are ruled out as chance matches. A layout already known excludes the types of
        // the other one.
        if (type_is(head, kRdi))
          candidate = (offset - start_) % kRed2Alignment == 0 && w_.layout != Layout::red1;
        else if (type_is(head, "REDA") || type_is(head, "REDV"))
          candidate = w_.layout != Layout::red2;
        if (candidate && plausible_head(head, offset, end_)) {
          if (!w_.layout) w_.layout = type_is(head, kRdi) ? Layout::red2 : Layout::red1;
          return std::optional<uint64_t>(offset);
        }
      }
      // A short last window moves on by its whole blocks, but by one block at least. With 1300
      // bytes left the step is 1024, the remaining 276 are read once more, and the step of 512
      // then ends the loop.
      block += std::max<uint64_t>(kBlockBytes, length / kBlockBytes * kBlockBytes);
    }
    return std::optional<uint64_t>();
  }

  common::Status frame(uint64_t position, uint64_t size) {
    // The buffer never shrinks and may hold the tail of an earlier, larger frame, so what follows
    // works on a span cut to this frame's size.
    if (chunk_.size() < size) chunk_.resize(static_cast<size_t>(size));
    const std::span<uint8_t> bytes(chunk_.data(), static_cast<size_t>(size));
    if (auto read = source_.read_exact_at(position, bytes); !read.ok())
      return std::move(read).error().context("reading a frame at " + hex(position));
    Frame f;
    f.position = position;
    f.size = size;
    Judgement j;
    if (*w_.layout == Layout::red1) {
      f.number = bounded::be32(bytes, 12);
      std::optional<std::pair<uint32_t, uint32_t>> own_size;
      if (w_.own) own_size = std::pair{w_.own->width, w_.own->height};
      j = judge_redv(bytes, w_.version, own_size);
      // Only a frame that holds may set the version, so a damaged one cannot become the measure
      // for the rest. Holding also means at least 18 bytes, so both bytes exist.
      if (j.holds && !w_.version) w_.version = std::array<uint8_t, 2>{bytes[16], bytes[17]};
    } else {
      f.number = bounded::be32(bytes, 76);
      j = judge_rdi(bytes, w_.identity);
      if (j.holds && !w_.identity) {
        std::array<uint8_t, kIdentityBytes> identity{};
        std::copy_n(bytes.begin() + kIdentityStart, kIdentityBytes, identity.begin());
        w_.identity = identity;
      }
    }
    // A frame that does not hold is recorded as well, and it counts toward the limit.
    f.holds = j.holds;
    f.seventh = j.seventh;
    // Frames judged without keeping markers share the number of the empty signature.
    if (j.holds) f.signature = signature_number(j.signature);
    w_.frames.push_back(f);
    // Exactly `frame_limit` frames pass; the next one fails the walk.
    if (w_.frames.size() > frame_limit_)
      return Error("more than " + std::to_string(frame_limit_) +
                       " frames: the recording is longer than the limit allows",
                   ErrorKind::limit_exceeded);
    return common::ok();
  }

  // Signatures are numbered as first met; a signature is known by its length and digest, so
  // that a frame's record stays small however many markers its image holds.
  uint32_t signature_number(const std::vector<uint8_t>& signature) {
    std::string key(8, '\0');
    const uint64_t length = signature.size();
    // Copied in the machine's own byte order, which does no harm because the key is used only
    // within this map.
    std::memcpy(key.data(), &length, 8);
    const common::Sha256Digest digest = common::sha256(signature.data(), signature.size());
    key.append(reinterpret_cast<const char*>(digest.data()), digest.size());
    // The number offered is the next free index of `signature_lengths`. A known key leaves the map
    // unchanged, so the numbers and the list of lengths stay in step.
    const auto [it, added] = signatures_.try_emplace(std::move(key), static_cast<uint32_t>(w_.signature_lengths.size()));
    if (added) w_.signature_lengths.push_back(static_cast<uint32_t>(std::min<uint64_t>(length, UINT32_MAX)));
    return it->second;
  }

  // A closing notes chunk: the first whose identity is the recording's (or any, before the
  // identity is known) is kept. A failed read is no failure: the chunk is made anew then.
  void closing_notes(uint64_t position, uint64_t size) {
    if (w_.closing_notes) return;
    // Guards the comparison below, which reads bytes 8 to 49 of the chunk.
    if (w_.identity && size < kIdentityStart + kIdentityBytes) return;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!source_.read_exact_at(position, bytes).ok()) return;
    if (w_.identity && !std::equal(w_.identity->begin(), w_.identity->end(), bytes.begin() + kIdentityStart))
      return;
    w_.closing_notes = std::move(bytes);
  }

  const source::ReadAt& source_;
  uint64_t start_;
  uint64_t end_;
  uint64_t frame_limit_;
  Walk w_;
  std::vector<uint8_t> chunk_;   // one frame at a time, grown to the largest
  std::vector<uint8_t> window_;  // the search window
  std::unordered_map<std::string, uint32_t> signatures_;
};

}  // namespace

bool plausible_head(std::span<const uint8_t> head, uint64_t position, uint64_t end) {
  if (head.size() < 8) return false;
  if (head[4] != 'R' || !is_upper(head[5]) || !is_upper(head[6])) return false;
  if (!(is_upper(head[7]) || (head[7] >= '0' && head[7] <= '9') || head[7] == 0x01)) return false;
  const uint64_t size = bounded::be32(head, 0);
  // The minimum of 8 guarantees that each accepted chunk moves the walk forward.
  if (size < 8 || size > kMaxChunkBytes) return false;
  return position <= end && size <= end - position;
}

uint16_t Head::value_at_48() const { return bytes.size() >= 50 ? bounded::be16(bytes, 48) : 0; }

// Gives absent for bytes that are no first chunk or are too short, and a failure for a RED2 chunk
// whose track entries are of an unknown kind. A chunk with fewer bytes than it states is still
// accepted when the fields read here are present.
Result<std::optional<Head>> header_of(std::vector<uint8_t> bytes, crm_rebuild::HeaderBasis basis) {
  if (bytes.size() < 8) return std::optional<Head>();
  const std::span<const uint8_t> all(bytes);
  const bool red1 = type_is(all, "RED1"), red2 = type_is(all, "RED2");
  if (!red1 && !red2) return std::optional<Head>();
  const uint32_t size = bounded::be32(all, 0);
  if (size < 8) return std::optional<Head>();
  // Drops what follows the chunk, so that the size of the bytes can be used as the chunk's own
  // length.
  if (size < bytes.size()) bytes.resize(size);
  const std::span<const uint8_t> b(bytes);
  Head h;
  h.basis = basis;
  if (red1) {
    if (b.size() < 60) return std::optional<Head>();
    h.layout = Layout::red1;
    h.version = {b[8], b[9]};
    h.width = bounded::be32(b, 52);
    h.height = bounded::be32(b, 56);
    // The frame rate is optional: a RED1 chunk of 60 to 65 bytes still gives its width and height.
    if (b.size() >= 66) {
      h.numerator = bounded::be16(b, 62);
      h.denominator = bounded::be16(b, 64);
      h.frame_rate_present = h.numerator != 0 && h.denominator != 0;
    }
  } else {
    if (b.size() < 92) return std::optional<Head>();
    if (b[64] != 1 || b[65] != 0 || b[66] > 1 || std::memcmp(b.data() + 68, "rdi\x01", 4) != 0)
      return Failure(NothingToRebuild::unknown_tracks);
    h.layout = Layout::red2;
    h.rdx_present = b[66] == 1;
    if (h.rdx_present) {
      if (b.size() < 108) return std::optional<Head>();
      if (std::memcmp(b.data() + 92, "rdx\x01", 4) != 0) return Failure(NothingToRebuild::unknown_tracks);
      std::copy_n(b.begin() + 96, 12, h.rdx.begin());
    }
    h.version = {b[12], b[13]};
    h.width = bounded::be32(b, 76);
    h.height = bounded::be32(b, 80);
    h.denominator = bounded::be16(b, 86);
    h.numerator = bounded::be32(b, 88);
    h.frame_rate_present = h.numerator != 0 && h.denominator != 0;
    // The second track entry takes 16 bytes, from 92 to 107, and pushes the notes back by as much.
    const size_t notes = h.rdx_present ? 108 : 92;
    if (b.size() - notes < 2) return std::optional<Head>();
    const size_t length = bounded::be16(b, notes);
    // The length counts its own two bytes, so 2 stands for empty notes and anything less is
    // malformed.
    if (length < 2 || length > b.size() - notes) return std::optional<Head>();
    h.notes_start = notes;
    h.notes_end = notes + length;
  }
  // Moved only now, because `b` looks into these bytes up to here.
  h.bytes = std::move(bytes);
  return std::optional<Head>(std::move(h));
}

bool holds_zeros(std::span<const uint8_t> bytes) {
  // Any run of 64 zeros covers a multiple of 32, so only those places need a look; the run
  // found there is measured whole.
  const uint8_t* d = bytes.data();
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    if (d[i] != 0) {
      i += 32;
      continue;
    }
    // A run of 64 zeros from 40 to 103 is met at 64: `lo` goes back to 40, and `hi` reaches 104,
    // where the difference is 64.
    size_t lo = i, hi = i;
    while (lo > 0 && d[lo - 1] == 0 && i - lo < 64) --lo;
    while (hi < n && d[hi] == 0) {
      ++hi;
      if (hi - lo >= 64) return true;
    }
    // Goes on at the first multiple of 32 not below the run's end, so no place to look at is left
    // out: an end of 70 leads to 96.
    i = (hi + 31) / 32 * 32;
  }
  return false;
}

Judgement judge_redv(std::span<const uint8_t> chunk, std::optional<std::array<uint8_t, 2>> version,
                     std::optional<std::pair<uint32_t, uint32_t>> size) {
  Judgement j;
  if (chunk.size() < 18) return j;
  if (version && (chunk[16] != (*version)[0] || chunk[17] != (*version)[1])) return j;
  const bool modern = chunk[16] >= 4;
  size_t image_start = 0;
  if (modern) {
    if (chunk.size() < 36) return j;
    if (size && (bounded::be32(chunk, 24) != size->first || bounded::be32(chunk, 28) != size->second))
      return j;
    // The field counts from offset 32, so a value of 100 puts the image at 132. The sum is taken
    // in 64 bits so that a huge value cannot wrap and pass the next test.
    const uint64_t start = 32 + uint64_t{bounded::be32(chunk, 32)};
    if (start > chunk.size()) return j;
    image_start = static_cast<size_t>(start);
  } else {
    static constexpr uint8_t kOpen[] = {0xFF, 0x90, 0x00, 0x0A};
    const auto at = std::search(chunk.begin(), chunk.end(), std::begin(kOpen), std::end(kOpen));
    if (at == chunk.end()) return j;
    image_start = static_cast<size_t>(at - chunk.begin());
  }
  // Zero padding behind the image is cut first, or it would be taken for a run of zeros within the
  // image.
  size_t image_end = chunk.size();
  while (image_end > image_start && chunk[image_end - 1] == 0) --image_end;
  const auto image = chunk.subspan(image_start, image_end - image_start);
  if (image.empty()) return j;
  if (modern) {
    // From major version 4 on, up to four markers of any kind are tolerated and no signature is
    // kept.
    const MarkerScan scan = scan_markers(image, false, 4, false);
    if (scan.count > 4 || holds_zeros(image)) return j;
  } else {
    // Before version 4 a single foreign marker rejects the frame, and the markers in their order
    // become its signature.
    MarkerScan scan = scan_markers(image, true, SIZE_MAX, true);
    if (scan.foreign || holds_zeros(image)) return j;
    j.signature = std::move(scan.markers);
  }
  j.holds = true;
  return j;
}

Judgement judge_rdi(std::span<const uint8_t> chunk,
                    std::optional<std::array<uint8_t, 42>> identity) {
  Judgement j;
  if (chunk.size() < 80) return j;
  if (identity && !std::equal(identity->begin(), identity->end(), chunk.begin() + kIdentityStart))
    return j;
  std::optional<size_t> first;
  for (size_t at = 0; at < kFirstCodestreamLimit && at < chunk.size(); at += kCodestreamAlignment) {
    if (codestream_opens(chunk, at)) {
      first = at;
      break;
    }
  }
  if (!first) return j;
  size_t at = *first, end = 0, seventh = 0;
  for (size_t k = 0; k < kCodestreams; ++k) {
    // Each further codestream must open at the first multiple of 32 behind the one before: an end
    // at 1000 means an opening at 1024. Anything else rejects the frame.
    if (k > 0) at = (end + kCodestreamAlignment - 1) / kCodestreamAlignment * kCodestreamAlignment;
    if (!codestream_opens(chunk, at)) return j;
    // Kept because write_red2 stores this offset in the frame's index entry.
    if (k == 6) seventh = at;
    const auto ends = codestream_end(chunk, at);
    if (!ends) return j;
    end = *ends;
  }
  // Fewer than 32 bytes may follow the eighth codestream, which is no more than alignment padding
  // takes.
  if (chunk.size() - end >= kCodestreamAlignment) return j;
  j.holds = true;
  j.seventh = static_cast<uint32_t>(seventh);
  return j;
}

Result<Walk> walk(const source::ReadAt& source, uint64_t start, uint64_t end, uint64_t frame_limit) {
  return Walker(source, start, end, frame_limit).run();
}

}  // namespace r3d_rebuild
