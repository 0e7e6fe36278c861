/*
 * Tells whether catalogued QuickTime-family, R3D and MXF recordings are whole, estimates what a
 * rebuild of a damaged one would yield, and stores the answer in the file's `recording_check`. A
 * first pass walks the catalog in order, settles what a recording shows by itself, and lists the
 * damaged ones that need a reference and the whole ones that can lend it. Two later passes work
 * from those lists and so must run after it. Reads go through one shared window and a metered view
 * per file, against byte budgets and a deadline that span the passes.
 */
#include "engine/catalog/recording_checks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>

#include "engine/catalog/assembly.h"
#include "engine/catalog/quicktime_check.h"
#include "engine/catalog/summary.h"
#include "engine/filetypes/metered_reads.h"
#include "engine/quicktime/prores.h"
#include "engine/quicktime/prores_rebuild_plan.h"
#include "engine/rebuild/crm/crm_rebuild.h"
#include "engine/rebuild/h26x/h26x.h"
#include "engine/rebuild/h26x/h26x_rebuild.h"
#include "engine/rebuild/mpeg2/mpeg2.h"
#include "engine/rebuild/mxf/mxf_pictures.h"
#include "engine/rebuild/nev/nev_rebuild.h"
#include "engine/rebuild/r3d/r3d_rebuild.h"

namespace file_catalog {

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

enum class Kind : uint8_t { quicktime, r3d, mxf };

// The comparison is exact, so the extension must be lower case and without its dot. "braw", "crm"
// and "nev" share the QuickTime container check and are told apart by extension later; no value
// means the file is not checked.
std::optional<Kind> kind_of(std::string_view extension) {
  static constexpr std::array<std::string_view, 7> kQuickTime = {"braw", "mov", "mp4", "m4v", "3gp", "crm", "nev"};
  if (std::find(kQuickTime.begin(), kQuickTime.end(), extension) != kQuickTime.end()) return Kind::quicktime;
  if (extension == "r3d") return Kind::r3d;
  if (extension == "mxf") return Kind::mxf;
  return std::nullopt;
}

// Later steps lean on these tests without repeating them: `first_pass` dereferences `kind_of`, and
// `view_of` takes `extents.front()` as the whole file.
bool eligible(const CatalogedFile& f) {
  if (f.category != FileCategory::video || !f.extractable || f.signature_status != SignatureStatus::matches)
    return false;
  if (!kind_of(f.extension) || f.extents.size() != 1 || f.valid_data_length_bytes == 0) return false;
  const FileExtent& e = f.extents.front();
  // The first comparison keeps the subtraction from wrapping. An extent from 1000 to 5096 holds
  // 4096 bytes, so a valid length of 4096 passes and 4097 does not.
  return e.end_offset_exclusive >= e.start_offset && f.valid_data_length_bytes <= e.end_offset_exclusive - e.start_offset;
}

void add_saturating(uint64_t& total, uint64_t n) {
  // On overflow the builtin still stores the wrapped sum, which would make a spent budget look
  // almost unused; the maximum replaces it.
  if (__builtin_add_overflow(total, n, &total)) total = UINT64_MAX;
}

uint32_t be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}
// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
uint64_t be64(const uint8_t* p) { return uint64_t{be32(p)} << 32 | be32(p + 4); }

// A metered view that refuses every read once its own count would pass `cap` or the pass's
// time is spent: the searches of an estimate (a whole file of pictures, an MXF walk) cannot be
// stopped from outside, so their reads are.
class CappedReads final : public source::ReadAt {
 public:
  CappedReads(const MeteredReads& inner, uint64_t cap, Clock::time_point deadline)
      : inner_(inner), cap_(cap), deadline_(deadline) {}
  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    // Testing the buffer against the cap first keeps `cap_ - buffer.size()` from wrapping. With a
    // cap of 100 and 90 bytes read, a request for 10 passes and one for 11 is refused before it
    // reaches the source.
    if (buffer.size() > cap_ || inner_.bytes_read() > cap_ - buffer.size() || Clock::now() >= deadline_)
      return common::Error("the recording check's budget is spent", common::ErrorKind::limit_exceeded);
    return inner_.read_exact_at(offset, buffer);
  }
  uint64_t len() const override { return inner_.len(); }

 private:
  // Held by reference: the metered view must outlive this wrapper, and its count also includes
  // reads made on it directly.
  const MeteredReads& inner_;
  uint64_t cap_;
  Clock::time_point deadline_;
};

// What a whole H.264/H.265 recording lends a damaged one: enough to find its pictures again.
struct H26xReference {
  Bytes entry;  // the sample description entry, which holds the codec configuration
  h26x::Configuration configuration;
  h26x_rebuild::Layout layout;
  uint32_t sample_duration = 0;
  uint32_t timescale = 0;
};

struct MxfReference {
  mxf_pictures::Lent lent;
};

std::string_view codec_text(h26x::Codec codec) { return codec == h26x::Codec::h265 ? "h265" : "h264"; }

// The source read through one window: a card of many small recordings written in one go keeps
// them close together in catalog order, and each check asks a few small pieces of its file, so
// a small read close after the one before fills the window and the next files are served from
// it: one read for dozens of files in place of several each. Large reads and reads far from the
// one before go straight to the source, so a long recording's scattered headers cost no more
// than before; a window that cannot be read falls back to the exact read, whose error is the
// source's own.
class NearbyReads final : public source::ReadAt {
 public:
  explicit NearbyReads(const source::ReadAt& source) : source_(source) {}

  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    // Taken before `last_` moves, because the nearness test below needs the offset of the
    // preceding request. Every request moves `last_`, also a large one or one served from the
    // window.
    const uint64_t previous = last_;
    last_ = offset;
    if (buffer.size() <= kSmallReadBytes) {
      // Written with subtractions so that no sum can overflow. With a window of 65,536 bytes from
      // 1000, a read at 66,000 is 65,000 bytes in, so 536 bytes are served and 537 are not.
      if (!window_.empty() && offset >= start_ && offset - start_ <= window_.size() &&
          buffer.size() <= window_.size() - (offset - start_)) {
        if (!buffer.empty()) std::memcpy(buffer.data(), window_.data() + (offset - start_), buffer.size());
        return common::ok();
      }
      // The window is cut at the source's end and is empty past it. A request that does not fit in
      // what is left goes to the exact read below, which reports the error.
      const uint64_t length = offset < source_.len() ? std::min(kWindowBytes, source_.len() - offset) : 0;
      // Only a step forward fills the window: after a read at 10,000, one at 75,536 does and one
      // at 75,537 does not.
      if (offset >= previous && offset - previous <= kNearBytes && length >= buffer.size()) {
        window_.resize(static_cast<size_t>(length));
        if (source_.read_exact_at(offset, window_).ok()) {
          start_ = offset;
          if (!buffer.empty()) std::memcpy(buffer.data(), window_.data(), buffer.size());
          return common::ok();
        }
        // The failed read may have overwritten part of the window while `start_` still names the
        // old place, so the bytes must not be served again.
        window_.clear();
      }
    }
    return source_.read_exact_at(offset, buffer);
  }
  uint64_t len() const override { return source_.len(); }

 private:
  static constexpr uint64_t kSmallReadBytes = 4096;
  static constexpr uint64_t kNearBytes = 65'536;
  static constexpr uint64_t kWindowBytes = 65'536;
  const source::ReadAt& source_;
  // Reads are const, as for every source; the window is the reader's own bookkeeping.
  mutable std::vector<uint8_t> window_;
  // Const reads change this state without a lock, so one reader belongs to one thread.
  mutable uint64_t start_ = 0;
  // The highest offset stands for "no read yet": the first request then counts as a step back and
  // goes straight to the source.
  mutable uint64_t last_ = UINT64_MAX;
};

class Pass {
 public:
  // The deadline starts counting here and covers all three passes together. The arguments are kept
  // by reference and must outlive the object.
  Pass(const source::ReadAt& source, std::vector<CatalogedFile>& files, std::vector<std::string>& limits,
       const RecordingCheckBounds& bounds)
      : source_(source), files_(files), limits_(limits), bounds_(bounds), deadline_(Clock::now() + bounds.time) {}

  // The later passes run even when the first one stopped at a limit, working with the files it had
  // listed by then.
  void run() {
    first_pass();
    h26x_pass();
    mxf_pass();
  }

 private:
  bool time_spent() const { return Clock::now() >= deadline_; }
  void budget_reached() { add_limit_once(limits_, kRecordingCheckBudget); }
  bool estimates_left() const { return estimate_bytes_ < bounds_.estimate_bytes; }
  // Zero once the budget is spent; the inner minimum keeps the subtraction from wrapping.
  uint64_t estimate_cap() const { return bounds_.estimate_bytes - std::min(estimate_bytes_, bounds_.estimate_bytes); }

  // Needs a file that passed `eligible`. Each call opens a view with its own count, which is how
  // the bytes of a check and of an estimate on the same file are charged to different budgets.
  std::optional<MeteredReads> view_of(const CatalogedFile& f) const {
    auto view = MeteredReads::open(source_, f.extents.front().start_offset, f.valid_data_length_bytes);
    if (!view.ok()) return std::nullopt;
    return *view;
  }

  void first_pass() {
    uint64_t checked = 0;
    for (size_t k = 0; k < files_.size(); ++k) {
      CatalogedFile& f = files_[k];
      if (!eligible(f)) continue;
      // Tested when another eligible file turns up, not when the count is reached: with a bound of
      // two, a catalog of exactly two recordings gets no limit text and a third one causes it.
      if (checked >= bounds_.files) {
        add_limit_once(limits_, kRecordingCheckLimit);
        return;
      }
      // This is tested between files, so a QuickTime-family check that has begun runs to its end
      // even if it passes the budget.
      if (check_bytes_ >= bounds_.check_bytes || time_spent()) {
        budget_reached();
        return;
      }
      std::optional<MeteredReads> view = view_of(f);
      // A file whose view cannot be opened keeps no `recording_check` and does not use up the file
      // count.
      if (!view) continue;
      ++checked;
      switch (*kind_of(f.extension)) {
        case Kind::quicktime: check_quicktime_family(k, *view); break;
        case Kind::r3d: check_r3d(f, *view); break;
        case Kind::mxf: check_mxf(k, *view); break;
      }
      // Estimates made during the check read through a view of their own and are not part of this
      // count.
      add_saturating(check_bytes_, view->bytes_read());
    }
  }

  // --- The QuickTime family.

  void check_quicktime_family(size_t index, const MeteredReads& view) {
    CatalogedFile& f = files_[index];
    checker_.check(view, container_);
    const QuickTimeCheck& qc = container_;
    // A file that does not parse gets no record at all, which differs from one recorded as
    // damaged.
    if (!qc.parsed) return;
    RecordingCheck rc;
    rc.indexed_video_samples = qc.indexed_video_samples;
    rc.unindexed_media_bytes = qc.unindexed_media_bytes;
    rc.video_duration_ms = qc.video_duration_ms;
    if (qc.issues.empty()) {
      rc.state = RecordingState::complete;
    } else {
      // The first issue alone gives the reason and the state; any text other than the two named
      // ones means damaged.
      const std::string& first = qc.issues.front();
      rc.reason = first;
      rc.state = first == kMediaPartiallyIndexed    ? RecordingState::index_partial
                 : first == kNoIndexedVideoSamples ? RecordingState::index_empty
                                                   : RecordingState::damaged;
    }
    // Stored before any estimate, because the estimates write their results through
    // `*f.recording_check`.
    f.recording_check = rc;
    if (rc.state == RecordingState::complete) {
      // Its picture track is read only when a damaged recording waits for a reference: the same
      // references in the same order, at no cost to a card whose recordings are whole.
      if (lenders_.size() < kMaxLenders) lenders_.push_back(index);
      return;
    }
    // A damaged "braw" file keeps its state without an estimate.
    if (f.extension == "braw" || !estimates_left()) return;

    std::optional<MeteredReads> estimate = view_of(f);
    if (!estimate) return;
    // ProRes frames are tried first, then the file's own picture track. A recording that neither
    // can explain waits for a reference from a whole one.
    const CappedReads capped(*estimate, estimate_cap(), deadline_);
    if (f.extension == "crm" || f.extension == "nev")
      // The surveys watch the deadline themselves and report how far they came.
      survey_camera_raw(f, CappedReads(*estimate, estimate_cap(), Clock::time_point::max()));
    else if (!estimate_prores(f, capped) && !estimate_own_track(f, capped))
      waiting_h26x_.push_back(index);
    // Charged whether or not an estimate came out of it, since the bytes were read either way.
    add_saturating(estimate_bytes_, estimate->bytes_read());
  }

  void keep_h26x_reference(const source::ReadAt& view) {
    if (h26x_references_.size() >= bounds_.references) return;
    auto track = h26x_rebuild::read_picture_track(view);
    if (!track.ok() || !*track || (*track)->samples.empty()) return;
    h26x_rebuild::PictureTrack& t = **track;
    // An equal sample description entry would search for the same pictures again, so it takes no
    // place in the list. The first recording in catalog order lends its layout and timing.
    for (const H26xReference& kept : h26x_references_)
      if (kept.entry == t.entry) return;
    H26xReference r;
    // The layout is worked out while the track is still intact; the lines after it move parts of
    // the track away.
    r.layout = h26x_rebuild::Layout::of(t.samples, &view);
    r.entry = std::move(t.entry);
    r.configuration = std::move(t.configuration);
    r.sample_duration = t.common_duration;
    r.timescale = t.timescale;
    h26x_references_.push_back(std::move(r));
  }

  // ProRes frames laid one after another, counted from the media's start.
  bool estimate_prores(CatalogedFile& f, const source::ReadAt& view) {
    uint64_t start = 0;
    const uint64_t length = view.len();
    std::array<uint8_t, 8> head{};
    // A leading "ftyp" box is stepped over. Its first four bytes are its size, so 00 00 00 20
    // followed by "ftyp" starts the search at byte 32; an implausible size leaves the start at 0.
    if (length >= head.size() && view.read_exact_at(0, head).ok() && std::equal(head.begin() + 4, head.end(), "ftyp")) {
      const uint64_t size = be32(head.data());
      if (size >= 8 && size <= 4096 && size <= length) start = size;
    }
    auto followed = prores::follow_frames(view, start, length);
    if (!followed.ok() || !followed->found || followed->count == 0) return false;
    // Codes 1 to 11 name their rates; any other counts as 25 frames a second.
    const prores_rebuild::Rate rate = prores_rebuild::rate_of_code(followed->frame_rate_code).value_or(
        prores_rebuild::Rate{25, 1});
    RecordingCheck& rc = *f.recording_check;
    rc.rebuildable_frames = followed->count;
    rc.rebuildable_duration_ms = duration_ms(followed->count, rate.denominator, rate.numerator, true);
    rc.rebuildable_kind = "prores";
    return true;
  }

  // The recording's own picture track, when enough of its first samples still hold.
  bool estimate_own_track(CatalogedFile& f, const source::ReadAt& view) {
    auto track = h26x_rebuild::read_picture_track(view);
    if (!track.ok() || !*track) return false;
    const h26x_rebuild::PictureTrack& t = **track;
    // Up to sixteen samples are judged. Entries that are empty, too large or reach past the end
    // are passed over without counting.
    uint64_t assessed = 0, good = 0;
    Bytes buffer;
    for (const auto& sample : t.samples) {
      if (assessed == 16) break;
      uint64_t end = 0;
      if (sample.size == 0 || sample.size > h26x_rebuild::kMaxSampleBytes ||
          __builtin_add_overflow(sample.offset, uint64_t{sample.size}, &end) || end > view.len())
        continue;
      // Counted before the read, so a sample that cannot be read weighs against the track.
      ++assessed;
      buffer.resize(sample.size);
      if (!view.read_exact_at(sample.offset, buffer).ok()) continue;
      const h26x::SampleAssessment a = h26x::assess_sample(buffer, t.configuration, false);
      if (!a.rejected && a.slices > 0) ++good;
    }
    // At least half must hold: of 16 assessed, 8 good ones are enough and 7 are not, as 16 is more
    // than 14. The test for zero also covers a track with nothing to assess.
    if (good == 0 || assessed > 2 * good) return false;
    uint64_t units = 0;
    for (uint32_t d : t.durations) add_saturating(units, d);
    RecordingCheck& rc = *f.recording_check;
    // The figures cover the whole track, not just the samples assessed above.
    rc.rebuildable_frames = t.samples.size();
    rc.rebuildable_duration_ms = duration_ms(units, 1, t.timescale, false);
    rc.rebuildable_kind = std::string(codec_text(t.configuration.codec));
    return true;
  }

  void survey_camera_raw(CatalogedFile& f, const source::ReadAt& view) {
    uint64_t frames = 0;
    std::optional<crm_rebuild::FrameRate> rate;
    bool cut_short = false;
    if (f.extension == "crm") {
      const auto s = crm_rebuild::survey(view, deadline_);
      if (!s) return;
      frames = s->frames, rate = s->frame_rate, cut_short = s->cut_short;
    } else {
      const auto s = nev_rebuild::survey(view, deadline_);
      if (!s.ok() || !*s) return;
      frames = (*s)->frames, rate = (*s)->frame_rate, cut_short = (*s)->cut_short;
    }
    // A survey cut short still reports the frames it reached; the limit text shows that the budget
    // played a part.
    if (cut_short) budget_reached();
    if (frames == 0) return;
    RecordingCheck& rc = *f.recording_check;
    rc.rebuildable_frames = frames;
    rc.rebuildable_kind = f.extension;
    if (rate) rc.rebuildable_duration_ms = duration_ms(frames, rate->denominator, rate->numerator, false);
  }

  // --- R3D: the chunks walked from the first to the one that closes the recording.

  void check_r3d(CatalogedFile& f, const MeteredReads& view) {
    const uint64_t length = view.len();
    if (length < 8) return;
    std::array<uint8_t, 8> head{};
    if (!view.read_exact_at(0, head).ok()) return;
    const uint64_t first_size = be32(head.data());
    const bool red1 = std::equal(head.begin() + 4, head.end(), "RED1");
    const bool red2 = std::equal(head.begin() + 4, head.end(), "RED2");
    // The size comes from the file itself, so it is bounded before it sets the size of a buffer.
    if ((!red1 && !red2) || first_size < 8 || first_size > r3d_rebuild::kMaxFirstChunkBytes || first_size > length)
      return;
    Bytes first(static_cast<size_t>(first_size));
    if (!view.read_exact_at(0, first).ok()) return;
    auto header = r3d_rebuild::header_of(std::move(first), crm_rebuild::HeaderBasis::own);
    if (!header.ok() || !*header) return;
    const r3d_rebuild::Head& h = **header;

    // Gives the start of the chunk after one that ends at `end`. RED1 chunks follow directly; RED2
    // chunks start on multiples of 4096, so 5000 becomes 8192 and 8192 stays. No value on
    // overflow, which ends the walk.
    const auto next_at = [&](uint64_t end) -> std::optional<uint64_t> {
      if (!red2) return end;
      uint64_t rounded = 0;
      if (__builtin_add_overflow(end, uint64_t{4095}, &rounded)) return std::nullopt;
      return rounded & ~uint64_t{4095};
    };
    bool closed = false;
    uint64_t frames = 0, chunks = 0;
    std::optional<uint64_t> at = next_at(first_size);
    while (at && *at <= length && length - *at >= 8) {
      // This view has no cap, so the walk watches the budget itself, once every 1024 chunks. The
      // bytes of this file are not yet in `check_bytes_`, hence the comparison with what earlier
      // files left over.
      if (++chunks % 1024 == 0 &&
          (time_spent() || view.bytes_read() >= bounds_.check_bytes - std::min(check_bytes_, bounds_.check_bytes))) {
        budget_reached();
        break;
      }
      if (!view.read_exact_at(*at, head).ok() || !r3d_rebuild::plausible_head(head, *at, length)) break;
      const std::string_view type(reinterpret_cast<const char*>(head.data() + 4), 4);
      if (type == "REOB" || type == "REOC" || type == "REOF" || type == "REOS") {
        closed = true;
        break;
      }
      // Another opening chunk means a different recording starts here, so this one ends without
      // having been closed.
      if (type == "RED1" || type == "RED2") break;
      if ((red1 && type == "REDV") || (red2 && type == std::string_view("RDI\x01", 4))) ++frames;
      at = next_at(*at + be32(head.data()));  // plausible_head keeps the chunk inside the file
    }
    RecordingCheck rc;
    if (!closed) {
      rc.state = RecordingState::damaged;
      rc.reason = "container_not_closed";
      if (frames > 0) {
        rc.rebuildable_frames = frames;
        rc.rebuildable_kind = "r3d";
        if (h.frame_rate_present) rc.rebuildable_duration_ms = duration_ms(frames, h.denominator, h.numerator, false);
      }
    }
    f.recording_check = rc;
  }

  // --- MXF: closed when the footer partition can be reached from the header.

  static constexpr std::array<uint8_t, 13> kPartitionPrefix = {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x05, 0x01,
                                                               0x01, 0x0D, 0x01, 0x02, 0x01, 0x01};

  // `distance` counts from the first partition's key, not from the start of the file, so bytes in
  // front of that key do no harm. The fourteenth byte must be tested too: the random index pack's
  // key shares the thirteen prefix bytes.
  static bool footer_at(const source::ReadAt& view, uint64_t key, uint64_t distance) {
    uint64_t at = 0;
    std::array<uint8_t, 14> bytes{};
    if (__builtin_add_overflow(key, distance, &at) || at > view.len() || view.len() - at < bytes.size()) return false;
    if (!view.read_exact_at(at, bytes).ok()) return false;
    return std::equal(kPartitionPrefix.begin(), kPartitionPrefix.end(), bytes.begin()) && bytes[13] == 0x04;
  }

  static bool closed_mxf(const source::ReadAt& view, uint64_t key) {
    const uint64_t length = view.len();
    // The partition pack's footer offset, 24 bytes into its value.
    std::array<uint8_t, 9> ber{};
    // `key` must lie inside the file, as `first_partition_key` ensures, or the subtraction would
    // wrap.
    if (length - key >= 16 + ber.size() && view.read_exact_at(key + 16, ber).ok()) {
      uint64_t value = key + 17;
      bool good = true;
      // A BER length with the top bit clear is a single byte, so the value starts at `key + 17`.
      // With it set, the low seven bits count the length bytes that follow: 0x83 puts the value at
      // `key + 20`.
      if (ber[0] & 0x80) {
        const unsigned n = ber[0] & 0x7F;
        good = n >= 1 && n <= 8;
        value += n;
      }
      std::array<uint8_t, 8> footer{};
      if (good && value <= length && length - value >= 24 + footer.size() &&
          view.read_exact_at(value + 24, footer).ok() && footer_at(view, key, be64(footer.data())))
        return true;
    }
    // Else the random index pack at the end, whose last entry names the footer.
    if (length < 4) return false;
    std::array<uint8_t, 4> tail{};
    if (!view.read_exact_at(length - 4, tail).ok()) return false;
    const uint64_t pack = be32(tail.data());
    // The lower bound also leaves room for the 16 key bytes and the last 12 bytes read below
    // without overlap.
    if (pack < 36 || pack > length) return false;
    static constexpr std::array<uint8_t, 16> kRip = {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x05, 0x01, 0x01,
                                                     0x0D, 0x01, 0x02, 0x01, 0x01, 0x11, 0x01, 0x00};
    std::array<uint8_t, 16> rip{};
    std::array<uint8_t, 8> last{};
    if (!view.read_exact_at(length - pack, rip).ok() || rip != kRip) return false;
    // The file ends with the eight-byte footer offset and then the four-byte pack length, hence 12
    // bytes back.
    if (!view.read_exact_at(length - 12, last).ok()) return false;
    return footer_at(view, key, be64(last.data()));
  }

  static std::optional<uint64_t> first_partition_key(const source::ReadAt& view) {
    Bytes head(static_cast<size_t>(std::min<uint64_t>(view.len(), 65'536)));
    if (head.size() < kPartitionPrefix.size() || !view.read_exact_at(0, head).ok()) return std::nullopt;
    const auto found = std::search(head.begin(), head.end(), kPartitionPrefix.begin(), kPartitionPrefix.end());
    if (found == head.end()) return std::nullopt;
    return static_cast<uint64_t>(found - head.begin());
  }

  void check_mxf(size_t index, const MeteredReads& view) {
    const std::optional<uint64_t> key = first_partition_key(view);
    if (!key) return;
    if (!closed_mxf(view, *key)) {
      // No record is written yet; `mxf_pass` does that once all references have been collected.
      waiting_mxf_.push_back(index);
      return;
    }
    files_[index].recording_check = RecordingCheck{};
    // The file is already recorded as complete at this point; a full list only stops it from
    // lending.
    if (mxf_references_.size() >= bounds_.references) return;
    auto lent = mxf_pictures::lent_by(view);
    if (!lent.ok() || !*lent) return;
    for (const MxfReference& kept : mxf_references_) {
      const mxf_pictures::Lent& k = kept.lent;
      if (k.sample_description == (*lent)->sample_description && k.picture_length == (*lent)->picture_length &&
          k.frame_rate == (*lent)->frame_rate && k.coding == (*lent)->coding)
        return;
    }
    mxf_references_.push_back({std::move(**lent)});
  }

  // --- The passes over files that wait for a reference.

  void h26x_pass() {
    // Without a waiting recording no lender is read at all.
    if (waiting_h26x_.empty()) return;
    for (size_t index : lenders_) {
      if (h26x_references_.size() >= bounds_.references || time_spent()) break;
      if (std::optional<MeteredReads> view = view_of(files_[index])) {
        keep_h26x_reference(*view);
        add_saturating(check_bytes_, view->bytes_read());
      }
    }
    if (h26x_references_.empty()) return;
    for (size_t index : waiting_h26x_) {
      if (!estimates_left()) return;
      CatalogedFile& f = files_[index];
      std::optional<MeteredReads> estimate = view_of(f);
      if (!estimate) continue;
      const CappedReads capped(*estimate, estimate_cap(), deadline_);
      // References are tried in catalog order and the first that finds two or more pictures wins.
      // They share one capped view, so an expensive search leaves less for the next.
      for (const H26xReference& r : h26x_references_) {
        auto found = h26x_rebuild::find_pictures(capped, 0, capped.len(), r.configuration, r.layout, 0, true, {});
        if (!found.ok() || found->size() < 2) continue;
        RecordingCheck& rc = *f.recording_check;
        rc.rebuildable_frames = found->size();
        // 300 pictures of 1001 units at a timescale of 30,000 come to 10,010 ms.
        rc.rebuildable_duration_ms = duration_ms(found->size(), r.sample_duration, r.timescale, false);
        rc.rebuildable_kind = std::string(codec_text(r.configuration.codec));
        break;
      }
      add_saturating(estimate_bytes_, estimate->bytes_read());
    }
  }

  // What the pictures of an MXF recording that was not closed turn out to be.
  struct MxfSurvey {
    enum class Essence : uint8_t { none, h264, mpeg2, prores } essence = Essence::none;
    uint64_t frames = 0;
    // Length of the first picture packet that was recognised, which `reference_for` compares with
    // the references.
    std::optional<uint64_t> first_length;
    std::optional<mxf_pictures::FrameRate> rate;
  };

  // Judges one packet. ProRes is tested first on the whole value; otherwise the units decide.
  // `units` is the caller's buffer, reused from packet to packet.
  static MxfSurvey::Essence essence_of(std::span<const uint8_t> value, std::vector<mxf_pictures::UnitSpan>& units) {
    using Essence = MxfSurvey::Essence;
    if (prores::read_frame_start(value).ok()) return Essence::prores;
    mxf_pictures::units_into(value, units);
    bool slice = false;
    for (const auto& u : units) {
      if (u.end <= u.start) continue;
      const uint8_t first = value[u.start];
      // In MPEG-2 these start codes open a sequence header and a picture. Neither passes for an
      // H.264 slice: 0xB3 has its top bit set and 0x00 has type 0. The first such unit settles the
      // packet.
      if (first == 0xB3 || first == 0x00) {
        const mpeg2::SampleAssessment a = mpeg2::assess_sample(value, std::nullopt);
        return a.rejected == 0 ? Essence::mpeg2 : Essence::none;
      }
      // An H.264 unit keeps its type in the low five bits: 0x65 gives 5, a slice, while 0x67 gives
      // 7, a parameter set that proves no picture.
      const uint8_t type = first & 0x1F;
      if ((first & 0x80) == 0 && (type == 1 || type == 5)) slice = true;
    }
    return slice ? Essence::h264 : Essence::none;
  }

  MxfSurvey survey_mxf(const source::ReadAt& view, uint64_t key) {
    MxfSurvey s;
    const uint64_t length = view.len();
    Bytes head(static_cast<size_t>(std::min<uint64_t>(length, mxf_pictures::kHeadBytes)));
    if (view.read_exact_at(0, head).ok()) s.rate = mxf_pictures::named_frame_rate(head);
    Bytes value;
    std::vector<mxf_pictures::UnitSpan> units;
    uint64_t at = key;
    bool contiguous = false;
    const mxf_pictures::KeepGoing keep_going = [this](uint64_t) { return !time_spent(); };
    // A packet needs a 16-byte key and at least one length byte.
    while (length - at >= 17 && !time_spent()) {
      auto packet = mxf_pictures::packet_at(view, at, length, contiguous);
      if (!packet.ok()) break;
      if (packet->kind == mxf_pictures::Kind::not_a_packet) {
        // The search starts one byte further on, or it could find the same place again and never
        // advance.
        auto next = mxf_pictures::next_key(view, at + 1, length, keep_going);
        if (!next.ok() || !*next) break;
        at = **next;
        contiguous = false;
        continue;
      }
      if (packet->kind == mxf_pictures::Kind::picture && packet->value_length > 0 &&
          packet->value_length <= mxf_pictures::kMaxValueBytes) {
        value.resize(static_cast<size_t>(packet->value_length));
        if (!view.read_exact_at(packet->value_offset, value).ok()) break;
        const MxfSurvey::Essence e = essence_of(value, units);
        // The first recognised essence fixes the survey; packets that look like another one are
        // walked over but not counted.
        if (e != MxfSurvey::Essence::none && (s.essence == MxfSurvey::Essence::none || s.essence == e)) {
          if (!s.first_length) s.first_length = packet->value_length;
          s.essence = e;
          ++s.frames;
        }
      }
      if (packet->value_end <= at) break;  // a packet always moves the walk forward
      at = packet->value_end;
      contiguous = true;
    }
    return s;
  }

  // A survey matches a reference of its essence whose first picture is as long as the survey's
  // within one part in fifty. References lend H.264 descriptions only, so only H.264 matches.
  const MxfReference* reference_for(const MxfSurvey& s) const {
    if (s.essence != MxfSurvey::Essence::h264 || !s.first_length) return nullptr;
    for (const MxfReference& r : mxf_references_) {
      if (r.lent.configuration.sequence_sets.empty() || !r.lent.picture_length) continue;
      const uint64_t a = *s.first_length, b = *r.lent.picture_length;
      const uint64_t difference = a > b ? a - b : b - a;
      // The tolerance is taken from the reference: at 100,000 bytes it is 2000, so 98,000 matches
      // and 97,999 does not. The first match is returned, not the closest.
      if (difference <= b / 50) return &r;
    }
    return nullptr;
  }

  void mxf_pass() {
    for (size_t index : waiting_mxf_) {
      if (!estimates_left()) return;
      if (time_spent()) {
        budget_reached();
        return;
      }
      CatalogedFile& f = files_[index];
      std::optional<MeteredReads> estimate = view_of(f);
      if (!estimate) continue;
      const CappedReads capped(*estimate, estimate_cap(), deadline_);
      const std::optional<uint64_t> key = first_partition_key(capped);
      if (!key) continue;
      const MxfSurvey s = survey_mxf(capped, *key);
      add_saturating(estimate_bytes_, estimate->bytes_read());
      RecordingCheck rc;
      // Recorded as damaged even when no reference matches; the rebuildable members then stay
      // absent.
      rc.state = RecordingState::damaged;
      rc.reason = "container_not_closed";
      if (const MxfReference* r = reference_for(s)) {
        rc.rebuildable_frames = s.frames;
        rc.rebuildable_kind = "h264";
        // The recording's own named rate goes before the reference's. Raising the numerator to at
        // least 1 avoids a zero divisor.
        if (const auto rate = s.rate ? s.rate : r->lent.frame_rate)
          rc.rebuildable_duration_ms = duration_ms(s.frames, rate->denominator, std::max<uint32_t>(rate->numerator, 1), false);
      }
      f.recording_check = rc;
      // Time may have run out inside the survey, leaving a partial frame count, so it is tested
      // again here.
      if (time_spent()) budget_reached();
    }
  }

  // One window for the whole run, since it pays off across neighbouring files.
  const NearbyReads source_;
  std::vector<CatalogedFile>& files_;
  std::vector<std::string>& limits_;
  const RecordingCheckBounds& bounds_;
  const Clock::time_point deadline_;
  uint64_t check_bytes_ = 0;
  uint64_t estimate_bytes_ = 0;
  std::vector<H26xReference> h26x_references_;
  std::vector<MxfReference> mxf_references_;
  // Positions in `files_`, which stay valid because the passes never add or remove files.
  std::vector<size_t> waiting_h26x_;
  // Whole QuickTime-family recordings that may lend their picture track, in catalog order.
  static constexpr size_t kMaxLenders = 50'000;
  std::vector<size_t> lenders_;
  std::vector<size_t> waiting_mxf_;
  // One checker and one result for every recording, so that their buffers serve the next one.
  QuickTimeChecker checker_;
  QuickTimeCheck container_;
};

}  // namespace

void check_recordings_within(const source::ReadAt& source, std::vector<CatalogedFile>& files,
                             std::vector<std::string>& limits, const RecordingCheckBounds& bounds) {
  Pass(source, files, limits, bounds).run();
}

void check_recordings_within(const source::ReadAt& source, std::vector<CatalogedFile>& files,
                             std::vector<std::string>& limits) {
  // The temporary bounds live until the call returns, so the reference `Pass` keeps to them stays
  // valid.
  check_recordings_within(source, files, limits, RecordingCheckBounds{});
}

}  // namespace file_catalog
