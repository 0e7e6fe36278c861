#include "engine/scan/validation_check_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace braw {

namespace {

constexpr size_t kBufferBytes = 1 << 20;
// The lines are handed to the encoder in pieces of this size.
constexpr size_t kPieceBytes = 256 << 10;
// The fastest deflate: the lines are repetitive text, so it still shrinks them about tenfold,
// at a fraction of the default level's time, which on a card of a million frames is minutes.
constexpr int kCompressionLevel = 1;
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

}  // namespace

std::string validation_checks_file_name(uint32_t process_id, std::string_view run_suffix) {
  return "validation-checks-" + std::to_string(process_id) + "-" + std::string(run_suffix) + ".jsonl.gz";
}

// The lines are gathered into pieces on the caller's thread, which also adds each piece to the
// checksum before handing it over; an encoder thread of the file's own compresses and writes
// each piece while the next is gathered, so the caller never waits for the encoder unless it is
// a whole piece ahead. The deflate is the slowest step, so the checksum is taken where there is
// time to spare. Everything the encoder touches (the stream, the buffer, the file) is its own
// until finish(), which waits for it to be idle and ends the member on the caller's thread.
struct CheckLineFile::Impl {
  int fd = -1;
  z_stream stream{};  // raw deflate; the gzip header and trailer are written here
  bool deflating = false;
  bool finished = false;
  uLong crc = crc32(0L, Z_NULL, 0);  // the caller's, as is the length
  uint32_t length_mod_2_32 = 0;
  std::vector<uint8_t> buffer;  // compressed bytes not yet written to the file
  size_t buffered = 0;

  std::string gathering;  // the caller's: lines not yet handed to the encoder
  std::mutex mutex;
  std::condition_variable changed;
  std::string handed;     // the piece the encoder works on
  bool busy = false;
  bool stopping = false;
  common::Status failure = common::ok();  // the encoder's first failure
  std::thread encoder;

  ~Impl() {
    stop();
    if (deflating) deflateEnd(&stream);
    if (fd >= 0) ::close(fd);
  }

  void start() {
    gathering.reserve(kPieceBytes + 4096);
    encoder = std::thread([this] { encode_pieces(); });
  }

  void stop() {
    if (!encoder.joinable()) return;
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    changed.notify_all();
    encoder.join();
  }

  void encode_pieces() {
    std::unique_lock lock(mutex);
    while (true) {
      changed.wait(lock, [&] { return busy || stopping; });
      if (!busy) return;
      lock.unlock();
      common::Status status = failure.ok() ? encode(handed) : common::ok();
      lock.lock();
      if (!status.ok() && failure.ok()) failure = std::move(status);
      handed.clear();
      busy = false;
      changed.notify_all();
    }
  }

  // Waits for the encoder to be idle; its failure, if any.
  common::Status idle() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return !busy; });
    return failure;
  }

  // Hands what was gathered to the encoder once it is idle.
  common::Status hand_over() {
    add_to_checksum(gathering);
    TRY(idle());
    {
      std::lock_guard lock(mutex);
      handed.swap(gathering);
      busy = true;
    }
    changed.notify_all();
    gathering.clear();
    return common::ok();
  }

  // The caller's: the checksum and length of the text handed over so far.
  void add_to_checksum(std::string_view text) {
    const auto* data = reinterpret_cast<const Bytef*>(text.data());
    for (size_t left = text.size(); left > 0;) {
      const uInt n = static_cast<uInt>(std::min<size_t>(left, 1u << 30));
      crc = crc32(crc, data, n);
      length_mod_2_32 += static_cast<uint32_t>(n);
      data += n;
      left -= n;
    }
  }

  common::Status encode(std::string_view text) {
    const auto* data = reinterpret_cast<const Bytef*>(text.data());
    size_t left = text.size();
    while (left > 0) {
      // zlib counts input in 32-bit units.
      const uInt n = static_cast<uInt>(std::min<size_t>(left, 1u << 30));
      stream.next_in = const_cast<Bytef*>(data);
      stream.avail_in = n;
      TRY(drain(Z_NO_FLUSH));
      data += n;
      left -= n;
    }
    return common::ok();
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

  // Runs the encoder over the pending input with `flush`, moving its output to the buffer.
  common::Status drain(int flush) {
    uint8_t out[64 * 1024];
    while (true) {
      stream.next_out = out;
      stream.avail_out = sizeof out;
      const int rc = deflate(&stream, flush);
      if (rc == Z_STREAM_ERROR) return common::Error("gzip encoder failed");
      TRY(append(out, sizeof out - stream.avail_out));
      if (flush == Z_FINISH) {
        if (rc == Z_STREAM_END) return common::ok();
      } else if (stream.avail_in == 0 && stream.avail_out != 0) {
        return common::ok();
      }
    }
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
  if (deflateInit2(&impl->stream, kCompressionLevel, Z_DEFLATED, -MAX_WBITS, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return common::Error("gzip encoder failed");
  }
  impl->deflating = true;
  impl->buffer.resize(kBufferBytes);
  TRY(impl->append(kGzipHeader, sizeof kGzipHeader));
  impl->start();
  return CheckLineFile(std::move(impl));
}

common::Status CheckLineFile::write(std::string_view text) {
  Impl& f = *impl_;
  if (f.finished) return common::Error("validation-check stream is already finished");
  f.gathering.append(text);
  if (f.gathering.size() >= kPieceBytes) TRY(f.hand_over());
  return common::ok();
}

common::Status CheckLineFile::finish() {
  Impl& f = *impl_;
  if (f.finished) return common::Error("validation-check stream is already finished");
  f.finished = true;
  if (!f.gathering.empty()) TRY(f.hand_over());
  TRY(f.idle());
  f.stop();
  f.stream.next_in = nullptr;
  f.stream.avail_in = 0;
  TRY(f.drain(Z_FINISH));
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
