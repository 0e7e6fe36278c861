/*
 * Builds synthetic R3D recordings in two steps: chunk builders return complete chunks with their
 * big-endian length in the first four bytes, and the recording builders place those chunks at
 * aligned offsets and note where each one landed. Closing tables and closing chunks come from the
 * rebuild code's own helpers in r3d_rebuild. Image data depends only on the seeds, so the same
 * specs give the same bytes.
 */
#include "support/r3d_builder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/rebuild/r3d/r3d_rebuild.h"

namespace test_support::r3d {

namespace {

// Grows the buffer when the field lies past its end, as put16 and put_text do too. The chunk
// builders use this to append fields by offset.
void put32(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4, 0);
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
}
void put16(Bytes& b, size_t at, uint16_t v) {
  if (b.size() < at + 2) b.resize(at + 2, 0);
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}
void put_text(Bytes& b, size_t at, std::string_view t) {
  if (b.size() < at + t.size()) b.resize(at + t.size(), 0);
  std::memcpy(b.data() + at, t.data(), t.size());
}
void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// FF 90 00 0A, two bytes, six zero bytes, FF 93: a codestream's opening.
const Bytes kCodestreamHead = {0xFF, 0x90, 0x00, 0x0A, 0x12, 0x34, 0, 0, 0, 0, 0, 0, 0xFF, 0x93};

// The result is the 14-byte head, the data with `inserted` at its middle, and FF D9.
// codestream_length computes the same total and has to change along with this.
Bytes codestream(size_t data_bytes, uint32_t seed, const Bytes& inserted) {
  Bytes b = kCodestreamHead;
  Bytes data = image_data(data_bytes, seed);
  data.insert(data.begin() + static_cast<ptrdiff_t>(data.size() / 2), inserted.begin(), inserted.end());
  append(b, data);
  b.push_back(0xFF);
  b.push_back(0xD9);
  return b;
}

size_t round_up(size_t v, size_t a) { return (v + a - 1) / a * a; }

// The position is taken before appending, so it is the chunk's first byte. A null `positions`
// leaves the chunk unrecorded.
void put_chunk(Bytes& out, std::vector<uint64_t>* positions, const Bytes& chunk) {
  if (positions) positions->push_back(out.size());
  append(out, chunk);
}

// Appends one RPAD chunk so that the size modulo `alignment` becomes `target_mod`, or nothing if
// it already is.
void rpad_to(Bytes& out, size_t target_mod, size_t alignment) {
  size_t gap = (target_mod + alignment - out.size() % alignment) % alignment;
  // A pad needs 8 bytes for its own length and type, so a smaller gap takes a further full step:
  // at 1,020 bytes the gap of 4 becomes 516, ending at 1,536.
  if (gap > 0 && gap < 8) gap += alignment;
  if (gap == 0) return;
  Bytes pad(gap, 0);
  put32(pad, 0, static_cast<uint32_t>(gap));
  put_text(pad, 4, "RPAD");
  append(out, pad);
}

}  // namespace

uint32_t be32_at(const Bytes& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

Bytes image_data(size_t length, uint32_t seed) {
  Bytes b(length);
  // The added 1 keeps seed 0 from giving a zero state, which the xorshift steps below could never
  // leave.
  uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
  for (size_t i = 0; i < length; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    uint8_t v = static_cast<uint8_t>(x >> 24);
    if (v == 0) v = 1;
    if (v == 0xFF) v = 0xFE;
    b[i] = v;
  }
  return b;
}

Bytes red1_first_chunk(const Red1Header& h) {
  Bytes b(h.size, 0x11);
  put32(b, 0, static_cast<uint32_t>(h.size));
  put_text(b, 4, "RED1");
  b[8] = h.major;
  b[9] = h.minor;
  put32(b, 52, h.width);
  put32(b, 56, h.height);
  // The rate fields end at byte 66, so a shorter chunk goes without them rather than being grown
  // by put16.
  if (h.size >= 66) {
    put16(b, 62, h.numerator);
    put16(b, 64, h.denominator);
  }
  b.resize(h.size);
  return b;
}

Bytes redv(const Red1Frame& f) {
  Bytes b(40, 0);
  put_text(b, 4, "REDV");
  put32(b, 12, f.number);
  b[16] = f.major;
  b[17] = f.minor;
  put32(b, 24, f.width);
  put32(b, 28, f.height);
  put32(b, 32, 8);
  for (size_t k = 0; k < f.codestreams; ++k)
    append(b, codestream(f.data_bytes, f.seed * 16 + static_cast<uint32_t>(k), k == 0 ? f.inserted : Bytes{}));
  b.resize(b.size() + f.trailing_zeros, 0);
  put32(b, 0, static_cast<uint32_t>(b.size()));
  return b;
}

Bytes reda(size_t data_bytes, uint32_t seed) {
  Bytes b(8, 0);
  // The XOR gives sound other bytes than image_data would for the plain seed.
  append(b, image_data(data_bytes, seed ^ 0x5A5A));
  put32(b, 0, static_cast<uint32_t>(b.size()));
  put_text(b, 4, "REDA");
  return b;
}

// Chunks are sorted into the tables by the type at bytes 4 to 7, so each needs at least 8 bytes.
// One of another type is placed and gets a position but enters no table.
Recording red1_recording(const Bytes& first_chunk, const std::vector<Bytes>& chunks, bool closed) {
  Recording r;
  r.bytes = first_chunk;
  std::vector<uint32_t> frame_offsets, frame_sizes, sound_offsets, sound_sizes;
  for (size_t i = 0; i < chunks.size(); ++i) {
    if (!(i == 0 && first_chunk.size() == 324)) rpad_to(r.bytes, 0, 512);
    const Bytes& c = chunks[i];
    const std::string_view type(reinterpret_cast<const char*>(c.data()) + 4, 4);
    if (type == "REDV") frame_offsets.push_back(static_cast<uint32_t>(r.bytes.size())), frame_sizes.push_back(static_cast<uint32_t>(c.size()));
    if (type == "REDA") sound_offsets.push_back(static_cast<uint32_t>(r.bytes.size())), sound_sizes.push_back(static_cast<uint32_t>(c.size()));
    put_chunk(r.bytes, &r.positions, c);
  }
  if (!closed) return r;
  rpad_to(r.bytes, 0, 512);
  Bytes end(56, 0);
  put_text(end, 4, "REOB");
  put32(end, 0, 56);
  put32(end, 8, static_cast<uint32_t>(r.bytes.size()));  // the tables' own offsets are not read back
  append(r.bytes, r3d_rebuild::table_of_red1("RDVO", frame_offsets));
  append(r.bytes, r3d_rebuild::table_of_red1("RDVS", frame_sizes));
  append(r.bytes, r3d_rebuild::table_of_red1("RDAO", sound_offsets));
  append(r.bytes, r3d_rebuild::table_of_red1("RDAS", sound_sizes));
  put32(end, 24, static_cast<uint32_t>(frame_offsets.size()));
  put32(end, 28, static_cast<uint32_t>(sound_offsets.size()));
  // Pads to 456 modulo 512, so that the 56 bytes of REOB end exactly on a boundary. The field at
  // 32 then holds the length of the finished recording, REOB included.
  rpad_to(r.bytes, 512 - 56, 512);
  put32(end, 32, static_cast<uint32_t>(r.bytes.size() + 56));
  append(r.bytes, end);
  return r;
}

Bytes red2_first_chunk(const Red2Header& h) {
  Bytes b(64, 0);
  put_text(b, 4, "RED2");
  // Fills the whole identity first; the version and the value at 48 are then written over it, so
  // the order matters.
  for (size_t i = 8; i < 64; ++i) b[i] = static_cast<uint8_t>(h.identity_seed + i * 3);
  b[12] = h.major;
  b[13] = h.minor;
  put16(b, 48, h.value_at_48);
  b.push_back(1);
  b.push_back(0);
  // This byte lands at 66, where red2_recording looks to decide whether a closing notes chunk is
  // due.
  b.push_back(h.rdx ? 1 : 0);
  b.push_back(0x5C);
  put_text(b, 68, std::string_view("rdi\x01", 4));
  put32(b, 72, 0);
  put32(b, 76, h.width);
  put32(b, 80, h.height);
  put16(b, 84, 0);
  put16(b, 86, h.denominator);
  put32(b, 88, h.numerator);
  if (h.rdx) {
    put_text(b, 92, std::string_view("rdx\x01", 4));
    for (size_t i = 0; i < 12; ++i) b.push_back(static_cast<uint8_t>(0xA0 + i));
  }
  // The notes record starts at 108 with an rdx record (4 bytes of tag and 12 of value from 92) and
  // at 92 without. Its length counts its own two bytes, so five bytes of notes store 7.
  const size_t notes = b.size();
  put16(b, notes, static_cast<uint16_t>(h.notes.size() + 2));
  append(b, h.notes);
  for (size_t i = 0; i < h.tail_bytes; ++i) b.push_back(static_cast<uint8_t>(0x30 + i));
  put32(b, 0, static_cast<uint32_t>(b.size()));
  return b;
}

namespace {

// Behind the fixed 94 bytes, the notes length and the notes, rounded up to 32: five bytes of notes
// give 101, so 128.
size_t first_codestream(const Red2Frame& f) { return round_up(94 + 2 + f.notes.size(), 32); }

size_t codestream_length(const Red2Frame& f, size_t k) {
  return kCodestreamHead.size() + f.data_bytes + (k == 2 ? f.inserted.size() : 0) + 2;
}

}  // namespace

// Repeats the layout of rdi without building the frame. By default a codestream is 14 + 200 + 2 =
// 216 bytes and takes 224 with alignment, so the seventh starts at 128 + 6 * 224 = 1,472.
uint32_t seventh_codestream(const Red2Frame& f) {
  size_t at = first_codestream(f);
  for (size_t k = 0; k < 6; ++k) at = round_up(at + codestream_length(f, k), 32);
  return static_cast<uint32_t>(at);
}

Bytes rdi(const Red2Header& h, const Red2Frame& f) {
  const Bytes first = red2_first_chunk(h);
  Bytes b(94, 0x22);
  put_text(b, 4, std::string_view("RDI\x01", 4));
  // Bytes 8 to 49 of the first chunk carry the version and the value at 48, which ties the frame
  // to its recording.
  std::copy(first.begin() + 8, first.begin() + 50, b.begin() + 8);
  put32(b, 76, f.number);
  put32(b, 80, 0);
  put32(b, 84, f.width ? f.width : h.width);
  put32(b, 88, f.height ? f.height : h.height);
  put16(b, 94, static_cast<uint16_t>(f.notes.size() + 2));
  append(b, f.notes);
  for (size_t k = 0; k < f.codestreams; ++k) {
    // Aligned before each codestream and not after, so the last one is followed directly by the
    // slack. The filler is nonzero and so stands apart from slack.
    b.resize(round_up(b.size(), 32), 0x33);
    append(b, codestream(f.data_bytes, f.seed * 16 + static_cast<uint32_t>(k), k == 2 ? f.inserted : Bytes{}));
  }
  b.resize(b.size() + f.slack, 0);
  put32(b, 0, static_cast<uint32_t>(b.size()));
  return b;
}

Recording red2_recording(const Bytes& first_chunk, const std::vector<Bytes>& chunks, bool closed,
                         std::string_view end_type) {
  Recording r;
  auto padded = [&](const Bytes& c, std::vector<uint64_t>* positions) {
    put_chunk(r.bytes, positions, c);
    // The zeros lie outside the chunk: its length field keeps the unpadded size, and a reader has
    // to round up to 4,096 to find the next chunk.
    r.bytes.resize(round_up(r.bytes.size(), 4096), 0);
  };
  padded(first_chunk, nullptr);
  for (const Bytes& c : chunks) padded(c, &r.positions);
  if (!closed) return r;
  // `first_chunk` must reach byte 66, and byte 107 when the flag is set, since the rdx value is
  // copied from 96 to 107.
  if (first_chunk[66] == 1) {
    std::array<uint8_t, 12> rdx{};
    std::copy(first_chunk.begin() + 96, first_chunk.begin() + 108, rdx.begin());
    padded(r3d_rebuild::closing_notes_chunk(first_chunk, static_cast<uint16_t>(first_chunk[48] << 8 | first_chunk[49]), rdx), nullptr);
  }
  padded(r3d_rebuild::chunk_of_red2(first_chunk, std::string_view("RII\x01", 4), 2, Bytes(12, 0)), nullptr);
  padded(r3d_rebuild::chunk_of_red2(first_chunk, end_type, 0, Bytes(40, 0)), nullptr);
  return r;
}

}  // namespace test_support::r3d
