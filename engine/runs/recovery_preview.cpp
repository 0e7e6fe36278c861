/*
 * Turns chosen frames of a synthesized BRAW clip into small watermarked PNGs and a JSON report
 * that ties them by SHA-256 to the clip, two earlier reports and the helper program. The read and
 * validate functions decide from those reports whether a clip qualifies; render_into_directory
 * does not repeat those checks, so they have to come first. For each index it runs the helper,
 * reads the resulting PPM, scales and stamps the picture, stores it and hashes the stored file.
 * The inputs are hashed again after the last frame, and the report is written last. On an error
 * the folder keeps what was made so far until remove_preview_directory is called.
 */
#include "engine/runs/recovery_preview.h"

#include <dirent.h>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/json_stream.h"
#include "engine/sources/analysis.h"
#include "engine/sources/artifact.h"
#include "engine/sources/hashed_bytes.h"

namespace recovery_preview {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

constexpr std::string_view kPurpose =
    "render a bounded, visibly watermarked customer preview from an independently SDK-validated synthesized BRAW";
// Shared by the length check and the digest checks that follow rendering, so both kinds of change
// read the same to the user.
constexpr std::string_view kInputChanged = "a preview input changed while frames were rendered";
// Held back from the output ceiling while PNGs are written, so that pictures which fit their
// budget leave at least 64 KiB for the report.
constexpr uint64_t kReportReserveBytes = 65'536;
// Upper bound on the JSON report even when the ceiling leaves more room than this.
constexpr uint64_t kReportMaxBytes = 4'194'304;
constexpr size_t kPngBufferBytes = 8'192;
// Width and height form a box the picture is fitted into with its aspect ratio kept, so usually
// just one of the two is reached.
constexpr uint64_t kPreviewMaxWidth = 960;
constexpr uint64_t kPreviewMaxHeight = 540;

// Built once on first use and handed out by reference; the report takes its own copy.
const std::vector<std::string>& limitations() {
  static const std::vector<std::string> texts = {
      "the preview samples evenly spaced frames and is not a continuous export of every recovered frame",
      "preview PNGs are derived customer media, not original camera bytes or forensic evidence",
      "audio is intentionally absent",
      "a passing preview does not authenticate original recording identity, timing, or unseen frames",
  };
  return texts;
}

Error refused(std::string_view message, ErrorKind kind = ErrorKind::invalid_input) {
  return Error(std::string(message), kind);
}

// Resolves links and relative parts so that two spellings of one file compare equal. It fails when
// the path does not exist. realpath with a null buffer allocates with malloc, which is why the
// result is released with free.
Result<std::string> canonical(const std::string& path, std::string_view message) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return Error::from_errno(errno, std::string(message));
  return std::string(resolved.get());
}

Result<struct stat> status_of(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Error::from_errno(errno);
  return st;
}

// One report parsed from the handle that was hashed; the second digest proves the parse saw
// the very bytes the first one named.
template <typename View>
Result<View> read_held(const source::ReadAt& held, const std::string& sha256, std::string_view unreadable,
                       std::string_view changed) {
  // Hashing happens as the parser pulls bytes, so the report is read once and the digest covers
  // what the parser was given.
  source::HashedReadAtBytes bytes(held);
  json::StreamReader in(bytes);
  View view;
  const Status parsed = [&]() -> Status {
    TRY(json::read(in, view));
    return in.finish();
  }();
  if (!parsed.ok()) return Error(parsed.error()).context(std::string(unreadable));
  // The length is compared as well as the digest, because a digest over a mere prefix would say
  // nothing about the rest of the file.
  if (bytes.consumed() != held.len() || bytes.digest() != sha256) return refused(changed, ErrorKind::invalid_data);
  return view;
}

bool is_blank(uint8_t b) { return b == ' ' || b == '\t' || b == '\n' || b == '\f' || b == '\r'; }

// Accepts decimal digits with one optional leading plus: "+5" gives 5, while "-5", "12a", "+" and
// an empty token are refused. A value of 2^64 or more gets its own message.
Result<uint64_t> ppm_number(const std::string& token) {
  std::string_view digits = token;
  // from_chars takes no plus sign, so it is stripped here; the error messages still quote the
  // whole token.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars stops at the first non-digit and reports success, so the end pointer has to be
  // checked to catch "12a".
  if (digits.empty() || ec == std::errc::invalid_argument || (ec == std::errc() && end != digits.data() + digits.size()))
    return Error("invalid digit found in \"" + json::lossy_utf8(token) + "\"", ErrorKind::invalid_data);
  if (ec == std::errc::result_out_of_range)
    return Error("number too large to fit in target type: \"" + token + "\"", ErrorKind::invalid_data);
  return value;
}

// 5 x 7 cells a glyph, the top row first, the leftmost cell in the highest of five bits.
struct Glyph {
  char32_t letter;
  uint8_t rows[7];
};
// Holds just the letters listed here. A character without an entry is drawn as a gap, so a new
// watermark or badge text may need new glyphs.
constexpr Glyph kFont[] = {
    {U'E', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111}},
    {U'I', {0b01110, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {U'K', {0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001}},
    {U'L', {0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111}},
    {U'P', {0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000}},
    {U'R', {0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001}},
    {U'V', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100}},
    {U'W', {0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010}},
};

// Returns null for a letter outside the font, which draw_text treats as a blank cell.
const Glyph* glyph_of(char32_t c) {
  for (const Glyph& g : kFont)
    if (g.letter == c) return &g;
  return nullptr;
}

// The characters of a text; a byte that begins no valid sequence counts as one character.
std::vector<char32_t> characters(std::string_view text) {
  std::vector<char32_t> out;
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<uint8_t>(text[i]);
    // The lead byte gives the sequence length; 0 marks a stray continuation byte or a value that
    // can start no sequence. The second test below keeps a cut-off sequence at the end from being
    // read past the text.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xe ? 3 : (b >> 3) == 0x1e ? 4 : 0;
    if (n == 0 || i + n > text.size()) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte, and each continuation byte then adds six.
    // For C3 A9, n is 2, the lead gives 3, and (3 << 6) | 0x29 is 0xE9.
    char32_t cp = n == 1 ? b : (b & (0x7f >> n));
    bool valid = true;
    for (size_t k = 1; k < n; ++k) {
      const auto c = static_cast<uint8_t>(text[i + k]);
      if ((c & 0xc0) != 0x80) valid = false;
      cp = (cp << 6) | (c & 0x3f);
    }
    // Just one byte is skipped, so the bytes after a bad lead are examined afresh: C3 followed by
    // "A" gives a replacement character and then "A".
    if (!valid) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += n;
  }
  return out;
}

// Multiplies each channel in a half-open rectangle by factor / 255, rounding down: with factor
// 105, white 255 becomes 105 and 200 becomes 82. Nothing is clipped here, so the caller must keep
// x1 within the width and y1 within the height.
void darken(PreviewPicture& p, uint64_t x0, uint64_t x1, uint64_t y0, uint64_t y1, unsigned factor) {
  for (uint64_t y = y0; y < y1; ++y) {
    uint8_t* row = p.pixels.data() + y * p.width * 3;
    for (uint64_t b = x0 * 3; b < x1 * 3; ++b) row[b] = static_cast<uint8_t>(row[b] * factor / 255u);
  }
}

// Pads but does not cut: 7 becomes "007" and 1000 stays "1000". Names therefore sort in frame
// order up to 999.
std::string three_digits(uint64_t n) {
  std::string s = std::to_string(n);
  return s.size() < 3 ? std::string(3 - s.size(), '0') + s : s;
}

// The validator's picture, read whole through one descriptor whose status is what was bounded.
Result<std::vector<uint8_t>> read_picture(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error::from_errno(errno);
  // Closes the descriptor on each of the return paths below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Error::from_errno(errno);
  // The size is bounded before the buffer is allocated, so an oversized picture costs no memory.
  // fstat works on the open descriptor, so the file measured is the file read.
  if (!S_ISREG(st.st_mode) || st.st_size < 1 || static_cast<uint64_t>(st.st_size) > kPpmMaxBytes)
    return refused("SDK preview PPM is outside bounded size limits", ErrorKind::invalid_data);
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
  size_t at = 0;
  // pread may return fewer bytes than asked for, so the loop goes on until the size seen by fstat
  // is filled. Bytes appended later are ignored; an early end of file is an error.
  while (at < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + at, bytes.size() - at, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error::from_errno(errno);
    if (n == 0) return refused("SDK preview PPM shrank while it was read", ErrorKind::io);
    at += static_cast<size_t>(n);
  }
  return bytes;
}

// libpng's output through an 8 KiB buffer onto a descriptor; the first write error is kept and
// ends the encoding through libpng's error path.
struct PngSink {
  int fd = -1;
  std::vector<uint8_t> buffer;
  int error = 0;

  // Writes out the whole buffer across short writes and interrupted calls. On failure it stores
  // the errno, or EIO when write reports no progress, and leaves the buffer uncleared.
  bool flush() {
    size_t at = 0;
    while (at < buffer.size()) {
      const ssize_t n = ::write(fd, buffer.data() + at, buffer.size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n < 0 ? errno : EIO;
        return false;
      }
      at += static_cast<size_t>(n);
    }
    buffer.clear();
    return true;
  }
};

// Called by libpng with pieces of any length, which are cut to fit the buffer. With an empty
// buffer, 20,000 bytes cause two writes of 8,192 and leave 3,616 waiting for the next call or the
// final flush.
void png_write_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  while (length > 0) {
    // Room is at least one byte on each pass, because a full buffer is flushed at once below;
    // otherwise the loop would not advance.
    const size_t room = kPngBufferBytes - sink->buffer.size();
    const size_t n = std::min(room, length);
    sink->buffer.insert(sink->buffer.end(), data, data + n);
    data += n;
    length -= n;
    // png_error does not return: it goes through png_fail back to the setjmp in encode_png.
    if (sink->buffer.size() == kPngBufferBytes && !sink->flush()) png_error(png, "write failed");
  }
}

void png_flush_bytes(png_structp png) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  if (!sink->flush()) png_error(png, "write failed");
}

struct PngMessage {
  std::string text;
};

// libpng requires its error handler not to return, hence the jump. The first message is kept, as a
// later one may be a mere consequence.
[[noreturn]] void png_fail(png_structp png, png_const_charp message) {
  auto* m = static_cast<PngMessage*>(png_get_error_ptr(png));
  if (m != nullptr && m->text.empty()) m->text = message;
  png_longjmp(png, 1);
}

// Drops warnings, which libpng would otherwise print to stderr.
void png_warn(png_structp, png_const_charp) {}

// Encodes inside its own frame, so that libpng's longjmp crosses no C++ object.
bool encode_png(PngSink& sink, const PreviewPicture& picture, PngMessage& message) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, png_fail, png_warn);
  if (png == nullptr) {
    message.text = "cannot create the PNG encoder";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    message.text = "cannot create the PNG encoder";
    return false;
  }
  // An error in any libpng call below lands here with a nonzero value. Both pointers were set
  // before setjmp and are not changed after it, so they are still valid for the cleanup.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  // The handler set here replaces libpng's stdio output; the sink must outlive the encoder.
  png_set_write_fn(png, &sink, png_write_bytes, png_flush_bytes);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows are tightly packed, width x 3 bytes each, without padding. libpng takes them from top to
  // bottom, in the order they are stored.
  for (uint64_t y = 0; y < picture.height; ++y)
    png_write_row(png, const_cast<png_bytep>(picture.pixels.data() + y * picture.width * 3));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

Status write_png(const std::string& path, const PreviewPicture& picture) {
  // O_EXCL makes an existing name an error, so no earlier picture is overwritten, and a link under
  // that name is not written through.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return Error::from_errno(errno, "cannot create watermarked preview PNG");
  PngSink sink;
  sink.fd = fd;
  // The buffer is filled to exactly this size and cleared without giving up its capacity, so it
  // does not reallocate inside a libpng callback, where an exception would have to pass through C
  // frames.
  sink.buffer.reserve(kPngBufferBytes);
  PngMessage message;
  const bool encoded = encode_png(sink, picture, message);
  // The encoder may leave up to a buffer's worth of bytes unwritten, so the tail is flushed here;
  // without this the PNG would be cut short.
  const bool flushed = encoded && sink.flush();
  // Closed before any result is examined, so that the error returns below do not leak the
  // descriptor.
  const int close_error = ::close(fd) != 0 ? errno : 0;
  // Tested before the encoder's result, because a failed write also ends the encoding and its
  // errno says more than libpng's "write failed".
  if (sink.error != 0) return Error::from_errno(sink.error, "writing watermarked preview PNG");
  if (!encoded) return Error("PNG encoder failed: " + message.text, ErrorKind::other);
  if (!flushed) return Error::from_errno(sink.error != 0 ? sink.error : EIO);
  if (close_error != 0) return Error::from_errno(close_error);
  // Synced through a second, read-only opening, as the report must only name stored pictures.
  const int again = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (again < 0) return Error::from_errno(errno);
  // The result is saved, not returned at once, so that the descriptor is closed even when the sync
  // fails.
  const int sync_error = ::fsync(again) != 0 ? errno : 0;
  const int reclose_error = ::close(again) != 0 ? errno : 0;
  if (sync_error != 0) return Error::from_errno(sync_error);
  if (reclose_error != 0) return Error::from_errno(reclose_error);
  return common::ok();
}

// Hashes the input again through the handle that has been held open, not through its path, and
// compares with the digest taken earlier.
Status check_unchanged(const HeldInput& input) {
  if (TRY(analysis::sha256(*input.file)) != input.sha256) return refused(kInputChanged, ErrorKind::invalid_data);
  return common::ok();
}

}  // namespace

Result<SynthesisReportInput> read_synthesis_report(const source::ReadAt& held, const std::string& sha256) {
  return read_held<SynthesisReportInput>(held, sha256, "synthesis report is not compatible JSON",
                                         "synthesis report changed while it was read");
}

Result<SdkValidationReportInput> read_sdk_validation_report(const source::ReadAt& held, const std::string& sha256) {
  return read_held<SdkValidationReportInput>(held, sha256, "SDK-validation report is not compatible JSON",
                                             "SDK-validation report changed while it was read");
}

// Returns the resolved path, so later steps work with the real file and not with a link to it.
// Empty files, directories, devices and files above the maximum are refused with one message.
Result<std::string> bounded_regular_file(const std::string& path, uint64_t maximum_bytes) {
  const std::string resolved = TRY(canonical(path, "cannot resolve preview input"));
  const struct stat st = TRY(status_of(resolved));
  if (!S_ISREG(st.st_mode) || st.st_size < 1 || static_cast<uint64_t>(st.st_size) > maximum_bytes)
    return refused("preview input is not a bounded regular file");
  return resolved;
}

// Accepts a synthesis report when it describes this very clip (same path, size and digest), when
// the clip is video with at least one frame and no audio, and when its own safety and structure
// flags hold. A single mismatch refuses it, and the message does not say which.
Status validate_synthesis(const SynthesisReportInput& report, const BrawIdentity& braw) {
  const std::string output = TRY(canonical(report.synthesis.output, "cannot resolve output named by synthesis report"));
  const SynthesisOutputInput& s = report.synthesis;
  const SynthesisSafetyInput& safety = report.safety;
  const SynthesisValidationInput& post = report.post_validation;
  const bool eligible =
      report.schema_version == 1 && report.execution.operation == "synthesize_video_only_v1" &&
      report.execution.operations_executed == 1 && rsv::same_path(output, braw.canonical_path) &&
      s.output_bytes == braw.size_bytes && s.output_sha256 == braw.sha256 && s.video_frames != 0 &&
      s.audio_chunks == 0 && s.audio_samples == 0 && safety.audio_track_omitted &&
      safety.recording_identity_neutralized && safety.final_input_hashes_recomputed &&
      !safety.input_writes_performed && post.complete_atom_tree && post.index_and_validated_candidates_exactly_agree &&
      post.playable_container_structurally_supported && post.audio_track_count == 0;
  if (!eligible) return refused("synthesis report is not eligible for customer preview rendering");
  return common::ok();
}

// Checks that the SDK report speaks of the same clip, synthesis report and helper as this run, and
// that its outcome was a full pass. Files that cannot be resolved are named in their own errors; a
// mismatch found later gives the common not_passing error.
Status validate_sdk_chain(const SdkValidationReportInput& report, const BrawIdentity& braw,
                          const BoundFile& synthesis_report, const BoundFile& sdk_helper, uint64_t frame_count) {
  const std::string source = TRY(canonical(report.source.path, "cannot resolve SDK report source"));
  const std::string synthesis = TRY(canonical(report.synthesis_report.path, "cannot resolve SDK report synthesis report"));
  const std::string helper = TRY(canonical(report.sdk_helper.path, "cannot resolve SDK report helper"));
  // Built once up front, since the many checks below return it unchanged.
  const Error not_passing = refused("SDK-validation report is not a passing cross-bound preview prerequisite");
  const SdkExecutionInput& e = report.execution;
  const SdkSafetyInput& s = report.safety;
  if (report.schema_version != 1) return not_passing;
  if (e.operation != rsv::kOperation || e.operations_executed != 1) return not_passing;
  // Most of these flags must be true, but preview_files_created and input_writes_performed must be
  // false.
  if (!s.synthesized_braw_bound_to_plan_source || !s.synthesis_report_sha256_match || !s.sdk_helper_sha256_match ||
      !s.synthesis_report_chain_validated || !s.official_sdk_read_only_decode_attempted || s.preview_files_created ||
      s.input_writes_performed || !s.final_input_hashes_recomputed || !report.passed)
    return not_passing;
  // Path, size and digest must all agree: a copy elsewhere fails on the path, and a changed file
  // at the same path fails on the other two.
  if (!rsv::same_path(source, braw.canonical_path) || report.source.size_bytes != braw.size_bytes ||
      report.source.sha256 != braw.sha256)
    return not_passing;
  if (!rsv::same_path(synthesis, synthesis_report.canonical_path) ||
      report.synthesis_report.sha256 != synthesis_report.sha256)
    return not_passing;
  // The size in the report is compared with the file as it now stands on disk.
  if (static_cast<uint64_t>(TRY(status_of(synthesis)).st_size) != report.synthesis_report.size_bytes)
    return not_passing;
  if (!rsv::same_path(helper, sdk_helper.canonical_path) || report.sdk_helper.sha256 != sdk_helper.sha256)
    return not_passing;
  if (static_cast<uint64_t>(TRY(status_of(helper)).st_size) != report.sdk_helper.size_bytes) return not_passing;
  const StructuralPreflightInput& p = report.structural_preflight;
  // The indexed count and the validated count must both equal the caller's frame count, with no
  // candidate rejected, so that an index chosen below that count refers to a validated frame.
  if (!p.complete_atom_tree || p.indexed_braw_video_sample_count != frame_count ||
      p.rejected_frame_candidate_count != 0 || p.validated_frame_count != frame_count ||
      !p.index_and_validated_candidates_exactly_agree)
    return not_passing;
  // Without this an empty list would pass the loop below with no frame ever decoded.
  if (report.frame_results.empty()) return not_passing;
  // Each tested frame must have been decoded and processed, and both the header version and the
  // runtime version must equal the expected one; one bad frame refuses the whole report.
  for (const rsv::SdkHelperFrameResult& r : report.frame_results)
    if (!r.decoded || !r.processed || r.compiled_header_sdk_version != e.expected_sdk_version ||
        r.runtime_sdk_version != e.expected_sdk_version)
      return not_passing;
  return common::ok();
}

// Spreads up to maximum indices over the clip, with the first and last frame included. For 100
// frames and a maximum of 5, i x 99 / 4 gives 0, 24, 49, 74 and 99.
std::vector<uint64_t> evenly_spaced_indices(uint64_t frame_count, uint64_t maximum) {
  const uint64_t k = std::min(maximum, frame_count);
  // This also keeps k - 1 from being zero in the division below. A frame count of 0 gives index 0
  // too, so callers must have ruled out an empty clip.
  if (k <= 1) return {0};
  std::vector<uint64_t> out;
  // The cap limits just the memory taken in advance; the list can still grow beyond it.
  out.reserve(static_cast<size_t>(std::min<uint64_t>(k, 4096)));
  // A report may claim any frame count: i x (F - 1) is taken in 128 bits.
  for (uint64_t i = 0; i < k; ++i) {
    const auto value =
        static_cast<uint64_t>(static_cast<unsigned __int128>(i) * (frame_count - 1) / (k - 1));
    if (out.empty() || out.back() != value) out.push_back(value);
  }
  return out;
}

// Creates the folder and returns its resolved path. The parent must already exist, since realpath
// has to resolve it and mkdir makes a single level. "out/./clip/" splits into "out" and "clip", so
// "clip" is created inside the resolved "out".
Result<std::string> create_new_output_directory(const std::string& path) {
  // Split as paths are usually split: empty and "." components after the first are dropped.
  std::vector<std::string> parts;
  size_t at = 0;
  // The bound is inclusive so that the loop also ends properly on an empty path or one with a
  // trailing slash; the empty part found there is dropped.
  while (at <= path.size()) {
    size_t next = path.find('/', at);
    if (next == std::string::npos) next = path.size();
    const std::string part = path.substr(at, next - at);
    if (!part.empty() && (part != "." || (parts.empty() && at == 0))) parts.push_back(part);
    at = next + 1;
  }
  // A path that ends in ".." or is just "." names a folder that exists already, and an empty path
  // or "/" leaves no name at all.
  if (parts.empty() || parts.back() == "." || parts.back() == "..")
    return refused("preview output must name a directory");
  const std::string name = parts.back();
  parts.pop_back();
  std::string parent = path.front() == '/' ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) parent += (i == 0 ? "" : "/") + parts[i];
  // A bare name such as "clip" has no parent part, so the current directory is used.
  if (parent.empty()) parent = ".";
  const std::string resolved = TRY(canonical(parent, "cannot resolve preview output parent"));
  const std::string folder = (resolved == "/" ? "" : resolved) + "/" + name;
  // mkdir fails if anything already has this name, so a returned folder was created by this call.
  if (::mkdir(folder.c_str(), 0777) != 0)
    return Error::from_errno(errno, "refusing to reuse or create watermarked preview directory " + folder);
  return folder;
}

// Clears and removes the folder as far as possible and reports nothing: an entry that cannot be
// deleted makes the final rmdir fail, and the folder stays.
void remove_preview_directory(const std::string& path) {
  // Deletions go through this descriptor, so they act on the opened folder even if its path is
  // renamed meanwhile. O_NOFOLLOW makes a link in its place end the call with nothing removed.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  // fdopendir takes over the descriptor it gets and closedir closes it, so a duplicate is handed
  // over and fd stays open for the deletions.
  const int listing = ::dup(fd);
  DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
  if (dir == nullptr) {
    if (listing >= 0) ::close(listing);
    ::close(fd);
    return;
  }
  // Names are gathered first and deleted afterwards, because removing entries during a readdir
  // walk may change what the walk returns. Hidden names are included, so leftover .ppm.partial
  // files go too.
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  // Only what lies directly in the folder: a link is removed, never followed, and a folder
  // inside (none is made here) only when empty.
  for (const std::string& name : names)
    if (::unlinkat(fd, name.c_str(), 0) != 0 && errno == EISDIR) ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
  ::close(fd);
  ::rmdir(path.c_str());
}

// Skips leading blanks and returns the next token, with position left on the blank after it.
// read_ppm depends on this, since exactly one blank separates the header from the pixels.
Result<std::string> ppm_token(std::span<const uint8_t> bytes, size_t& position) {
  while (position < bytes.size() && is_blank(bytes[position])) ++position;
  if (position >= bytes.size()) return refused("SDK preview PPM header ended early", ErrorKind::invalid_data);
  const size_t start = position;
  while (position < bytes.size() && !is_blank(bytes[position])) ++position;
  std::string token(reinterpret_cast<const char*>(bytes.data() + start), position - start);
  // A lossy conversion that changes nothing proves the token is valid UTF-8, so it can be quoted
  // in messages.
  if (json::lossy_utf8(token) != token)
    return Error("invalid utf-8 sequence in header token", ErrorKind::invalid_data)
        .context("SDK preview PPM header is not ASCII");
  return token;
}

// Reads the magic word, width, height and maximum, then takes the remainder as pixels. The view
// points into the caller's bytes, which must outlive it.
Result<PpmView> read_ppm(std::span<const uint8_t> bytes) {
  size_t at = 0;
  const std::string magic = TRY(ppm_token(bytes, at));
  std::string tokens[3];
  // All three tokens are fetched before one is parsed, so a truncated header is reported as ending
  // early and not as a bad number.
  for (std::string& token : tokens) token = TRY(ppm_token(bytes, at));
  uint64_t numbers[3] = {};
  for (size_t k = 0; k < 3; ++k) numbers[k] = TRY(ppm_number(tokens[k]));
  const auto [width, height, maximum] = numbers;
  if (magic != "P6" || maximum != 255 || width == 0 || height == 0)
    return refused("SDK preview is not an 8-bit RGB (P6, maxval 255) PPM", ErrorKind::invalid_data);
  // One blank is consumed and no more: the first pixel byte may itself have the value of a blank,
  // and skipping further would shift the picture.
  if (at >= bytes.size() || !is_blank(bytes[at]))
    return refused("SDK preview PPM header is malformed", ErrorKind::invalid_data);
  ++at;
  uint64_t area = 0, pixel_bytes = 0;
  // The dimensions come from the file, and a product that wrapped around could match a small pixel
  // block by accident.
  if (__builtin_mul_overflow(width, height, &area) || __builtin_mul_overflow(area, uint64_t{3}, &pixel_bytes))
    return refused("SDK preview dimensions overflow", ErrorKind::overflow);
  // The size must match exactly, so missing and surplus bytes are both refused. For 1920 x 1080
  // that is 6,220,800 bytes.
  if (bytes.size() - at != pixel_bytes)
    return refused("SDK preview PPM pixel size does not match its dimensions", ErrorKind::invalid_data);
  return PpmView{width, height, bytes.subspan(at)};
}

// Shrinks by picking one source pixel per output pixel, without blending. The factor is the
// smallest of the width ratio, the height ratio and 1, so small pictures are not enlarged. For
// 4096 x 2160 it is 960 / 4096 = 0.234375, which gives 960 x 506.
PreviewPicture scale_to_preview(const PpmView& picture) {
  const double f = std::min({static_cast<double>(kPreviewMaxWidth) / static_cast<double>(picture.width),
                             static_cast<double>(kPreviewMaxHeight) / static_cast<double>(picture.height), 1.0});
  const auto side = [f](uint64_t n) {
    // At least one pixel is kept, since a very long and thin picture would otherwise round to a
    // side of 0.
    return std::max<uint64_t>(1, static_cast<uint64_t>(std::round(f * static_cast<double>(n))));
  };
  PreviewPicture out;
  out.width = side(picture.width);
  out.height = side(picture.height);
  out.pixels.resize(static_cast<size_t>(out.width * out.height * 3));
  // Source columns once for the whole picture; W' <= 960, so width x W' stays in 64 bits
  // (width x height x 3 fits in 64 bits and height >= 1).
  std::vector<uint64_t> columns(static_cast<size_t>(out.width));
  for (uint64_t x = 0; x < out.width; ++x)
    columns[x] = static_cast<uint64_t>(static_cast<unsigned __int128>(x) * picture.width / out.width) * 3;
  uint8_t* to = out.pixels.data();
  for (uint64_t y = 0; y < out.height; ++y) {
    // Rounds down, and y is below the output height, so the source row stays below the source
    // height. With 2160 rows reduced to 506, y = 505 reads row 2155.
    const uint64_t sy = static_cast<uint64_t>(static_cast<unsigned __int128>(y) * picture.height / out.height);
    const uint8_t* row = picture.pixels.data() + sy * picture.width * 3;
    for (uint64_t x = 0; x < out.width; ++x, to += 3) std::memcpy(to, row + columns[x], 3);
  }
  return out;
}

// Pixels per font cell, growing with the picture: a width of 960 gives 4, 720 gives 3, and
// anything below 720 gives 2.
uint64_t watermark_scale(uint64_t width) { return std::clamp<uint64_t>(width / 240, 2, 5); }

// Draws white letters from the top left corner and clips them at the right and bottom edges. A
// glyph takes 5 cells of width plus 1 of spacing, so at scale 4 the pen moves 24 pixels per
// character.
void draw_text(PreviewPicture& picture, uint64_t left, uint64_t top, uint64_t scale, std::string_view text) {
  uint64_t pen = left;
  for (const char32_t c : characters(text)) {
    if (const Glyph* g = glyph_of(c)) {
      for (uint64_t r = 0; r < 7; ++r)
        for (uint64_t cell = 0; cell < 5; ++cell) {
          // The mask starts at the highest of the five bits, which is the leftmost cell.
          if ((g->rows[r] & (0x10 >> cell)) == 0) continue;
          const uint64_t x0 = pen + cell * scale, y0 = top + r * scale;
          for (uint64_t y = y0; y < y0 + scale && y < picture.height; ++y)
            for (uint64_t x = x0; x < x0 + scale && x < picture.width; ++x)
              std::memset(picture.pixels.data() + (y * picture.width + x) * 3, 255, 3);
        }
    }
    // The pen moves on for characters without a glyph too; this is how spaces appear and why the
    // text width can be computed from the character count alone.
    pen += 6 * scale;
    if (pen >= picture.width) break;  // nothing further can show
  }
}

// Darkens a band along the bottom and a box at the top left, then writes the text over them. The
// order matters: darkening afterwards would dim the white letters as well.
void burn_watermark(PreviewPicture& picture) {
  const uint64_t w = picture.width, h = picture.height;
  const uint64_t s = watermark_scale(w);
  // The band is 13 cells high: 2 above the text, 7 for the letters and 4 below. At 960 x 540 the
  // scale is 4, so it starts at 540 - 52 = 488. A picture lower than the band is darkened
  // entirely.
  const uint64_t band_top = h < 13 * s ? 0 : h - 13 * s;
  darken(picture, 0, w, band_top, h, 105);
  // Must match the pen step in draw_text, or the text would sit off centre.
  const uint64_t text_width = 6 * s * characters(kWatermarkText).size();
  // Text wider than the picture starts at the left edge and is clipped on the right; this also
  // keeps the unsigned subtraction from wrapping.
  draw_text(picture, text_width > w ? 0 : (w - text_width) / 2, band_top + 2 * s, s, kWatermarkText);
  // The box is cut to the picture, because darken does not clip. At 960 x 540 it covers columns 4
  // to 179 and rows 4 to 47.
  const uint64_t badge_right = std::min(w, 45 * s), badge_bottom = std::min(h, 12 * s);
  if (s < badge_right && s < badge_bottom) darken(picture, s, badge_right, s, badge_bottom, 80);
  draw_text(picture, 2 * s, 3 * s, s, kBadgeText);
}

// Needs an existing output folder and frame indices already checked against the clip. An early
// return leaves the files made so far in place.
Result<WatermarkedPreviewReport> render_into_directory(const RenderInputs& in) {
  WatermarkedPreviewReport report;
  const rsv::HelperProgram helper{in.sdk_helper.file->descriptor(), in.sdk_helper.canonical_path};
  uint64_t png_total = 0;
  // What the PNGs may take: the ceiling less what is held back for the report.
  const uint64_t budget =
      in.maximum_output_bytes > kReportReserveBytes ? in.maximum_output_bytes - kReportReserveBytes : 0;
  for (size_t n = 0; n < in.indices.size(); ++n) {
    const uint64_t i = in.indices[n];
    // The temporary picture lies in the output folder, so removing the folder also clears one left
    // behind by a failed frame.
    const std::string ppm_path = in.output_directory + "/.frame-" + three_digits(n) + ".ppm.partial";
    const rsv::SdkHelperFrameResult answer =
        TRY(rsv::run_sdk_helper_contract(helper, in.braw.canonical_path, i, in.sdk_report->execution.expected_sdk_version,
                                         in.frame_count, ppm_path, in.timing));
    PreviewPicture preview;
    {
      // The picture's bytes live only in this block: the preview is all that is kept.
      const std::vector<uint8_t> bytes = TRY(read_picture(ppm_path));
      const PpmView picture = TRY(read_ppm(bytes));
      // Its bytes are in memory by now; deleting it here keeps full-size pixels without a
      // watermark out of the finished folder.
      if (::unlink(ppm_path.c_str()) != 0)
        return Error::from_errno(errno, "cannot remove temporary SDK preview pixels");
      preview = scale_to_preview(picture);
    }
    burn_watermark(preview);
    // The first frame sets the dimensions, and the later ones must match, since the report has a
    // single width and height for the whole set.
    if (n == 0) {
      report.preview_width = preview.width;
      report.preview_height = preview.height;
    } else if (preview.width != report.preview_width || preview.height != report.preview_height) {
      return refused("SDK preview dimensions changed within one clip", ErrorKind::invalid_data);
    }
    const std::string png_path =
        in.output_directory + "/preview-" + three_digits(n) + "-frame-" + std::to_string(i) + ".png";
    TRY(write_png(png_path, preview));
    // The size and digest in the report come from the stored file opened anew, not from the pixels
    // in memory.
    const source::FileSource png = TRY(source::FileSource::open(png_path));
    if (__builtin_add_overflow(png_total, png.len(), &png_total))
      return refused("preview output byte count overflow", ErrorKind::overflow);
    // Checked after each PNG, so an overrun stops the work before the next frame is decoded. With
    // a ceiling of 65,536 bytes or less the budget is 0, and the first picture is refused.
    if (png_total > budget)
      return refused("watermarked previews exceed the configured output ceiling", ErrorKind::limit_exceeded);
    report.frames.push_back(PreviewFrame{n, i, json::lossy_utf8(png_path), png.len(), TRY(analysis::sha256(png)),
                                         answer.decoded, answer.processed, true});
  }

  // A changed length is found before the inputs are hashed again, which for a large clip takes far
  // longer.
  const auto braw_now = in.braw.file->current_len();
  if (!braw_now.ok()) return Error(braw_now.error()).context("failed to restat retained read-only source handle");
  if (braw_now.value() != in.braw.file->len()) return refused(kInputChanged, ErrorKind::invalid_data);
  TRY(check_unchanged(in.braw));
  TRY(check_unchanged(in.synthesis_report));
  TRY(check_unchanged(in.sdk_validation_report));
  TRY(check_unchanged(in.sdk_helper));
  // Reached with an empty list when no indices were given; a report without pictures is not
  // written.
  if (report.frames.empty()) return refused("no previews rendered", ErrorKind::invalid_data);

  const std::string report_path = in.output_directory + "/preview-report.json";
  report.purpose = std::string(kPurpose);
  report.source = PreviewSource{in.braw.canonical_path, in.braw.file->len(), in.braw.sha256,
                                std::string(rsv::kRetainedHandle)};
  report.validation_chain = PreviewValidationChain{in.synthesis_report.canonical_path,
                                                   in.synthesis_report.sha256,
                                                   in.sdk_validation_report.canonical_path,
                                                   in.sdk_validation_report.sha256,
                                                   in.sdk_helper.canonical_path,
                                                   in.sdk_helper.sha256,
                                                   in.sdk_report->execution.expected_sdk_version,
                                                   true};
  report.group_id = in.group_id;
  report.source_frame_count = in.frame_count;
  report.selected_frame_indices = in.indices;
  report.preview_media_bytes = png_total;
  report.maximum_output_bytes = in.maximum_output_bytes;
  report.output_directory = in.output_directory;
  report.report_path = report_path;
  report.limitations = limitations();
  // The report may use what the pictures left, up to 4 MiB. With a ceiling of 10,000,000 and
  // pictures of 9,000,000 bytes it may take 1,000,000.
  const uint64_t report_room =
      std::min(kReportMaxBytes, png_total > in.maximum_output_bytes ? 0 : in.maximum_output_bytes - png_total);
  const std::string written = TRY(artifact::write_new_json_bounded(report_path, json::to_json(report),
                                                                   "watermarked preview report", report_room));
  // The total is taken from the report's size on disk, so the ceiling is tested against what was
  // really stored.
  const struct stat st = TRY(status_of(written));
  uint64_t total = 0;
  if (__builtin_add_overflow(png_total, static_cast<uint64_t>(st.st_size), &total))
    return refused("preview report byte count overflow", ErrorKind::overflow);
  if (total > in.maximum_output_bytes)
    return refused("preview report exceeds the configured aggregate output ceiling", ErrorKind::limit_exceeded);
  return report;
}

// Formats a short text summary from the report's fields alone, without reading the disk again; the
// line on source writes is fixed text.
std::string print_watermarked_preview(const WatermarkedPreviewReport& report) {
  std::string out = "Reelkeep watermarked customer preview\n\n";
  out += "Frames: " + std::to_string(report.frames.size()) + "\n";
  out += "Dimensions: " + std::to_string(report.preview_width) + "x" + std::to_string(report.preview_height) + "\n";
  out += "Watermark: " + report.watermark.text + "\n";
  out += "Source writes: none\n";
  out += "Preview directory: " + report.output_directory + "\n";
  out += "Report: " + report.report_path + "\n";
  return out;
}

}  // namespace recovery_preview
