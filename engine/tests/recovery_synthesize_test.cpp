// The synthesis run: an extraction's frame pack wrapped into a video-only BRAW file and proved
// again, chained behind a real extraction run and behind a group extraction's report; every
// refusal with its message and nothing left in the output folder; stray markers inside frames;
// a report that outgrows 32 MiB; the report read back by the SDK validation run.
#include "engine/runs/recovery_synthesize.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/sha256.h"
#include "engine/cli/execute_extraction_command.h"
#include "engine/cli/execute_synthesis_command.h"
#include "engine/runs/recovery_extract.h"
#include "engine/runs/recovery_sdk_validate.h"
#include "engine/sources/source.h"
#include "support/braw_builder.h"
#include "support/diagnosis_report_builder.h"
#include "support/external_tool.h"
#include "support/movie_builder.h"
#include "support/scratch_dir.h"

namespace {
namespace recovery_synthesize_cases {

namespace bb = braw_builder;
namespace mb = movie_builder;
namespace rs = recovery_synthesize;
namespace fs = std::filesystem;
using test_support::ScratchDir;

// Keeps zero bytes, since the length comes from the iterators. Strings are the common form here
// because read_file results, digests and comparisons all work on them.
std::string text_of(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// `count` frames, each with its own slice bytes.
constexpr auto pack_of = [](size_t count, const std::function<void(size_t, bb::FrameSpec&)>& edit = {}) {
  return bb::frame_pack(count, edit);
};

// A healthy profile clip; `edit` may change the movie before it is laid out.
std::vector<uint8_t> profile_bytes(const std::function<void(mb::BrawMovieSpec&)>& edit = {}) {
  // The edit has to come before braw_movie, which turns the description into bytes. A change made
  // to the description after that would not reach the returned clip.
  mb::BrawMovieSpec movie = mb::reference_clip(mb::ReferenceClipSpec{});
  if (edit) edit(movie);
  return mb::braw_movie(movie).bytes;
}

// The extraction run report of a pack as execute-extraction writes it.
json::Value run_report_manifest(const std::string& pack_path, const std::vector<uint8_t>& pack, uint64_t frames) {
  // The report is filled in as the extraction run's own struct and serialised by its own to_json,
  // so this manifest follows any change to that form. Size and digest are computed from the pack,
  // while the frame count is taken from the caller unchecked and has to fit the pack's content.
  recovery_extract::ExtractionRunReport r;
  r.execution.operation_id = "x";
  r.execution.job_id = "j";
  r.execution.output_role = "extraction";
  r.execution.maximum_output_bytes = 1u << 30;
  r.source.path = "/dev/card";
  r.source.size_bytes = 1u << 20;
  r.source.sha256 = std::string(64, 'a');
  r.diagnosis.path = "/tmp/diagnosis.json";
  r.diagnosis.sha256 = std::string(64, 'b');
  r.diagnosis.embedded_catalog_sha256 = std::string(64, 'c');
  // Filled by position, so the order of the struct's fields matters. The span starts at 4096 and
  // its end is start plus pack size: a 100-byte pack gives 4096, 4196 and 100. Group 2 and the 64
  // by 40 picture are the same values that group_manifest uses, which lets both forms run with the
  // same arguments.
  r.selected_group = {2, frames, 64, 40, 4096, 4096 + pack.size(), pack.size()};
  r.output.path = pack_path;
  r.output.size_bytes = pack.size();
  r.output.sha256 = common::sha256_hex(text_of(pack));
  r.output.report_path = "/tmp/recovery-run-j-x-extraction.json";
  return json::to_json(r);
}

// The report of "extract-device-group" as the run reads it: the keys it names, and a few more.
json::Value group_manifest(const std::string& pack_path, const std::vector<uint8_t>& pack, uint64_t frames) {
  // The text is spliced together without escaping, so the path must not hold a quote or a
  // backslash. The pack size goes in three times, as exact_frame_bytes, size_bytes and
  // validated_frame_bytes, and the frame count twice; the eligibility rules refuse a manifest in
  // which these disagree.
  return json::parse(R"({"schema_version":1,"selected_group":{"group_id":2,"frame_count":)" +
                     std::to_string(frames) + R"(,"exact_frame_bytes":)" + std::to_string(pack.size()) +
                     R"(,"width":64,"height":40,"first_offset":4096},
      "output":{"path":")" + pack_path + R"(","format":"concatenated_exact_braw_frame_samples_v1","sha256":")" +
                     common::sha256_hex(text_of(pack)) + R"(","size_bytes":)" + std::to_string(pack.size()) +
                     R"(,"validated_frame_bytes":)" + std::to_string(pack.size()) +
                     R"(,"included_inter_frame_bytes":0,"source_writes_performed":false},
      "validation":{"valid_frames_revalidated":)" + std::to_string(frames) +
                     R"(,"adjacent_validated_overlap_count":0,"exact_group_frame_count_match":true,
        "exact_group_byte_count_match":true,"profile_match_for_every_frame":true},
      "checkpoint_audit":{"completed":true,"hit_limit_reached":false,"checkpoints":3},
      "source":{"open_mode":"read_only_direct_device","full_hash_recomputed_during_extraction":false,
        "device":"/dev/sdz"},
      "sound":null})")
      .value();
}

// An absent key is no error and leaves the object as it was. The value must be an object, because
// the result of as_object is dereferenced unchecked.
void erase(json::Value& object, std::string_view key) {
  std::erase_if(*object.as_object(), [&](const json::Member& m) { return m.first == key; });
}

// Walks down by all keys but the last and sets the last one on the object it reached. For
// selected_group, width it steps into selected_group and sets width there. The path needs at least
// one key, and each key before the last must exist; the last may be new, which is how the cases
// with both names of a field add the second name.
void set(json::Value& doc, std::initializer_list<std::string_view> path, json::Value value) {
  json::Value* at = &doc;
  const auto last = path.end() - 1;
  for (auto it = path.begin(); it != last; ++it) at = at->find(*it);
  at->set(std::string(*last), std::move(value));
}

// The arguments of a run "j"/"s" writing a ".braw" role over the given inputs, with the
// acknowledgement given and the digests of the manifest text and the profile as they are.
cli::ExecuteSynthesisArgs synthesis_args(const std::string& pack, const std::string& manifest,
                                         const std::string& manifest_text, const std::string& profile,
                                         const std::string& outputs, uint64_t group_id,
                                         uint64_t maximum_output_bytes) {
  // The manifest digest is taken from the text passed in, not from the file, so the caller must
  // have written exactly that text for the two to agree. The profile is read from disk here and
  // must already exist. Cases that need a wrong digest or path change the returned arguments
  // afterwards.
  cli::ExecuteSynthesisArgs a;
  a.frame_pack = pack;
  a.extraction_manifest = manifest;
  a.healthy_profile = profile;
  a.output_root = outputs;
  a.expected_group_id = group_id;
  a.job_id = "j";
  a.operation_id = "s";
  a.output_role = "braw";
  a.maximum_output_bytes = maximum_output_bytes;
  a.extraction_manifest_sha256 = common::sha256_hex(manifest_text);
  a.healthy_profile_sha256 = common::sha256_hex(test_support::read_file(profile));
  a.acknowledge_video_only_output = true;
  a.format = cli::OutputFormat::json;
  return a;
}

// One run's folder: the pack, its manifest (as a tree to change), the profile, an output root.
struct Synthesis {
  ScratchDir dir;
  bb::Image image;
  uint64_t frames = 0;
  std::string pack;
  std::string profile;
  std::string outputs;
  std::string manifest_path;
  json::Value manifest;

  // The image has to hold exactly as many frames as the count says, since the count goes into the
  // manifest and is later compared with the report. The manifest is built last because it records
  // the pack's resolved path. It exists as a tree only; the file appears when args() or
  // write_manifest writes it.
  explicit Synthesis(bb::Image frames_image, uint64_t count, bool group_form = false,
                     const std::vector<uint8_t>& profile_clip = profile_bytes())
      : image(std::move(frames_image)), frames(count) {
    // Resolved after writing, because canonical needs an existing file. expect_published compares
    // this string directly with the damaged_source in the report, so a path through a symbolic
    // link would not match.
    pack = fs::canonical(dir.write("pack.frames.bin", image.bytes)).string();
    profile = dir.write("profile.braw", profile_clip);
    outputs = dir.file("out");
    // The run refuses an output root that is not an existing directory, so the folder must be
    // there before any run.
    fs::create_directory(outputs);
    manifest_path = dir.file("manifest.json");
    manifest = group_form ? group_manifest(pack, image.bytes, count) : run_report_manifest(pack, image.bytes, count);
  }
  explicit Synthesis(size_t count = 5, bool group_form = false) : Synthesis(pack_of(count), count, group_form) {}

  // Writes the text as given and leaves the tree alone. After this, take the arguments from
  // args(text): the form without a parameter would write the tree over the file again.
  std::string write_manifest(const std::string& text) const {
    ScratchDir::write_at(manifest_path, text);
    return common::sha256_hex(text);
  }

  cli::ExecuteSynthesisArgs args(const std::string& manifest_text) const {
    // Group 2 is the group both manifest builders record. The ceiling is 16384 times 2^30, or
    // 17592186044416 bytes, a figure the test of both forms expects to see in the execution block.
    return synthesis_args(pack, manifest_path, manifest_text, profile, outputs, 2, 16384ull << 30);
  }
  // Writes the manifest as it stands (pretty) and gives the arguments that match it.
  cli::ExecuteSynthesisArgs args() {
    // File and digest come from the same string and therefore agree. Each call rewrites the
    // manifest file, so make all edits to the tree first; an edit made after the call is not in
    // the file or the digest.
    const std::string text = json::write_pretty(manifest);
    write_manifest(text);
    return args(text);
  }

  static common::Result<std::string> run(const cli::ExecuteSynthesisArgs& a,
                                         const rs::SynthesisRunServices& services = {}) {
    // Gathers the printed pieces in order into one string. A refusal returns the error instead,
    // and anything collected up to then is dropped. It uses no member of the struct, so a case can
    // pass arguments it has changed and hooks of its own.
    std::string out;
    TRY(cli::run_execute_synthesis(a, [&](std::string_view piece) { out.append(piece); return common::ok(); },
                                   services));
    return out;
  }
  common::Result<std::string> run() { return run(args()); }

  // The name is put together from the job, operation and role set in synthesis_args, here j, s and
  // braw. Changing one of them there means changing both paths here and the names spelled out in
  // the tests.
  std::string braw_path() const { return outputs + "/recovery-run-j-s-braw.braw"; }
  std::string report_path() const { return outputs + "/recovery-run-j-s-braw.json"; }
  std::vector<std::string> listing() const { return test_support::list_dir(outputs); }
};

// The placeholder for success equals none of the expected messages, so a run that should have been
// refused fails the comparison with a readable text instead of asking a good result for its error.
std::string error_of(const common::Result<std::string>& r) { return r.ok() ? std::string("(ok)") : r.error().text(); }

// The frames of the published file, as FFmpeg would copy them out: the bytes after the 8-byte
// "wide" and the mdat header, as many as the pack holds.
std::string carried_frames(const Synthesis& s) {
  // The 8 bytes of the first atom and the 8 of the mdat header give the offset 16. If the file
  // ends before the pack's length is reached, substr returns a shorter string and the comparison
  // fails.
  return test_support::read_file(s.braw_path()).substr(16, s.image.bytes.size());
}

// Meant for a successful run in JSON format with the fixture's default names, because the printed
// text must equal the report file byte for byte. The find results are dereferenced unchecked, so a
// key missing from the report ends the test program instead of reporting a failed expectation.
void expect_published(const Synthesis& s, const std::string& printed) {
  // The whole folder is compared, not just the two names looked up, so a temporary file left
  // behind fails here too.
  EXPECT_EQ(s.listing(), (std::vector<std::string>{"recovery-run-j-s-braw.braw", "recovery-run-j-s-braw.json"}));
  EXPECT_EQ(printed, test_support::read_file(s.report_path()));
  EXPECT_EQ(carried_frames(s), text_of(s.image.bytes));
  const json::Value doc = json::parse(printed).value();
  const json::Value& synthesis = *doc.find("synthesis");
  EXPECT_EQ(synthesis.find("video_frames")->as_u64(), s.frames);
  EXPECT_EQ(*synthesis.find("output")->as_string(), fs::canonical(s.braw_path()).string());
  // The digest is recomputed from the file on disk, so the report cannot pass by repeating a
  // digest of anything other than the published bytes.
  EXPECT_EQ(*synthesis.find("output_sha256")->as_string(), common::sha256_hex(test_support::read_file(s.braw_path())));
  EXPECT_EQ(*synthesis.find("damaged_source")->as_string(), s.pack);
  EXPECT_EQ(*synthesis.find("metadata_policy")->as_string(),
            "retain_technical_metadata_neutralize_recording_identity_zero_unknown_timestamps");
  EXPECT_EQ(*synthesis.find("audio_track_status")->as_string(),
            "omitted because no independently validated audio was supplied");
  // Comparing the compact text fixes the order of the keys as well as their values, and an added
  // key fails too. With 5 frames both the validated and the indexed count must read 5, which ties
  // the frames found by scanning to those listed in the sample index.
  EXPECT_EQ(json::to_compact_text(*doc.find("post_validation")),
            R"({"complete_atom_tree":true,"braw_video_track_count":1,"audio_track_count":0,"validated_frame_count":)" +
                std::to_string(s.frames) +
                R"(,"rejected_frame_candidate_count":0,"adjacent_validated_overlap_count":0,)"
                R"("indexed_braw_video_sample_count":)" +
                std::to_string(s.frames) +
                R"(,"index_and_validated_candidates_exactly_agree":true,"official_sdk_decode_attempted":false,)"
                R"("playable_container_structurally_supported":true})");
  EXPECT_EQ(*doc.find("report_path")->as_string(), fs::canonical(s.report_path()).string());
  // The SDK validation run reads what was written.
  const auto report = source::FileSource::open(s.report_path());
  // A failed ASSERT leaves this helper only; the calling test carries on with its next statement.
  // It is needed here because the lines below dereference the result.
  ASSERT_TRUE(report.ok());
  const auto read = recovery_sdk_validate::read_synthesis_report(*report);
  ASSERT_TRUE(read.ok()) << read.error().text();
  EXPECT_EQ(read->view.synthesis.video_frames, s.frames);
  EXPECT_EQ(read->view.execution.operation, "synthesize_video_only_v1");
}

// Each form gets a fixture of its own. A second run in the first one's folder would be refused, as
// the names it publishes are already taken.
TEST(recovery_synthesize, BothManifestFormsGiveAPostValidatedVideoOnlyFile) {
  for (const bool group_form : {false, true}) {
    SCOPED_TRACE(group_form ? "group extraction report" : "extraction run report");
    Synthesis s(5, group_form);
    const auto printed = s.run();
    ASSERT_TRUE(printed.ok()) << printed.error().text();
    expect_published(s, *printed);
    const json::Value doc = json::parse(*printed).value();
    EXPECT_EQ(json::to_compact_text(*doc.find("execution")),
              R"({"operation":"synthesize_video_only_v1","operation_id":"s","job_id":"j","group_id":2,)"
              R"("output_role":"braw","maximum_output_bytes":17592186044416,"operations_executed":1})");
    EXPECT_EQ(json::to_compact_text(*doc.find("safety")),
              R"({"exact_frame_pack_bound_to_plan_source":true,"extraction_manifest_sha256_match":true,)"
              R"("healthy_profile_sha256_match":true,"audio_track_omitted":true,"recording_identity_neutralized":true,)"
              R"("output_limit_enforced_before_publication":true,"final_input_hashes_recomputed":true,)"
              R"("input_mutation_api_exposed":false,"input_writes_performed":false,)"
              R"("output_creation_mode":"create-new temporary file, no-replace atomic publication"})");
    // Size and digest are expected as the file on disk has them, and the path in its resolved
    // form, since the fixture's manifest_path is not resolved beforehand.
    const std::string manifest_text = test_support::read_file(s.manifest_path);
    EXPECT_EQ(json::to_compact_text(*doc.find("extraction_manifest")),
              R"({"path":")" + fs::canonical(s.manifest_path).string() + R"(","size_bytes":)" +
                  std::to_string(manifest_text.size()) + R"(,"sha256":")" + common::sha256_hex(manifest_text) +
                  R"(","open_mode":"read-only"})");
    EXPECT_EQ(*doc.find("healthy_profile")->find("open_mode")->as_string(), "retained-read-only-handle");
    EXPECT_EQ(doc.find("limitations")->as_array()->size(), 3u);
  }
}

TEST(recovery_synthesize, AlternativeKeyNamesAndExtraKeysAreRead) {
  Synthesis s(3, true);
  json::Value& group = *s.manifest.find("selected_group");
  // The value is copied to its second name before the first is erased, as it is read from the
  // first. Leaving both in place would be refused as a duplicate field, and leaving neither as a
  // missing one.
  group.set("expected_frame_count", *group.find("frame_count"));
  group.set("expected_total_validated_frame_bytes", *group.find("exact_frame_bytes"));
  erase(group, "frame_count");
  erase(group, "exact_frame_bytes");
  s.manifest.set("unnamed", json::parse(R"({"a":[1,2]})").value());
  const auto printed = s.run();
  ASSERT_TRUE(printed.ok()) << printed.error().text();
  expect_published(s, *printed);
}

TEST(recovery_synthesize, TextFormPrintsTheFourFixedLines) {
  Synthesis s(2);
  cli::ExecuteSynthesisArgs a = s.args();
  // The format changes what is printed and not what is stored: the report file is still JSON, and
  // the test takes the expected output path, size and digest from it. The four lines on audio,
  // validation, decoding and input writes are spelled out because they do not depend on the run.
  a.format = cli::OutputFormat::text;
  const auto printed = Synthesis::run(a);
  ASSERT_TRUE(printed.ok()) << printed.error().text();
  const json::Value doc = json::parse(test_support::read_file(s.report_path())).value();
  const json::Value& synthesis = *doc.find("synthesis");
  EXPECT_EQ(*printed, "Reelkeep video-only synthesis run\n\nJob: j\nOperation: s\nGroup: 2\nFrames: 2\nOutput: " +
                          *synthesis.find("output")->as_string() + "\nOutput bytes: " +
                          std::to_string(*synthesis.find("output_bytes")->as_u64()) + "\nOutput SHA-256: " +
                          *synthesis.find("output_sha256")->as_string() +
                          "\nAudio track: omitted\nStructural/index validation: PASS\n"
                          "Official SDK decode attempted: false\nInput writes: none\nReport: " +
                          fs::canonical(s.report_path()).string() + "\n");
}

// Compressed slices hold "bmdf" by chance; such a marker inside a frame is part of the frame.
TEST(recovery_synthesize, StrayMarkersInsideFramesAreNotRejectedCandidates) {
  bb::Image image;
  for (size_t i = 0; i < 6; ++i) {
    bb::FrameSpec spec;
    // Each frame gets its own fill, 0x90 to 0x95, so a lost, repeated or swapped frame shows when
    // the carried bytes are compared with the pack.
    spec.picture.slice_fill = static_cast<uint8_t>(0x90 + i);
    bb::BuiltFrame frame = bb::build_frame(spec);
    // Frames 0, 2 and 4 get the stray marker and frames 1, 3 and 5 stay as built, so the scan
    // meets both kinds next to each other.
    if (i % 2 == 0) {
      const std::vector<uint8_t> picture(frame.bytes.begin() + static_cast<ptrdiff_t>(frame.picture_offset),
                                         frame.bytes.end());
      // The range is relative to the picture, not to the frame, which is why picture_offset is
      // added again when the marker is written.
      const auto [slice, end] = bb::slice_range(picture, 1);
      // The marker takes bytes 2 to 5 of the slice, so a slice of at least 8 bytes holds it whole
      // and nothing beyond the slice is touched. The bytes are overwritten in place, which leaves
      // the frame's length and its stored sizes as they were.
      ASSERT_GE(end - slice, 8u);
      std::copy_n("bmdf", 4, frame.bytes.begin() + static_cast<ptrdiff_t>(frame.picture_offset + slice + 2));
    }
    bb::append_bytes(image, frame.bytes);
  }
  Synthesis s(std::move(image), 6);
  const auto printed = s.run();
  ASSERT_TRUE(printed.ok()) << printed.error().text();
  expect_published(s, *printed);
}

// The profile carries a whole BRAW frame inside a "free" atom of its movie atom; the output
// copies it, so the re-scan finds one frame more than the pack holds.
TEST(recovery_synthesize, AnExtraFrameInTheOutputIsRefusedAndTheOutputRemoved) {
  const std::vector<uint8_t> profile = profile_bytes([](mb::BrawMovieSpec& movie) {
    bb::FrameSpec spec;
    spec.picture.slice_fill = 0x33;
    movie.movie_children.push_back(bb::qt_atom("free", bb::build_frame(spec).bytes));
  });
  // The pack and its manifest agree on 4 frames, so the input checks pass and the refusal has to
  // come from the scan of the finished output, which finds 5. By then an output has been written,
  // so the empty folder below shows that it was taken away again.
  Synthesis s(pack_of(4), 4, false, profile);
  const auto r = s.run();
  EXPECT_EQ(error_of(r), rs::kFrameValidationFailed);
  EXPECT_TRUE(s.listing().empty());
}

TEST(recovery_synthesize, AReportOver32MiBIsPublished) {
  constexpr uint64_t kFrames = 100'000;
  bb::FrameSpec spec;
  // One-byte slices keep each frame small, so that a report long enough to pass 32 MiB does not
  // need a huge pack. A single frame is built and repeated; identical frames are allowed.
  spec.picture.slice_bytes = 1;
  const std::vector<uint8_t> frame = bb::build_frame(spec).bytes;
  bb::Image image;
  image.bytes.reserve(frame.size() * kFrames);
  for (uint64_t i = 0; i < kFrames; ++i) image.bytes.insert(image.bytes.end(), frame.begin(), frame.end());
  Synthesis s(std::move(image), kFrames, false, profile_bytes([](mb::BrawMovieSpec& movie) {
    // The profile's frames get the same slice size as those of the pack, so the two agree in this
    // setting as well.
    for (auto& f : movie.frames) f.picture.slice_bytes = 1;
  }));
  cli::ExecuteSynthesisArgs a = s.args();
  // In JSON format the run prints the whole report, which would put more than 32 MiB into a
  // string. The text form keeps the output short, and the report is judged by its file size
  // instead.
  a.format = cli::OutputFormat::text;
  const auto printed = Synthesis::run(a);
  ASSERT_TRUE(printed.ok()) << printed.error().text();
  // 33,554,432 bytes are 32 MiB. At 32 MiB plus 2,048 bytes a frame, the ceiling checked next is
  // 238,354,432 bytes for 100,000 frames.
  EXPECT_GT(fs::file_size(s.report_path()), 33'554'432u);
  EXPECT_LE(fs::file_size(s.report_path()), rs::report_ceiling_bytes(kFrames));
  EXPECT_EQ(carried_frames(s), text_of(s.image.bytes));
}

// ---------------------------------------------------------------------------------------
// Refusals: each with its message, and nothing in the output folder afterwards.

TEST(recovery_synthesize, BadInputIsRefusedWithNothingLeft) {
  // Each case starts from a fixture that would pass and spoils one thing. Since prepare returns
  // the arguments, it can change the files, the manifest tree, the arguments or several of them.
  struct Case {
    std::string name;
    // Changes the run's inputs and returns its arguments.
    std::function<cli::ExecuteSynthesisArgs(Synthesis&)> prepare;
    std::string error;  // the whole message, or its start when it ends in "..."
    // "pack" or "profile": one byte of it changed in place between the synthesis and the
    // post-validation.
    std::string changed = "";
  };
  // Edits the tree and then takes args(), which writes and hashes the edited manifest. The digest
  // check therefore passes, and the refusal comes from what the manifest says.
  const auto with = [](std::function<void(Synthesis&)> edit) {
    return [edit](Synthesis& s) {
      edit(s);
      return s.args();
    };
  };
  // The same for text that need not be JSON: the file holds it as it is, and the digest matches
  // it.
  const auto raw = [](std::string text) {
    return [text](Synthesis& s) {
      s.write_manifest(text);
      return s.args(text);
    };
  };
  const std::string not_compatible = std::string(rs::kManifestIncompatible) + ": ";
  // Where an earlier rule would hide a later one, a case changes more than one value. The recorded
  // size is raised together with exact_frame_bytes, because a difference between those two is
  // already refused as ineligible and the comparison with the real pack would not be reached.
  const std::vector<Case> cases = {
      {"no acknowledgement",
       [](Synthesis& s) {
         // The pack path is made useless as well, so getting this message shows that the
         // acknowledgement is checked before the pack is looked up.
         auto a = s.args();
         a.acknowledge_video_only_output = false;
         a.frame_pack = "/nonexistent/pack";
         return a;
       },
       std::string(rs::kMissingAcknowledgement)},
      {"manifest one byte over the room of 999,999 frames",
       [](Synthesis& s) {
         // The digest still belongs to the text before the file was stretched. That the size
         // message appears, and not the digest one, shows which check comes first.
         const std::string text = json::write_pretty(s.manifest);
         s.write_manifest(text);
         // Refused by its size before a byte is read: the file may be sparse.
         fs::resize_file(s.manifest_path, rs::kMaximumManifestBytes + 1);
         return s.args(text);
       },
       std::string(rs::kManifestNotBounded)},
      {"manifest is a folder",
       [](Synthesis& s) {
         auto a = s.args();
         a.extraction_manifest = s.outputs;
         return a;
       },
       std::string(rs::kManifestNotBounded)},
      {"manifest missing", [](Synthesis& s) { auto a = s.args(); a.extraction_manifest += ".gone"; return a; },
       "cannot resolve extraction manifest: ..."},
      {"manifest digest differs",
       [](Synthesis& s) {
         auto a = s.args();
         a.extraction_manifest_sha256 = std::string(64, '0');
         return a;
       },
       std::string(rs::kManifestDigestMismatch)},
      {"manifest digest in upper case",
       [](Synthesis& s) {
         // The same digest in other letters: the comparison is by exact text, and lower case is
         // the accepted form.
         auto a = s.args();
         for (char& c : a.extraction_manifest_sha256) c = static_cast<char>(std::toupper(c));
         return a;
       },
       std::string(rs::kManifestDigestMismatch)},
      {"not JSON", raw("not json"), not_compatible + "..."},
      {"trailing text", [](Synthesis& s) {
         // A complete document followed by a second one. Spaces after the document are accepted,
         // as the test of the manifest over 16 MiB shows; further content is not.
         const std::string text = json::write_pretty(s.manifest) + "{}";
         s.write_manifest(text);
         return s.args(text);
       }, not_compatible + "..."},
      {"duplicate key",
       [](Synthesis& s) {
         std::string text = json::write_pretty(s.manifest);
         // Position 1 lies just behind the opening brace, so the object now begins with a second
         // schema_version ahead of its own. The text has to be passed on as it is, because args()
         // without it would write the tree, which holds the key once.
         text.insert(1, "\"schema_version\": 1,");
         s.write_manifest(text);
         return s.args(text);
       },
       not_compatible + "duplicate field `schema_version`..."},
      {"both names of the frame count",
       with([](Synthesis& s) { set(s.manifest, {"selected_group", "expected_frame_count"}, json::Value(5)); }),
       not_compatible + "duplicate field `frame_count` (also given as `expected_frame_count`)"},
      {"both names of the frame bytes",
       with([](Synthesis& s) {
         set(s.manifest, {"selected_group", "expected_total_validated_frame_bytes"}, json::Value(5));
       }),
       not_compatible + "duplicate field `exact_frame_bytes` (also given as `expected_total_validated_frame_bytes`)"},
      {"no frame count", with([](Synthesis& s) { erase(*s.manifest.find("selected_group"), "frame_count"); }),
       not_compatible + "missing field `frame_count`"},
      {"wrong type", with([](Synthesis& s) { set(s.manifest, {"selected_group", "width"}, json::Value("64")); }),
       not_compatible + "..."},
      {"width out of range", with([](Synthesis& s) { set(s.manifest, {"selected_group", "width"}, json::Value(65536)); }),
       not_compatible + "..."},
      {"no output", with([](Synthesis& s) { erase(s.manifest, "output"); }), not_compatible + "missing field `output`..."},
      {"schema 2", with([](Synthesis& s) { s.manifest.set("schema_version", json::Value(2)); }),
       std::string(rs::kManifestIneligible)},
      {"another group", [](Synthesis& s) { auto a = s.args(); a.expected_group_id = 3; return a; },
       std::string(rs::kManifestIneligible)},
      {"no frames", with([](Synthesis& s) { set(s.manifest, {"selected_group", "frame_count"}, json::Value(0)); }),
       std::string(rs::kManifestIneligible)},
      {"a million frames",
       with([](Synthesis& s) { set(s.manifest, {"selected_group", "frame_count"}, json::Value(1'000'000)); }),
       std::string(rs::kManifestIneligible)},
      {"height 0", with([](Synthesis& s) { set(s.manifest, {"selected_group", "height"}, json::Value(0)); }),
       std::string(rs::kManifestIneligible)},
      {"frame bytes differ from the pack size",
       with([](Synthesis& s) {
         set(s.manifest, {"selected_group", "exact_frame_bytes"}, json::Value(s.image.bytes.size() - 1));
       }),
       std::string(rs::kManifestIneligible)},
      {"recorded pack does not resolve",
       with([](Synthesis& s) { set(s.manifest, {"output", "path"}, json::Value(s.pack + ".gone")); }),
       "cannot resolve the frame pack recorded by the extraction manifest: ..."},
      {"recorded pack is a copy",
       with([](Synthesis& s) {
         set(s.manifest, {"output", "path"}, json::Value(s.dir.write("copy.frames.bin", s.image.bytes)));
       }),
       std::string(rs::kPackMismatch)},
      {"recorded size differs",
       with([](Synthesis& s) {
         set(s.manifest, {"output", "size_bytes"}, json::Value(s.image.bytes.size() + 1));
         set(s.manifest, {"selected_group", "exact_frame_bytes"}, json::Value(s.image.bytes.size() + 1));
       }),
       std::string(rs::kPackMismatch)},
      {"recorded digest differs",
       with([](Synthesis& s) { set(s.manifest, {"output", "sha256"}, json::Value(std::string(64, 'f'))); }),
       std::string(rs::kPackMismatch)},
      {"profile digest differs",
       [](Synthesis& s) {
         auto a = s.args();
         // Swaps the first digit for a different one, 0 to 1 and anything else to 0. The digest
         // keeps its length and stays valid hexadecimal, so it is refused for its value and not
         // for its form.
         a.healthy_profile_sha256[0] = a.healthy_profile_sha256[0] == '0' ? '1' : '0';
         return a;
       },
       std::string(rs::kProfileDigestMismatch)},
      {"profile digest in upper case",
       [](Synthesis& s) {
         auto a = s.args();
         for (char& c : a.healthy_profile_sha256) c = static_cast<char>(std::toupper(c));
         return a;
       },
       std::string(rs::kProfileDigestMismatch)},
      {"profile missing", [](Synthesis& s) { auto a = s.args(); a.healthy_profile += ".gone"; return a; },
       "cannot resolve healthy BRAW profile: ..."},
      {"frame pack missing", [](Synthesis& s) { auto a = s.args(); a.frame_pack += ".gone"; return a; },
       "cannot resolve frame pack: ..."},
      {"output root is a file", [](Synthesis& s) { auto a = s.args(); a.output_root = s.profile; return a; },
       "output root must be an existing directory: ..."},
      {"a name that leaves the folder", [](Synthesis& s) { auto a = s.args(); a.output_role = ".."; return a; },
       "--output-role..."},
      {"ceiling below the output",
       [](Synthesis& s) {
         auto a = s.args();
         // Room for the frames and the 16 bytes in front of them, and nothing for the movie atom
         // that must follow. The run has to notice this from the computed size of the whole
         // output.
         a.maximum_output_bytes = s.image.bytes.size() + 16;
         return a;
       },
       "the synthesized output would be ..."},
      {"pack changed during the run", [](Synthesis& s) { return s.args(); }, std::string(rs::kInputChanged), "pack"},
      {"profile changed during the run", [](Synthesis& s) { return s.args(); }, std::string(rs::kInputChanged),
       "profile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Synthesis s(3);
    rs::SynthesisRunServices services;
    if (!c.changed.empty()) {
      const std::string target = c.changed == "pack" ? s.pack : s.profile;
      // This hook runs after the output has been synthesized and before the inputs are checked for
      // the last time. The path is captured by value, as the string it comes from ends with this
      // block.
      services.after_synthesis = [target]() -> common::Status {
        std::string bytes = test_support::read_file(target);
        // Flipping one bit in the middle keeps the file's length, so comparing sizes would not
        // notice it; the contents have to be hashed again.
        bytes[bytes.size() / 2] ^= 0x01;
        ScratchDir::write_at(target, bytes);
        return common::ok();
      };
    }
    const cli::ExecuteSynthesisArgs a = c.prepare(s);
    const std::string error = error_of(Synthesis::run(a, services));
    // A trailing "..." is cut off and just that many characters are compared: "--output-role..."
    // checks the first 13. A message shorter than the expected start fails, as substr returns what
    // there is.
    if (c.error.size() >= 3 && c.error.ends_with("..."))
      EXPECT_EQ(error.substr(0, c.error.size() - 3), c.error.substr(0, c.error.size() - 3)) << error;
    else
      EXPECT_EQ(error, c.error);
    // Checked for each case, including those stopped after an output was written, such as an input
    // changed during the run.
    EXPECT_TRUE(s.listing().empty()) << s.listing().size();
  }
}

// A manifest of a long recording lists more than 16 MiB of frames; the ceiling is the room of
// the largest group, 16 MiB and 1 KiB per frame of 999,999 frames.
TEST(recovery_synthesize, AManifestOverSixteenMiBIsRead) {
  EXPECT_EQ(rs::kMaximumManifestBytes, 1'040'776'192u);
  Synthesis s(2);
  std::string text = json::write_pretty(s.manifest);
  // Pads the manifest with spaces to 16 MiB plus one byte. The padding is valid JSON whitespace,
  // so only the size is unusual, and args(text) hashes the padded text that was written.
  text.resize(16'777'217, ' ');
  s.write_manifest(text);
  const auto printed = Synthesis::run(s.args(text));
  ASSERT_TRUE(printed.ok()) << printed.error().text();
  const json::Value doc = json::parse(*printed).value();
  EXPECT_EQ(doc.find("extraction_manifest")->find("size_bytes")->as_u64(), 16'777'217u);
}

TEST(recovery_synthesize, TakenNamesStopTheRunBeforeAnythingIsCreated) {
  // Each name is taken on its own. With only the report's name taken, the BRAW file must not
  // appear either, so both names have to be checked before the first file is created.
  for (const std::string taken : {"recovery-run-j-s-braw.braw", "recovery-run-j-s-braw.json"}) {
    SCOPED_TRACE(taken);
    Synthesis s(2);
    ScratchDir::write_at(s.outputs + "/" + taken, "mine");
    const std::string error = error_of(s.run());
    const std::string label(taken.ends_with(".braw") ? rs::kOutputLabel : rs::kReportLabel);
    // Searching backwards from position 0 can match at the start only, so this tests the beginning
    // of the message and leaves the path at its end open.
    EXPECT_EQ(error.rfind("refusing to overwrite existing " + label + ": ", 0), 0u) << error;
    EXPECT_EQ(s.listing(), std::vector<std::string>{taken});
    EXPECT_EQ(test_support::read_file(s.outputs + "/" + taken), "mine");
  }
}

// ---------------------------------------------------------------------------------------
// The eligibility rules of both forms, one changed at a time.

TEST(recovery_synthesize, EachEligibilityRuleOfBothFormsRefuses) {
  // These cases go straight to the reading and the judging of a manifest, without a run, so the
  // path /p in them need not exist.
  struct Case {
    std::string name;
    bool group_form;
    std::function<void(json::Value&)> edit;
    bool eligible;
  };
  const auto at = [](std::initializer_list<std::string_view> path, json::Value v) {
    // The keys are copied into strings because the array behind an initializer_list ends with the
    // call, while the returned function runs later, in the loop over the cases.
    std::vector<std::string> keys(path.begin(), path.end());
    return [keys, v](json::Value& m) {
      json::Value* p = &m;
      for (size_t k = 0; k + 1 < keys.size(); ++k) p = p->find(keys[k]);
      p->set(keys.back(), v);
    };
  };
  const auto drop = [](std::string_view object, std::string key) {
    std::string o(object);
    // An empty object name means the manifest itself, so the same helper drops a whole section or
    // one key inside a section.
    return [o, key](json::Value& m) { erase(o.empty() ? m : *m.find(o), key); };
  };
  const std::vector<Case> cases = {
      {"as built", false, {}, true},
      {"as built", true, {}, true},
      {"999,999 frames", true,
       [](json::Value& m) {
         // Both counts are raised together, since a group report whose revalidated count differs
         // from its frame count is refused. 999,999 is the largest count accepted; the bad-input
         // test shows a million refused.
         m.find("selected_group")->set("frame_count", json::Value(999'999));
         m.find("validation")->set("valid_frames_revalidated", json::Value(999'999));
       },
       true},
      {"run report: other operation", false, at({"execution", "operation"}, json::Value("extract_v2")), false},
      {"run report: two operations", false, at({"execution", "operations_executed"}, json::Value(2)), false},
      {"run report: no safety", false, drop("", "safety"), false},
      {"run report: overlap", false, at({"safety", "adjacent_validated_overlap_count"}, json::Value(1)), false},
      {"run report: not revalidated", false, at({"safety", "every_frame_structurally_revalidated"}, json::Value(false)),
       false},
      {"run report: source changed", false, at({"safety", "final_source_sha256_match"}, json::Value(false)), false},
      {"run report: source written", false, at({"safety", "source_writes_performed"}, json::Value(true)), false},
      {"run report: playable media", false, at({"safety", "recovered_playable_media_created"}, json::Value(true)),
       false},
      {"run report: group format", false, at({"output", "format"}, json::Value("concatenated_exact_braw_frame_samples_v1")),
       false},
      {"group: safety present", true,
       [](json::Value& m) { m.set("safety", json::parse(R"({"every_frame_structurally_revalidated":true,
         "adjacent_validated_overlap_count":0,"final_source_sha256_match":true,"source_writes_performed":false,
         "recovered_playable_media_created":false})").value()); },
       false},
      {"group: no validation", true, drop("", "validation"), false},
      {"group: revalidated count", true, at({"validation", "valid_frames_revalidated"}, json::Value(2)), false},
      {"group: overlap", true, at({"validation", "adjacent_validated_overlap_count"}, json::Value(1)), false},
      {"group: frame count mismatch", true, at({"validation", "exact_group_frame_count_match"}, json::Value(false)),
       false},
      {"group: byte count mismatch", true, at({"validation", "exact_group_byte_count_match"}, json::Value(false)), false},
      {"group: profile mismatch", true, at({"validation", "profile_match_for_every_frame"}, json::Value(false)), false},
      {"group: no checkpoint audit", true, drop("", "checkpoint_audit"), false},
      {"group: checkpoint incomplete", true, at({"checkpoint_audit", "completed"}, json::Value(false)), false},
      {"group: hit limit", true, at({"checkpoint_audit", "hit_limit_reached"}, json::Value(true)), false},
      {"group: no source", true, drop("", "source"), false},
      {"group: null source", true, at({"source"}, json::Value()), false},
      {"group: source open mode", true, at({"source", "open_mode"}, json::Value("read_write")), false},
      {"group: no open mode", true, drop("source", "open_mode"), false},
      {"group: full hash recomputed", true, at({"source", "full_hash_recomputed_during_extraction"}, json::Value(true)),
       false},
      {"group: no full hash key", true, drop("source", "full_hash_recomputed_during_extraction"), false},
      {"group: run report format", true,
       at({"output", "format"}, json::Value("concatenated_exact_braw_frame_samples_v1_not_playable_braw")), false},
      {"group: validated bytes differ", true, at({"output", "validated_frame_bytes"}, json::Value(1)), false},
      {"group: no validated bytes", true, drop("output", "validated_frame_bytes"), false},
      {"group: inter-frame bytes", true, at({"output", "included_inter_frame_bytes"}, json::Value(1)), false},
      {"group: no inter-frame bytes", true, drop("output", "included_inter_frame_bytes"), false},
      {"group: source written", true, at({"output", "source_writes_performed"}, json::Value(true)), false},
      {"group: no source writes key", true, drop("output", "source_writes_performed"), false},
  };
  // A hundred zero bytes are no frames, but here the pack serves for its size and digest alone.
  const std::vector<uint8_t> pack(100, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json::Value m = c.group_form ? group_manifest("/p", pack, 3) : run_report_manifest("/p", pack, 3);
    // Calling an empty std::function throws, and the cases "as built" have none.
    if (c.edit) c.edit(m);
    const auto view = rs::read_extraction_manifest(json::write_pretty(m));
    // Reading must succeed in the refused cases too. A missing section, a null source or a missing
    // key of the group form passes the reader and is turned down by the eligibility check, so a
    // reader that became stricter would fail here.
    ASSERT_TRUE(view.ok()) << view.error().text();
    const common::Status verdict = rs::validate_extraction_manifest(2, *view);
    if (c.eligible) {
      EXPECT_TRUE(verdict.ok()) << verdict.error().text();
    } else {
      ASSERT_FALSE(verdict.ok());
      EXPECT_EQ(verdict.error().text(), rs::kManifestIneligible);
    }
  }
}

TEST(recovery_synthesize, ReportCeilingGrowsWithTheFrames) {
  // The ceiling is 32 MiB plus 2,048 bytes a frame: 33,554,432 + 2,048 = 33,556,480 for one frame,
  // and 33,554,432 + 2,047,997,952 = 2,081,552,384 for 999,999.
  EXPECT_EQ(rs::report_ceiling_bytes(1), 33'556'480u);
  EXPECT_EQ(rs::report_ceiling_bytes(999'999), 2'081'552'384u);
  // The SDK validation run's limit must equal the ceiling of the largest group. If it were lower,
  // a report could be published that the next step refuses to read.
  EXPECT_EQ(rs::report_ceiling_bytes(999'999), recovery_sdk_validate::kSynthesisReportMaxBytes);
  // Multiplying this count would wrap around to a small ceiling; the result has to stay at the
  // largest value instead.
  EXPECT_EQ(rs::report_ceiling_bytes(UINT64_MAX), UINT64_MAX);
}

// ---------------------------------------------------------------------------------------
// The chain: an extraction run's own pack and report, then the synthesis.

TEST(recovery_synthesize, SynthesizesWhatTheExtractionRunWrote) {
  ScratchDir dir;
  bb::Image card;
  // Filler of odd lengths before and after the frames means the extraction has to find and cut
  // them; copying the card as it is would give a different pack.
  bb::append_filler(card, 1000, 0x11);
  for (int k = 0; k < 4; ++k) {
    bb::FrameSpec spec;
    spec.picture.slice_fill = static_cast<uint8_t>(0x40 + k);
    bb::append_frame(card, spec);
  }
  bb::append_filler(card, 700, 0x22);
  const std::string card_path = fs::canonical(dir.write("card.img", card.bytes)).string();
  json::Value diagnosis = diagnosis_builder::build(card_path, card.bytes, {{0, 3}});
  const std::string diagnosis_path = dir.write("diagnosis.json", json::write_pretty(diagnosis));
  const std::string outputs = dir.file("out");
  fs::create_directory(outputs);

  cli::ExecuteExtractionArgs e;
  e.source = card_path;
  e.diagnosis_report = diagnosis_path;
  e.output_root = outputs;
  // The diagnosis built here numbers its group 1, unlike the hand-made manifests with their group
  // 2, so the synthesis below is also given 1.
  e.expected_group_id = 1;
  e.job_id = "j";
  e.operation_id = "x";
  e.output_role = "extraction";
  e.maximum_output_bytes = 1ull << 30;
  e.source_sha256 = common::sha256_hex(text_of(card.bytes));
  e.source_size_bytes = card.bytes.size();
  e.embedded_catalog_sha256 = diagnosis_builder::catalog_sha256(diagnosis);
  e.format = cli::OutputFormat::json;
  std::string extraction_printed;
  ASSERT_TRUE(cli::run_execute_extraction(e, extraction_printed).ok());
  // Both runs write into the same folder under job j. Their names stay apart because the
  // extraction uses operation x and role extraction, and the synthesis s and braw.
  const std::string pack = outputs + "/recovery-run-j-x-extraction.frames.bin";
  const std::string manifest = outputs + "/recovery-run-j-x-extraction.json";
  const std::string profile = dir.write("profile.braw", profile_bytes());

  // The manifest text is read back from the extraction's report, so its digest covers exactly the
  // bytes that run wrote, with nothing rebuilt by the test.
  const cli::ExecuteSynthesisArgs a =
      synthesis_args(pack, manifest, test_support::read_file(manifest), profile, outputs, 1, 1ull << 30);
  const auto printed = Synthesis::run(a);
  ASSERT_TRUE(printed.ok()) << printed.error().text();
  const std::string braw = outputs + "/recovery-run-j-s-braw.braw";
  EXPECT_EQ(*printed, test_support::read_file(outputs + "/recovery-run-j-s-braw.json"));
  const std::string frames = test_support::read_file(pack);
  EXPECT_EQ(test_support::read_file(braw).substr(16, frames.size()), frames);

  // An outside judge, where FFmpeg is installed: one picture stream of four packets, no
  // sound, and its packets are the pack.
  if (!tool_available("ffprobe") || !tool_available("ffmpeg")) {
    // Skipping ends the test at this point. The checks above have run by then, and a failure among
    // them still counts.
    GTEST_SKIP() << "FFmpeg is not installed on this machine";
  }
  const auto probe = run_tool({"ffprobe", "-v", "error", "-count_packets", "-show_entries",
                                             "stream=codec_type,codec_tag_string,nb_read_packets", "-of", "csv=p=0",
                                             braw});
  ASSERT_TRUE(probe);
  // One line stands for one stream, so an added sound track would show as a second line. The last
  // field counts the packets, one for each of the four frames on the card.
  EXPECT_EQ(*probe, "video,brxq,4\n");
  const auto copied = run_tool({"ffmpeg", "-v", "error", "-i", braw, "-map", "0:v", "-c", "copy", "-f",
                                              "data", "-"});
  ASSERT_TRUE(copied);
  // With stream copy and the data format FFmpeg writes the packets' bytes one after another
  // without decoding. Equality therefore shows that the sample index alone leads an outside reader
  // to each frame, in order and at its exact length.
  EXPECT_EQ(*copied, frames);
}

}  // namespace recovery_synthesize_cases
}  // namespace
