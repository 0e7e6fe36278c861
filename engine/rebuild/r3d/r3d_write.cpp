// Writing a rebuilt RED recording in either layout. Both writers lay out the whole file first,
// so its size is known (and checked against the byte limit) before the first byte is written.
#include <algorithm>
#include <cstring>

#include "common/bounded.h"
#include "engine/output/hashing.h"
#include "engine/rebuild/camera_raw/built_bytes.h"
#include "engine/rebuild/r3d/r3d_rebuild.h"
#include "engine/sources/source.h"

namespace r3d_rebuild {

namespace {

using common::Error;
using common::ErrorKind;
namespace out = rebuild_bytes;

constexpr uint64_t kRed1Alignment = 512;
constexpr uint64_t kRed2Alignment = 4'096;
constexpr uint64_t kRpadHeadBytes = 8;
// The head of 8 bytes and nine 32-bit values make 44 bytes; zeros fill the rest.
constexpr uint64_t kRed1EndBytes = 56;
constexpr uint64_t kMax32 = 0xFFFF'FFFFull;
// The index stores offsets in units of 4096 as 32-bit numbers, and 2^32 times 4096 is 2^44.
constexpr uint64_t kMaxRed2Offset = uint64_t{1} << 44;
constexpr size_t kNotesReadBytes = 65'536;

Error too_large() {
  return Error("the recording is larger than a file of this layout can be", ErrorKind::limit_exceeded);
}

// The padding before the next 512-byte boundary: none when already there, else at least the
// 8 bytes of an "RPAD" head.
uint64_t red1_gap(uint64_t offset, uint64_t target = 0) {
  // `target` is the wanted place within a 512-byte block. Offset 1000 needs 24 bytes to reach
  // 1024. Offset 508 would need 4, too few for a head, so the gap becomes 516.
  uint64_t gap = (target + kRed1Alignment - offset % kRed1Alignment) % kRed1Alignment;
  if (gap > 0 && gap < kRpadHeadBytes) gap += kRed1Alignment;
  return gap;
}

// Room for a head of 8 bytes and 4 bytes per entry, in whole blocks: 126 entries fill 512 bytes
// exactly, and 127 take 1024. It must agree with the length of what table_of_red1 returns, because
// the offsets are fixed before the tables are written.
uint64_t red1_table_bytes(uint64_t entries) {
  return std::max<uint64_t>(512, (8 + 4 * entries + 511) / 512 * 512);
}

uint64_t padded(uint64_t length) {
  return (length + kRed2Alignment - 1) / kRed2Alignment * kRed2Alignment;
}

// The size includes the 8-byte head. Sizes from 1 to 7 would wrap the subtraction, and red1_gap
// never returns them.
common::Status rpad(crm_rebuild::Hashing& writer, uint64_t size) {
  if (size == 0) return common::ok();
  std::vector<uint8_t> head;
  out::be32(head, static_cast<uint32_t>(size));
  out::text(head, "RPAD");
  TRY(writer.write_all(head));
  return writer.write_zeros(size - kRpadHeadBytes);
}

// Pieces are copied through one buffer of 1 MiB, or of the largest piece when that is smaller.
size_t copy_buffer_bytes(uint64_t largest_piece) {
  // The lower bound of 1 keeps the buffer from being empty when there are no pieces.
  return static_cast<size_t>(std::clamp<uint64_t>(largest_piece, 1, crm_rebuild::kCopyBufferBytes));
}

// One piece of a RED1 file: a kept frame or a chunk of sound.
struct Placed {
  uint64_t position = 0;
  uint64_t size = 0;
  bool sound = false;
  uint64_t gap = 0;     // padding before it
  uint64_t offset = 0;  // where it lands in the file
};

}  // namespace

common::Result<output::Written> write_red1(const WriteInput& input, output::Sink& sink) {
  const Head& head = *input.head;
  std::vector<Placed> pieces;
  pieces.reserve(input.frames.size() + input.sounds.size());
  for (const Frame& f : input.frames) pieces.push_back({f.position, f.size, false});
  for (const SoundChunk& s : input.sounds) pieces.push_back({s.position, s.size, true});
  // Frames and sound arrive as two lists; sorting by source position brings back the order in
  // which they were recorded. The further comparisons give a fixed order to pieces at the same
  // position.
  std::sort(pieces.begin(), pieces.end(), [](const Placed& a, const Placed& b) {
    if (a.position != b.position) return a.position < b.position;
    if (a.size != b.size) return a.size < b.size;
    return a.sound && !b.sound;
  });

  uint64_t offset = head.bytes.size();
  std::vector<uint32_t> frame_offsets, frame_sizes, sound_offsets, sound_sizes;
  uint64_t largest_frame = 0, largest_sound = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    Placed& p = pieces[i];
    // A 324-byte first chunk is the camera's own layout: its first frame follows at once.
    const bool at_once = i == 0 && head.bytes.size() == 324 && !p.sound;
    p.gap = at_once ? 0 : red1_gap(offset);
    p.offset = offset + p.gap;
    offset = p.offset + p.size;
    // Every stored offset and size, and the file itself, must fit 32 bits; stop counting as
    // soon as they cannot.
    if (offset > kMax32) return too_large();
    (p.sound ? sound_offsets : frame_offsets).push_back(static_cast<uint32_t>(p.offset));
    (p.sound ? sound_sizes : frame_sizes).push_back(static_cast<uint32_t>(p.size));
    (p.sound ? largest_sound : largest_frame) = std::max(p.sound ? largest_sound : largest_frame, p.size);
  }
  // The tables start on a 512-byte boundary. As each fills whole blocks, the offsets below all
  // stay on one.
  const uint64_t tail_gap = red1_gap(offset);
  offset += tail_gap;
  const uint64_t rdvo = offset;
  const uint64_t rdvs = rdvo + red1_table_bytes(frame_offsets.size());
  const uint64_t rdao = rdvs + red1_table_bytes(frame_sizes.size());
  const uint64_t rdas = rdao + red1_table_bytes(sound_offsets.size());
  offset = rdas + red1_table_bytes(sound_sizes.size());
  // Major and minor version in one number, so 4.4 compares as 0x0404.
  const unsigned version = unsigned{head.version[0]} * 256 + head.version[1];
  // From 4.4 on the camera ends the file on a 512-byte boundary: the closing chunk's 56 bytes
  // start 456 past one.
  const uint64_t end_gap = version >= 0x0404 ? red1_gap(offset, kRed1Alignment - kRed1EndBytes) : 0;
  // The offset is a multiple of 512 here, so for 4.4 and later the gap is 456 bytes and the file
  // ends 512 behind the tables.
  const uint64_t reob = offset + end_gap;
  const uint64_t total = reob + kRed1EndBytes;
  if (total > kMax32) return too_large();
  TRY(crm_rebuild::check_ceiling(total, input.byte_limit));

  std::vector<uint8_t> end;
  out::be32(end, static_cast<uint32_t>(kRed1EndBytes));
  out::text(end, "REOB");
  // The order of the values is the format: four table offsets, the counts of frames and of sounds,
  // the file's size, then the largest frame and the largest sound.
  for (uint64_t v : {rdvo, rdvs, rdao, rdas, uint64_t{frame_offsets.size()},
                     uint64_t{sound_offsets.size()}, total, largest_frame, largest_sound})
    out::be32(end, static_cast<uint32_t>(v));
  end.resize(kRed1EndBytes, 0);

  crm_rebuild::Hashing writer(sink, total);
  std::vector<uint8_t> buffer(copy_buffer_bytes(std::max(largest_frame, largest_sound)));
  TRY(writer.write_all(head.bytes));
  // From here the writes must repeat the gaps and the order of the layout pass exactly, since the
  // stored offsets and the announced total rest on them.
  for (const Placed& p : pieces) {
    TRY(rpad(writer, p.gap));
    TRY(writer.copy(*input.source, p.position, p.size, buffer));
  }
  TRY(rpad(writer, tail_gap));
  TRY(writer.write_all(table_of_red1("RDVO", frame_offsets)));
  TRY(writer.write_all(table_of_red1("RDVS", frame_sizes)));
  TRY(writer.write_all(table_of_red1("RDAO", sound_offsets)));
  TRY(writer.write_all(table_of_red1("RDAS", sound_sizes)));
  TRY(rpad(writer, end_gap));
  TRY(writer.write_all(end));
  return writer.finish();
}

common::Result<output::Written> write_red2(const WriteInput& input, output::Sink& sink) {
  const Head& head = *input.head;
  const std::span<const uint8_t> first(head.bytes);
  uint64_t offset = padded(first.size());
  std::vector<uint8_t> index;
  index.reserve(12 * input.frames.size());
  uint64_t largest_frame = 0;
  for (const Frame& f : input.frames) {
    if (offset >= kMaxRed2Offset) return too_large();
    // An entry takes 12 bytes: the block number of the frame, the offset of its seventh codestream
    // within the frame, and its size without padding. A frame at 8192 is stored as block 2.
    out::be32(index, static_cast<uint32_t>(offset / kRed2Alignment));
    out::be32(index, f.seventh);
    out::be32(index, static_cast<uint32_t>(f.size));
    largest_frame = std::max(largest_frame, f.size);
    offset += padded(f.size);
    if (offset > kMax32) return too_large();
  }

  std::vector<uint8_t> notes_chunk;
  uint64_t notes_offset = 0;
  if (head.rdx_present) {
    // The chunk found by the walk is used as it was read; only when there is none is a new one
    // made from the first chunk.
    notes_chunk = input.closing_notes ? *input.closing_notes
                                      : closing_notes_chunk(first, head.value_at_48(), head.rdx);
    notes_offset = offset;
    offset += padded(notes_chunk.size());
  }
  if (index.size() > kMaxRed2ChunkDataBytes) return too_large();
  const uint64_t index_offset = offset;
  offset += padded(kRed2ChunkHeadBytes + index.size());
  // Only used when the recording has an rdx track; otherwise no pointer chunk is written and the
  // end chunk takes this place.
  const uint64_t pointer_offset = offset;
  if (head.rdx_present) offset += padded(kRed2ChunkHeadBytes + 8);
  if (offset > kMax32) return too_large();

  // The end chunk repeats the notes of the last frame.
  std::vector<uint8_t> last_start;
  if (!input.frames.empty()) {
    const Frame& last = input.frames.back();
    // Reads only the front of the frame, as its notes must lie within the first 64 KiB to be
    // repeated.
    last_start.resize(static_cast<size_t>(std::min<uint64_t>(kNotesReadBytes, last.size)));
    if (auto read = input.source->read_exact_at(last.position, last_start); !read.ok())
      return std::move(read).error().context("reading a frame at 0x" + source::hex_offset(last.position));
  }
  // Also ends the writing for a recording without frames, since nothing was read then.
  if (last_start.size() < 96) return Error("the last frame's notes do not read", ErrorKind::invalid_data);
  const size_t notes_length = bounded::be16(last_start, kFrameNotesOffset);
  if (notes_length < 2 || notes_length > last_start.size() - kFrameNotesOffset)
    return Error("the last frame's notes do not read", ErrorKind::invalid_data);

  std::vector<uint8_t> data;
  out::be32(data, 0);  // the file's size, set below
  out::be32(data, 0);
  out::bytes(data, first.subspan(64, 4));
  out::text(data, std::string_view("rdi\x01", 4));
  out::be32(data, static_cast<uint32_t>(index_offset / kRed2Alignment));
  out::be32(data, static_cast<uint32_t>(largest_frame));
  out::be32(data, static_cast<uint32_t>(input.frames.size()));
  out::be32(data, 0);
  // The number the last frame carries in its own bytes, which differs from the count when frames
  // are missing or the numbering does not start at 1.
  out::be32(data, input.frames.empty() ? 0 : input.frames.back().number);
  if (head.rdx_present) {
    out::text(data, std::string_view("rdx\x01", 4));
    out::be32(data, static_cast<uint32_t>(pointer_offset / kRed2Alignment));
    out::be32(data, static_cast<uint32_t>(notes_chunk.size()));
    out::be32(data, 1);
    out::be32(data, 0);
    out::be32(data, head.value_at_48());
  }
  out::bytes(data, std::span<const uint8_t>(last_start).subspan(kFrameNotesOffset, notes_length));
  // What follows the notes in the first chunk is carried over behind the new notes. header_of made
  // sure that `notes_end` does not pass the chunk's end.
  out::bytes(data, first.subspan(head.notes_end));
  // The end chunk must fit one block, because the total below adds exactly 4096 for it.
  if (kRed2ChunkHeadBytes + data.size() > kRed2Alignment)
    return Error("the notes of the last frame are longer than a closing chunk holds", ErrorKind::invalid_data);
  const uint64_t total = offset + kRed2Alignment;
  if (total > kMax32) return too_large();
  const uint32_t total32 = static_cast<uint32_t>(total);
  // Fills the four bytes reserved at the front, highest byte first: a total of 0x00012000 becomes
  // 00 01 20 00.
  for (int k = 0; k < 4; ++k) data[k] = static_cast<uint8_t>(total32 >> (24 - 8 * k));
  // An end of type REOB or REOC is kept as recorded. Any other closing type, or none, gives REOB.
  const bool own_end = input.closed_by && (std::memcmp(input.closed_by->data(), "REOB", 4) == 0 ||
                                           std::memcmp(input.closed_by->data(), "REOC", 4) == 0);
  const std::string_view end_type = own_end ? std::string_view(input.closed_by->data(), 4) : "REOB";
  TRY(crm_rebuild::check_ceiling(total, input.byte_limit));

  crm_rebuild::Hashing writer(sink, total);
  auto write_padded = [&](std::span<const uint8_t> bytes) -> common::Status {
    TRY(writer.write_all(bytes));
    return writer.write_zeros(padded(bytes.size()) - bytes.size());
  };
  std::vector<uint8_t> buffer(copy_buffer_bytes(largest_frame));
  TRY(write_padded(first));
  // Frames, notes, index, pointer and end chunk follow in the order in which their offsets were
  // given out above, each padded to whole blocks. Changing the order here would make the stored
  // block numbers point at the wrong chunks.
  for (const Frame& f : input.frames) {
    TRY(writer.copy(*input.source, f.position, f.size, buffer));
    TRY(writer.write_zeros(padded(f.size) - f.size));
  }
  if (head.rdx_present) TRY(write_padded(notes_chunk));
  TRY(write_padded(chunk_of_red2(first, std::string_view("RII\x01", 4), 2, index)));
  if (head.rdx_present) {
    std::vector<uint8_t> pointer;
    // The notes chunk is located by block number, while its size is given in bytes without
    // padding.
    out::be32(pointer, static_cast<uint32_t>(notes_offset / kRed2Alignment));
    out::be32(pointer, static_cast<uint32_t>(notes_chunk.size()));
    TRY(write_padded(chunk_of_red2(first, std::string_view("RIX\x01", 4), 1, pointer)));
  }
  TRY(write_padded(chunk_of_red2(first, end_type, 0, data)));
  return writer.finish();
}

}  // namespace r3d_rebuild
