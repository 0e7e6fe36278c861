// Builds BRAW frames and pictures byte by byte for tests, from plain specs whose defaults
// give a sound frame; each field is a knob for one kind of damage the validation names.
//
//   frame:   u32 header size H | "bmdf" | atoms... | trailing bytes   then the picture
//   atom:    u32 size | 4 type bytes | payload          ("srte": u32 numerator, u32 denominator)
//   picture: "braw" | u32 size | version | quantization | C | R | u16 width | u16 height |
//            u16 slice height | zeros to 64 | C x u16 slice widths | zeros to 128 |
//            C x R x u32 slice offsets | slice data
// All integers big-endian. Slices are numbered column by column: slice k is column k / R,
// row k % R, and the offset table lists them in that order. The slice data are filler bytes by default, or coded slices
// (common/slice_coding.h) of a picture given as a function of the pixel position.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/sha256.h"

namespace braw_builder {

struct Atom {
  std::array<uint8_t, 4> type = {'i', 'n', 'f', 'o'};  // written as stored, any byte allowed
  std::vector<uint8_t> payload;
  std::optional<uint32_t> declared_size;  // default: 8 + payload size
};

// An atom with a four-character type.
Atom atom(const std::string& type, std::vector<uint8_t> payload = {});
// The sensor-rate atom, size 16.
Atom srte_atom(uint32_t numerator, uint32_t denominator);
// Three well-formed atoms, the middle one the sensor rate 24000/1001.
std::vector<Atom> default_atoms();

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};
// A picture's pixel at column x, row y.
using PixelFunction = std::function<Rgb(uint32_t x, uint32_t y)>;

struct PictureSpec {
  std::array<uint8_t, 4> magic = {'b', 'r', 'a', 'w'};
  uint8_t encoding_version = 1;
  uint8_t quantization_index = 7;
  uint8_t slice_columns = 2;
  uint8_t slice_rows = 3;
  uint16_t width = 64;
  uint16_t height = 40;
  uint16_t slice_height = 16;
  // Default: the width split across the columns, the last one taking the remainder.
  std::optional<std::vector<uint16_t>> slice_widths;
  // Default: one slice after another, `slice_bytes` each, right after the offset table.
  std::optional<std::vector<uint32_t>> slice_offsets;
  uint32_t slice_bytes = 16;
  // Default: the number of bytes emitted.
  std::optional<uint32_t> declared_size;
  uint8_t slice_fill = 0x5a;
  // When set, each slice's data is the coded slice of these pixels over the slice's
  // rectangle (the c-th width's columns, rows r x slice height up to the next row or the
  // height), one after another in slice order; `slice_bytes` and `slice_fill` are then not
  // used.
  PixelFunction pixels;
};

struct FrameSpec {
  std::array<uint8_t, 4> marker = {'b', 'm', 'd', 'f'};
  std::vector<Atom> atoms = default_atoms();
  // Bytes inside the header after the last atom.
  std::vector<uint8_t> trailing_metadata_bytes;
  // Default: the number of header bytes emitted.
  std::optional<uint32_t> declared_header_size;
  PictureSpec picture;
};

// The bytes emitted for a picture: at least the fixed prefix, the tables as given and the
// default slice data.
std::vector<uint8_t> build_picture(const PictureSpec& spec);

// The picture `spec.pixels` gives, as RGBA rows (alpha 255): what decoding its coded slices
// must give back.
std::vector<uint8_t> expected_rgba(const PictureSpec& spec);
// Pixels read from RGB rows of `width` pixels (held by the function).
PixelFunction pixels_from_rgb(std::vector<uint8_t> rgb, uint32_t width);
// The picture of the sample card's frame `frame_number`: a colour gradient with the number
// written in white digits at its top left.
PixelFunction sample_gradient(uint64_t frame_number);
// Where slice k (column by column) of a built picture lies: [offset, end) relative to the picture,
// from its offset table (the next slice's offset, or the declared size for the last).
std::pair<uint32_t, uint32_t> slice_range(std::span<const uint8_t> picture, size_t k);

struct BuiltFrame {
  std::vector<uint8_t> bytes;
  uint64_t marker_offset = 4;   // within `bytes`
  uint64_t picture_offset = 0;  // within `bytes`: where the emitted header ends
};
BuiltFrame build_frame(const FrameSpec& spec);

// A source image assembled from frames, pictures and filler, remembering where each went.
struct Image {
  std::vector<uint8_t> bytes;
  std::vector<uint64_t> marker_offsets;   // of appended frames
  std::vector<uint64_t> picture_offsets;  // of appended frames' and lone pictures' pictures
};
// Appends a frame; returns its marker offset in the image.
uint64_t append_frame(Image& image, const FrameSpec& spec);
// Appends a picture without metadata; returns its offset in the image.
uint64_t append_picture(Image& image, const PictureSpec& spec);
void append_filler(Image& image, uint64_t count, uint8_t value = 0);

void append_bytes(Image& image, const std::vector<uint8_t>& bytes);

// A frame pack: `count` frames of the default geometry one after another, frame k with slice
// fill 0x80 + k % 64; `edit` may change each frame's spec first.
Image frame_pack(size_t count, const std::function<void(size_t, FrameSpec&)>& edit = {});

// QuickTime atoms placed between frames, where a movie's first sample begins.
// An atom: u32 size (default 8 + payload size) | 4 type bytes | payload.
std::vector<uint8_t> qt_atom(const std::string& type, std::vector<uint8_t> payload = {},
                             std::optional<uint32_t> declared_size = {});
// "ftyp" with a major brand (4 bytes as given), minor version 0 and the compatible brands.
std::vector<uint8_t> ftyp_atom(const std::string& major_brand,
                               const std::vector<std::string>& compatible_brands = {});
// An "mdat" header declaring `declared_size` bytes including itself: 8 bytes with the 32-bit
// size (0 meaning "to the end"), or 16 bytes with size field 1 and the 64-bit size.
std::vector<uint8_t> mdat_header(uint64_t declared_size, bool large = false);
// Appends `prefix`, then an "mdat" header that covers exactly the frame, then the frame;
// returns the frame's marker offset.
uint64_t append_movie_start(Image& image, const std::vector<uint8_t>& prefix,
                            const FrameSpec& spec, bool large_mdat = false);

void put_be16(std::vector<uint8_t>& bytes, uint64_t offset, uint16_t value);
void put_be32(std::vector<uint8_t>& bytes, uint64_t offset, uint32_t value);
void put_be64(std::vector<uint8_t>& bytes, uint64_t offset, uint64_t value);

// A stand-in digest of 32 equal bytes, written as that byte's two hex digits 32 times
// (0xab: "abab…ab"), for records whose digests only need to be equal or different.
inline common::Sha256Digest repeated_digest(uint8_t byte) {
  common::Sha256Digest d;
  d.fill(byte);
  return d;
}

}  // namespace braw_builder
