#include "app/base/core/png_chunks.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "app/views/jobs/preview_picture_decode.h"

namespace app_test {
namespace {
namespace png_chunks_cases {

QByteArray bytes(std::initializer_list<unsigned char> values) {
  QByteArray out;
  for (unsigned char v : values) out.append(char(v));
  return out;
}

const QByteArray kSignature = bytes({0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A});
// IHDR of a 1 x 1 grey picture, one IDAT of its pixel, and IEND.
const QByteArray kHeader = bytes({0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00,
                                  0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00, 0x00, 0x3A, 0x7E, 0x9B, 0x55});
const QByteArray kData = bytes({0x00, 0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x68, 0x00,
                                0x00, 0x00, 0x82, 0x00, 0x81, 0x77, 0xCD, 0x72, 0xB6});
const QByteArray kEnd = bytes({0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82});
// A compressed text chunk (its CRC is not checked here; the chunk never reaches the decoder).
const QByteArray kText = bytes({0x00, 0x00, 0x00, 0x04, 'z', 'T', 'X', 't', 'k', 0x00, 0x00, 0x78,
                                0x00, 0x00, 0x00, 0x00});

QImage decoded(const QByteArray& file) {
  QByteArray copy = file;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  return app::decodePreviewPicture(buffer);
}

TEST(PngChunks, KeepsPicturesAndDropsWhatInflates) {
  const QByteArray plain = kSignature + kHeader + kData + kEnd;
  EXPECT_EQ(app::boundedPngChunks(plain), plain);
  EXPECT_EQ(app::boundedPngChunks(kSignature + kHeader + kText + kData + kEnd), plain);
  EXPECT_EQ(decoded(kSignature + kHeader + kText + kData + kEnd).size(), QSize(1, 1));
  // Not a PNG: left to the decoder's own bounds.
  EXPECT_EQ(app::boundedPngChunks("GIF89a"), QByteArray("GIF89a"));
}

TEST(PngChunks, RefusesChunksThatReachPastTheBytes) {
  // 63 bytes whose second chunk claims 0x70485973 bytes of compressed text: the decoder took
  // 1.8 GB for it before reading any.
  const QByteArray claiming =
      kSignature + kHeader + bytes({0x70, 0x48, 0x59, 0x73, 'z', 'T', 'X', 't', 0x78, 0x9C, 0x63, 0x68, 0x00, 0x00, 0x00,
                                    0x82, 0x00, 0x81, 0x77, 0xCD, 0x72, 0xB6, 0x00, 0x00, 0x00, 0x00, 'I', 'E', 'N', 'D'});
  EXPECT_FALSE(app::boundedPngChunks(claiming));
  EXPECT_TRUE(decoded(claiming).isNull());
  // A file cut inside a chunk, or ending before IEND.
  EXPECT_FALSE(app::boundedPngChunks(kSignature + kHeader + kData.left(10)));
  EXPECT_FALSE(app::boundedPngChunks(kSignature + kHeader + kData));
}

}  // namespace png_chunks_cases
}  // namespace
}  // namespace app_test
