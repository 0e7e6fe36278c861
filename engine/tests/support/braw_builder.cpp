/*
 * Turns specs into bytes in two layers: build_picture lays out a picture, and build_frame puts a
 * header with its atoms in front of one. The append functions add the result to an Image and note
 * where it landed, as offsets from the image's start. Sizes are computed from what is emitted
 * unless the spec declares another, and a declared size changes only the number written, not the
 * layout. The put_be functions overwrite existing bytes, so a buffer must be sized before they
 * run.
 */
#include "engine/tests/support/braw_builder.h"

#include <algorithm>
#include <memory>

#include "common/slice_coding.h"

namespace braw_builder {

// Does not grow the vector: at() throws std::out_of_range when the field does not fit.
void put_be16(std::vector<uint8_t>& bytes, uint64_t offset, uint16_t value) {
  bytes.at(offset) = static_cast<uint8_t>(value >> 8);
  bytes.at(offset + 1) = static_cast<uint8_t>(value);
}

// The shift runs 24, 16, 8, 0, so 24000 (0x5DC0) is written as 00 00 5D C0.
void put_be32(std::vector<uint8_t>& bytes, uint64_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<uint8_t>(value >> (24 - 8 * i));
}

void put_be64(std::vector<uint8_t>& bytes, uint64_t offset, uint64_t value) {
  put_be32(bytes, offset, static_cast<uint32_t>(value >> 32));
  put_be32(bytes, offset + 4, static_cast<uint32_t>(value));
}

Atom atom(const std::string& type, std::vector<uint8_t> payload) {
  Atom a;
  // A shorter type is padded with spaces and a longer one cut, so the field is four bytes whatever
  // the string.
  for (size_t i = 0; i < 4; ++i) a.type[i] = i < type.size() ? static_cast<uint8_t>(type[i]) : ' ';
  a.payload = std::move(payload);
  return a;
}

Atom srte_atom(uint32_t numerator, uint32_t denominator) {
  std::vector<uint8_t> payload(8);
  put_be32(payload, 0, numerator);
  put_be32(payload, 4, denominator);
  return atom("srte", std::move(payload));
}

std::vector<Atom> default_atoms() {
  return {atom("cmod", {0, 0, 0, 3}), srte_atom(24000, 1001),
          atom("tcod", {1, 0, 0, 0, 0, 0, 0, 24})};
}

namespace {

// Widths given in the spec are returned as they are, even when their number differs from the
// column count. With no columns and none given the table stays empty, which also avoids dividing
// by zero.
std::vector<uint16_t> slice_widths_of(const PictureSpec& spec) {
  const size_t columns = spec.slice_columns;
  std::vector<uint16_t> widths;
  if (spec.slice_widths) {
    widths = *spec.slice_widths;
  } else if (columns > 0) {
    widths.assign(columns, static_cast<uint16_t>(spec.width / columns));
    // The last column takes what integer division leaves over: width 64 in 3 columns gives 21, 21
    // and 22.
    widths.back() = static_cast<uint16_t>(spec.width - (spec.width / columns) * (columns - 1));
  }
  return widths;
}

// The coded slices of `spec.pixels` in the offset table's order: column by column, each
// column top to bottom, each slice over its rectangle cut to the picture.
std::vector<std::vector<uint8_t>> coded_slices(const PictureSpec& spec, const std::vector<uint16_t>& widths) {
  std::vector<std::vector<uint8_t>> slices;
  uint32_t x0 = 0;
  for (uint32_t c = 0; c < spec.slice_columns; ++c) {
    // A widths table shorter than the column count makes the columns beyond it zero wide.
    const uint32_t declared = c < widths.size() ? widths[c] : 0;
    const uint32_t w = x0 >= spec.width ? 0 : std::min<uint32_t>(declared, spec.width - x0);
    for (uint32_t r = 0; r < spec.slice_rows; ++r) {
      const uint32_t y0 = r * spec.slice_height;
      // A row starting at or below the bottom edge gets height 0; testing this first keeps the
      // unsigned subtraction from wrapping. With the defaults the rows start at 0, 16 and 32, and
      // the last is 40 - 32 = 8 high.
      const uint32_t h = y0 >= spec.height ? 0 : std::min<uint32_t>(spec.slice_height, spec.height - y0);
      std::vector<uint8_t> rgb;
      rgb.reserve(size_t{w} * h * 3);
      for (uint32_t y = y0; y < y0 + h; ++y) {
        for (uint32_t x = x0; x < x0 + w; ++x) {
          const Rgb px = spec.pixels(x, y);
          rgb.insert(rgb.end(), {px.red, px.green, px.blue});
        }
      }
      // An empty rectangle still adds an entry, because build_picture looks slices up by number
      // and expects columns x rows of them.
      slices.push_back(slice_coding::encode_slice(rgb, w, h));
    }
    x0 += w;
  }
  return slices;
}

}  // namespace

// Tables and slice data are measured first, then the buffer is allocated once, zeroed, and filled
// in. Bytes not written afterwards therefore stay zero.
std::vector<uint8_t> build_picture(const PictureSpec& spec) {
  const size_t slices = size_t{spec.slice_columns} * spec.slice_rows;
  const std::vector<uint16_t> widths = slice_widths_of(spec);
  std::vector<std::vector<uint8_t>> coded;
  if (spec.pixels) coded = coded_slices(spec, widths);

  const size_t table_end = 128 + 4 * slices;
  std::vector<uint32_t> offsets;
  if (spec.slice_offsets) {
    offsets = *spec.slice_offsets;
  } else {
    // Default offsets run on from the end of the table. Six slices of 16 bytes give a table end of
    // 128 + 24 = 152 and offsets 152, 168, 184 and so on up to 232.
    size_t at = table_end;
    for (size_t i = 0; i < slices; ++i) {
      offsets.push_back(static_cast<uint32_t>(at));
      at += spec.pixels ? coded[i].size() : spec.slice_bytes;
    }
  }

  // Overridden tables may be longer than the slice count calls for, so the buffer must reach the
  // end of whichever table ends last, or the writes below would throw.
  size_t size = std::max(128 + 4 * offsets.size(), 64 + 2 * widths.size());
  const size_t data_start = size;
  if (spec.pixels) {
    for (const auto& slice : coded) size += slice.size();
  } else {
    size += slices * spec.slice_bytes;
  }
  std::vector<uint8_t> bytes(size, 0);
  std::copy(spec.magic.begin(), spec.magic.end(), bytes.begin());
  put_be32(bytes, 4, spec.declared_size.value_or(static_cast<uint32_t>(size)));
  bytes[8] = spec.encoding_version;
  bytes[9] = spec.quantization_index;
  bytes[10] = spec.slice_columns;
  bytes[11] = spec.slice_rows;
  put_be16(bytes, 12, spec.width);
  put_be16(bytes, 14, spec.height);
  put_be16(bytes, 16, spec.slice_height);
  for (size_t i = 0; i < widths.size(); ++i) put_be16(bytes, 64 + 2 * i, widths[i]);
  for (size_t i = 0; i < offsets.size(); ++i) put_be32(bytes, 128 + 4 * i, offsets[i]);
  if (spec.pixels) {
    size_t at = data_start;
    for (const auto& slice : coded) {
      std::copy(slice.begin(), slice.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
      at += slice.size();
    }
  } else {
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(data_start), bytes.end(), spec.slice_fill);
  }
  return bytes;
}

// Needs spec.pixels to be set, since calling an empty std::function throws. Rows are packed
// without padding: in a 64-wide picture pixel (1, 2) starts at byte (2 * 64 + 1) * 4 = 516.
std::vector<uint8_t> expected_rgba(const PictureSpec& spec) {
  std::vector<uint8_t> rgba(size_t{spec.width} * spec.height * 4);
  for (uint32_t y = 0; y < spec.height; ++y) {
    for (uint32_t x = 0; x < spec.width; ++x) {
      const Rgb px = spec.pixels(x, y);
      uint8_t* out = &rgba[(size_t{y} * spec.width + x) * 4];
      out[0] = px.red;
      out[1] = px.green;
      out[2] = px.blue;
      out[3] = 255;
    }
  }
  return rgba;
}

PixelFunction pixels_from_rgb(std::vector<uint8_t> rgb, uint32_t width) {
  // std::function copies its callable, so the buffer is shared: copies of the function use one set
  // of pixels, which lives as long as the last of them.
  auto held = std::make_shared<const std::vector<uint8_t>>(std::move(rgb));
  return [held, width](uint32_t x, uint32_t y) {
    const size_t at = (size_t{y} * width + x) * 3;
    return Rgb{held->at(at), held->at(at + 1), held->at(at + 2)};
  };
}

PixelFunction sample_gradient(uint64_t frame_number) {
  // Digits 0-9 in a 3 x 5 font, one row of three bits per entry, drawn twice the size.
  static constexpr uint8_t kFont[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7},
                                           {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
                                           {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
  const std::string digits = std::to_string(frame_number);
  return [digits](uint32_t x, uint32_t y) {
    // Digits start at (2, 2), 8 pixels apart.
    if (x >= 2 && y >= 2 && y < 12) {
      // Each digit has a cell 8 pixels wide, and halving the position inside it doubles the font's
      // size. For frame 12, pixel (14, 4) gives k 1, col 2, row 1; that row of digit 2 is 001 in
      // binary, so the pixel is white.
      const uint32_t k = (x - 2) / 8;
      const uint32_t col = ((x - 2) % 8) / 2;
      const uint32_t row = (y - 2) / 2;
      // The order of the tests matters: k is checked before digits[k] is read, and col 3, the gap
      // between digits, is ruled out before it could make the shift count wrap.
      if (k < digits.size() && col < 3 && (kFont[digits[k] - '0'][row] >> (2 - col) & 1) != 0) return Rgb{255, 255, 255};
    }
    // The casts wrap at 256, which the default 64 x 40 picture does not reach: its largest values
    // are 63 * 4 = 252 and 39 * 6 = 234.
    return Rgb{static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 6), 96};
  };
}

// Reads are unchecked, so the picture must contain its whole offset table and k must be below
// columns x rows. For the default picture, slice 5 is the last and gives [232, 248), its end
// coming from the size field at byte 4.
std::pair<uint32_t, uint32_t> slice_range(std::span<const uint8_t> picture, size_t k) {
  auto be32 = [&](size_t at) {
    return (uint32_t{picture[at]} << 24) | (uint32_t{picture[at + 1]} << 16) | (uint32_t{picture[at + 2]} << 8) |
           uint32_t{picture[at + 3]};
  };
  const size_t slices = size_t{picture[10]} * picture[11];
  const uint32_t end = k + 1 < slices ? be32(128 + 4 * (k + 1)) : be32(4);
  return {be32(128 + 4 * k), end};
}

BuiltFrame build_frame(const FrameSpec& spec) {
  BuiltFrame frame;
  std::vector<uint8_t>& b = frame.bytes;
  // Reserves the header size and the marker. The size is written only once the atoms and trailing
  // bytes are in place.
  b.resize(8);
  std::copy(spec.marker.begin(), spec.marker.end(), b.begin() + 4);
  for (const Atom& a : spec.atoms) {
    const size_t at = b.size();
    b.resize(at + 8);
    put_be32(b, at, a.declared_size.value_or(static_cast<uint32_t>(8 + a.payload.size())));
    std::copy(a.type.begin(), a.type.end(), b.begin() + static_cast<std::ptrdiff_t>(at + 4));
    b.insert(b.end(), a.payload.begin(), a.payload.end());
  }
  b.insert(b.end(), spec.trailing_metadata_bytes.begin(), spec.trailing_metadata_bytes.end());
  // The default atoms take 12, 16 and 16 bytes, so the header size is 8 + 44 = 52.
  put_be32(b, 0, spec.declared_header_size.value_or(static_cast<uint32_t>(b.size())));
  frame.marker_offset = 4;
  // Taken from the bytes emitted, so it stays right when the declared header size is overridden.
  frame.picture_offset = b.size();
  const std::vector<uint8_t> picture = build_picture(spec.picture);
  b.insert(b.end(), picture.begin(), picture.end());
  return frame;
}

Image frame_pack(size_t count, const std::function<void(size_t, FrameSpec&)>& edit) {
  Image image;
  for (size_t i = 0; i < count; ++i) {
    FrameSpec spec;
    // Set before the edit callback runs, so that the callback can replace it. The remainder keeps
    // the fill between 0x80 and 0xBF; frame 65 gets 0x81.
    spec.picture.slice_fill = static_cast<uint8_t>(0x80 + i % 64);
    if (edit) edit(i, spec);
    append_frame(image, spec);
  }
  return image;
}

uint64_t append_frame(Image& image, const FrameSpec& spec) {
  // The length before the insert is where the frame will start, and it turns offsets within the
  // frame into offsets within the image.
  const uint64_t base = image.bytes.size();
  const BuiltFrame frame = build_frame(spec);
  image.bytes.insert(image.bytes.end(), frame.bytes.begin(), frame.bytes.end());
  image.marker_offsets.push_back(base + frame.marker_offset);
  image.picture_offsets.push_back(base + frame.picture_offset);
  return base + frame.marker_offset;
}

// Leaves marker_offsets alone, so once a lone picture is added the two offset lists no longer pair
// up by index.
uint64_t append_picture(Image& image, const PictureSpec& spec) {
  const uint64_t base = image.bytes.size();
  const std::vector<uint8_t> picture = build_picture(spec);
  image.bytes.insert(image.bytes.end(), picture.begin(), picture.end());
  image.picture_offsets.push_back(base);
  return base;
}

void append_filler(Image& image, uint64_t count, uint8_t value) {
  image.bytes.insert(image.bytes.end(), count, value);
}

void append_bytes(Image& image, const std::vector<uint8_t>& bytes) {
  image.bytes.insert(image.bytes.end(), bytes.begin(), bytes.end());
}

std::vector<uint8_t> qt_atom(const std::string& type, std::vector<uint8_t> payload,
                             std::optional<uint32_t> declared_size) {
  std::vector<uint8_t> bytes(8 + payload.size());
  put_be32(bytes, 0, declared_size.value_or(static_cast<uint32_t>(8 + payload.size())));
  for (size_t i = 0; i < 4; ++i) bytes[4 + i] = i < type.size() ? static_cast<uint8_t>(type[i]) : ' ';
  std::copy(payload.begin(), payload.end(), bytes.begin() + 8);
  return bytes;
}

std::vector<uint8_t> ftyp_atom(const std::string& major_brand,
                               const std::vector<std::string>& compatible_brands) {
  std::vector<uint8_t> payload(major_brand.begin(), major_brand.end());
  payload.resize(8, 0);  // the brand padded to 4 bytes, then minor version 0
  for (const std::string& brand : compatible_brands) {
    std::vector<uint8_t> b(brand.begin(), brand.end());
    // Compatible brands are padded with spaces, while a short major brand is padded with zeros.
    b.resize(4, ' ');
    payload.insert(payload.end(), b.begin(), b.end());
  }
  return qt_atom("ftyp", std::move(payload));
}

std::vector<uint8_t> mdat_header(uint64_t declared_size, bool large) {
  if (!large) return qt_atom("mdat", {}, static_cast<uint32_t>(declared_size));
  // Size field 1 announces a 64-bit size after the type. The eight zero bytes of payload make room
  // for it at bytes 8 to 15.
  std::vector<uint8_t> bytes = qt_atom("mdat", std::vector<uint8_t>(8), 1);
  put_be64(bytes, 8, declared_size);
  return bytes;
}

uint64_t append_movie_start(Image& image, const std::vector<uint8_t>& prefix,
                            const FrameSpec& spec, bool large_mdat) {
  append_bytes(image, prefix);
  const uint64_t header = large_mdat ? 16 : 8;
  // The frame is built here only for its length, since the header precedes it. A default frame is
  // 52 + 248 = 300 bytes, so the atom declares 308, or 316 with the large header.
  append_bytes(image, mdat_header(header + build_frame(spec).bytes.size(), large_mdat));
  return append_frame(image, spec);
}

}  // namespace braw_builder
