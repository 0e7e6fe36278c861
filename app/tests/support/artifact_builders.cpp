/*
 * Lays out a folder of payload files and the JSON manifest that describes them. Each add call puts
 * a file under "files" and appends an entry with its path, size, digest and a passing validation.
 * The manifest is made from the entries as they stand when write() runs, so editing an entry
 * changes only the report, never the bytes on disk, and has to happen before that call.
 */
#include "support/artifact_builders.h"

#include <sys/stat.h>

#include <fstream>
#include <stdexcept>

#include "common/sha256.h"
#include "support/scratch_dir.h"

namespace app::test_support {

namespace fs = std::filesystem;

namespace {

// The manifest counts an entry as passing by "passed" alone, so changing another member here
// leaves the totals as they were.
json::Value engineValidation() {
  json::Value v = json::Value::object();
  v.add("size_matches_valid_data_length", true);
  v.add("signature_status", "matched");
  v.add("container_parsed", true);
  v.add("container_complete", true);
  v.add("container_top_level_atoms", json::Value::array());
  v.add("container_issue_count", 0);
  v.add("passed", true);
  v.add("validation_scope", "size_signature_container_structure");
  v.add("playback_verified", false);
  v.add("failure_reason", nullptr);
  v.add("conditions", json::Value::array());
  v.add("trailing_zero_bytes", 0);
  v.add("sample_tables_inspected", true);
  v.add("indexed_video_samples", nullptr);
  v.add("unindexed_media_bytes", nullptr);
  return v;
}

// The mode is set last, because the file must be writable while it is filled. Adding the same path
// again throws for an ordinary user, who cannot reopen a 0400 file for writing.
void writeReadOnly(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a failed flush shows in the stream's state only after this
  // line.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
  ::chmod(path.c_str(), 0400);
}

}  // namespace

ArtifactBuilder::ArtifactBuilder(fs::path folder) : folder_(std::move(folder)) {
  fs::create_directories(folder_ / "files");
}

// The reference points into `entries`; a later add may reallocate the vector and leave it
// dangling.
ArtifactBuilder::File& ArtifactBuilder::add(std::string_view relative, std::string_view bytes) {
  const fs::path path = files() / relative;
  writeReadOnly(path, bytes);
  entries.push_back(File{path.string(), bytes.size(), common::sha256_hex(bytes), false, engineValidation()});
  return entries.back();
}

// Hashes each piece as it is written, so memory use stays at one piece whatever the size.
ArtifactBuilder::File& ArtifactBuilder::addSized(std::string_view relative, uint64_t size, uint32_t seed) {
  const fs::path path = files() / relative;
  fs::create_directories(path.parent_path());
  common::Sha256 hash;
  {
    std::ofstream out(path, std::ios::binary);
    const std::vector<uint8_t> piece = ::test_support::pattern_bytes(1 << 20, seed);
    for (uint64_t done = 0; done < size;) {
      // The last piece is cut to what remains: 2.5 MiB goes out as 1 MiB, 1 MiB and 512 KiB.
      const uint64_t n = std::min<uint64_t>(piece.size(), size - done);
      out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(n));
      hash.update(piece.data(), n);
      done += n;
    }
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }
  ::chmod(path.c_str(), 0400);
  entries.push_back(File{path.string(), size, common::to_hex(hash.finish()), false, engineValidation()});
  return entries.back();
}

json::Value ArtifactBuilder::manifest() const {
  json::Value extractions = json::Value::array();
  int64_t passing = 0;
  for (const File& file : entries) {
    json::Value e = json::Value::object();
    e.add("schema_version", 1);
    e.add("purpose", "create_new_file_extraction_from_cataloged_exfat_extents");
    e.add("output_path", file.outputPath);
    e.add("output_bytes", file.outputBytes);
    e.add("output_sha256", file.outputSha256);
    e.add("output_creation_mode", "create-new-then-atomic-rename");
    e.add("source_writes_performed", file.sourceWritesPerformed);
    e.add("validation", file.validation);
    // A validation whose "passed" was removed or is no boolean counts as not passed.
    const json::Value* passed = file.validation.find("passed");
    if (passed && passed->as_bool().value_or(false)) ++passing;
    extractions.push(std::move(e));
  }
  json::Value v = json::Value::object();
  v.add("schema_version", schemaVersion);
  v.add("purpose", "create_new_file_extraction_batch");
  v.add("requested_file_ids", json::Value::array());
  // The overrides let the totals contradict the list. Without them, three entries of which one
  // fails give 3 extracted and 2 passed.
  v.add("extracted", extracted.value_or(static_cast<int64_t>(entries.size())));
  v.add("passed_validation", passedValidation.value_or(passing));
  v.add("failures", json::Value::array());
  v.add("extractions", std::move(extractions));
  return v;
}

fs::path ArtifactBuilder::write() const {
  const fs::path path = folder_ / "extraction.json";
  ::test_support::ScratchDir::write_at(path.string(), json::write_pretty(manifest()));
  return path;
}

}  // namespace app::test_support
