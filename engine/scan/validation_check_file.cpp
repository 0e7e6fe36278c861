#include "engine/scan/validation_check_file.h"

#include <fcntl.h>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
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
// ISA-L's fastest deflate: the lines are repetitive text, so it still shrinks them about
// thirtyfold, at about three gigabytes a second on one thread, where zlib's fastest level takes
// seven times as long; on a card of a million frames that was the largest share of the scan's
// processor time.
constexpr int kCompressionLevel = 1;
// Encoder threads at most. One encoder takes the lines in faster than the formatting threads
// give them; a second covers the bursts while the caller writes out the piece at the front.
constexpr size_t kMaxEncoders = 2;
// Pieces handed over and not yet written, per encoder: enough to keep each busy while the
// caller writes out the one at the front, without holding more than a few megabytes.
constexpr size_t kPiecesPerEncoder = 4;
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
  uint32_t crc = 0;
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
// joins their checksums and waits only when it is a few pieces ahead of the encoders.
struct CheckLineFile::Impl {
  // One encoder's state: the stream and the room its level needs for its tables.
  struct Encoder {
    isal_zstream stream{};
    std::vector<uint8_t> level_room = std::vector<uint8_t>(ISAL_DEF_LVL1_DEFAULT);
    std::vector<uint8_t> out;  // the room for a piece's deflate bytes
  };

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
  std::unique_ptr<Encoder> inline_encoder;  // where no encoder thread could be had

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
    Encoder encoder;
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
      piece->status = encode(encoder, *piece);
      lock.lock();
      piece->done = true;
      finished_one.notify_all();
    }
  }

  // Deflates `piece` on a stream started afresh and primed with the text before it, and takes
  // its checksum. The bytes are made in the encoder's room; the piece keeps those alone and
  // gives its text back.
  static common::Status encode(Encoder& encoder, Piece& piece) {
    isal_zstream& stream = encoder.stream;
    isal_deflate_init(&stream);
    stream.level = kCompressionLevel;
    stream.level_buf = encoder.level_room.data();
    stream.level_buf_size = static_cast<uint32_t>(encoder.level_room.size());
    stream.flush = SYNC_FLUSH;
    stream.end_of_stream = piece.last ? 1 : 0;
    if (!piece.window.empty() &&
        isal_deflate_set_dict(&stream, reinterpret_cast<uint8_t*>(piece.window.data()),
                              static_cast<uint32_t>(piece.window.size())) != COMP_OK)
      return common::Error("gzip encoder failed");
    // A piece is at most a little over 256 KiB, so its sizes fit the encoder's 32-bit counts.
    // Its deflate bytes rarely outgrow the text; the room grows where they do, up to a bound no
    // encoding of it can need.
    const size_t most = 2 * piece.text.size() + 65'536;
    if (encoder.out.size() < piece.text.size() + 4096) encoder.out.resize(piece.text.size() + 4096);
    stream.next_in = reinterpret_cast<uint8_t*>(piece.text.data());
    stream.avail_in = static_cast<uint32_t>(piece.text.size());
    size_t made = 0;
    for (;;) {
      stream.next_out = encoder.out.data() + made;
      stream.avail_out = static_cast<uint32_t>(encoder.out.size() - made);
      if (isal_deflate(&stream) != COMP_OK) return common::Error("gzip encoder failed");
      made = encoder.out.size() - stream.avail_out;
      // Flushed: every byte taken and ended on a byte boundary, or the stream ended.
      const bool flushed = stream.avail_in == 0 && (piece.last ? stream.internal_state.state == ZSTATE_END
                                                                : stream.internal_state.state == ZSTATE_NEW_HDR ||
                                                                      stream.avail_out > 0);
      if (flushed) break;
      if (stream.avail_out > 0 || encoder.out.size() >= most) return common::Error("gzip encoder failed");
      encoder.out.resize(std::min(most, 2 * encoder.out.size()));
    }
    piece.deflated.assign(encoder.out.data(), encoder.out.data() + made);
    piece.crc = crc32_gzip_refl(0, reinterpret_cast<const uint8_t*>(piece.text.data()), piece.text.size());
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
      if (!inline_encoder) inline_encoder = std::make_unique<Encoder>();
      piece->status = encode(*inline_encoder, *piece);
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
