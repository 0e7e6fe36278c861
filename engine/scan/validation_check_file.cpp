#include "engine/scan/validation_check_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace braw {

namespace {

constexpr size_t kBufferBytes = 1 << 20;
// The lines are handed to the encoders in pieces of this size.
constexpr size_t kPieceBytes = 256 << 10;
// What deflate may refer back to: each piece is primed with the end of the one before, so the
// pieces compress as well as one stream would.
constexpr size_t kWindowBytes = 32 << 10;
// The fastest deflate: the lines are repetitive text, so it still shrinks them about tenfold,
// at a fraction of the default level's time, which on a card of a million frames is minutes.
constexpr int kCompressionLevel = 1;
// Encoder threads at most. Deflating is the heaviest step of the file: the lines come from
// formatting threads about twice as fast as one encoder takes them in, so it takes six to
// keep up with three of those while the caller only copies.
constexpr size_t kMaxEncoders = 6;
// Pieces handed over and not yet written, per encoder: enough to keep each busy while the
// caller writes out the one at the front, without holding more than a few megabytes.
constexpr size_t kPiecesPerEncoder = 2;
constexpr uint8_t kGzipHeader[10] = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff};

common::Status write_all(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return common::Error::from_errno(errno);
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return common::ok();
}

size_t encoder_count() {
  static const size_t count = std::clamp<size_t>(std::thread::hardware_concurrency(), 2, kMaxEncoders + 1) - 1;
  return count;
}

// One piece of the text on its way to the file: its lines, the end of the text before it,
// and once an encoder is done, its deflate bytes and checksum.
struct Piece {
  std::string text;
  std::string window;  // up to 32 KiB of text that precedes this piece
  bool last = false;   // ends the deflate stream
  bool started = false;
  bool done = false;
  size_t length = 0;  // of the text, which goes once it is compressed
  std::vector<uint8_t> deflated;
  uLong crc = 0;
  common::Status status = common::ok();
};

}  // namespace

std::string validation_checks_file_name(uint32_t process_id, std::string_view run_suffix) {
  return "validation-checks-" + std::to_string(process_id) + "-" + std::string(run_suffix) + ".jsonl.gz";
}

// The lines are gathered into pieces on the caller's thread. Each piece is compressed and
// checksummed by one of a few encoder threads, all pieces at once where there are cores for
// them: a piece becomes deflate blocks that end on a byte boundary (a sync flush), primed with
// the last 32 KiB of text before it, so that the pieces laid end to end are one deflate stream,
// and the last piece ends the stream. The caller writes the finished pieces in their order,
// joins their checksums and waits only when it is a few pieces ahead of the encoders. A text
// of one piece thus comes out exactly as one deflate call would make it.
struct CheckLineFile::Impl {
  int fd = -1;
  bool finished = false;
  uLong crc = crc32(0L, Z_NULL, 0);
  uint32_t length_mod_2_32 = 0;
  std::vector<uint8_t> buffer;  // compressed bytes not yet written to the file
  size_t buffered = 0;
  std::string gathering;  // lines not yet handed to an encoder
  std::string previous_end;  // the last 32 KiB handed over, to prime the next piece
  common::Status failure = common::ok();  // the first failure; nothing is written after it

  std::mutex mutex;
  std::condition_variable work;      // a piece to compress, or the end
  std::condition_variable finished_one;  // a piece compressed
  std::deque<std::unique_ptr<Piece>> pieces;  // in order; the front is written next
  bool stopping = false;
  std::vector<std::thread> encoders;

  ~Impl() {
    stop();
    if (fd >= 0) ::close(fd);
  }

  void start() {
    gathering.reserve(kPieceBytes + 4096);
    for (size_t i = 0; i < encoder_count(); ++i) {
      try {
        encoders.emplace_back([this] { encode_pieces(); });
      } catch (const std::system_error&) {
        break;  // fewer encoders; with none the caller compresses itself
      }
    }
  }

  void stop() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    work.notify_all();
    for (std::thread& t : encoders) t.join();
    encoders.clear();
  }

  void encode_pieces() {
    z_stream stream{};
    std::vector<uint8_t> out;  // the thread's room for a piece's deflate bytes
    const bool ready = deflateInit2(&stream, kCompressionLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    std::unique_lock lock(mutex);
    while (true) {
      Piece* piece = nullptr;
      work.wait(lock, [&] {
        for (const auto& p : pieces)
          if (!p->started) {
            piece = p.get();
            return true;
          }
        return stopping;
      });
      if (!piece) break;
      piece->started = true;
      lock.unlock();
      piece->status = ready ? encode(stream, out, *piece) : common::Error("gzip encoder failed");
      lock.lock();
      piece->done = true;
      finished_one.notify_all();
    }
    lock.unlock();
    if (ready) deflateEnd(&stream);
  }

  // Deflates `piece` and takes its checksum; the stream is reset first, so one stream serves
  // every piece of its thread. The bytes are made in `out`; the piece keeps those alone, not
  // room for the worst case, and gives its text back.
  static common::Status encode(z_stream& stream, std::vector<uint8_t>& out, Piece& piece) {
    if (deflateReset(&stream) != Z_OK) return common::Error("gzip encoder failed");
    if (!piece.window.empty() &&
        deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(piece.window.data()),
                             static_cast<uInt>(piece.window.size())) != Z_OK)
      return common::Error("gzip encoder failed");
    // A piece is at most a little over 256 KiB, so its size fits zlib's 32-bit counts.
    const uLong bound = deflateBound(&stream, static_cast<uLong>(piece.text.size())) + 64;
    if (out.size() < bound) out.resize(bound);
    stream.next_in = reinterpret_cast<Bytef*>(piece.text.data());
    stream.avail_in = static_cast<uInt>(piece.text.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&stream, piece.last ? Z_FINISH : Z_SYNC_FLUSH);
    if (rc == Z_STREAM_ERROR || (piece.last && rc != Z_STREAM_END) || stream.avail_in != 0 ||
        stream.avail_out == 0)
      return common::Error("gzip encoder failed");
    piece.deflated.assign(out.data(), out.data() + (out.size() - stream.avail_out));
    piece.crc = crc32(0L, reinterpret_cast<const Bytef*>(piece.text.data()), static_cast<uInt>(piece.text.size()));
    piece.text = std::string();
    piece.window = std::string();
    return common::ok();
  }

  // Queues what was gathered (the stream's end with `last`), then writes every finished
  // piece at the front; waits while too many are on their way, or for all with `last`.
  common::Status hand_over(bool last) {
    auto piece = std::make_unique<Piece>();
    piece->text.swap(gathering);
    piece->length = piece->text.size();
    piece->window = previous_end;
    piece->last = last;
    const size_t keep = std::min(kWindowBytes, piece->text.size());
    if (keep == kWindowBytes) {
      previous_end.assign(piece->text, piece->text.size() - keep, keep);
    } else {
      previous_end.append(piece->text);
      if (previous_end.size() > kWindowBytes) previous_end.erase(0, previous_end.size() - kWindowBytes);
    }
    length_mod_2_32 += static_cast<uint32_t>(piece->text.size());
    gathering.reserve(kPieceBytes + 4096);
    if (encoders.empty()) {
      z_stream stream{};
      if (deflateInit2(&stream, kCompressionLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return common::Error("gzip encoder failed");
      std::vector<uint8_t> out;
      piece->status = encode(stream, out, *piece);
      deflateEnd(&stream);
      piece->started = piece->done = true;
      std::lock_guard lock(mutex);
      pieces.push_back(std::move(piece));
    } else {
      {
        std::lock_guard lock(mutex);
        pieces.push_back(std::move(piece));
      }
      work.notify_one();
    }
    const size_t most = last ? 0 : kPiecesPerEncoder * std::max<size_t>(1, encoders.size());
    return write_finished(most);
  }

  // Writes the finished pieces at the front, in order, waiting while more than `most` remain.
  common::Status write_finished(size_t most) {
    while (true) {
      std::unique_ptr<Piece> front;
      {
        std::unique_lock lock(mutex);
        if (pieces.empty()) return failure;
        if (pieces.size() > most) finished_one.wait(lock, [&] { return pieces.front()->done; });
        if (!pieces.front()->done) return failure;
        front = std::move(pieces.front());
        pieces.pop_front();
      }
      if (!failure.ok()) continue;  // the rest is dropped, as a stream that failed stays cut short
      if (!front->status.ok()) {
        failure = std::move(front->status);
        continue;
      }
      crc = crc32_combine(crc, front->crc, static_cast<z_off_t>(front->length));
      if (common::Status written = append(front->deflated.data(), front->deflated.size()); !written.ok())
        failure = std::move(written);
    }
  }

  common::Status append(const uint8_t* data, size_t size) {
    while (size > 0) {
      if (buffered == buffer.size()) TRY(flush_buffer());
      const size_t n = std::min(size, buffer.size() - buffered);
      std::copy(data, data + n, buffer.data() + buffered);
      buffered += n;
      data += n;
      size -= n;
    }
    return common::ok();
  }

  common::Status flush_buffer() {
    TRY(write_all(fd, buffer.data(), buffered));
    buffered = 0;
    return common::ok();
  }
};

CheckLineFile::CheckLineFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
CheckLineFile::CheckLineFile(CheckLineFile&&) noexcept = default;
CheckLineFile& CheckLineFile::operator=(CheckLineFile&&) noexcept = default;
CheckLineFile::~CheckLineFile() = default;

common::Result<CheckLineFile> CheckLineFile::create_new(const std::string& path) {
  auto impl = std::make_unique<Impl>();
  impl->fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (impl->fd < 0) return common::Error::from_errno(errno);
  // The encoder's settings are checked once here, so that a refusal is the creation's.
  z_stream probe{};
  if (deflateInit2(&probe, kCompressionLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return common::Error("gzip encoder failed");
  deflateEnd(&probe);
  impl->buffer.resize(kBufferBytes);
  TRY(impl->append(kGzipHeader, sizeof kGzipHeader));
  impl->start();
  return CheckLineFile(std::move(impl));
}

common::Status CheckLineFile::write(std::string_view text) {
  Impl& f = *impl_;
  if (f.finished) return common::Error("validation-check stream is already finished");
  if (!f.failure.ok()) return f.failure;
  // Pieces are cut at their size, wherever a line stands there: deflate sees one text.
  while (!text.empty()) {
    const size_t take = std::min(kPieceBytes - f.gathering.size(), text.size());
    f.gathering.append(text.substr(0, take));
    text.remove_prefix(take);
    if (f.gathering.size() == kPieceBytes) TRY(f.hand_over(false));
  }
  return common::ok();
}

common::Status CheckLineFile::finish() {
  Impl& f = *impl_;
  if (f.finished) return common::Error("validation-check stream is already finished");
  f.finished = true;
  TRY(f.hand_over(true));
  f.stop();
  uint8_t trailer[8];
  const uint32_t crc = static_cast<uint32_t>(f.crc);
  for (int i = 0; i < 4; ++i) {
    trailer[i] = static_cast<uint8_t>(crc >> (8 * i));
    trailer[4 + i] = static_cast<uint8_t>(f.length_mod_2_32 >> (8 * i));
  }
  TRY(f.append(trailer, sizeof trailer));
  TRY(f.flush_buffer());
  while (::fsync(f.fd) != 0) {
    if (errno != EINTR) return common::Error::from_errno(errno);
  }
  return common::ok();
}

}  // namespace braw
