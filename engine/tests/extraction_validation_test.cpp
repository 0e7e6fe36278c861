// The check of a written copy (size, signature, measured structure, ARRI frame size) and the
// naming rule that keeps every copy inside its output root.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/json_record.h"
#include "common/output_naming.h"
#include "engine/catalog/validation.h"
#include "support/data_file.h"
#include "support/prores_frames.h"
#include "support/r3d_builder.h"
#include "support/scratch_dir.h"

namespace {
namespace extraction_validation_cases {

using file_catalog::FileExtractionValidation;
using file_catalog::SignatureStatus;
using file_catalog::ValidationScope;
using test_support::ScratchDir;
using Bytes = std::vector<uint8_t>;
using Conditions = std::vector<std::string>;

// Writes the bytes under a "copy-of-" name and passes the plain name separately, so the extension
// and name rules work from the name and not from the path on disk. `expected` is the size the copy
// ought to have, which lets a caller hand in cut or padded bytes against the whole length. An
// error fails the test, and the default record returned then lets the caller's remaining checks
// run.
FileExtractionValidation check(const ScratchDir& dir, const std::string& name, const Bytes& bytes,
                               uint64_t expected) {
  const std::string path = dir.write("copy-of-" + name, bytes);
  auto v = file_catalog::validate_named_output(file_catalog::extension_of(name), expected, path, name);
  EXPECT_TRUE(v) << name << ": " << v.error().text();
  return v ? *v : FileExtractionValidation{};
}

// Takes its argument by value, so the caller's buffer stays as it was and can serve again for the
// next variant.
Bytes with_zeros(Bytes b, size_t n) {
  b.insert(b.end(), n, 0);
  return b;
}

// `keep` must not exceed the current size: resize would otherwise grow the buffer with zeros
// instead of cutting it.
Bytes cut(Bytes b, size_t keep) {
  b.resize(keep);
  return b;
}

TEST(ValidateNamedOutput, CommittedSamplesWholeCutAndPadded) {
  // Sorts the samples by how much the validator can say of them: nothing beyond size and
  // signature, a container whose extent is measured, or an atom tree whose sample tables are read
  // as well.
  enum class Structure { none, measured, atoms };
  struct Case {
    std::string file;
    Structure structure;
  };
  const std::vector<Case> cases = {
      {"clip.mxf", Structure::measured},   {"prores_hq.mov", Structure::atoms}, {"clip.mp4", Structure::atoms},
      {"h264.mov", Structure::atoms},      {"photo.jpg", Structure::none},     {"picture.png", Structure::none},
      {"document.pdf", Structure::none},   {"tone.wav", Structure::none},      {"clip.avi", Structure::none},
      {"clip.mkv", Structure::none},       {"archive.zip", Structure::none},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // An atom tree is also a checked structure, so `atoms` implies `checked`. The expectations
    // below hang on these two flags and not on the file name.
    const bool checked = c.structure != Structure::none;
    const bool atoms = c.structure == Structure::atoms;
    const Bytes whole = test_support::read_data_file("carve/" + c.file);
    // Guards against an empty or stub sample, for which the cut below would remove little or
    // nothing. Being an ASSERT, it ends the whole test and not just this round of the loop.
    ASSERT_GT(whole.size(), 64u);

    const FileExtractionValidation ok = check(dir, c.file, whole, whole.size());
    EXPECT_TRUE(ok.passed);
    EXPECT_EQ(ok.conditions, Conditions{});
    EXPECT_EQ(ok.failure_reason, std::nullopt);
    EXPECT_EQ(ok.validation_scope, checked ? ValidationScope::size_signature_container_structure
                                           : ValidationScope::size_and_signature);
    EXPECT_EQ(ok.signature_status, SignatureStatus::matches);
    EXPECT_TRUE(ok.size_matches_valid_data_length);
    EXPECT_EQ(ok.container_parsed, checked);
    EXPECT_EQ(ok.container_complete, checked);
    EXPECT_EQ(ok.container_issue_count, 0u);
    EXPECT_FALSE(ok.playback_verified);
    EXPECT_EQ(ok.sample_tables_inspected, atoms);
    EXPECT_EQ(ok.indexed_video_samples.has_value(), atoms);
    EXPECT_EQ(ok.unindexed_media_bytes, std::nullopt);  // no BRAW track among them
    if (atoms) {
      EXPECT_GT(*ok.indexed_video_samples, 0u);
      EXPECT_NE(std::find(ok.container_top_level_atoms.begin(), ok.container_top_level_atoms.end(), "moov"),
                ok.container_top_level_atoms.end());
    } else {
      EXPECT_TRUE(ok.container_top_level_atoms.empty());
    }

    // Cut inside: the size is the first failure; a checked structure fails too.
    const FileExtractionValidation short_copy = check(dir, c.file, cut(whole, whole.size() * 2 / 3), whole.size());
    EXPECT_EQ(short_copy.failure_reason, std::optional<std::string>("size_mismatch"));
    EXPECT_FALSE(short_copy.passed);
    EXPECT_FALSE(short_copy.container_complete);
    if (atoms) {
      // Must be fatal, because the next lines index the first two conditions. Either second
      // condition is accepted: a moov atom may stand before or after the media data, so the cut
      // can shorten the media or remove the index.
      ASSERT_GE(short_copy.conditions.size(), 2u);
      EXPECT_EQ(short_copy.conditions[0], "size_mismatch");
      EXPECT_TRUE(short_copy.conditions[1] == "container_truncated" || short_copy.conditions[1] == "index_missing")
          << short_copy.conditions[1];
    } else {
      // The list is compared whole, so order counts: size first, then structure. A sample without
      // a checked structure reports the size alone and counts no container issue.
      Conditions expected = {"size_mismatch"};
      if (checked) expected.push_back("container_incomplete");
      EXPECT_EQ(short_copy.conditions, expected);
      EXPECT_EQ(short_copy.container_issue_count, checked ? 1u : 0u);
    }

    // 4 KiB of zeros behind a whole file: a measured structure ends before the file does; an
    // atom tree is still whole, and the padding is a note after the failed size.
    const FileExtractionValidation padded = check(dir, c.file, with_zeros(whole, 4096), whole.size());
    EXPECT_FALSE(padded.size_matches_valid_data_length);
    if (atoms) {
      // Here the structure passes and the size alone is at fault, so the padding note comes second
      // and the failure reason stays with the size.
      EXPECT_EQ(padded.conditions, (Conditions{"size_mismatch", "trailing_zero_padding"}));
      EXPECT_EQ(padded.failure_reason, std::optional<std::string>("size_mismatch"));
      EXPECT_TRUE(padded.container_complete);
      EXPECT_EQ(padded.trailing_zero_bytes, 4096u);
      // The zeros must not show up as further atoms, so the list has to equal the one from the
      // whole file.
      EXPECT_EQ(padded.container_top_level_atoms, ok.container_top_level_atoms);
      EXPECT_EQ(padded.container_issue_count, 0u);
    } else {
      Conditions expected = {"size_mismatch"};
      if (checked) expected.push_back("container_incomplete");
      EXPECT_EQ(padded.conditions, expected);
      // Parsed and complete are separate answers: the padded container is still recognised
      // although its measured end and the file's end disagree.
      if (checked) {
        EXPECT_TRUE(padded.container_parsed);
      }
    }
  }
}

TEST(ValidateNamedOutput, MeasuredRecordingsAndArriFrames) {
  namespace r3d = test_support::r3d;
  const auto recording = r3d::red1_recording(r3d::red1_first_chunk({}), {r3d::redv({}), r3d::redv({.number = 1})});
  const Bytes red = recording.bytes;
  // The last chunk of an unclosed recording cut short.
  const auto open = r3d::red1_recording(r3d::red1_first_chunk({}), {r3d::redv({}), r3d::redv({.number = 1})}, false);
  // The cut copy is later checked against its own shortened length, so the size agrees and the
  // structure has to reveal the loss.
  const Bytes red_cut = cut(open.bytes, open.bytes.size() - 100);

  Bytes prores;
  // Three frames laid end to end with no container around them, so the structure has to be
  // measured from the frames themselves.
  for (int k = 0; k < 3; ++k) {
    const Bytes frame = test_support::build_prores_frame({});
    prores.insert(prores.end(), frame.begin(), frame.end());
  }

  // Builds a frame of the given length with the magic at offset 0 and the header size at offset 8.
  // Bytes 00 10 00 00 read as 0x1000, which is 4096. `length` must be at least 12 for these writes
  // to fit.
  auto arri = [](size_t length, std::string_view magic) {
    Bytes b(length, 0x11);
    std::copy(magic.begin(), magic.end(), b.begin());
    b[8] = 0x00, b[9] = 0x10, b[10] = 0, b[11] = 0;  // header size 4096, little-endian
    return b;
  };
  // The header claims 4096 bytes: 2000 and 100 fall short of it, while a frame of exactly 4096
  // passes, which fixes the boundary as inclusive.
  const Bytes ari_small = arri(2000, std::string_view("ARRI\x12\x34\x56\x78", 8));
  const Bytes ari_whole = arri(4096, std::string_view("ARRI\x12\x34\x56\x78", 8));
  const Bytes arx_small = arri(100, std::string_view("CDXA\x12\x34\x56\x78", 8));
  Bytes apple_double(300, 0);
  apple_double[1] = 0x05, apple_double[2] = 0x16, apple_double[3] = 0x07, apple_double[5] = 0x02;

  struct Case {
    std::string name;
    Bytes bytes;
    Conditions conditions;
    ValidationScope scope;
    bool parsed;
  };
  // Names repeat with different bytes, so a verdict depends on name and content together. An
  // unknown extension such as xyz passes on size alone, and its scope says that the format was not
  // verified.
  const std::vector<Case> cases = {
      {"A001.R3D", red, {}, ValidationScope::size_signature_container_structure, true},
      {"A001.R3D", red_cut, {"container_incomplete"}, ValidationScope::size_signature_container_structure, true},
      {"clip.prores", prores, {}, ValidationScope::size_signature_container_structure, true},
      {"clip.prores", cut(prores, prores.size() - 100), {"container_incomplete"},
       ValidationScope::size_signature_container_structure, true},
      {"F0001.ari", ari_small, {"frame_too_small"}, ValidationScope::size_and_signature, false},
      {"F0001.ari", ari_whole, {}, ValidationScope::size_and_signature, false},
      {"F0001.arx", arx_small, {"frame_too_small"}, ValidationScope::size_and_signature, false},
      // A companion file is not the recording it names: no structure, no frame test.
      {"._clip.mxf", apple_double, {}, ValidationScope::size_and_signature, false},
      {"._clip.mov", apple_double, {}, ValidationScope::size_and_signature, false},
      {"._F0001.ari", apple_double, {}, ValidationScope::size_and_signature, false},
      {"notes.txt", Bytes{'h', 'i', '\n'}, {}, ValidationScope::size_and_signature, false},
      {"empty.jpg", Bytes{}, {"signature_mismatch"}, ValidationScope::size_and_signature, false},
      {"empty.txt", Bytes{}, {"signature_mismatch"}, ValidationScope::size_and_signature, false},
      {"blob.xyz", Bytes{1, 2, 3}, {}, ValidationScope::size_only_format_unverified, false},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " of " + std::to_string(c.bytes.size()) + " bytes");
    // Each case is measured against its own length, so size_mismatch cannot arise and the listed
    // conditions come from the signature, structure or frame tests.
    const FileExtractionValidation v = check(dir, c.name, c.bytes, c.bytes.size());
    EXPECT_EQ(v.conditions, c.conditions);
    EXPECT_EQ(v.passed, c.conditions.empty());
    EXPECT_EQ(v.validation_scope, c.scope);
    EXPECT_EQ(v.container_parsed, c.parsed);
    // Container issues are counted apart from the conditions: a small frame or a wrong signature
    // fails the copy and leaves this count at zero.
    EXPECT_EQ(v.container_issue_count, c.conditions == Conditions{"container_incomplete"} ? 1u : 0u);
  }
  // The two empty files gave the same condition in the loop, yet their status differs: text has no
  // signature to compare, while an empty JPEG lacks the one it needs.
  EXPECT_EQ(check(dir, "notes.txt", Bytes{'h', 'i'}, 2).signature_status, SignatureStatus::plausible_text);
  EXPECT_EQ(check(dir, "empty.txt", Bytes{}, 0).signature_status, SignatureStatus::not_checked);
  EXPECT_EQ(check(dir, "empty.jpg", Bytes{}, 0).signature_status, SignatureStatus::mismatch);
}

TEST(ValidateNamedOutput, UnreadableCopyIsAnErrorAndTheSubstituteIsWrittenWithNulls) {
  ScratchDir dir;
  // The path is formed but no file is written there, so opening it fails. That comes back as an
  // error and not as a record with passed set to false.
  auto missing = file_catalog::validate_named_output("mov", 1, dir.file("gone.mov"), "gone.mov");
  ASSERT_FALSE(missing);
  // rfind with position 0 tests for a prefix, which leaves the system's own wording after the path
  // free to vary.
  EXPECT_EQ(missing.error().text().rfind("failed to open source read-only: " + dir.file("gone.mov"), 0), 0u)
      << missing.error().text();

  // Every key is written, in its order; absent values are null, never left out.
  EXPECT_EQ(json::write_pretty(json::to_json(file_catalog::substitute_validation())),
            "{\n"
            "  \"size_matches_valid_data_length\": false,\n"
            "  \"signature_status\": \"not_checked\",\n"
            "  \"container_parsed\": false,\n"
            "  \"container_complete\": false,\n"
            "  \"container_top_level_atoms\": [],\n"
            "  \"container_issue_count\": 0,\n"
            "  \"passed\": false,\n"
            "  \"validation_scope\": \"validation_failed\",\n"
            "  \"playback_verified\": false,\n"
            "  \"failure_reason\": \"validation_failed\",\n"
            "  \"conditions\": [\n"
            "    \"validation_failed\"\n"
            "  ],\n"
            "  \"trailing_zero_bytes\": 0,\n"
            "  \"sample_tables_inspected\": false,\n"
            "  \"indexed_video_samples\": null,\n"
            "  \"unindexed_media_bytes\": null\n"
            "}\n");
}

}  // namespace extraction_validation_cases
}  // namespace
