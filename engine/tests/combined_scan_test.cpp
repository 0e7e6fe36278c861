#include "engine/scan/combined_scan.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <numeric>

#include "common/sha256.h"
#include "engine/scan/checkpoint.h"
#include "engine/scan/continuity.h"
#include "engine/scan/signature_candidates.h"
#include "support/braw_builder.h"
#include "support/json_round_trip.h"
#include "support/prores_frames.h"
#include "support/scratch_dir.h"
#include "support/device_stand_in.h"

namespace {
namespace combined_scan_cases {

using analysis::MultiPatternStreamAnalysis;
using combined_scan::CombinedScanOptions;
using test_support::ScratchDir;

constexpr uint32_t kHelperPid = 4242;

// The parent the scan sees: the helper for the next `g_parent_checks_left` checks, then init
// (the helper is gone). Negative: the helper stays.
int64_t g_parent_checks_left = -1;
// When set, `g_stop_flag` is raised at the parent check numbered `g_stop_at_parent_check`
// (1-based), as a signal handler would while that chunk is under way.
std::atomic<bool>* g_stop_flag = nullptr;
int64_t g_stop_at_parent_check = 0;
uint32_t injected_parent() {
  if (g_stop_flag && --g_stop_at_parent_check == 0) g_stop_flag->store(true);
  if (g_parent_checks_left < 0) return kHelperPid;
  if (g_parent_checks_left == 0) return 1;
  --g_parent_checks_left;
  return kHelperPid;
}

struct Device {
  ScratchDir dir;
  std::vector<uint8_t> bytes;
  std::string path;
  std::shared_ptr<test_support::RecordingDevice> system = std::make_shared<test_support::RecordingDevice>();
  source::FileSource source;

  explicit Device(std::vector<uint8_t> content)
      : bytes(std::move(content)),
        path(dir.write("disk", bytes)),
        source(source::FileSource::open_device(path, bytes.size(), 512, system).value()) {}

  std::string checkpoint_path() const { return dir.file("marker-checkpoint.json"); }

  CombinedScanOptions options(uint64_t chunk, bool candidates) const {
    CombinedScanOptions o;
    o.checkpoint_path = checkpoint_path();
    o.chunk_size_bytes = chunk;
    o.entropy_block_size_bytes = 40'000;  // blocks that run across chunk boundaries
    o.collect_signature_candidates = candidates;
    o.checkpoint_interval_bytes = chunk;
    return o;
  }

  // Saves after every interval, unspaced by their cost, so that tests know where they are.
  combined_scan::PassSettings pass = unspaced();

  static combined_scan::PassSettings unspaced() {
    combined_scan::PassSettings p;
    p.save_spacing_factor = 0;
    return p;
  }

  common::Result<MultiPatternStreamAnalysis> scan(const CombinedScanOptions& o) {
    DeviceProgressWriter progress;
    progress.progress_path = dir.file("progress.json");
    return combined_scan::combined_scan_with_progress(source, o, kHelperPid, progress,
                                                      injected_parent, pass);
  }

  combined_scan::CombinedCheckpoint saved_checkpoint() const {
    const std::string text = test_support::read_file(checkpoint_path());
    return combined_scan::combined_checkpoint_from_json(json::parse(text).value()).value();
  }
};

void put(std::vector<uint8_t>& bytes, uint64_t at, std::string_view text) {
  std::memcpy(bytes.data() + at, text.data(), text.size());
}

void put(std::vector<uint8_t>& bytes, uint64_t at, const std::vector<uint8_t>& block) {
  std::memcpy(bytes.data() + at, block.data(), block.size());
}

// The offsets of `pattern`, found byte by byte, at most `limit`, and whether more exist.
analysis::PatternHits naive_hits(const std::vector<uint8_t>& bytes, std::string_view pattern,
                                 uint64_t limit) {
  analysis::PatternHits out;
  for (size_t p = 0; p + 4 <= bytes.size(); ++p) {
    if (std::memcmp(bytes.data() + p, pattern.data(), 4) != 0) continue;
    if (out.hits.size() == limit) {
      out.limit_reached = true;
      break;
    }
    out.hits.push_back(p);
  }
  return out;
}

uint64_t bits(double v) { return std::bit_cast<uint64_t>(v); }

void expect_same_point(const std::optional<combined_scan::EntropyPoint>& a,
                       const std::optional<combined_scan::EntropyPoint>& b) {
  ASSERT_EQ(a.has_value(), b.has_value());
  if (!a) return;
  EXPECT_EQ(a->offset, b->offset);
  EXPECT_EQ(a->bytes, b->bytes);
  EXPECT_EQ(bits(a->bits_per_byte), bits(b->bits_per_byte));
}

// Everything a resumed pass must reproduce exactly.
void expect_same_analysis(const MultiPatternStreamAnalysis& a, const MultiPatternStreamAnalysis& b) {
  EXPECT_EQ(a.sha256, b.sha256);
  EXPECT_EQ(a.bytes_hashed, b.bytes_hashed);
  EXPECT_EQ(a.final_offset, b.final_offset);
  EXPECT_EQ(a.pattern_hits, b.pattern_hits);
  EXPECT_EQ(a.signature_candidates, b.signature_candidates);
  EXPECT_EQ(a.signature_candidate_limit_reached, b.signature_candidate_limit_reached);
  EXPECT_EQ(a.entropy_block_count, b.entropy_block_count);
  EXPECT_EQ(bits(a.weighted_mean_bits_per_byte), bits(b.weighted_mean_bits_per_byte));
  expect_same_point(a.entropy_minimum, b.entropy_minimum);
  expect_same_point(a.entropy_maximum, b.entropy_maximum);
}

std::vector<uint8_t> prores_frame(uint16_t width) {
  test_support::ProResFrameSpec spec;
  spec.width = width;
  return test_support::build_prores_frame(spec);
}

// 800 sectors: pseudo-random bytes with zero stretches, markers on and around the boundaries
// of 64 KiB, 64.5 KiB and 128 KiB chunks (partly inside the 160 carried bytes), container
// signatures and ProRes frames whose "icpf" lies in the last 152 bytes before a boundary.
std::vector<uint8_t> scan_fixture() {
  std::vector<uint8_t> bytes = test_support::pattern_bytes(409'600, 7);
  std::fill(bytes.begin() + 150'000, bytes.begin() + 220'000, 0);
  for (uint64_t boundary : {65'536u, 131'072u, 196'608u, 262'144u, 327'680u}) {
    put(bytes, boundary - 3, "bmdf");
    put(bytes, boundary - 12, "braw");
    put(bytes, boundary + 20, "bmdf");
  }
  for (uint64_t boundary : {66'048u, 132'096u, 198'144u, 264'192u}) {
    put(bytes, boundary - 1, "braw");
    put(bytes, boundary - 2 - 40, "bmdf");
  }
  put(bytes, 0, "\xff\xd8\xff\xe0");                      // at offset 0
  put(bytes, 65'536 - 512 + 4, "ftyp");                    // in the last sector of a chunk
  put(bytes, 200'704, "PK\x03\x04");
  put(bytes, 131'072 - 104, prores_frame(64));            // "icpf" 100 bytes before a boundary
  put(bytes, 262'144 - 60, prores_frame(96));             // straddling a boundary
  put(bytes, 327'680 - 140, prores_frame(128));
  return bytes;
}

TEST(CombinedScan, OptionRefusals) {
  Device device(std::vector<uint8_t>(131'072, 0));
  struct Case {
    uint64_t chunk;
    uint64_t entropy_block;
    const char* message;  // nullptr: accepted
  } cases[] = {
      {65'536, 0, "entropy block size must be greater than zero"},
      {0, 1'048'576, "combined scan chunk size must be at least 64 KiB and sector aligned"},
      {65'535, 1'048'576, "combined scan chunk size must be at least 64 KiB and sector aligned"},
      {65'537, 1'048'576, "combined scan chunk size must be at least 64 KiB and sector aligned"},
      {65'536 + 256, 1'048'576, "combined scan chunk size must be at least 64 KiB and sector aligned"},
      {65'536, 1'048'576, nullptr},
      {65'536 + 512, 1'048'576, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    std::filesystem::remove(device.checkpoint_path());
    CombinedScanOptions o = device.options(c.chunk, false);
    o.entropy_block_size_bytes = c.entropy_block;
    auto result = device.scan(o);
    if (c.message) {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error().text(), c.message);
      EXPECT_FALSE(std::filesystem::exists(device.checkpoint_path()));
    } else {
      ASSERT_TRUE(result.ok()) << result.error().text();
    }
  }
}

// On one thread the hashes, the byte count and the marker search go together through each
// chunk piece by piece (a 1 MiB chunk is several pieces, the fixture's markers straddle their
// ends); on the pass's threads each stage takes a chunk whole.
TEST(CombinedScan, OnePassMatchesIndependentMeasurements) {
  Device device(scan_fixture());
  const std::vector<uint8_t>& bytes = device.bytes;
  for (uint64_t chunk : {65'536u, 66'048u, 1'048'576u}) {
    for (auto [candidates, threads] : {std::pair{false, 1u}, std::pair{true, 1u}, std::pair{false, combined_scan::kPassThreads},
                                       std::pair{true, combined_scan::kPassThreads}}) {
      device.pass.threads = threads;
      SCOPED_TRACE(std::to_string(chunk) + (candidates ? " with candidates" : "") + " on " + std::to_string(threads) +
                   " threads");
      std::filesystem::remove(device.checkpoint_path());
      const CombinedScanOptions o = device.options(chunk, candidates);
      auto result = device.scan(o);
      ASSERT_TRUE(result.ok()) << result.error().text();

      EXPECT_EQ(result->sha256, common::to_hex(common::sha256(bytes.data(), bytes.size())));
      EXPECT_EQ(result->bytes_hashed, bytes.size());
      EXPECT_EQ(result->bytes_read, bytes.size());
      EXPECT_EQ(result->resumed_from_offset, 0u);
      EXPECT_EQ(result->final_offset, bytes.size());
      // Found once each, including those that straddle a boundary or lie in carried bytes.
      ASSERT_EQ(result->pattern_hits.size(), 2u);
      EXPECT_EQ(result->pattern_hits[0], naive_hits(bytes, "bmdf", 1'000'000));
      EXPECT_EQ(result->pattern_hits[1], naive_hits(bytes, "braw", 1'000'000));

      // Entropy blocks of 40,000 bytes, the last one partial.
      const uint64_t n = o.entropy_block_size_bytes;
      std::optional<combined_scan::EntropyPoint> minimum, maximum;
      double weighted = 0;
      uint64_t blocks = 0;
      for (uint64_t start = 0; start < bytes.size(); start += n) {
        const uint64_t len = std::min<uint64_t>(n, bytes.size() - start);
        std::array<uint64_t, 256> counts{};
        for (uint64_t i = start; i < start + len; ++i) ++counts[bytes[i]];
        double h = 0;
        for (uint64_t c : counts)
          if (c) h += -(double(c) / double(len)) * std::log2(double(c) / double(len));
        if (!minimum || h < minimum->bits_per_byte) minimum = combined_scan::EntropyPoint{start, len, h};
        if (!maximum || h > maximum->bits_per_byte) maximum = combined_scan::EntropyPoint{start, len, h};
        weighted += h * double(len);
        ++blocks;
      }
      EXPECT_EQ(result->entropy_block_count, blocks);
      expect_same_point(result->entropy_minimum, minimum);
      expect_same_point(result->entropy_maximum, maximum);
      EXPECT_NEAR(result->weighted_mean_bits_per_byte, weighted / double(bytes.size()), 1e-12);

      // The completed checkpoint: one digest per chunk, the last one short.
      const auto saved = device.saved_checkpoint();
      EXPECT_TRUE(saved.completed);
      EXPECT_EQ(saved.next_offset, bytes.size());
      EXPECT_EQ(saved.entropy.block_used, 0u);
      ASSERT_TRUE(saved.range_sha256.has_value());
      std::vector<std::string> expected_ranges;
      for (uint64_t start = 0; start < bytes.size(); start += chunk)
        expected_ranges.push_back(common::to_hex(common::sha256(
            bytes.data() + start, std::min<uint64_t>(chunk, bytes.size() - start))));
      EXPECT_EQ(*saved.range_sha256, expected_ranges);
      EXPECT_EQ(result->checkpoint_saves, (bytes.size() - 1) / chunk + 1);

      if (!candidates) {
        EXPECT_TRUE(result->signature_candidates.empty());
        EXPECT_EQ(saved.next_candidate_offset, 0u);
        continue;
      }
      // The placed structures are listed once each, in the order of their chunks.
      auto listed = [&](uint64_t offset, file_carve::CarveFormat format) {
        return std::count(result->signature_candidates.begin(), result->signature_candidates.end(),
                          combined_scan::SignatureCandidate{offset, format});
      };
      using file_carve::CarveFormat;
      EXPECT_EQ(listed(0, CarveFormat::jpeg), 1);
      EXPECT_EQ(listed(65'536 - 512, CarveFormat::quick_time), 1);
      EXPECT_EQ(listed(200'704, CarveFormat::zip), 1);
      EXPECT_EQ(listed(131'072 - 104, CarveFormat::prores_frames), 1);
      EXPECT_EQ(listed(262'144 - 60, CarveFormat::prores_frames), 1);
      EXPECT_EQ(listed(327'680 - 140, CarveFormat::prores_frames), 1);
      EXPECT_EQ(saved.next_candidate_offset, bytes.size());
    }
  }
}

// The pass finds the candidate step's patterns in its own walk over each chunk: its candidates
// are those of the step searching each buffer itself, with movie index atoms (which end a run
// of ProRes frames) across a chunk's end, across two pieces of the walk and between frames.
TEST(CombinedScan, CandidatesFromTheWalkEqualThoseOfTheStepsOwnSearch) {
  std::vector<uint8_t> bytes = scan_fixture();
  for (uint64_t at : {196'608u - 2, 300'000u, 327'680u - 200}) put(bytes, at, "moov");
  Device device(bytes);
  for (uint64_t chunk : {65'536u, 1'048'576u}) {
    combined_scan::CandidateState step;
    step.prores_frame_floor = combined_scan::initial_prores_frame_floor(0);
    for (uint64_t at = 0; at < bytes.size(); at += chunk) {
      const uint64_t carried = std::min<uint64_t>(at, combined_scan::kCandidateOverlapBytes);
      const uint64_t n = std::min<uint64_t>(chunk, bytes.size() - at);
      const std::span<const uint8_t> buffer(bytes.data() + at - carried, carried + n);
      combined_scan::candidate_step(combined_scan::ScanBufferView{buffer, at - carried, carried}, at, n, bytes.size(),
                                    step);
    }
    for (uint32_t threads : {1u, combined_scan::kPassThreads}) {
      SCOPED_TRACE(std::to_string(chunk) + " on " + std::to_string(threads) + " threads");
      device.pass.threads = threads;
      std::filesystem::remove(device.checkpoint_path());
      auto result = device.scan(device.options(chunk, true));
      ASSERT_TRUE(result.ok()) << result.error().text();
      EXPECT_EQ(result->signature_candidates, step.candidates);
    }
  }
}

// The interruption the helper causes: the parent disappears after k chunks. The next run
// resumes from the last checkpoint and ends with exactly the analysis of one whole pass.
TEST(CombinedScan, InterruptedAndResumedPassEqualsOnePass) {
  Device device(scan_fixture());
  struct Case {
    uint64_t chunk;
    uint64_t interval_chunks;
  } cases[] = {{65'536, 1}, {66'048, 1}, {131'072, 1}, {65'536, 2}};
  for (bool candidates : {false, true}) {
    for (const Case& c : cases) {
      CombinedScanOptions o = device.options(c.chunk, candidates);
      o.checkpoint_interval_bytes = c.chunk * c.interval_chunks;
      std::filesystem::remove(device.checkpoint_path());
      auto whole = device.scan(o);
      ASSERT_TRUE(whole.ok()) << whole.error().text();
      const auto whole_checkpoint = device.saved_checkpoint();
      const uint64_t chunks = (device.bytes.size() + c.chunk - 1) / c.chunk;

      for (uint64_t k = 1; k < chunks; ++k) {
        SCOPED_TRACE("chunk " + std::to_string(c.chunk) + " every " +
                     std::to_string(c.interval_chunks) + ", stopped after " + std::to_string(k) +
                     (candidates ? ", with candidates" : ""));
        std::filesystem::remove(device.checkpoint_path());
        g_parent_checks_left = 1 + static_cast<int64_t>(k);  // the start, then k chunks
        auto stopped = device.scan(o);
        g_parent_checks_left = -1;
        ASSERT_FALSE(stopped.ok());
        EXPECT_EQ(stopped.error().text(), process_guard::kParentGoneMessage);

        const uint64_t saved_at = (k / c.interval_chunks) * c.interval_chunks * c.chunk;
        if (saved_at == 0) {
          EXPECT_FALSE(std::filesystem::exists(device.checkpoint_path()));
        } else {
          const auto saved = device.saved_checkpoint();
          EXPECT_FALSE(saved.completed);
          EXPECT_EQ(saved.next_offset, saved_at);
        }

        auto resumed = device.scan(o);
        ASSERT_TRUE(resumed.ok()) << resumed.error().text();
        EXPECT_EQ(resumed->resumed_from_offset, saved_at);
        EXPECT_EQ(resumed->bytes_read, device.bytes.size() - saved_at);
        expect_same_analysis(*resumed, *whole);
        const auto final_checkpoint = device.saved_checkpoint();
        EXPECT_EQ(final_checkpoint.range_sha256, whole_checkpoint.range_sha256);
        EXPECT_EQ(final_checkpoint.entropy, whole_checkpoint.entropy);
        EXPECT_EQ(final_checkpoint.hash_state, whole_checkpoint.hash_state);
      }
    }
  }
}

// However many threads run the stages, every checkpoint (the unfinished ones too) and the
// result are the same bytes.
TEST(CombinedScan, ThreadCountChangesNothing) {
  Device device(scan_fixture());
  const CombinedScanOptions o = device.options(65'536, true);
  std::string reference_final, reference_partial;
  std::optional<MultiPatternStreamAnalysis> reference;
  for (uint32_t threads : {1u, 2u, 3u, 4u, 8u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    device.pass.threads = threads;
    std::filesystem::remove(device.checkpoint_path());
    g_parent_checks_left = 1 + 3;  // stopped after three chunks
    ASSERT_FALSE(device.scan(o).ok());
    g_parent_checks_left = -1;
    const std::string partial = test_support::read_file(device.checkpoint_path());
    std::filesystem::remove(device.checkpoint_path());
    auto whole = device.scan(o);
    ASSERT_TRUE(whole.ok()) << whole.error().text();
    const std::string final_text = test_support::read_file(device.checkpoint_path());
    if (!reference) {
      reference = *whole;
      reference_final = final_text;
      reference_partial = partial;
      continue;
    }
    expect_same_analysis(*whole, *reference);
    EXPECT_EQ(final_text, reference_final);
    EXPECT_EQ(partial, reference_partial);
  }
}

// Saves spaced by their cost: with a spacing that no test run outlasts, the first interval
// saves once and then only the final save follows; a run stopped in between resumes from that
// one save to the same result.
TEST(CombinedScan, SavesSpacedByTheirCostResumeToTheSameResult) {
  Device device(scan_fixture());
  const CombinedScanOptions o = device.options(65'536, true);
  auto unspaced = device.scan(o);
  ASSERT_TRUE(unspaced.ok()) << unspaced.error().text();
  const std::string unspaced_final = test_support::read_file(device.checkpoint_path());
  EXPECT_EQ(unspaced->checkpoint_saves, 7u);

  device.pass.save_spacing_factor = 1'000'000;
  std::filesystem::remove(device.checkpoint_path());
  auto spaced = device.scan(o);
  ASSERT_TRUE(spaced.ok()) << spaced.error().text();
  EXPECT_EQ(spaced->checkpoint_saves, 2u);
  EXPECT_EQ(test_support::read_file(device.checkpoint_path()), unspaced_final);

  std::filesystem::remove(device.checkpoint_path());
  g_parent_checks_left = 1 + 4;
  ASSERT_FALSE(device.scan(o).ok());
  g_parent_checks_left = -1;
  EXPECT_EQ(device.saved_checkpoint().next_offset, 65'536u) << "only the first interval was saved";
  auto resumed = device.scan(o);
  ASSERT_TRUE(resumed.ok()) << resumed.error().text();
  EXPECT_EQ(resumed->resumed_from_offset, 65'536u);
  expect_same_analysis(*resumed, *unspaced);
  EXPECT_EQ(test_support::read_file(device.checkpoint_path()), unspaced_final);
}

// A stop request saves the state at the end of the chunk under way, whatever the spacing, and
// the pass ends; the next run resumes from there to the same result. A request at the last
// chunk is moot: the pass completes.
TEST(CombinedScan, StopRequestSavesTheCheckpointFirst) {
  Device device(scan_fixture());
  const CombinedScanOptions o = device.options(65'536, true);
  auto whole = device.scan(o);
  ASSERT_TRUE(whole.ok()) << whole.error().text();
  const std::string whole_final = test_support::read_file(device.checkpoint_path());

  std::atomic<bool> stop{true};
  device.pass.stop_requested = &stop;
  device.pass.save_spacing_factor = 1'000'000;
  std::filesystem::remove(device.checkpoint_path());
  auto before_any_chunk = device.scan(o);
  ASSERT_FALSE(before_any_chunk.ok());
  EXPECT_EQ(before_any_chunk.error().text(), combined_scan::kStopRequestedMessage);
  EXPECT_FALSE(std::filesystem::exists(device.checkpoint_path())) << "nothing was scanned to save";

  // The request arrives while the third chunk is under way (its parent check comes after it).
  stop = false;
  g_stop_at_parent_check = 4;
  g_stop_flag = &stop;
  auto stopped = device.scan(o);
  g_stop_flag = nullptr;
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error().text(), combined_scan::kStopRequestedMessage);
  EXPECT_EQ(stopped.error().kind, common::ErrorKind::interrupted);
  const auto saved = device.saved_checkpoint();
  EXPECT_FALSE(saved.completed);
  EXPECT_EQ(saved.next_offset, 3u * 65'536);

  stop = false;
  auto resumed = device.scan(o);
  ASSERT_TRUE(resumed.ok()) << resumed.error().text();
  EXPECT_EQ(resumed->resumed_from_offset, 3u * 65'536);
  expect_same_analysis(*resumed, *whole);
  EXPECT_EQ(test_support::read_file(device.checkpoint_path()), whole_final);
}

// A frame whose header's trailing metadata holds a stray "bmdf" marker (after a zero size).
braw_builder::FrameSpec frame_with_stray_marker() {
  braw_builder::FrameSpec frame;
  frame.trailing_metadata_bytes.assign(64, 0);
  std::memcpy(frame.trailing_metadata_bytes.data() + 4, "bmdf", 4);
  return frame;
}

// Frames and pictures are validated from the chunks in memory exactly as from the device: one
// across a chunk's end is validated once the next chunk is in, one whose size prefix lies in
// the chunk before with that chunk still held.
TEST(CombinedScan, FramesValidatedInMemoryEqualThoseReadFromTheDevice) {
  braw_builder::Image image;
  braw_builder::append_filler(image, 1000, 0x33);
  for (int k = 0; k < 30; ++k) {
    braw_builder::append_frame(image, {});
    braw_builder::append_filler(image, 3000 + 997 * k, 0x44);
  }
  braw_builder::FrameSpec damaged;
  damaged.picture.magic = {'x', 'x', 'x', 'x'};
  braw_builder::append_frame(image, damaged);
  braw_builder::append_picture(image, {});
  // A frame whose picture lies in the next chunk waits for it, while a stray marker inside its
  // header, found after it in the same chunk, is validated at once: the list stays in order.
  const braw_builder::FrameSpec crossing_frame = frame_with_stray_marker();
  const uint64_t header = braw_builder::build_frame(crossing_frame).picture_offset;
  const uint64_t crossing = (image.bytes.size() / 65'536 + 1) * 65'536;
  braw_builder::append_filler(image, crossing - header + 30 - image.bytes.size(), 0x77);
  braw_builder::append_frame(image, crossing_frame);
  // A frame whose "bmdf" is the first byte of a chunk: its size prefix lies in the chunk
  // before, beyond the three carried bytes.
  const uint64_t chunk_start = (image.bytes.size() / 65'536 + 2) * 65'536;
  braw_builder::append_filler(image, chunk_start - 4 - image.bytes.size(), 0x55);
  braw_builder::append_frame(image, {});
  braw_builder::append_filler(image, 70'000, 0x66);
  braw_builder::append_filler(image, 512 - image.bytes.size() % 512, 0x66);  // whole sectors
  Device device(image.bytes);
  const CombinedScanOptions o = device.options(65'536, false);
  auto result = device.scan(o);
  ASSERT_TRUE(result.ok()) << result.error().text();
  const auto& frames = result->pattern_hits[0].hits;
  const auto& pictures = result->pattern_hits[1].hits;
  ASSERT_EQ(frames.size(), 34u);
  // Every hit, in index order, those that waited for the next chunk included.
  std::vector<uint64_t> all_frames(frames.size()), all_pictures(pictures.size());
  std::iota(all_frames.begin(), all_frames.end(), 0);
  std::iota(all_pictures.begin(), all_pictures.end(), 0);
  EXPECT_EQ(result->prevalidated_frames.indices, all_frames);
  EXPECT_EQ(result->prevalidated_pictures.indices, all_pictures);
  for (size_t i = 0; i < result->prevalidated_frames.indices.size(); ++i) {
    const uint64_t index = result->prevalidated_frames.indices[i];
    const auto from_device = braw::validate_candidate(device.source, frames[index]).value();
    EXPECT_EQ(braw::frame_check_line(result->prevalidated_frames.candidates[i], index),
              braw::frame_check_line(from_device, index));
    EXPECT_EQ(result->prevalidated_frames.candidates[i].validated, from_device.validated);
    EXPECT_EQ(result->prevalidated_frames.candidates[i].metadata_bytes_sha256, from_device.metadata_bytes_sha256);
  }
  for (size_t i = 0; i < result->prevalidated_pictures.indices.size(); ++i) {
    const uint64_t index = result->prevalidated_pictures.indices[i];
    const auto from_device = braw::validate_picture_candidate(device.source, pictures[index]).value();
    EXPECT_EQ(braw::picture_check_line(result->prevalidated_pictures.candidates[i], index),
              braw::picture_check_line(from_device, index));
  }

  // A resumed pass validates only what it sees; the hits of the earlier run are left to the
  // device.
  std::filesystem::remove(device.checkpoint_path());
  g_parent_checks_left = 1 + 2;
  ASSERT_FALSE(device.scan(o).ok());
  g_parent_checks_left = -1;
  auto resumed = device.scan(o);
  ASSERT_TRUE(resumed.ok()) << resumed.error().text();
  ASSERT_FALSE(resumed->prevalidated_frames.indices.empty());
  EXPECT_GT(resumed->prevalidated_frames.indices.front(), 0u);
  EXPECT_GE(frames[resumed->prevalidated_frames.indices.front()], 2u * 65'536);
}

// A chunk dense with frames is validated in shares on several threads, each result put in its
// place at once: the list comes out in index order as one thread would make it, with the frame
// that waits for the next chunk in the middle of a run (a stray marker inside its header is
// validated at once, after it) and those across every chunk's end merged in where they belong.
TEST(CombinedScan, DenseChunksValidatedInSharesKeepTheirOrder) {
  braw_builder::Image image;
  braw_builder::append_filler(image, 1000, 0x33);
  braw_builder::FrameSpec damaged;
  damaged.picture.magic = {'x', 'x', 'x', 'x'};
  const braw_builder::FrameSpec crossing_frame = frame_with_stray_marker();
  const uint64_t header = braw_builder::build_frame(crossing_frame).picture_offset;
  constexpr uint64_t kChunk = 262'144;
  bool crossed = false;
  while (image.bytes.size() < 3 * kChunk) {
    // After a few thousand frames of the first chunk, one whose picture lies in the second.
    if (!crossed && image.bytes.size() + 2 * header > kChunk) {
      braw_builder::append_filler(image, kChunk - header + 30 - image.bytes.size(), 0x77);
      braw_builder::append_frame(image, crossing_frame);
      crossed = true;
      continue;
    }
    braw_builder::append_frame(image, image.bytes.size() % 7 == 0 ? damaged : braw_builder::FrameSpec{});
  }
  braw_builder::append_filler(image, 512 - image.bytes.size() % 512, 0x66);  // whole sectors
  Device device(image.bytes);
  auto result = device.scan(device.options(kChunk, false));
  ASSERT_TRUE(result.ok()) << result.error().text();
  const auto& frames = result->pattern_hits[0].hits;
  const auto& pictures = result->pattern_hits[1].hits;
  // Shares of more than one thread's worth in every chunk.
  ASSERT_GT(frames.size(), 3u * 2 * 256);
  std::vector<uint64_t> all_frames(frames.size()), all_pictures(pictures.size());
  std::iota(all_frames.begin(), all_frames.end(), 0);
  std::iota(all_pictures.begin(), all_pictures.end(), 0);
  EXPECT_EQ(result->prevalidated_frames.indices, all_frames);
  EXPECT_EQ(result->prevalidated_pictures.indices, all_pictures);
  ASSERT_EQ(result->prevalidated_frames.candidates.size(), frames.size());
  ASSERT_EQ(result->prevalidated_pictures.candidates.size(), pictures.size());
  const auto from_device = braw::validate_frame_markers(device.source, frames, false).value().candidates;
  size_t validated = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(result->prevalidated_frames.candidates[i], from_device[i]) << "frame " << i;
    validated += from_device[i].validated;
  }
  EXPECT_GT(validated, 0u);
  EXPECT_LT(validated, frames.size());  // the damaged ones and the stray marker are kept too
  for (size_t i = 0; i < pictures.size(); ++i)
    EXPECT_EQ(result->prevalidated_pictures.candidates[i],
              braw::validate_picture_candidate(device.source, pictures[i]).value())
        << "picture " << i;
}

// The container test of every frame is made from the chunks in memory: the frames found to
// start none are skipped when the boundaries are looked for afterwards, and the boundaries
// come out as from the device alone, those whose header lies in the chunk before included.
TEST(CombinedScan, FramesStartingNoContainerAreKnownFromThePass) {
  braw_builder::Image image;
  braw_builder::append_filler(image, 700, 0x33);
  std::vector<uint64_t> starts;  // marker offsets of the frames right behind an "mdat" header
  for (int k = 0; k < 40; ++k) {
    if (k % 9 == 0) {
      starts.push_back(braw_builder::append_movie_start(image, braw_builder::ftyp_atom("braw"), {}, k % 2 == 0));
    } else {
      braw_builder::append_frame(image, {});
    }
    braw_builder::append_filler(image, 1500 + 613 * k, 0x44);
  }
  // A header that ends a chunk: its frame starts the next one.
  const uint64_t chunk_end = (image.bytes.size() / 65'536 + 1) * 65'536;
  braw_builder::append_filler(image, chunk_end - 8 - image.bytes.size(), 0x55);
  starts.push_back(braw_builder::append_movie_start(image, {}, {}));
  braw_builder::append_frame(image, {});
  // An "mdat" whose declared size does not cover its frame starts no container.
  braw_builder::append_bytes(image, braw_builder::mdat_header(20));
  braw_builder::append_frame(image, {});
  braw_builder::append_filler(image, 512 - image.bytes.size() % 512, 0x66);
  Device device(image.bytes);
  auto result = device.scan(device.options(65'536, false));
  ASSERT_TRUE(result.ok()) << result.error().text();
  const auto& frames = result->pattern_hits[0].hits;
  ASSERT_EQ(frames.size(), 43u);
  const auto candidates = braw::validate_frame_markers(device.source, frames, false).value().candidates;

  const auto from_device = image_scan::discover_container_boundaries(device.source, candidates).value();
  ASSERT_EQ(from_device.boundary_count, starts.size());
  const std::vector<bool>& known = result->frames_starting_no_container;
  const auto with_pass = image_scan::discover_container_boundaries(device.source, candidates, &known).value();
  EXPECT_EQ(with_pass, from_device);
  // Every frame but the starts is known, each start is not.
  size_t marked = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    const bool is_start = std::find(starts.begin(), starts.end(), frames[i]) != starts.end();
    const bool is_known = i < known.size() && known[i];
    EXPECT_NE(is_known, is_start) << "frame " << i;
    marked += is_known;
  }
  EXPECT_EQ(marked, frames.size() - starts.size());
}

TEST(CombinedScan, CompletedCheckpointIsTurnedIntoTheResultWithoutAPass) {
  Device device(scan_fixture());
  const CombinedScanOptions o = device.options(65'536, true);
  auto first = device.scan(o);
  ASSERT_TRUE(first.ok()) << first.error().text();
  device.system->reads.clear();

  auto again = device.scan(o);
  ASSERT_TRUE(again.ok()) << again.error().text();
  expect_same_analysis(*again, *first);
  EXPECT_EQ(again->resumed_from_offset, device.bytes.size());
  EXPECT_EQ(again->bytes_read, 0u);
  EXPECT_EQ(again->checkpoint_saves, 1u);
  EXPECT_TRUE(device.saved_checkpoint().completed);
  // Only the anchor windows and the carried bytes before the end were read.
  uint64_t read_bytes = 0;
  for (const auto& [offset, size] : device.system->reads) read_bytes += size;
  EXPECT_LE(read_bytes, 3 * source::kWindowBytes);
}

TEST(CombinedScan, HitLimitsPerPattern) {
  std::vector<uint8_t> bytes(262'144, 0);
  for (uint64_t at : {100u, 70'000u, 140'000u, 200'000u, 250'000u}) put(bytes, at, "bmdf");
  for (uint64_t at : {5'000u, 240'000u}) put(bytes, at, "braw");
  Device device(bytes);
  CombinedScanOptions o = device.options(65'536, false);
  o.maximum_hits_per_pattern = 3;
  auto result = device.scan(o);
  ASSERT_TRUE(result.ok()) << result.error().text();
  EXPECT_EQ(result->pattern_hits[0].hits, (std::vector<uint64_t>{100, 70'000, 140'000}));
  EXPECT_TRUE(result->pattern_hits[0].limit_reached);
  EXPECT_EQ(result->pattern_hits[1].hits, (std::vector<uint64_t>{5'000, 240'000}));
  EXPECT_FALSE(result->pattern_hits[1].limit_reached);
  EXPECT_EQ(device.saved_checkpoint().pattern_hit_limit_reached, (std::vector<bool>{true, false}));

  // A resumed list that already holds more than the limit (a damaged checkpoint) is refused,
  // and the checkpoint stays as it was.
  std::filesystem::remove(device.checkpoint_path());
  g_parent_checks_left = 1 + 2;
  ASSERT_FALSE(device.scan(o).ok());
  g_parent_checks_left = -1;
  auto saved = device.saved_checkpoint();
  ASSERT_EQ(saved.next_offset, 131'072u);
  saved.pattern_hits[0] = {1, 2, 3, 4};
  saved.pattern_hit_limit_reached[0] = false;
  ScratchDir::write_at(device.checkpoint_path(), combined_scan::checkpoint_text(saved));
  auto resumed = device.scan(o);
  ASSERT_FALSE(resumed.ok());
  EXPECT_EQ(resumed.error().text(),
            "checkpoint pattern_hits[0] holds 4 entries, more than maximum_hits_per_pattern 3; checkpoint preserved");
  EXPECT_EQ(device.saved_checkpoint(), saved);
}

TEST(CombinedScan, EntropyEdges) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint64_t block;
    uint64_t expected_blocks;
    uint64_t min_offset, min_bytes, max_offset, max_bytes;
  };
  std::vector<uint8_t> halves(131'072, 0);
  std::fill(halves.begin() + 65'536, halves.end(), 0xff);
  std::vector<uint8_t> tail = test_support::pattern_bytes(100'352, 3);
  std::fill(tail.begin(), tail.begin() + 65'536, 0x11);
  Case cases[] = {
      // Every block has entropy 0: the earliest block stays both minimum and maximum.
      {"equal blocks keep the earlier", halves, 32'768, 4, 0, 32'768, 0, 32'768},
      // One partial block, measured with its own length.
      {"block larger than the source", halves, 1'048'576, 1, 0, 131'072, 0, 131'072},
      // Blocks 0..65535 are constant; the last block is short and random.
      {"short last block", tail, 65'536, 2, 0, 65'536, 65'536, 34'816},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Device device(c.bytes);
    CombinedScanOptions o = device.options(65'536, false);
    o.entropy_block_size_bytes = c.block;
    auto result = device.scan(o);
    ASSERT_TRUE(result.ok()) << result.error().text();
    EXPECT_EQ(result->entropy_block_count, c.expected_blocks);
    ASSERT_TRUE(result->entropy_minimum && result->entropy_maximum);
    EXPECT_EQ(result->entropy_minimum->offset, c.min_offset);
    EXPECT_EQ(result->entropy_minimum->bytes, c.min_bytes);
    EXPECT_EQ(result->entropy_maximum->offset, c.max_offset);
    EXPECT_EQ(result->entropy_maximum->bytes, c.max_bytes);
  }
}

TEST(CombinedScan, TooManyVerificationBlocksIsRefusedBeforeAnyChunk) {
  ScratchDir dir;
  const std::string path = dir.file("disk");
  const uint64_t size = 1'048'576ull * 65'536 + 512;  // one sector beyond the largest
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);  // sparse
    ::close(fd);
  }
  auto system = std::make_shared<test_support::RecordingDevice>();
  auto source = source::FileSource::open_device(path, size, 512, system).value();
  CombinedScanOptions o;
  o.checkpoint_path = dir.file("marker-checkpoint.json");
  o.chunk_size_bytes = 65'536;
  DeviceProgressWriter progress;
  auto result = combined_scan::combined_scan_with_progress(source, o, std::nullopt, progress);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().text(),
            "source requires too many verification blocks; choose a larger scan chunk before "
            "scanning");
  // Only the two anchor windows were read.
  uint64_t read_bytes = 0;
  for (const auto& [offset, length] : system->reads) read_bytes += length;
  EXPECT_LE(read_bytes, 2 * source::kWindowBytes);
  EXPECT_FALSE(std::filesystem::exists(o.checkpoint_path));
}

TEST(CombinedScan, CandidateLimitReachedAcrossTheCheckpoint) {
  std::vector<uint8_t> bytes(196'608, 0);
  put(bytes, 512 * 150, "\xff\xd8\xff\xe0");
  put(bytes, 512 * 200, "\xff\xd8\xff\xe0");
  Device device(bytes);
  CombinedScanOptions o = device.options(65'536, true);
  // A checkpoint after the first chunk that already lists all but one of the candidates a scan
  // may hold, all within the chunk scanned.
  g_parent_checks_left = 1 + 1;
  ASSERT_FALSE(device.scan(o).ok());
  g_parent_checks_left = -1;
  auto start = device.saved_checkpoint();
  ASSERT_EQ(start.next_offset, 65'536u);
  start.signature_candidates.assign(combined_scan::kMaxSignatureCandidates - 1, {0, file_carve::CarveFormat::zip});
  ScratchDir::write_at(o.checkpoint_path, combined_scan::checkpoint_text(start));

  o.checkpoint_interval_bytes = 268'435'456;  // the final save only: the list is large
  auto result = device.scan(o);
  ASSERT_TRUE(result.ok()) << result.error().text();
  EXPECT_EQ(result->signature_candidates.size(), combined_scan::kMaxSignatureCandidates);
  EXPECT_EQ(result->signature_candidates.back(),
            (combined_scan::SignatureCandidate{512 * 150, file_carve::CarveFormat::jpeg}));
  EXPECT_TRUE(result->signature_candidate_limit_reached);
  const auto saved = device.saved_checkpoint();
  EXPECT_TRUE(saved.signature_candidate_limit_reached);
  EXPECT_EQ(saved.signature_candidates.size(), combined_scan::kMaxSignatureCandidates);
}

TEST(CombinedScan, ParentLossStopsBeforeTheOffsetAdvances) {
  Device device(scan_fixture());
  CombinedScanOptions o = device.options(65'536, false);
  o.checkpoint_interval_bytes = 268'435'456;
  // Gone from the start: nothing read beyond the anchor, nothing saved.
  g_parent_checks_left = 0;
  auto at_start = device.scan(o);
  g_parent_checks_left = -1;
  ASSERT_FALSE(at_start.ok());
  EXPECT_EQ(at_start.error().text(), process_guard::kParentGoneMessage);
  EXPECT_FALSE(std::filesystem::exists(device.checkpoint_path()));

  // Gone after the first chunk; progress shows no position beyond the chunks finished.
  g_parent_checks_left = 2;
  auto later = device.scan(o);
  g_parent_checks_left = -1;
  ASSERT_FALSE(later.ok());
  EXPECT_FALSE(std::filesystem::exists(device.checkpoint_path()));
  const auto progress = json::parse(test_support::read_file(device.dir.file("progress.json"))).value();
  EXPECT_EQ(*progress.find("phase")->as_string(), scan_phase::single_pass);
  EXPECT_EQ(progress.find("phase_completed_bytes")->as_u64(), 0u);
}

TEST(SignatureCandidateReport, DocumentAndIdenticalOrNewWriting) {
  ScratchDir dir;
  const auto report = combined_scan::signature_candidate_report(
      "/dev/disk4", 1'048'576,
      {{0, file_carve::CarveFormat::jpeg}, {4'096, file_carve::CarveFormat::prores_frames}}, false);
  EXPECT_EQ(json::write_pretty(combined_scan::to_json(report)),
            "{\n"
            "  \"schema_version\": 1,\n"
            "  \"purpose\": \"aligned container-signature candidates observed during the "
            "single-pass device scan\",\n"
            "  \"source_path\": \"/dev/disk4\",\n"
            "  \"source_size_bytes\": 1048576,\n"
            "  \"signature_alignment_bytes\": 512,\n"
            "  \"candidate_limit_reached\": false,\n"
            "  \"candidates\": [\n"
            "    {\n"
            "      \"offset\": 0,\n"
            "      \"format\": \"jpeg\"\n"
            "    },\n"
            "    {\n"
            "      \"offset\": 4096,\n"
            "      \"format\": \"prores_frames\"\n"
            "    }\n"
            "  ]\n"
            "}\n");
  const std::string path = dir.file("signature-candidates.json");
  ASSERT_TRUE(combined_scan::write_signature_candidate_report(path, report).ok());
  const std::string written = test_support::read_file(path);
  // The same report again: success without writing.
  ASSERT_TRUE(combined_scan::write_signature_candidate_report(path, report).ok());
  EXPECT_EQ(test_support::read_file(path), written);
  // Another report at the same path is refused and the file kept.
  auto other = report;
  other.candidate_limit_reached = true;
  auto refused = combined_scan::write_signature_candidate_report(path, other);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().text().find("signature candidate report"), std::string::npos)
      << refused.error().text();
  EXPECT_EQ(test_support::read_file(path), written);
}

TEST(SignatureCandidateReport, ReadsBackAsWritten) {
  std::vector<combined_scan::SignatureCandidate> candidates;
  for (size_t k = 0; k < file_carve::kCarveFormatNames.size(); ++k)
    candidates.push_back({k * 512, static_cast<file_carve::CarveFormat>(k)});
  test_support::expect_json_round_trip(
      combined_scan::signature_candidate_report("/dev/disk4", 1'048'576, candidates, true));

  // A candidate names its format by the table's names only.
  auto refused = json::from_json<combined_scan::SignatureCandidate>(
      *json::parse(R"({"offset": 512, "format": "mov"})"));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text(),
            "unknown variant `mov`, expected one of `quick_time`, `mxf`, `r3d`, `riff_avi`, `riff_wave`, "
            "`matroska`, `mpeg_transport_stream`, `jpeg`, `png`, `pdf`, `zip`, `prores_frames` at line 1 "
            "column 31");
}

}  // namespace combined_scan_cases
}  // namespace
