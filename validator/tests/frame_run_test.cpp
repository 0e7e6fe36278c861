// The frame run against a fake SDK (every failure stage, every LUT state, odd answers, missing
// callbacks, and clean-up in every outcome) and against the stand-in framework (healthy and
// damaged candidates placed in builder clips, the golden reports through a scratch
// installation).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "common/json.h"
#include "support/braw_builder.h"
#include "support/movie_builder.h"
#include "support/scratch_dir.h"
#include "validator/frame/frame_run.h"
#include "validator/frame/ppm.h"
#include "validator/tests/coded_clip.h"
#include "validator/tests/fake_sdk.h"
#include "validator/tests/scratch_installation.h"
#include "build_paths.h"

namespace {
namespace frame_run_cases {

using namespace frameverify;
using raw_sdk::E_FAIL;
using raw_sdk::E_INVALIDARG;
using raw_sdk::HRESULT;
using raw_sdk::S_OK;
using test_support::ScratchDir;

// The top bit is set, so this counts as a failure, and the value differs from E_FAIL, which the
// result fields hold before a step has run. A test that finds kOdd in a field therefore knows that
// the injected status was carried there and is not a leftover default.
constexpr HRESULT kOdd = static_cast<HRESULT>(0x8000000au);

// One run on a fake made from `plan`; checks that it left no object and no resource behind.
FrameResult run_fake(fake_sdk::Plan& plan, const Options& options = {}, const CandidatePicture* candidate = nullptr,
                     const PictureTarget& picture = {}) {
  // The factory is created here and handed straight over, with no pointer kept, so releasing it is
  // up to decode_frame. The fake writes its counters into `plan`, which must outlive the run
  // because the checks below and the callers read it afterwards.
  const FrameResult result = decode_frame(new fake_sdk::Factory(plan), options, candidate, picture);
  // These are EXPECT checks because an ASSERT cannot be used in a function that returns a value. A
  // leak is recorded as a failure and the caller still gets its result to examine.
  EXPECT_EQ(plan.live_objects, 0);
  EXPECT_TRUE(plan.live_resources.empty());
  return result;
}

// Each case makes one step of the pipeline fail with kOdd and expects the run to stop there:
// failure_stage names the step and api_result carries the step's own status. The cases cover the
// steps up to and including the submission of the read job; later failures are reported
// differently and have their own test.
TEST(FrameRun, EveryFailingCallEndsThePipelineAtItsStage) {
  struct Case {
    // The calls that must fail together for the stage to fail. Clip attributes need two, since a
    // refused QueryAttributes alone is made good by CloneClipProcessingAttributes.
    std::vector<std::string> calls;
    const char* stage;
  };
  const std::vector<Case> cases = {
      {{"CreateCodec"}, "factory_create_codec"},
      {{"QueryConfigurationEx"}, "query_configuration_ex"},
      {{"GetResourceManager"}, "get_resource_manager"},
      {{"QueryManualDecoderFlow1"}, "query_manual_decoder_flow_1"},
      {{"OpenClip"}, "open_clip"},
      {{"QueryAttributes", "CloneClipProcessingAttributes"}, "acquire_clip_processing_attributes"},
      {{"GetFrameCount"}, "get_frame_count"},
      {{"GetWidth"}, "get_clip_width"},
      {{"GetHeight"}, "get_clip_height"},
      {{"GetFrameRate"}, "get_clip_frame_rate"},
      {{"QueryClipEx"}, "query_clip_ex"},
      {{"GetBitstreamSizeBytes"}, "get_bitstream_size"},
      {{"CreateResource0"}, "create_bitstream_resource"},
      {{"SetCallback"}, "set_callback"},
      {{"CreateJobReadFrame"}, "create_job_read_frame"},
      {{"SubmitRead"}, "submit_read_job"},
  };
  for (const Case& c : cases) {
    fake_sdk::Plan plan;
    for (const std::string& call : c.calls) plan.fail[call] = kOdd;
    const FrameResult r = run_fake(plan);
    ASSERT_NE(r.failure_stage, nullptr) << c.stage;
    EXPECT_STREQ(r.failure_stage, c.stage);
    EXPECT_EQ(r.api_result, kOdd) << c.stage;
    EXPECT_FALSE(r.decoded) << c.stage;
    EXPECT_FALSE(r.processed) << c.stage;
    // No stage in the table gets as far as a read callback, so the read and decode results must
    // still be at their E_FAIL default. Finding kOdd here would mean that a pipeline status had
    // leaked into a job result.
    EXPECT_EQ(r.read_result, E_FAIL) << c.stage;
    EXPECT_EQ(r.decode_result, E_FAIL) << c.stage;
  }
  // No factory at all.
  const FrameResult none = decode_frame(nullptr, {}, nullptr, {});
  // With a null factory there is nothing to call and no status to pass on, so the run reports
  // E_FAIL itself under the stage for creating the factory.
  EXPECT_STREQ(none.failure_stage, "create_factory_from_path");
  EXPECT_EQ(none.api_result, E_FAIL);
  // A reference frame equal to the frame count.
  fake_sdk::Plan plan;
  Options past;
  // Frame indexes count from zero, so the frame count is the first index out of range: with the
  // plan's 3 frames, 0 to 2 are valid and 3 is refused.
  past.reference_frame = plan.frame_count;
  const FrameResult beyond = run_fake(plan, past);
  EXPECT_STREQ(beyond.failure_stage, "validate_reference_frame_index");
  EXPECT_EQ(beyond.api_result, E_INVALIDARG);
  // The count was read before the index was checked against it, so the report can still show it
  // after the refusal.
  EXPECT_EQ(beyond.clip_frame_count, 3u);
}

// Once the read job is submitted, a failure no longer ends up in api_result or failure_stage,
// which stay S_OK and null. It shows in the result field of the step concerned and is passed to
// the setup field of the next step, so that a reader can follow where the chain broke.
TEST(FrameRun, JobFailuresAreReportedWithoutAFailureStage) {
  struct Case {
    const char* name;
    // `edit` plants the fault in a fresh plan before the run, and `check` looks at the fields
    // particular to that fault. What the cases have in common is checked once in the loop at the
    // end.
    std::function<void(fake_sdk::Plan&)> edit;
    std::function<void(const FrameResult&)> check;
  };
  const std::vector<Case> cases = {
      {"read fails", [](auto& p) { p.read_result = kOdd; },
       [](const FrameResult& r) {
         EXPECT_EQ(r.read_result, kOdd);
         // The read's status is copied into the decode setup, because without a frame there is
         // nothing to set up. The decode job is never submitted and its callback never arrives.
         EXPECT_EQ(r.decode_setup_result, kOdd);
         EXPECT_FALSE(r.decode_callback_received);
       }},
      {"read gives no frame", [](auto& p) { p.null_frame = true; },
       [](const FrameResult& r) { EXPECT_EQ(r.decode_setup_result, raw_sdk::E_POINTER); }},
      {"resource format refused", [](auto& p) { p.fail["SetResourceFormat"] = kOdd; },
       [](const FrameResult& r) { EXPECT_EQ(r.decode_setup_result, kOdd); }},
      {"no sensor rate", [](auto& p) { p.fail["GetSensorRate"] = kOdd; },
       [](const FrameResult& r) {
         EXPECT_EQ(r.frame_sensor_rate_result, kOdd);
         EXPECT_TRUE(r.processed);  // the rate is only reported
       }},
      {"frame state buffer", [](auto& p) { p.fail["CreateResource1"] = kOdd; },
       [](const FrameResult& r) { EXPECT_EQ(r.decode_setup_result, kOdd); }},
      {"decode not submitted", [](auto& p) { p.fail["SubmitDecode"] = kOdd; },
       [](const FrameResult& r) { EXPECT_EQ(r.decode_setup_result, kOdd); }},
      {"decode fails", [](auto& p) { p.decode_result = kOdd; },
       [](const FrameResult& r) {
         EXPECT_EQ(r.decode_result, kOdd);
         // The decode job ran and reported its failure through the callback, so the callback
         // counts as received. The status then becomes the process setup's, as no process job can
         // follow a failed decode.
         EXPECT_TRUE(r.decode_callback_received);
         EXPECT_EQ(r.process_setup_result, kOdd);
       }},
      {"process job refused", [](auto& p) { p.fail["CreateJobProcess"] = kOdd; },
       [](const FrameResult& r) {
         // Decoding had already succeeded when the process job was refused, and that success must
         // not be taken back.
         EXPECT_TRUE(r.decoded);
         EXPECT_EQ(r.process_setup_result, kOdd);
         EXPECT_FALSE(r.process_callback_received);
       }},
      {"process not submitted", [](auto& p) { p.fail["SubmitProcess"] = kOdd; },
       [](const FrameResult& r) { EXPECT_EQ(r.process_setup_result, kOdd); }},
      {"process fails", [](auto& p) { p.process_result = kOdd; },
       [](const FrameResult& r) {
         EXPECT_EQ(r.process_result, kOdd);
         EXPECT_TRUE(r.process_callback_received);
       }},
      {"image height unreadable", [](auto& p) { p.fail["ImageGetHeight"] = kOdd; },
       [](const FrameResult& r) {
         // The process job itself succeeded, but the processed image could not be measured. The
         // failure of that query takes the place of the process result, and the fingerprint keeps
         // its zero for "none".
         EXPECT_EQ(r.process_result, kOdd);
         EXPECT_EQ(r.processed_fingerprint, 0u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_sdk::Plan plan;
    c.edit(plan);
    const FrameResult r = run_fake(plan);
    EXPECT_EQ(r.api_result, S_OK);
    EXPECT_EQ(r.failure_stage, nullptr);
    // Of these cases only the unreadable sensor rate still yields a processed frame. The name is
    // turned into a std::string so that the comparison is by content and not by pointer.
    EXPECT_EQ(r.processed, c.name == std::string("no sensor rate"));
    c.check(r);
  }
}

// A post 3D LUT is optional: whatever state it is in, the frame must still be processed and the
// state only reported. The second half covers how the clip attributes were obtained.
TEST(FrameRun, PostLutStatesAndAttributeMethods) {
  const std::vector<std::pair<fake_sdk::Lut, LutStatus>> cases = {
      {fake_sdk::Lut::absent, LutStatus::not_present},
      {fake_sdk::Lut::query_fails, LutStatus::unavailable_optional},
      {fake_sdk::Lut::with_resource, LutStatus::loaded},
      {fake_sdk::Lut::without_resource, LutStatus::resource_unavailable_optional},
  };
  for (const auto& [lut, status] : cases) {
    fake_sdk::Plan plan;
    plan.lut = lut;
    const FrameResult r = run_fake(plan);
    EXPECT_EQ(r.post_3d_lut, status) << lut_status_name(status);
    EXPECT_TRUE(r.processed) << lut_status_name(status);
    EXPECT_STREQ(r.attributes_method, "query_interface");
    // Only a loaded LUT's resource goes to the process job.
    EXPECT_EQ(plan.process_lut != nullptr, status == LutStatus::loaded);
  }
  fake_sdk::Plan plan;
  // Only the interface query is refused here, so the run falls back to cloning the attributes and
  // names that method in its result.
  plan.fail["QueryAttributes"] = raw_sdk::E_NOINTERFACE;
  EXPECT_STREQ(run_fake(plan).attributes_method, "clone_clip_processing_attributes");
  // The plan is used again with QueryAttributes still failing, but now the clip does not open. The
  // run ends before attributes or LUT are looked at, so the method stays null and the LUT status
  // stays at not_requested.
  plan.fail["OpenClip"] = kOdd;
  const FrameResult early = run_fake(plan);
  EXPECT_EQ(early.attributes_method, nullptr);
  EXPECT_EQ(early.post_3d_lut, LutStatus::not_requested);
}

TEST(FrameRun, MissingCallbacksLeaveTheFrameUnprocessed) {
  // Jobs that run and end without calling back: the flush returns, nothing was received, and
  // every job and buffer is still released.
  for (const char* kind : {"Read", "Decode", "Process"}) {
    fake_sdk::Plan plan;
    plan.silent.insert(kind);
    const FrameResult r = run_fake(plan);
    EXPECT_EQ(r.api_result, S_OK) << kind;
    EXPECT_FALSE(r.processed) << kind;
    EXPECT_FALSE(r.process_callback_received) << kind;
    // The jobs form a chain in which each callback starts the next job. A silent read or decode
    // leaves the frame undecoded, while a silent process job comes after a decode that has already
    // succeeded.
    EXPECT_EQ(r.decoded, std::string(kind) == "Process") << kind;
    // The sensor rate is asked of the frame that the read callback delivers. If that callback
    // never comes, the field keeps its E_FAIL default; with a silent decode or process job the
    // rate has already been read.
    EXPECT_EQ(r.frame_sensor_rate_result, std::string(kind) == "Read" ? E_FAIL : S_OK) << kind;
  }
}

TEST(FrameRun, OddImagesGiveNoMetricsAndNoPictureAndAreNeverReadOutside) {
  ScratchDir dir;
  CandidatePicture candidate;
  // The grid is two slices side by side, 4 rows high, which suits the 8 by 4 image of the healthy
  // case and gives the metrics a seam to measure.
  candidate.picture_size = 128;
  candidate.slice_columns = 2;
  candidate.slice_rows = 1;
  candidate.slice_height = 4;
  candidate.raw_height = 4;
  candidate.bytes.assign(128, 0);
  // A picture starts with "braw" and its size as four big-endian bytes, here 0x80 = 128, equal to
  // picture_size. The length 8 is given explicitly because the zero bytes would end a string copy
  // early.
  std::memcpy(candidate.bytes.data(), "braw\0\0\0\x80", 8);
  struct Case {
    const char* name;
    uint32_t width, height;
    // The size the fake reports for the processed image's resource; without a value the fake's own
    // size stands.
    std::optional<uint32_t> resource;
    bool image;
    bool metrics;
    bool picture;
  };
  // An RGBA image needs width * height * 4 bytes. For 8 by 4 that is 128, so 127 is one byte
  // short, and a width of 100000 would need 1600000 bytes where only 128 exist. At 16385 by 1 the
  // resource does fit, so the metrics are computed, but the width is one over the limit for
  // pictures.
  for (const Case& c : std::vector<Case>{{"healthy", 8, 4, std::nullopt, true, true, true},
                                         {"huge width", 100000, 4, 128, true, false, false},
                                         {"short resource", 8, 4, 127, true, false, false},
                                         {"over 16384 wide", 16385, 1, std::nullopt, true, true, false},
                                         {"no image", 8, 4, std::nullopt, false, false, false}}) {
    SCOPED_TRACE(c.name);
    fake_sdk::Plan plan;
    plan.bitstream = candidate.bytes;  // the reference picture: one marker of the candidate's size
    plan.image_width = c.width;
    plan.image_height = c.height;
    plan.resource_size = c.resource;
    plan.image = c.image;
    PictureTarget picture;
    // Each case needs a path of its own, since a picture is not written over a file that already
    // exists.
    picture.path = dir.file(std::string(c.name) + ".ppm");
    const FrameResult r = run_fake(plan, {}, &candidate, picture);
    // Odd dimensions or a missing image do not undo the processing: the job reported success, and
    // only what is derived from its image is withheld.
    EXPECT_TRUE(r.processed);
    EXPECT_TRUE(r.placement_available);
    EXPECT_EQ(r.output_written, c.picture);
    EXPECT_EQ(std::filesystem::exists(picture.path), c.picture);
    EXPECT_EQ(r.slice.available, c.metrics);
    // The fingerprint is expected even where the dimensions do not fit the resource, as in the
    // huge width and short resource cases. Only the lack of an image leaves it at zero.
    EXPECT_EQ(r.processed_fingerprint != 0, c.image);
  }
}

TEST(FrameRun, CandidatePlacementNeedsExactlyOneMatchInAZeroedBuffer) {
  CandidatePicture candidate;
  // Only the size and the bytes are set, because placement goes by the size declared after a
  // marker. The slice fields play no part in it.
  candidate.picture_size = 160;
  candidate.bytes.assign(160, 0x77);
  std::memcpy(candidate.bytes.data(), "braw\0\0\0\xa0", 8);
  // The indexed bitstream holds a reference picture of the candidate's size cut at 64 bytes;
  // the buffer is the candidate's 160 bytes, and the fake hands out buffers full of "braw"
  // markers: the run zeroes the buffer, so only the read's marker is seen.
  fake_sdk::Plan plan;
  // The marker declares 160 bytes although only 64 are present. Placement compares the declared
  // size with the candidate's, so a reference picture that is cut short still counts as a match.
  plan.bitstream.assign(64, 0x11);
  std::memcpy(&plan.bitstream[0], "braw\0\0\0\xa0", 8);
  // A complete marker of 8 bytes declaring 16. If the buffer were not zeroed, the 96 bytes beyond
  // the 64 that are read could still hold 12 of these, and marker_count would not be 1.
  plan.garbage = {'b', 'r', 'a', 'w', 0, 0, 0, 16};
  const FrameResult placed = run_fake(plan, {}, &candidate);
  EXPECT_TRUE(placed.placement_available);
  EXPECT_EQ(placed.placement.marker_count, 1u);
  EXPECT_EQ(placed.placement.offset, 0u);
  EXPECT_EQ(placed.placement.reference_picture_size, 160u);
  EXPECT_EQ(placed.api_result, S_OK);
  EXPECT_TRUE(placed.processed);
  // What reaches the decoder must be the candidate's full 160 bytes, with nothing left of the
  // reference picture that was read into the same buffer.
  EXPECT_EQ(plan.decoded_bitstream, candidate.bytes);

  // Two markers of the candidate's size: no placement, the decode-setup status reported.
  fake_sdk::Plan twice;
  // Both matches are plausible: pictures of 160 bytes at 16 and 200 would end at 176 and 360, so
  // they neither overlap nor leave the 400 bytes. With no way to choose between them, the run
  // refuses instead of taking the first.
  twice.bitstream.assign(400, 0);
  std::memcpy(&twice.bitstream[16], "braw\0\0\0\xa0", 8);
  std::memcpy(&twice.bitstream[200], "braw\0\0\0\xa0", 8);
  const FrameResult ambiguous = run_fake(twice, {}, &candidate);
  // Unlike an ordinary job failure, a failed placement does set failure_stage and api_result, and
  // the decode is not started.
  EXPECT_STREQ(ambiguous.failure_stage, "locate_candidate_buffer_placement");
  EXPECT_EQ(ambiguous.api_result, E_INVALIDARG);
  EXPECT_EQ(ambiguous.placement.match_count, 2u);
  EXPECT_FALSE(ambiguous.decode_callback_received);
  // A read that failed: its status stands at the placement stage.
  fake_sdk::Plan unread;
  // The same read failure without a candidate leaves api_result at S_OK. With a candidate it stops
  // the placement, and the read's own status is reported in place of E_INVALIDARG so that the real
  // cause stays visible.
  unread.read_result = kOdd;
  const FrameResult failed = run_fake(unread, {}, &candidate);
  EXPECT_STREQ(failed.failure_stage, "locate_candidate_buffer_placement");
  EXPECT_EQ(failed.api_result, kOdd);
}

// JSON has no way to write NaN or infinity, so the report must replace them or it could not be
// parsed. The clip's rate becomes 0, while the sensor rate becomes null, as it also does when it
// was never read.
TEST(FrameRun, NonFiniteRatesOfADamagedClip) {
  fake_sdk::Plan plan;
  plan.frame_rate = NAN;
  plan.sensor_rate = INFINITY;
  const FrameResult r = run_fake(plan);
  std::ostringstream out;
  write_frame_report(out, {}, r);
  EXPECT_NE(out.str().find("\"clip_frame_rate\": 0,"), std::string::npos);
  EXPECT_NE(out.str().find("\"frame_sensor_rate\": null,"), std::string::npos);
}

// --- The stand-in framework.

using validator_test::clip;
using validator_test::kHeight;
using validator_test::kWidth;
using validator_test::coded_frame;
using validator_test::smooth;

// Frame 5 of the clip at `reference_path`, with `candidate` (or none) placed in it.
FrameResult standin_frame(const std::string& reference_path, const CandidatePicture* candidate,
                          const PictureTarget& picture = {}) {
  Options options;
  options.clip = reference_path;
  options.reference_frame = 5;
  return decode_frame(CreateBlackmagicRawFactoryInstanceFromPath(DOVRIN_RAW_SDK_LIBRARY_FOLDER), options, candidate,
                      picture);
}

// Reads the candidate whose frame starts at byte `offset` of `bytes`. If reading gives an error
// instead, the EXPECT records it and std::get then throws, which ends the test before a candidate
// that does not exist can be used.
CandidatePicture candidate_from(const std::vector<uint8_t>& bytes, uint64_t offset) {
  auto read = read_candidate(std::span<const uint8_t>(bytes), offset);
  EXPECT_TRUE(std::holds_alternative<CandidatePicture>(read));
  return std::get<CandidatePicture>(read);
}

// A healthy candidate sets the baseline for the differences along slice seams, and each damaged
// copy must exceed it. The comparison is relative because even an intact picture may differ a
// little from one side of a seam to the other.
TEST(FrameRunStandin, DamagedCandidatesJumpAtTheirSeams) {
  ScratchDir dir;
  const movie_builder::Movie& reference = clip();
  const std::string reference_path = dir.write("A001.braw", reference.bytes);
  // The second recording: the same pictures, so each candidate matches its frame's size; its
  // frame 5 is cut out and damaged.
  const movie_builder::Movie& second = clip();
  const uint64_t sample = second.frame_offsets[5];
  const CandidatePicture healthy = candidate_from(second.bytes, sample);
  ASSERT_EQ(healthy.slice_columns, 8);
  ASSERT_EQ(healthy.slice_rows, 4);

  const FrameResult base = standin_frame(reference_path, &healthy);
  ASSERT_TRUE(base.processed) << hresultHex(base.api_result) << " " << (base.failure_stage ? base.failure_stage : "");
  EXPECT_TRUE(base.placement_available);
  EXPECT_EQ(base.placement.match_count, 1u);
  EXPECT_TRUE(base.slice.available);
  // Only seams inside the picture count. A grid of 8 columns and 4 rows has 3 horizontal seams
  // across 8 columns and 7 vertical seams across 4 rows, which makes 24 + 28 = 52.
  EXPECT_EQ(base.slice.count, 3u * 8 + 7u * 4);
  EXPECT_EQ(base.slice.count_over_50, 0u);
  EXPECT_EQ(base.processed_width, kWidth);
  EXPECT_EQ(base.processed_resource_size, 4 * kWidth * kHeight);

  // Copies the healthy candidate and lets `edit` change the bytes of slice 9 alone. The span has a
  // fixed length, so the picture keeps its size and header and still finds its place in the
  // reference buffer.
  const auto damaged = [&](auto edit) {
    CandidatePicture c = healthy;
    const auto [begin, end] = braw_builder::slice_range(c.bytes, 9);
    edit(std::span(c.bytes).subspan(begin, end - begin));
    return c;
  };
  const std::vector<std::pair<const char*, CandidatePicture>> cases = {
      {"zeroed slice", damaged([](std::span<uint8_t> s) { std::fill(s.begin(), s.end(), 0); })},
      {"random slice", damaged([](std::span<uint8_t> s) {
         const auto noise = test_support::pattern_bytes(s.size(), 7);
         std::copy(noise.begin(), noise.end(), s.begin());
       })},
      {"flipped byte", damaged([](std::span<uint8_t> s) { s[s.size() / 2] ^= 0x40; })},
  };
  for (const auto& [name, candidate] : cases) {
    const FrameResult r = standin_frame(reference_path, &candidate);
    EXPECT_TRUE(r.processed) << name;
    EXPECT_TRUE(r.slice.available) << name;
    EXPECT_GT(r.slice.mean_abs_diff, base.slice.mean_abs_diff) << name;
    EXPECT_GT(r.slice.max_abs_diff, base.slice.max_abs_diff) << name;
    // Only the zeroed slice is also held to an absolute jump of more than 50. The other kinds of
    // damage need only rise above the baseline.
    if (std::string(name) == "zeroed slice") {
      EXPECT_GT(r.slice.count_over_50, 0u);
    }
  }
}

TEST(FrameRunStandin, CandidatesThatDoNotFit) {
  ScratchDir dir;
  // Frame 5 of the reference carries a copy of its own picture in its metadata: two markers of
  // the candidate's size.
  movie_builder::BrawMovieSpec spec;
  spec.frames.clear();
  for (uint32_t k = 0; k < 24; ++k) spec.frames.push_back(coded_frame(smooth(k)));
  // The frame's own picture, built to bytes, is appended as metadata. The sample then holds the
  // same marker with the same size twice, and the placement must refuse it as ambiguous.
  spec.frames[5].trailing_metadata_bytes = braw_builder::build_picture(spec.frames[5].picture);
  const std::string doubled = dir.write("doubled.braw", movie_builder::braw_movie(spec).bytes);
  const movie_builder::Movie& second = clip();
  const CandidatePicture candidate = candidate_from(second.bytes, second.frame_offsets[5]);
  const FrameResult two = standin_frame(doubled, &candidate);
  EXPECT_STREQ(two.failure_stage, "locate_candidate_buffer_placement");
  EXPECT_EQ(two.api_result, E_INVALIDARG);
  EXPECT_EQ(two.placement.match_count, 2u);
  EXPECT_EQ(two.placement.marker_count, 2u);

  // A candidate of another size.
  const auto other = braw_builder::build_frame(coded_frame(smooth(1), 128, 72)).bytes;
  const CandidatePicture small = candidate_from(other, 0);
  const FrameResult none = standin_frame(dir.write("A001.braw", clip().bytes), &small);
  EXPECT_STREQ(none.failure_stage, "locate_candidate_buffer_placement");
  // The reference's single marker is found but declares the size of a 256 by 144 picture, while
  // the candidate is 128 by 72. So one marker is counted and no match.
  EXPECT_EQ(none.placement.match_count, 0u);
  EXPECT_EQ(none.placement.marker_count, 1u);
}

TEST(FrameRunStandin, StreamModeFramesThePictureOnItsDescriptor) {
  ScratchDir dir;
  int fds[2];
  // The run writes its whole output before this thread starts to read, so the output has to fit
  // into the pipe's buffer; a larger picture would block the write for good. The preview limit set
  // below keeps it to about 7 KB.
  ASSERT_EQ(::pipe(fds), 0);
  PictureTarget picture;
  // In stream mode the path is only a label. The last check of the test makes sure that no file of
  // this name was created.
  picture.path = "standard output";
  picture.to_stream = true;
  picture.stream_fd = fds[1];
  picture.frame = 7;
  // The longer side is limited to 64, so 256 by 144 is reduced by four to 64 by 36.
  picture.max_dimension = 64;
  const FrameResult r = standin_frame(dir.write("A001.braw", clip().bytes), nullptr, picture);
  ::close(fds[1]);
  std::string got;
  char buffer[4096];
  // The loop ends when read returns 0, which happens only once the write end has been closed. That
  // is why the close comes before it.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, size_t(n));
  ::close(fds[0]);
  EXPECT_TRUE(r.output_written);
  const std::string ppm_header = "P6\n64 36\n255\n";
  // The header takes 13 bytes and the pixels 3 * 64 * 36 = 6912, together 6925. This is the length
  // announced in the "PICTURE" line, which does not count that line itself.
  const size_t ppm_bytes = ppm_header.size() + 3 * 64 * 36;
  EXPECT_EQ(got.substr(0, got.find('\n') + 1), "PICTURE 7 " + std::to_string(ppm_bytes) + "\n");
  // The exact total shows that nothing follows the picture, so a reader that trusts the announced
  // length is left at the start of whatever comes next.
  EXPECT_EQ(got.size(), got.find('\n') + 1 + ppm_bytes);
  EXPECT_EQ(got.substr(got.find('\n') + 1, ppm_header.size()), ppm_header);
  EXPECT_FALSE(std::filesystem::exists("standard output"));
}

// --- Whole frame runs through a scratch installation of the stand-in.

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains `from` is not
  // replaced again. `from` must not be empty, as an empty string matches at every position and the
  // loop would not end.
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

TEST(FrameRunWhole, HealthyFrameReportAndPicture) {
  validator_test::Installation installation;
  ScratchDir dir;
  const std::string clip_path = dir.write("A001.braw", clip().bytes);
  Options options;
  options.clip = clip_path;
  options.sdk_libraries = installation.libraries.string();
  options.reference_frame = 3;
  options.output_ppm = dir.file("f3.ppm");
  options.preview_max_dimension = 64;
  std::ostringstream out, err;
  EXPECT_EQ(run_frame(options, installation.policy, installation.loaded, out, err), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  // The report shows the resolved path, which can differ from the installation's own spelling when
  // the scratch folder lies behind a symbolic link.
  const std::string framework = std::filesystem::canonical(installation.framework).string();
  std::string report = replace_all(replace_all(out.str(), clip_path, "CLIP"), framework, "FRAMEWORK");
  report = replace_all(report, options.output_ppm, "PPM");
  // The fingerprint is the stand-in's decode of the builder's picture: checked apart.
  const size_t fp = report.find("\"processed_fnv1a64\": \"0x");
  ASSERT_NE(fp, std::string::npos);
  // The text searched for is 24 characters long up to and including "0x", and the 16 hex digits
  // after it are swapped for a placeholder of the same length.
  report.replace(fp + 24, 16, "FINGERPRINT00000");
  // The whole text is compared, so key order, spacing and number formats are all fixed by this
  // test. The slice metrics are unavailable and zero because no candidate was given, and the
  // resource size is 256 * 144 * 4 = 147456.
  EXPECT_EQ(report,
            "{\n"
            "  \"schema_version\": 7,\n"
            "  \"clip\": \"CLIP\",\n"
            "  \"compiled_header_sdk_version\": \"5.1\",\n"
            "  \"runtime_sdk_version\": \"5.1\",\n"
            "  \"sdk_framework_path\": \"FRAMEWORK\",\n"
            "  \"sdk_vendor_signature_verified\": true,\n"
            "  \"sdk_vendor_team_identifier\": \"9ZGFBWLSYP\",\n"
            "  \"sdk_framework_identifier\": \"com.blackmagic-design.blackmagicraw.api\",\n"
            "  \"clip_frame_count\": 24,\n"
            "  \"reference_frame\": 3,\n"
            "  \"clip_width\": 256,\n"
            "  \"clip_height\": 144,\n"
            "  \"clip_frame_rate\": 23.976,\n"
            "  \"indexed_bitstream_size\": " + std::to_string(clip().sample_sizes[3]) + ",\n"
            "  \"custom_candidate\": false,\n"
            "  \"api_result\": \"0x00000000\",\n"
            "  \"failure_stage\": null,\n"
            "  \"clip_processing_attributes_method\": \"query_interface\",\n"
            "  \"read_result\": \"0x00000000\",\n"
            "  \"frame_sensor_rate_result\": \"0x00000000\",\n"
            "  \"frame_sensor_rate\": 23.976,\n"
            "  \"post_3d_lut_status\": \"not_present\",\n"
            "  \"decode_setup_result\": \"0x00000000\",\n"
            "  \"decode_result\": \"0x00000000\",\n"
            "  \"decode_callback_received\": true,\n"
            "  \"decoded\": true,\n"
            "  \"process_setup_result\": \"0x00000000\",\n"
            "  \"process_result\": \"0x00000000\",\n"
            "  \"process_callback_received\": true,\n"
            "  \"processed\": true,\n"
            "  \"processed_width\": 256,\n"
            "  \"processed_height\": 144,\n"
            "  \"processed_resource_size\": 147456,\n"
            "  \"processed_fnv1a64\": \"0xFINGERPRINT00000\",\n"
            "  \"slice_boundary_metrics_available\": false,\n"
            "  \"slice_boundary_count\": 0,\n"
            "  \"slice_boundary_mean_abs_diff\": 0,\n"
            "  \"slice_boundary_max_abs_diff\": 0,\n"
            "  \"slice_boundary_count_over_10\": 0,\n"
            "  \"slice_boundary_count_over_25\": 0,\n"
            "  \"slice_boundary_count_over_50\": 0,\n"
            "  \"output_ppm\": \"PPM\",\n"
            "  \"output_written\": true\n"
            "}\n");
  EXPECT_EQ(test_support::read_file(options.output_ppm).substr(0, 13), "P6\n64 36\n255\n");

  // The fingerprint is FNV-1a of the picture the stand-in decodes.
  const std::vector<uint8_t> rgba = braw_builder::expected_rgba(coded_frame(smooth(3)).picture);
  char want[20];
  // The format pads with zeros to 16 lower-case digits as the report does; without the padding, a
  // fingerprint with leading zeros would be formatted differently here.
  std::snprintf(want, sizeof want, "%016llx", static_cast<unsigned long long>(processed_fingerprint(rgba)));
  EXPECT_NE(out.str().find(want), std::string::npos);

  // The same path again: the picture is not replaced and not written.
  std::ostringstream again;
  // The run still returns 0, since the frame itself was decoded and processed. The refused picture
  // shows only in output_written and in the output_error key, which the successful report above
  // does not have.
  EXPECT_EQ(run_frame(options, installation.policy, installation.loaded, again, err), 0);
  EXPECT_NE(again.str().find("\"output_written\": false,\n  \"output_error\": \"the picture's path already exists\"\n}"),
            std::string::npos)
      << again.str();
}

TEST(FrameRunWhole, OpenClipFailureWithAnAwkwardPath) {
  validator_test::Installation installation;
  Options options;
  // The name holds a quote, a backslash, a tab and the control byte 0x01, each of which must be
  // escaped for the report to remain valid JSON.
  options.clip = "/nonexistent/a\"b\\c\td\x01.braw";
  options.sdk_libraries = installation.libraries.string();
  std::ostringstream out, err;
  // A pipeline that started and failed gives 1. A run refused beforehand gives 2, as the next test
  // shows.
  EXPECT_EQ(run_frame(options, installation.policy, installation.loaded, out, err), 1);
  const std::string report = out.str();
  ASSERT_TRUE(json::parse(report).ok()) << report;
  // The steps after open_clip never ran, so their results show the E_FAIL default 0x80000008, and
  // values that were never obtained appear as null or zero.
  for (const char* line : {"  \"clip\": \"/nonexistent/a\\\"b\\\\c\\td\\u0001.braw\",\n",
                           "  \"failure_stage\": \"open_clip\",\n", "  \"api_result\": \"0x80000008\",\n",
                           "  \"clip_processing_attributes_method\": null,\n",
                           "  \"post_3d_lut_status\": \"not_requested\",\n", "  \"clip_frame_count\": 0,\n",
                           "  \"read_result\": \"0x80000008\",\n", "  \"decode_setup_result\": \"0x80000008\",\n",
                           "  \"decode_result\": \"0x80000008\",\n", "  \"process_setup_result\": \"0x80000008\",\n",
                           "  \"process_result\": \"0x80000008\",\n", "  \"frame_sensor_rate_result\": \"0x80000008\",\n",
                           "  \"frame_sensor_rate\": null,\n", "  \"processed_fnv1a64\": \"0x0000000000000000\",\n",
                           "  \"output_ppm\": null,\n", "  \"processed\": false,\n"}) {
    EXPECT_NE(report.find(line), std::string::npos) << line;
  }
}

TEST(FrameRunWhole, RefusalsAndCandidateErrors) {
  validator_test::Installation installation;
  Options options;
  options.clip = "c.braw";
  options.sdk_libraries = "/nonexistent";
  std::ostringstream out, err;
  // The SDK check comes before the clip is touched, so "c.braw" need not exist. The refusal is
  // written both as a report for programs and as a message for people.
  EXPECT_EQ(run_frame(options, installation.policy, installation.loaded, out, err), 2);
  EXPECT_NE(out.str().find("\"sdk_framework_path\": \"\",\n  \"sdk_vendor_signature_verified\": false,\n  "
                           "\"sdk_signature_status\": -67062,"),
            std::string::npos);
  EXPECT_EQ(err.str(),
            "Blackmagic RAW framework is missing or cannot be resolved (OSStatus -67062). Install an unmodified "
            "official Blackmagic RAW SDK.\n");

  // A build of other headers refuses the 5.1 stand-in.
  sdk_preflight::Policy policy = installation.policy;
  // The policy is a copy, so the installation's own keeps its version. The SDK passes the
  // signature check and is refused only for the mismatch between headers and runtime.
  policy.compiled_header_version = "6.0";
  options.sdk_libraries = installation.libraries.string();
  std::ostringstream abi, abi_err;
  EXPECT_EQ(run_frame(options, policy, installation.loaded, abi, abi_err), 2);
  EXPECT_NE(abi.str().find("\"runtime_sdk_version\": \"5.1\",\n  \"api_result\": \"0x80000003\",\n  "
                           "\"failure_stage\": \"sdk_abi_preflight\""),
            std::string::npos);
  EXPECT_EQ(abi_err.str(), "refusing ABI-unsafe SDK mix: helper headers are 6.0, runtime is 5.1\n");

  // A candidate that cannot be read: its message, no report; read before the version check.
  options.custom_candidate = true;
  options.candidate_source = "/nonexistent/damaged.mov";
  std::ostringstream none, none_err;
  // The policy still asks for 6.0, so this run would also fail the version check. Getting the
  // candidate's message and an empty report proves that the candidate is read first.
  EXPECT_EQ(run_frame(options, policy, installation.loaded, none, none_err), 2);
  EXPECT_EQ(none.str(), "");
  EXPECT_EQ(none_err.str(), "candidate error: unable to open candidate source read-only\n");
}

TEST(FrameRunWhole, CandidateReportCarriesItsKeys) {
  validator_test::Installation installation;
  ScratchDir dir;
  const movie_builder::Movie& second = clip();
  Options options;
  options.clip = dir.write("A001.braw", clip().bytes);
  options.sdk_libraries = installation.libraries.string();
  options.reference_frame = 5;
  options.custom_candidate = true;
  options.candidate_source = dir.write("damaged.mov", second.bytes);
  // The offset is the start of frame 5 within the candidate file, the same frame as the reference
  // frame, so the two pictures have the same size and the placement succeeds.
  options.sample_offset = second.frame_offsets[5];
  std::ostringstream out, err;
  EXPECT_EQ(run_frame(options, installation.policy, installation.loaded, out, err), 0) << err.str();
  const std::string report = out.str();
  const size_t custom = report.find("\"custom_candidate\": true,\n  \"candidate_source\": ");
  const size_t api = report.find("\"api_result\"");
  ASSERT_NE(custom, std::string::npos);
  ASSERT_NE(api, std::string::npos);
  std::vector<std::string> keys;
  // `at` stands on the opening quote of a key. The pattern is four characters long with the quote
  // last, so adding 3 lands on the next key's quote. The final step lands exactly on the quote of
  // "api_result", where the loop ends.
  for (size_t at = custom; at < api; at = report.find("\n  \"", at) + 3) {
    keys.push_back(report.substr(at + 1, report.find('"', at + 1) - at - 1));
  }
  // The candidate's keys must appear in this order and without others between them, all placed
  // before "api_result".
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "custom_candidate", "candidate_source", "candidate_sample_offset", "candidate_metadata_size",
                      "candidate_picture_size", "candidate_slice_columns", "candidate_slice_rows",
                      "candidate_raw_width", "candidate_raw_height", "candidate_slice_height",
                      "candidate_buffer_placement_available", "candidate_buffer_offset",
                      "candidate_buffer_match_count", "candidate_buffer_braw_magic_count",
                      "first_candidate_buffer_braw_offset", "first_candidate_buffer_braw_declared_size",
                      "reference_picture_size"}));
  // The metrics need the slice grid, which comes from the candidate; the healthy report without
  // one shows false here.
  EXPECT_NE(report.find("\"slice_boundary_metrics_available\": true,"), std::string::npos);
}

}  // namespace frame_run_cases
}  // namespace
