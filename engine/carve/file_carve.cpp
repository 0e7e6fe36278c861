#include "engine/carve/file_carve.h"

#include <string.h>

#include <algorithm>
#include <bit>

namespace file_carve {
namespace {

using common::Result;

constexpr uint64_t kMaxQuickTimeAtoms = 64;
constexpr uint64_t kMaxKlvPackets = 4'000'000;
constexpr uint64_t kMaxRedChunks = 4'000'000;
constexpr uint64_t kMaxMatroskaElements = 4'096;
constexpr uint64_t kMaxPngChunks = 1'000'000;
constexpr uint64_t kMaxTransportPackets = uint64_t{1} << 32;
constexpr uint64_t kTransportBatch = 512;
constexpr uint64_t kRed2PageBytes = 4'096;
constexpr uint64_t kSectorBytes = 512;

constexpr uint8_t kPartitionPrefix[13] = {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x05, 0x01,
                                          0x01, 0x0D, 0x01, 0x02, 0x01, 0x01};
constexpr uint8_t kRandomIndexPack[16] = {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x05, 0x01, 0x01,
                                          0x0D, 0x01, 0x02, 0x01, 0x01, 0x11, 0x01, 0x00};
constexpr uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// Headers closer than this between two stepped-over stretches join them (see Walk::unread).
constexpr uint64_t kStretchJoinGap = 4'096;

// What a walk notes besides its measurement.
struct Notes {
  std::vector<Stretch> unread;
  std::optional<uint64_t> open_media_from;

  void step_over(uint64_t from, uint64_t to) {
    if (to <= from) return;
    if (!unread.empty() && from >= unread.back().end && from - unread.back().end <= kStretchJoinGap) {
      unread.back().end = std::max(unread.back().end, to);
      return;
    }
    unread.push_back({from, to});
  }
};

// Where a measurement may look.
struct Bounds {
  uint64_t start = 0;
  uint64_t region_end = 0;  // min(start + 256 GiB, source length)
  uint64_t window_end = 0;  // min(start + 256 MiB, region end)
  Notes* notes = nullptr;   // never null inside a measurement
};

uint64_t saturating_add(uint64_t a, uint64_t b) {
  uint64_t sum;
  return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

// a + b when it neither overflows nor passes `limit`.
std::optional<uint64_t> end_within(uint64_t a, uint64_t b, uint64_t limit) {
  uint64_t sum;
  if (__builtin_add_overflow(a, b, &sum) || sum > limit) return std::nullopt;
  return sum;
}

bool equals(const uint8_t* p, const char* text) { return memcmp(p, text, strlen(text)) == 0; }

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}
uint64_t be64(const uint8_t* p) { return uint64_t{be32(p)} << 32 | be32(p + 4); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) {
  return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

Measurement made(uint64_t end, bool complete, LengthMethod method, std::vector<std::string> details) {
  Measurement m;
  m.end = end;
  m.complete = complete;
  m.length_method = method;
  m.details = std::move(details);
  return m;
}

// Reads `length` bytes or drops the measurement: inside a measurement a failed read means
// no file can be carved from these bytes.
#define READ_OR_NONE(var, source, offset, length)        \
  auto var##_read_ = read_at((source), (offset), (length)); \
  if (!var##_read_.ok()) return std::nullopt;               \
  const std::vector<uint8_t>& var = var##_read_.value()

// The first occurrence of `pattern` wholly inside [from, to), read in blocks that carry the
// pattern's length minus one bytes into the next, so a pattern split over two blocks is found.
Result<std::optional<uint64_t>> find_first(const source::ReadAt& source, uint64_t from, uint64_t to,
                                           std::span<const uint8_t> pattern) {
  const uint64_t carry = pattern.size() - 1;
  std::vector<uint8_t> block;
  uint64_t block_start = from;
  while (block_start < to && to - block_start >= pattern.size()) {
    const uint64_t length = std::min(kSearchBlockBytes + carry, to - block_start);
    block.resize(length);
    TRY(source.read_exact_at(block_start, block));
    const void* hit = memmem(block.data(), block.size(), pattern.data(), pattern.size());
    if (hit) return std::optional<uint64_t>(block_start + (static_cast<const uint8_t*>(hit) - block.data()));
    if (block_start + length == to) break;
    block_start += length - carry;
  }
  return std::optional<uint64_t>();
}

// ---- QuickTime -------------------------------------------------------------------------------

bool is_top_level_atom(const uint8_t* type) {
  static const char* const kTypes[] = {"PICT", "free", "ftyp", "junk", "mdat", "meta", "mfra", "moof",
                                       "moov", "pnot", "sidx", "skip", "styp", "uuid", "wide"};
  for (const char* t : kTypes)
    if (memcmp(type, t, 4) == 0) return true;
  return false;
}

std::optional<Measurement> measure_quick_time(const source::ReadAt& source, const Bounds& b) {
  uint64_t p = b.start;
  std::vector<std::string> types;
  std::vector<std::string> details;
  std::optional<uint64_t> mdat_payload, mdat_end;

  auto unclosed = [&](const std::string& type, uint64_t payload_start,
                      bool listed) -> std::optional<Measurement> {
    auto frames = unclosed_media(source, type, payload_start, b.region_end, details);
    if (!frames.ok()) return std::nullopt;
    if (listed) types.push_back(type);
    // Media that never closed and holds no ProRes frames (an interrupted H.264 recording, an
    // index-first file cut short) is still the recording's media: it runs to the region end,
    // or to the next file the carve pass finds inside it.
    const bool open_media = !*frames && type == "mdat" && payload_start <= b.region_end;
    if (open_media) details.push_back("mdat was never closed: carved to the region end");
    Measurement m = finish_quicktime(b.start, p, types, details, false);
    if (*frames) {
      m.end = frames.value()->end;
      m.length_method = LengthMethod::unit_run_end;
      m.followed_frames = *frames.value();
    } else if (open_media) {
      m.end = b.region_end;
      m.length_method = LengthMethod::unit_run_end;
      b.notes->open_media_from = payload_start;
      b.notes->step_over(payload_start, b.region_end);
    }
    return m;
  };

  while (b.region_end - p >= 8 && types.size() < kMaxQuickTimeAtoms) {
    const uint64_t n = std::min<uint64_t>(16, b.region_end - p);
    READ_OR_NONE(header, source, p, n);
    if (!is_top_level_atom(header.data() + 4)) break;
    // A file type atom only ever opens a file: past the first atom it is the next recording,
    // which must not be swallowed into this one.
    if (p != b.start && equals(header.data() + 4, "ftyp")) break;
    const std::string type(reinterpret_cast<const char*>(header.data() + 4), 4);
    const uint32_t size32 = be32(header.data());
    uint64_t size = size32;
    uint64_t header_size = 8;
    if (size32 == 1) {
      if (n < 16) break;
      size = be64(header.data() + 8);
      header_size = 16;
    }
    if (size32 == 0) {
      details.push_back(type + " extends to end of region");
      return unclosed(type, p + header_size, true);
    }
    const auto atom_end = end_within(p, size, b.region_end);
    if (size < 8 || size < header_size || !atom_end) {
      details.push_back(type + " declares " + std::to_string(size) + " bytes beyond the region");
      return unclosed(type, p + header_size, false);
    }
    if (type == "mdat" && !mdat_payload) {
      mdat_payload = p + header_size;
      mdat_end = *atom_end;
    }
    b.notes->step_over(p + header_size, *atom_end);
    types.push_back(type);
    p = *atom_end;
  }

  if (types.empty()) return std::nullopt;
  const bool has_moov = std::find(types.begin(), types.end(), "moov") != types.end();
  if (has_moov && mdat_payload) return finish_quicktime(b.start, p, types, details, true);
  std::optional<prores::FollowedFrames> followed;
  if (mdat_payload) {
    auto frames = prores::follow_frames(source, *mdat_payload, *mdat_end);
    if (!frames.ok()) return std::nullopt;
    if (frames->found) {
      details.push_back("no index: " + std::to_string(frames->count) + " ProRes frame(s) lie in the media");
      followed = *frames;
    }
  }
  Measurement m = finish_quicktime(b.start, p, types, details, false);
  m.followed_frames = followed;
  return m;
}

// ---- MXF -------------------------------------------------------------------------------------

std::optional<Measurement> measure_mxf(const source::ReadAt& source, const Bounds& b) {
  if (b.region_end - b.start < 17) return std::nullopt;
  uint64_t p = b.start;
  uint64_t packets = 0, partitions = 0;
  bool footer = false;
  std::vector<std::string> details;
  while (true) {
    const uint64_t n = std::min<uint64_t>(25, b.region_end - p);
    READ_OR_NONE(h, source, p, n);
    if (!(h[0] == 0x06 && h[1] == 0x0E && h[2] == 0x2B && h[3] == 0x34)) break;
    const bool partition_key = memcmp(h.data(), kPartitionPrefix, 13) == 0;
    // A second header partition opens the next file; one file has only one.
    if (p != b.start && partition_key && h[13] == 0x02) break;
    uint64_t length = 0;
    uint64_t length_bytes = 1;
    const uint8_t first = h[16];
    if (first < 0x80) {
      length = first;
    } else if (first >= 0x81 && first <= 0x88) {
      const uint64_t k = first - 0x80;
      if (17 + k > n) break;
      for (uint64_t i = 0; i < k; ++i) length = length << 8 | h[17 + i];
      length_bytes = 1 + k;
    } else {
      break;
    }
    const auto packet_end = end_within(p + 16 + length_bytes, length, b.region_end);
    if (!packet_end) {
      details.push_back("KLV length exceeds the region");
      break;
    }
    // Header (02), body (03) and footer (04) partition packs count; the primer pack and the
    // random index pack share the key's first 13 bytes but are not partitions.
    if (partition_key && h[13] >= 0x02 && h[13] <= 0x04) {
      ++partitions;
      if (h[13] == 0x04) footer = true;
    }
    ++packets;
    b.notes->step_over(p + 16 + length_bytes, *packet_end);
    if (memcmp(h.data(), kRandomIndexPack, 16) == 0) {
      details.push_back(std::to_string(packets) + " KLV packets, " + std::to_string(partitions) +
                        " partitions, RIP present");
      return made(*packet_end, footer, LengthMethod::structural_end, std::move(details));
    }
    p = *packet_end;
    if (b.region_end - p < 17 || packets >= kMaxKlvPackets) break;
  }
  if (packets == 0) return std::nullopt;
  details.push_back(std::to_string(packets) + " KLV packets, " + std::to_string(partitions) +
                    " partitions, no RIP");
  return made(p, false, LengthMethod::truncated_at_last_valid_unit, std::move(details));
}

// ---- RED -------------------------------------------------------------------------------------

std::optional<Measurement> measure_r3d(const source::ReadAt& source, const Bounds& b) {
  if (b.region_end - b.start < 8) return std::nullopt;
  READ_OR_NONE(first, source, b.start, 8);
  const bool red2 = equals(first.data() + 4, "RED2");
  if (!red2 && !equals(first.data() + 4, "RED1")) return std::nullopt;
  uint64_t chunks = 0;
  uint64_t p = b.start;
  auto finish = [&](uint64_t end, bool complete, LengthMethod method) {
    std::string detail = std::to_string(chunks) + " RED chunks";
    if (red2) detail += "; zero-padded 4 KiB RED2 layout";
    return made(end, complete, method, {detail});
  };
  std::vector<uint8_t> padding;
  while (true) {
    READ_OR_NONE(h, source, p, 8);
    const uint8_t* type = h.data() + 4;
    bool valid = std::all_of(type, type + 4, [](uint8_t c) {
      return c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    });
    if (red2 && !valid) {
      static const uint8_t kRed2Types[4][4] = {
          {0x52, 0x49, 0x58, 0x01}, {0x52, 0x49, 0x49, 0x01}, {0x52, 0x44, 0x49, 0x01}, {0x52, 0x44, 0x58, 0x01}};
      for (const auto& t : kRed2Types) valid = valid || memcmp(type, t, 4) == 0;
    }
    // A first chunk type past the start opens the next file of a clip, not more of this one.
    if (p != b.start && (equals(type, "RED1") || equals(type, "RED2"))) valid = false;
    const uint32_t size = be32(h.data());
    const auto chunk_end = end_within(p, size, b.region_end);
    if (!valid || size < 8 || !chunk_end) {
      if (chunks == 0) return std::nullopt;
      return finish(p, false, LengthMethod::unit_run_end);
    }
    ++chunks;
    b.notes->step_over(p + 8, *chunk_end);
    uint64_t position = *chunk_end;
    if (red2) {
      const uint64_t used = position - b.start;
      const uint64_t pad = (kRed2PageBytes - used % kRed2PageBytes) % kRed2PageBytes;
      if (pad > b.region_end - position) return finish(position, false, LengthMethod::unit_run_end);
      if (pad > 0) {
        padding.resize(pad);
        if (!source.read_exact_at(position, padding).ok()) return std::nullopt;
        if (std::any_of(padding.begin(), padding.end(), [](uint8_t c) { return c != 0; }))
          return finish(position, false, LengthMethod::unit_run_end);
        position += pad;
      }
    }
    if (equals(type, "REOB") || equals(type, "REOC") || equals(type, "REOF") || equals(type, "REOS"))
      return finish(position, true, LengthMethod::structural_end);
    if (b.region_end - position < 8 || chunks >= kMaxRedChunks)
      return finish(position, false, LengthMethod::unit_run_end);
    p = position;
  }
}

// ---- Matroska --------------------------------------------------------------------------------

struct EbmlElement {
  uint64_t id = 0;  // with its length marker
  uint64_t data_start = 0;
  std::optional<uint64_t> size;  // none: unknown size
};

// Reads the element header at `p`; none when it is unreadable.
Result<std::optional<EbmlElement>> read_ebml_element(const source::ReadAt& source, uint64_t p,
                                                     uint64_t region_end) {
  const uint64_t n = std::min<uint64_t>(16, region_end - p);
  auto bytes = TRY(read_at(source, p, n));
  if (bytes[0] == 0) return std::optional<EbmlElement>();
  const uint64_t id_length = 1 + std::countl_zero(bytes[0]);
  if (id_length > region_end - p || id_length >= n) return std::optional<EbmlElement>();
  EbmlElement e;
  for (uint64_t i = 0; i < id_length; ++i) e.id = e.id << 8 | bytes[i];
  const uint8_t s0 = bytes[id_length];
  if (s0 == 0) return std::optional<EbmlElement>();
  const uint64_t size_length = 1 + std::countl_zero(s0);
  if (id_length + size_length > n) return std::optional<EbmlElement>();
  uint64_t value = s0 & (0xFFu >> size_length);
  bool all_ones = value == (0xFFu >> size_length);
  for (uint64_t i = 1; i < size_length; ++i) {
    value = value << 8 | bytes[id_length + i];
    all_ones = all_ones && bytes[id_length + i] == 0xFF;
  }
  e.data_start = p + id_length + size_length;
  if (!all_ones) e.size = value;
  return std::optional<EbmlElement>(e);
}

std::optional<Measurement> measure_matroska(const source::ReadAt& source, const Bounds& b) {
  constexpr uint64_t kEbmlHeader = 0x1A45DFA3, kSegment = 0x18538067, kCrc32 = 0xBF, kVoid = 0xEC;
  if (b.region_end - b.start < 2) return std::nullopt;
  uint64_t p = b.start;
  uint64_t count = 0;
  while (true) {
    auto read = read_ebml_element(source, p, b.region_end);
    if (!read.ok()) return std::nullopt;
    const auto& e = read.value();
    const bool accepted = e && (count == 0 ? e->id == kEbmlHeader
                                           : (e->id == kEbmlHeader || e->id == kSegment ||
                                              e->id == kCrc32 || e->id == kVoid));
    if (!accepted) {
      if (count == 0) return std::nullopt;
      return made(p, false, LengthMethod::truncated_at_last_valid_unit, {});
    }
    ++count;
    if (!e->size)
      return made(b.region_end, false, LengthMethod::unit_run_end,
                  {"segment has unknown size; carved to the region end"});
    const auto element_end = end_within(e->data_start, *e->size, b.region_end);
    if (!element_end) {
      if (p == b.start) return std::nullopt;
      return made(p, false, LengthMethod::truncated_at_last_valid_unit, {"element exceeds the region"});
    }
    b.notes->step_over(e->data_start, *element_end);
    if (e->id == kSegment)
      return made(*element_end, true, LengthMethod::structural_end,
                  {std::to_string(count) + " top-level elements, segment closed"});
    p = *element_end;
    if (b.region_end - p < 2 || count >= kMaxMatroskaElements)
      return made(p, false, LengthMethod::truncated_at_last_valid_unit, {});
  }
}

// ---- Transport stream ------------------------------------------------------------------------

bool transport_packet_ok(const uint8_t* sync) { return sync[0] == 0x47 && (sync[1] & 0x80) == 0; }

// Counts the good packets from `start` on, up to `max_packets`.
Result<uint64_t> count_transport_packets(const source::ReadAt& source, uint64_t start, uint64_t limit,
                                         uint64_t packet_bytes, uint64_t sync_offset, uint64_t max_packets) {
  uint64_t count = 0;
  uint64_t p = start;
  std::vector<uint8_t> batch;
  // A lone sync byte is common in other data, and its run ends after a packet or two: the
  // batches start small and double up to the full batch, so such a hit costs one small read.
  uint64_t batch_packets = 8;
  while (limit - p >= packet_bytes && count < max_packets) {
    const uint64_t packets = std::min({batch_packets, (limit - p) / packet_bytes, max_packets - count});
    batch_packets = std::min(batch_packets * 2, kTransportBatch);
    batch.resize(packets * packet_bytes);
    TRY(source.read_exact_at(p, batch));
    for (uint64_t i = 0; i < packets; ++i) {
      if (!transport_packet_ok(batch.data() + i * packet_bytes + sync_offset)) return count;
      ++count;
    }
    p += packets * packet_bytes;
  }
  return count;
}

std::optional<Measurement> measure_transport_stream(const source::ReadAt& source, const Bounds& b) {
  if (b.region_end - b.start < 1) return std::nullopt;
  READ_OR_NONE(first, source, b.start, 1);
  const uint64_t packet_bytes = first[0] == 0x47 ? 188 : 192;
  const uint64_t sync_offset = packet_bytes == 188 ? 0 : 4;
  auto count = count_transport_packets(source, b.start, b.region_end, packet_bytes, sync_offset,
                                       kMaxTransportPackets);
  if (!count.ok() || *count < 8) return std::nullopt;
  const uint64_t end = b.start + *count * packet_bytes;
  // A run of packets ends wherever the packets stop, so it says nothing of whether the stream
  // ended there. Its end shows only as a recorder leaves it: 192-byte packets in whole 6,144-byte
  // aligned units, 188-byte packets that end the region or are followed by zero bytes to the end
  // of their sector.
  bool complete = false;
  if (packet_bytes == 192) {
    complete = (end - b.start) % 6'144 == 0;
  } else if (end == b.region_end || end % kSectorBytes == 0) {
    complete = true;
  } else {
    const uint64_t sector_end = std::min(end / kSectorBytes * kSectorBytes + kSectorBytes, b.region_end);
    READ_OR_NONE(tail, source, end, sector_end - end);
    complete = std::all_of(tail.begin(), tail.end(), [](uint8_t c) { return c == 0; });
  }
  std::vector<std::string> details = {std::to_string(*count) + " packets of " + std::to_string(packet_bytes) +
                                      " bytes"};
  if (!complete) details.push_back("stream cut short");
  return made(end, complete, LengthMethod::unit_run_end, std::move(details));
}

// ---- JPEG ------------------------------------------------------------------------------------

std::optional<Measurement> measure_jpeg(const source::ReadAt& source, const Bounds& b) {
  auto ended = [](uint64_t end) {
    return made(end, true, LengthMethod::structural_end, {"end marker at " + std::to_string(end)});
  };
  // Step over the marker segments by their lengths up to the start of scan: an embedded
  // thumbnail (inside an APP segment) has its own end marker, which must not end the photo.
  // A header holds a few dozen segments; past this many steps the walk gives way to the search,
  // so that a run of fill bytes costs one search rather than a read per byte.
  constexpr int kMaxHeaderSteps = 65'536;
  uint64_t p = b.start + 2;
  for (int step = 0; step < kMaxHeaderSteps; ++step) {
    if (p > b.window_end || b.window_end - p < 2) return std::nullopt;
    const uint64_t n = std::min<uint64_t>(4, b.window_end - p);
    READ_OR_NONE(m, source, p, n);
    if (m[0] != 0xFF) break;  // not a marker where one belongs: search on from here
    const uint8_t marker = m[1];
    if (marker == 0xFF) {  // fill byte before a marker
      p += 1;
      continue;
    }
    if (marker == 0xD9) return ended(p + 2);
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0xD8) {
      p += 2;
      continue;
    }
    if (n < 4) return std::nullopt;
    const uint16_t length = be16(m.data() + 2);
    if (length < 2) break;
    const auto segment_end = end_within(p + 2, length, b.window_end);
    if (!segment_end) return std::nullopt;  // the header runs past the window: never whole here
    p = *segment_end;
    if (marker == 0xDA) break;  // entropy-coded data follows; only the end marker ends it
  }
  // The search for the end marker stops at the first sector that opens another file with
  // confidence: a photo cut short must not reach into the next photo and end at its thumbnail,
  // which would call it complete and hide the next photo inside it.
  std::vector<uint8_t> buffer;
  constexpr uint64_t kLookahead = 64;
  // Most photos end within a few hundred KiB: the blocks start small and double up to the
  // largest search block.
  uint64_t block_bytes = 65'536;
  for (uint64_t block_start = p; block_start < b.window_end && b.window_end - block_start >= 2;) {
    const uint64_t block_end = std::min(saturating_add(block_start, block_bytes), b.window_end);
    block_bytes = std::min(block_bytes * 2, kSearchBlockBytes);
    // One byte past the block, so that a marker split over two blocks is found in the first,
    // and the bytes a signature test looks at.
    const uint64_t buffer_end = std::min(saturating_add(block_end, kLookahead), b.window_end);
    buffer.resize(buffer_end - block_start);
    if (!source.read_exact_at(block_start, buffer).ok()) return std::nullopt;
    const uint64_t scan = std::min<uint64_t>(buffer.size(), block_end - block_start + 1);
    static constexpr uint8_t kEnd[2] = {0xFF, 0xD9};
    const void* hit = memmem(buffer.data(), scan, kEnd, 2);
    const uint64_t marker = hit ? block_start + (static_cast<const uint8_t*>(hit) - buffer.data()) : block_end;
    for (uint64_t o = (block_start + kSectorBytes - 1) / kSectorBytes * kSectorBytes; o < marker;
         o += kSectorBytes) {
      if (o <= b.start || buffer_end - o < 16) continue;
      const std::span<const uint8_t> bytes(buffer.data() + (o - block_start),
                                           std::min<uint64_t>(kLookahead, buffer_end - o));
      auto strong = strong_file_starts(source, o, bytes);
      if (!strong.ok()) return std::nullopt;
      if (!strong->empty())
        return made(o, false, LengthMethod::truncated_at_last_valid_unit,
                    {"no end marker before the next file at " + std::to_string(o)});
    }
    if (hit) return ended(marker + 2);
    block_start = block_end;
  }
  return std::nullopt;
}

// ---- PNG -------------------------------------------------------------------------------------

std::optional<Measurement> measure_png(const source::ReadAt& source, const Bounds& b) {
  if (b.region_end - b.start < 20) return std::nullopt;
  uint64_t p = b.start + 8;
  uint64_t chunks = 0;
  uint64_t last_end = p;
  while (true) {
    READ_OR_NONE(h, source, p, 8);
    const uint8_t* type = h.data() + 4;
    const bool letters = std::all_of(type, type + 4, [](uint8_t c) {
      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    const auto chunk_end = end_within(p, uint64_t{be32(h.data())} + 12, b.region_end);
    if (!letters || !chunk_end) break;
    ++chunks;
    b.notes->step_over(p + 8, *chunk_end - 4);
    last_end = *chunk_end;
    if (equals(type, "IEND"))
      return made(last_end, true, LengthMethod::structural_end, {std::to_string(chunks) + " PNG chunks"});
    if (b.region_end - last_end < 12 || chunks >= kMaxPngChunks) break;
    p = last_end;
  }
  if (chunks == 0) return std::nullopt;
  return made(last_end, false, LengthMethod::truncated_at_last_valid_unit,
              {std::to_string(chunks) + " PNG chunks, IEND missing"});
}

// ---- PDF -------------------------------------------------------------------------------------

// Whether the signature found at `offset` inside a PDF's search really opens another file.
// A transport stream's signature is a single sync byte, which the text and compressed streams
// of a PDF hold on some sector boundary in most files of any size; it counts only when the
// eight packets a transport stream needs follow.
Result<bool> stream_confirmed(const source::ReadAt& source, uint64_t offset, uint64_t limit,
                              std::span<const uint8_t> first) {
  const uint64_t packet_bytes = first[0] == 0x47 ? 188 : 192;
  const uint64_t sync_offset = packet_bytes == 188 ? 0 : 4;
  const uint64_t packets = TRY(count_transport_packets(source, offset, limit, packet_bytes, sync_offset, 8));
  return packets == 8;
}

// Every signature at the offset is tried, so that a photo whose first bytes also pass the
// stream's test still ends the document.
Result<bool> opens_another_file(const source::ReadAt& source, uint64_t offset, uint64_t window_end,
                                std::span<const uint8_t> first) {
  const Signatures found = detect_signatures(first);
  for (CarveFormat format : found.all()) {
    if (format != CarveFormat::mpeg_transport_stream) return true;
    if (TRY(stream_confirmed(source, offset, window_end, first))) return true;
  }
  return false;
}

std::optional<Measurement> measure_pdf(const source::ReadAt& source, const Bounds& b) {
  constexpr uint64_t kMarker = 5;     // "%%EOF"
  constexpr uint64_t kLookahead = 64; // bytes past a block that signature tests and line ends may need
  std::optional<uint64_t> candidate;
  std::vector<uint8_t> buffer;
  for (uint64_t block_start = b.start; block_start < b.window_end;) {
    const uint64_t block_end = std::min(saturating_add(block_start, kSearchBlockBytes), b.window_end);
    // The buffer carries the 4 bytes before the block, so a marker split over two blocks is
    // found in the block that holds its last byte, and runs a little past the block for the
    // line ending after a marker and the bytes a signature test looks at.
    const uint64_t buffer_start = block_start - std::min<uint64_t>(kMarker - 1, block_start - b.start);
    const uint64_t buffer_end = std::min(saturating_add(block_end, kLookahead), b.window_end);
    buffer.resize(buffer_end - buffer_start);
    if (!source.read_exact_at(buffer_start, buffer).ok()) return std::nullopt;
    const uint8_t* data = buffer.data();

    for (uint64_t at = 0; at + kMarker <= buffer.size();) {
      const void* hit = memmem(data + at, buffer.size() - at, "%%EOF", kMarker);
      if (!hit) break;
      const uint64_t i = static_cast<const uint8_t*>(hit) - data;
      const uint64_t marker_last = buffer_start + i + kMarker - 1;
      if (marker_last >= block_end) break;  // belongs to the next block
      if (marker_last >= block_start) {
        uint64_t end = i + kMarker;
        for (int k = 0; k < 2 && end < buffer.size() && (data[end] == '\r' || data[end] == '\n'); ++k) ++end;
        candidate = buffer_start + end;
      }
      at = i + 1;
    }

    for (uint64_t o = (block_start + kSectorBytes - 1) / kSectorBytes * kSectorBytes; o < block_end;
         o += kSectorBytes) {
      if (o <= b.start || b.window_end - o < 16) continue;
      const std::span<const uint8_t> bytes(data + (o - buffer_start),
                                           std::min<uint64_t>(kLookahead, buffer_end - o));
      auto opens = opens_another_file(source, o, b.window_end, bytes);
      if (!opens.ok()) return std::nullopt;
      if (!*opens) continue;
      if (!candidate) return std::nullopt;
      return made(std::min(o, *candidate), true, LengthMethod::structural_end,
                  {"last %%EOF before the next signature"});
    }
    block_start = block_end;
  }
  if (!candidate) return std::nullopt;
  return made(*candidate, true, LengthMethod::structural_end, {"last %%EOF in the search window"});
}

// ---- ZIP -------------------------------------------------------------------------------------

std::optional<Measurement> measure_zip(const source::ReadAt& source, const Bounds& b) {
  static constexpr uint8_t kEndOfDirectory[4] = {0x50, 0x4B, 0x05, 0x06};
  auto found = find_first(source, b.start, b.window_end, kEndOfDirectory);
  if (!found.ok() || !*found) return std::nullopt;
  const uint64_t record = **found;
  if (b.region_end - record < 22) return std::nullopt;
  READ_OR_NONE(r, source, record, 22);
  const uint64_t record_end = record + 22 + le16(r.data() + 20);
  return made(std::min(record_end, b.region_end), record_end <= b.region_end, LengthMethod::structural_end,
              {"end of central directory found"});
}

// ---- RIFF ------------------------------------------------------------------------------------

std::optional<Measurement> measure_riff(const source::ReadAt& source, const Bounds& b, bool avi) {
  if (b.region_end - b.start < 12) return std::nullopt;
  uint64_t p = b.start;
  uint64_t lists = 0;
  while (b.region_end - p >= 12) {
    READ_OR_NONE(h, source, p, 12);
    if (!equals(h.data(), "RIFF")) break;
    // Only an AVI goes on past its first list, with OpenDML "AVIX" extensions; any other RIFF
    // list that follows is the next file.
    if (lists > 0 && !(avi && equals(h.data() + 8, "AVIX"))) break;
    const uint32_t size = le32(h.data() + 4);
    const auto list_end = end_within(p + 8, size, b.region_end);
    if (size < 4 || !list_end) break;
    ++lists;
    b.notes->step_over(p + 12, *list_end);
    p = *list_end;
    if ((p - b.start) % 2 == 1 && p < b.region_end) ++p;
  }
  if (lists == 0) return std::nullopt;
  return made(p, true, LengthMethod::structural_end, {std::to_string(lists) + " RIFF list(s)"});
}

// ---- ProRes frames ---------------------------------------------------------------------------

std::optional<Measurement> measure_prores_frames(const source::ReadAt& source, const Bounds& b) {
  if (b.start >= b.region_end) return std::nullopt;
  auto first = prores::frame_at(source, b.start, b.region_end, nullptr);
  if (!first.ok() || !*first) return std::nullopt;
  auto frames = prores::follow_frames(source, b.start, b.region_end);
  if (!frames.ok() || !frames->found) return std::nullopt;
  Measurement m = made(frames->end, false, LengthMethod::unit_run_end,
                       {std::to_string(frames->count) + " ProRes frame(s) without the start of their file"});
  m.followed_frames = *frames;
  return m;
}

struct FormatRow {
  CarveFormat format;
  std::string_view extension;
};

constexpr FormatRow kFormats[] = {
    {CarveFormat::quick_time, "mov"},
    {CarveFormat::mxf, "mxf"},
    {CarveFormat::r3d, "r3d"},
    {CarveFormat::riff_avi, "avi"},
    {CarveFormat::riff_wave, "wav"},
    {CarveFormat::matroska, "mkv"},
    {CarveFormat::mpeg_transport_stream, "m2ts"},
    {CarveFormat::jpeg, "jpg"},
    {CarveFormat::png, "png"},
    {CarveFormat::pdf, "pdf"},
    {CarveFormat::zip, "zip"},
    {CarveFormat::prores_frames, "prores"},
};

}  // namespace

std::string_view format_name(CarveFormat format) { return kCarveFormats.name(format); }

std::optional<CarveFormat> format_from_name(std::string_view name) { return kCarveFormats.from_name(name); }

std::string_view suggested_extension(CarveFormat format) { return kFormats[static_cast<size_t>(format)].extension; }

std::string_view method_name(LengthMethod method) { return kLengthMethods.name(method); }

std::optional<LengthMethod> method_from_name(std::string_view name) { return kLengthMethods.from_name(name); }

Result<CarveFormat> format_from_json(const json::Value& value) { return json::from_json<CarveFormat>(value); }

Result<LengthMethod> method_from_json(const json::Value& value) { return json::from_json<LengthMethod>(value); }

std::optional<CarveFormat> detect_signature(std::span<const uint8_t> bytes) {
  const Signatures found = detect_signatures(bytes);
  if (found.empty()) return std::nullopt;
  return found.formats[0];
}

Signatures detect_signatures(std::span<const uint8_t> bytes) {
  Signatures out;
  if (bytes.size() < 16) return out;
  const uint8_t* b = bytes.data();
  // Every test looks at byte 0 or byte 4 first: most sectors of a disk fail both at once.
  static constexpr auto kFirst = [] {
    std::array<bool, 256> t{};
    for (int c : {0x06, 0x1A, int{'R'}, 0x47, 0xFF, 0x89, int{'%'}, int{'P'}}) t[c] = true;
    return t;
  }();
  static constexpr auto kFifth = [] {
    std::array<bool, 256> t{};
    for (int c : {int{'f'}, int{'w'}, int{'R'}, 0x47}) t[c] = true;
    return t;
  }();
  if (!kFirst[b[0]] && !kFifth[b[4]]) return out;
  auto add = [&](CarveFormat f) { out.formats[out.count++] = f; };
  // In test order; one format is added at most once.
  if (memcmp(b, kPartitionPrefix, 13) == 0 && b[13] == 0x02) add(CarveFormat::mxf);
  if (equals(b + 4, "ftyp") || (equals(b + 4, "wide") && equals(b + 12, "mdat"))) add(CarveFormat::quick_time);
  if (equals(b + 4, "RED1") || equals(b + 4, "RED2")) add(CarveFormat::r3d);
  if (b[0] == 0x1A && b[1] == 0x45 && b[2] == 0xDF && b[3] == 0xA3) add(CarveFormat::matroska);
  if (equals(b, "RIFF")) {
    if (equals(b + 8, "AVI ")) add(CarveFormat::riff_avi);
    if (equals(b + 8, "WAVE")) add(CarveFormat::riff_wave);
  }
  if (transport_packet_ok(b) || transport_packet_ok(b + 4)) add(CarveFormat::mpeg_transport_stream);
  if (b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) add(CarveFormat::jpeg);
  if (memcmp(b, kPngSignature, 8) == 0) add(CarveFormat::png);
  if (equals(b, "%PDF-")) add(CarveFormat::pdf);
  if (b[0] == 0x50 && b[1] == 0x4B && b[2] == 0x03 && b[3] == 0x04) add(CarveFormat::zip);
  return out;
}

Result<Signatures> strong_file_starts(const source::ReadAt& source, uint64_t offset, std::span<const uint8_t> bytes) {
  const Signatures found = detect_signatures(bytes);
  Signatures strong;
  for (CarveFormat format : found.all()) {
    bool counts = true;
    if (format == CarveFormat::jpeg) counts = bytes[3] >= 0xE0 && bytes[3] <= 0xEF;
    if (format == CarveFormat::mpeg_transport_stream)
      counts = TRY(stream_confirmed(source, offset, source.len(), bytes));
    if (counts) strong.formats[strong.count++] = format;
  }
  return strong;
}

Signatures worth_measuring(const Signatures& found, std::span<const uint8_t> bytes) {
  Signatures out;
  for (CarveFormat format : found.all()) {
    if (format == CarveFormat::mpeg_transport_stream && !bytes.empty()) {
      // The same packet test the measurement makes, on the bytes at hand: a packet that fails
      // before the eighth means the measurement would find no stream.
      const uint64_t packet_bytes = bytes[0] == 0x47 ? 188 : 192;
      const uint64_t sync_offset = packet_bytes == 188 ? 0 : 4;
      bool short_run = false;
      for (uint64_t k = 0; k < 8 && (k + 1) * packet_bytes <= bytes.size(); ++k)
        if (!transport_packet_ok(bytes.data() + k * packet_bytes + sync_offset)) {
          short_run = true;
          break;
        }
      if (short_run) continue;
    }
    out.formats[out.count++] = format;
  }
  return out;
}

std::string closed_media_detail(uint64_t offset) {
  return "mdat was never closed: carved to the next file at " + std::to_string(offset);
}

std::optional<Measurement> measure(const source::ReadAt& source, CarveFormat format, uint64_t start) {
  auto walk = measure_walk(source, format, start);
  if (!walk) return std::nullopt;
  return std::move(walk->measurement);
}

std::optional<Walk> measure_walk(const source::ReadAt& source, CarveFormat format, uint64_t start) {
  Notes notes;
  Bounds b;
  b.notes = &notes;
  b.start = start;
  b.region_end = std::min(saturating_add(start, kMaxCarvedBytes), source.len());
  if (b.region_end <= start) return std::nullopt;
  b.window_end = std::min(saturating_add(start, kMaxSearchBytes), b.region_end);

  std::optional<Measurement> m;
  switch (format) {
    case CarveFormat::quick_time: m = measure_quick_time(source, b); break;
    case CarveFormat::mxf: m = measure_mxf(source, b); break;
    case CarveFormat::r3d: m = measure_r3d(source, b); break;
    case CarveFormat::riff_avi: m = measure_riff(source, b, true); break;
    case CarveFormat::riff_wave: m = measure_riff(source, b, false); break;
    case CarveFormat::matroska: m = measure_matroska(source, b); break;
    case CarveFormat::mpeg_transport_stream: m = measure_transport_stream(source, b); break;
    case CarveFormat::jpeg: m = measure_jpeg(source, b); break;
    case CarveFormat::png: m = measure_png(source, b); break;
    case CarveFormat::pdf: m = measure_pdf(source, b); break;
    case CarveFormat::zip: m = measure_zip(source, b); break;
    case CarveFormat::prores_frames: m = measure_prores_frames(source, b); break;
  }
  if (!m || m->end <= start) return std::nullopt;
  Walk walk;
  walk.measurement = std::move(*m);
  // Only what lies inside the carved range was stepped over for this file.
  for (Stretch s : notes.unread) {
    s.end = std::min(s.end, walk.measurement.end);
    if (s.start < s.end) walk.unread.push_back(s);
  }
  walk.open_media_from = notes.open_media_from;
  return walk;
}

Result<std::optional<prores::FollowedFrames>> unclosed_media(const source::ReadAt& source,
                                                             std::string_view atom_type, uint64_t payload_start,
                                                             uint64_t region_end,
                                                             std::vector<std::string>& details) {
  if (atom_type != "mdat" || payload_start > region_end) return std::optional<prores::FollowedFrames>();
  auto frames = TRY(prores::follow_frames(source, payload_start, region_end));
  if (!frames.found) return std::optional<prores::FollowedFrames>();
  details.push_back("mdat was never closed: " + std::to_string(frames.count) + " ProRes frame(s) follow it");
  return std::optional<prores::FollowedFrames>(frames);
}

Measurement finish_quicktime(uint64_t start, uint64_t position, const std::vector<std::string>& atom_types,
                             std::vector<std::string> details, bool complete) {
  std::string atoms = "atoms:";
  for (const auto& t : atom_types) atoms += " " + t;
  if (atom_types.empty()) atoms += " ";
  details.insert(details.begin(), std::move(atoms));
  return made(std::max(start, position), complete,
              complete ? LengthMethod::structural_end : LengthMethod::truncated_at_last_valid_unit,
              std::move(details));
}

Result<std::vector<uint8_t>> read_at(const source::ReadAt& source, uint64_t offset, uint64_t length) {
  std::vector<uint8_t> bytes(length);
  TRY(source.read_exact_at(offset, bytes));
  return bytes;
}

}  // namespace file_carve
