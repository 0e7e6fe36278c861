#include "common/slice_coding.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace slice_coding {

namespace {

// Rows are inflated into a scratch buffer of about this size and widened to RGBA from there,
// so the inflated bytes are still in cache when they are widened.
constexpr size_t kScratchBytes = 256 * 1024;

uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void put_be32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

// The rectangle must lie inside its span; anything else is a fault of the caller's arithmetic.
void require_fits(const RgbaRect& out) {
  if (out.height == 0 || out.width == 0) return;
  const size_t row = size_t{out.width} * 4;
  size_t last_row_start = 0;
  size_t end = 0;
  if (out.stride_bytes < row || __builtin_mul_overflow(size_t{out.height} - 1, out.stride_bytes, &last_row_start) ||
      __builtin_add_overflow(last_row_start, row, &end) || end > out.rgba.size()) {
    std::abort();
  }
}

void widen_rows(const uint8_t* rgb, uint32_t rows, uint32_t width, uint8_t* rgba, size_t stride) {
  for (uint32_t r = 0; r < rows; ++r) {
    const uint8_t* src = rgb + size_t{r} * width * 3;
    uint8_t* dst = rgba + size_t{r} * stride;
    for (uint32_t x = 0; x < width; ++x) {
      dst[4 * x] = src[3 * x];
      dst[4 * x + 1] = src[3 * x + 1];
      dst[4 * x + 2] = src[3 * x + 2];
      dst[4 * x + 3] = 255;
    }
  }
}

}  // namespace

std::vector<uint8_t> encode_slice(std::span<const uint8_t> rgb, uint32_t width, uint32_t height,
                                  int level) {
  if (rgb.size() != size_t{width} * height * 3) std::abort();
  uLongf payload_size = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<uint8_t> out(kHeaderBytes + payload_size);
  if (compress2(out.data() + kHeaderBytes, &payload_size, rgb.data(), static_cast<uLong>(rgb.size()), level) != Z_OK) {
    std::abort();  // only a bad level or no memory can fail here
  }
  out.resize(kHeaderBytes + payload_size);
  std::memcpy(out.data(), kMagic, 4);
  put_be32(out.data() + 4, static_cast<uint32_t>(payload_size));
  put_be32(out.data() + 8, static_cast<uint32_t>(crc32(0L, out.data() + kHeaderBytes, static_cast<uInt>(payload_size))));
  return out;
}

void fill_damage_pattern(std::span<const uint8_t> bytes, const RgbaRect& out) {
  require_fits(out);
  const size_t n = bytes.size();
  size_t k = 0;  // position in the cycle of bytes
  for (uint32_t y = 0; y < out.height; ++y) {
    uint8_t* row = out.rgba.data() + size_t{y} * out.stride_bytes;
    for (uint32_t x = 0; x < out.width; ++x) {
      uint8_t* px = row + 4 * size_t{x};
      for (int c = 0; c < 3; ++c) {
        if (n == 0) {
          px[c] = kEmptySliceGrey;
        } else {
          px[c] = bytes[k];
          if (++k == n) k = 0;
        }
      }
      px[3] = 255;
    }
  }
}

struct SliceDecoder::Impl {
  z_stream stream{};
  bool ready = false;
  std::vector<uint8_t> scratch;

  Impl() { ready = inflateInit(&stream) == Z_OK; }
  ~Impl() {
    if (ready) inflateEnd(&stream);
  }

  // Inflates the payload into the rectangle; false at the first fault.
  bool inflate_into(std::span<const uint8_t> payload, const RgbaRect& out) {
    if (!ready || inflateReset(&stream) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(payload.data());
    stream.avail_in = static_cast<uInt>(payload.size());  // at most 2^32 - 1 by the header
    const size_t row_bytes = size_t{out.width} * 3;
    const uint32_t rows_per_step =
        row_bytes == 0 ? out.height : static_cast<uint32_t>(std::max<size_t>(1, kScratchBytes / row_bytes));
    if (scratch.size() < rows_per_step * row_bytes) scratch.resize(rows_per_step * row_bytes);

    int status = Z_OK;
    for (uint32_t done = 0; done < out.height && row_bytes > 0;) {
      const uint32_t rows = std::min(rows_per_step, out.height - done);
      stream.next_out = scratch.data();
      stream.avail_out = static_cast<uInt>(rows * row_bytes);
      while (stream.avail_out > 0) {
        status = inflate(&stream, Z_NO_FLUSH);
        // A stream that ends, fails or stops moving before the rows are full is damaged.
        if (status != Z_OK) break;
      }
      if (stream.avail_out > 0) return false;
      widen_rows(scratch.data(), rows, out.width, out.rgba.data() + size_t{done} * out.stride_bytes, out.stride_bytes);
      done += rows;
    }
    // The stream must end exactly here, with every payload byte used.
    if (status != Z_STREAM_END) {
      uint8_t spare = 0;
      stream.next_out = &spare;
      stream.avail_out = 1;
      status = inflate(&stream, Z_FINISH);
      if (status != Z_STREAM_END || stream.avail_out != 1) return false;
    }
    return stream.avail_in == 0;
  }
};

SliceDecoder::SliceDecoder() : impl_(std::make_unique<Impl>()) {}
SliceDecoder::~SliceDecoder() = default;

bool SliceDecoder::decode(std::span<const uint8_t> coded, const RgbaRect& out) {
  require_fits(out);
  bool intact = coded.size() >= kHeaderBytes && std::memcmp(coded.data(), kMagic, 4) == 0;
  std::span<const uint8_t> payload;
  if (intact) {
    const uint32_t length = be32(coded.data() + 4);
    intact = length <= coded.size() - kHeaderBytes;
    if (intact) {
      payload = coded.subspan(kHeaderBytes, length);
      intact = static_cast<uint32_t>(crc32(0L, payload.data(), static_cast<uInt>(payload.size()))) ==
               be32(coded.data() + 8);
    }
  }
  if (intact) intact = impl_->inflate_into(payload, out);
  if (!intact) fill_damage_pattern(coded, out);
  return intact;
}

}  // namespace slice_coding
