// A PNG names the length of each chunk before the chunk, and the system's PNG decoder takes
// memory for an ancillary chunk from that length before it reads a byte of it: 63 bytes can
// claim 1.8 GB. Compressed text and colour profiles also inflate far past their own length.
// Pictures read from hostile bytes pass through here first.
#pragma once

#include <QByteArray>

#include <optional>

namespace app {

// `bytes` unchanged when they are not a PNG. For a PNG: the same file without its compressed
// text and colour-profile chunks (zTXt, iTXt, iCCP), which no picture here needs; nothing when a
// chunk reaches past the end of the bytes or the chunks end before IEND.
std::optional<QByteArray> boundedPngChunks(const QByteArray& bytes);

}  // namespace app
