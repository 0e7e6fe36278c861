#include "engine/scan/evidence_rebind.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "common/json_stream.h"
#include "common/sha256.h"
#include "engine/scan/checkpoint.h"
#include "engine/sources/analysis.h"
#include "engine/sources/artifact.h"
#include "engine/sources/chunk_pipeline.h"
#include "engine/sources/file_bytes.h"
#include "engine/sources/hashed_bytes.h"
#include "engine/sources/sorted_document.h"
#include "engine/sources/streamed_document.h"

namespace evidence_rebind {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

constexpr const char* kProgressLabel = "source revalidation progress";
constexpr const char* kDiagnosticLabel = "verification diagnostic";
constexpr const char* kCheckpointLabel = "rebound checkpoint";
constexpr const char* kCatalogLabel = "rebound catalog";
constexpr const char* kReceiptLabel = "source rebinding receipt";
constexpr std::string_view kCheckpointRole = "completed checkpoint";
constexpr std::string_view kCatalogRole = "recovery catalog";

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower(c);
  return out;
}

// The evidence files are read through the streaming reader with this buffer.
constexpr size_t kEvidenceReaderBytes = 65'536;

// An evidence file, reached through links as its path names it: a regular file within the
// ceiling, read only after that check, and bounded even if it grew since.
source::DocumentRules evidence_rules(std::string_view role) {
  return {.role = role, .maximum_bytes = kEvidenceMaximumBytes, .follow_final_link = true,
          .refusal = kEvidenceFileRefused};
}

Status check_evidence_file(const std::string& path, std::string_view role) {
  TRY(source::open_document(path, evidence_rules(role)));
  return common::ok();
}

// An evidence file held open, read at offsets up to the length it had when it was opened.
class EvidenceFile {
 public:
  static Result<EvidenceFile> open(const std::string& path, std::string_view role) {
    source::OpenDocument document = TRY(source::open_document(path, evidence_rules(role)));
    return EvidenceFile(std::move(document));
  }
  const source::ReadAt& bytes() const { return bytes_; }
  int fd() const { return document_.fd.get(); }

 private:
  explicit EvidenceFile(source::OpenDocument document)
      : document_(std::move(document)),
        bytes_(document_.fd.get(), static_cast<uint64_t>(document_.status.st_size)) {}
  source::OpenDocument document_;
  source::DocumentReadAt bytes_;
};

// The rest of a document through `bytes`, so that its digest covers the whole file however
// far a reader went.
Result<std::string> digest_to_end(source::HashedReadAtBytes& bytes) {
  std::vector<uint8_t> buffer(kEvidenceReaderBytes);
  while (TRY(bytes.read(buffer)) > 0) {
  }
  return bytes.digest();
}

Result<std::string> canonical_raw_path(const std::string& path) {
  char* canonical = ::realpath(path.c_str(), nullptr);
  if (!canonical) return Error::from_errno(errno);
  std::string out(canonical);
  ::free(canonical);
  return out;
}

// The member each rebound document sets to the current path, from its top-level object down.
constexpr std::string_view kCheckpointPathMember[] = {"source_path"};
constexpr std::string_view kCatalogPathMember[] = {"source_device", "recorded_path"};

// What the rebinding writes of one evidence file: its sorted copy (keys in byte order at every
// level, as every generic document is written) with the path member set to the current path.
struct ReboundForm {
  const char* label;
  std::span<const std::string_view> member;
  const char* no_object;  // the refusal of a document without the object that holds the member
};
constexpr ReboundForm kReboundCheckpoint{kCheckpointLabel, kCheckpointPathMember, "checkpoint is not a JSON object"};
constexpr ReboundForm kReboundCatalog{kCatalogLabel, kCatalogPathMember, "catalog has no source_device object"};

// Indexes an evidence file for its rebound copy. The bytes indexed must be those whose digest
// was taken at the start.
Result<sorted_document::Index> rebound_index(const source::ReadAt& document, const ReboundForm& form,
                                             const std::string& expected_sha256) {
  sorted_document::Index index = TRY(sorted_document::index_document(document));
  if (index.sha256 != expected_sha256) return Error(kEvidenceChanged, ErrorKind::invalid_data);
  if (!index.object_at(form.member.first(form.member.size() - 1)))
    return Error(form.no_object, ErrorKind::invalid_data);
  return index;
}

Status write_rebound(const source::ReadAt& document, const sorted_document::Index& index, const ReboundForm& form,
                     const std::string& current_source_path, json::DocumentWriter& out) {
  return sorted_document::write_sorted(document, index, {form.member, current_source_path}, out);
}

// The rebound files are sorted copies, so they may be larger than the files they come from; a
// compact checkpoint full of markers easily doubles. Measuring them before the source is read
// keeps a run from failing at its very end, after hours of hashing.
Status check_rebound_size(const source::ReadAt& document, const ReboundForm& form,
                          const std::string& expected_sha256, const std::string& current_source_path) {
  const sorted_document::Index index = TRY(rebound_index(document, form, expected_sha256));
  uint64_t size = 0;
  json::PrettyWriter counted([&](std::string_view piece) {
    size += piece.size();
    return common::ok();
  });
  TRY(write_rebound(document, index, form, current_source_path, counted));
  TRY(counted.finish());
  if (size > kEvidenceMaximumBytes)
    return Error(std::string(form.label) + " would take " + std::to_string(size) +
                     " bytes, above its authorized maximum of " + std::to_string(kEvidenceMaximumBytes) + " bytes",
                 ErrorKind::invalid_input);
  return common::ok();
}

// An evidence file opened anew for its rebound copy, indexed: it must still hold the bytes whose
// digest was taken at the start.
struct ReboundSource {
  EvidenceFile file;
  sorted_document::Index index;
  const ReboundForm* form = nullptr;
  std::string sha256;
};

Result<ReboundSource> open_rebound_source(const std::string& path, std::string_view role, const ReboundForm& form,
                                          const std::string& expected_sha256) {
  EvidenceFile file = TRY(EvidenceFile::open(path, role));
  sorted_document::Index index = TRY(rebound_index(file.bytes(), form, expected_sha256));
  return ReboundSource{std::move(file), std::move(index), &form, expected_sha256};
}

// Writes the rebound copy. The file is hashed once more afterwards, so that a change while the
// copy was written is refused too (the copy stays, as every file a failed rebind wrote).
Result<std::string> publish_rebound(const ReboundSource& from, const std::string& current_source_path,
                                    const std::string& output_path, platform::FileSystem& fs) {
  auto written = artifact::write_new_json_stream_bounded(
      output_path, from.form->label, kEvidenceMaximumBytes,
      [&](json::PrettyWriter& out) {
        return write_rebound(from.file.bytes(), from.index, *from.form, current_source_path, out);
      },
      fs);
  if (TRY(analysis::sha256(from.file.bytes())) != from.sha256) return Error(kEvidenceChanged, ErrorKind::invalid_data);
  return written;
}

Result<std::string> sha256_of_file(const std::string& path) {
  source::FileSource file = TRY(source::FileSource::open(path));
  return analysis::sha256(file);
}

json::Value progress_json(uint64_t bytes_read, std::string_view phase, uint64_t total_bytes) {
  json::Value o = json::Value::object();
  o.add("bytes_read", bytes_read);
  o.add("phase", phase);
  o.add("schema_version", 1);
  o.add("source_writes_performed", false);
  o.add("total_bytes", total_bytes);
  return o;
}

struct ChangedRange {
  uint64_t offset = 0;
  uint64_t length = 0;
  std::string expected_sha256;  // the checkpoint's entry as written
  std::string observed_sha256;
};

uint64_t elapsed_ms(std::chrono::steady_clock::time_point start) {
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace

bool is_sha256_text(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

bool same_sha256(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool catalog_binds_source(const CatalogBinding& binding, uint64_t source_length_bytes) {
  return (binding.schema_version == 1 || binding.schema_version == 2) &&
         binding.source_device.size_bytes == source_length_bytes &&
         binding.source_device.full_hash_bytes_recorded == source_length_bytes &&
         is_sha256_text(binding.source_device.full_source_sha256);
}

std::optional<RangeEvidence> read_range_evidence(json::ByteSource& checkpoint, uint64_t source_length_bytes) {
  json::StreamReader in(checkpoint, kEvidenceReaderBytes);
  RangeEvidence out;
  bool listed = false;
  const std::vector<json::StreamField> fields = {{"chunk_size_bytes", true}, {"range_sha256", false}};
  // Any refusal ends the reading: whatever else the document holds, it is then no evidence.
  const Status read = json::read_record(in, "RangeEvidence", fields, [&](size_t member) -> Status {
    if (member == 0) return json::read_into(in, out.chunk_size_bytes);
    listed = true;
    return json::read_list(in, [&](uint64_t entry) -> Status {
      if (entry >= kMaximumRangeEntries) return Error("too many ranges", ErrorKind::invalid_data);
      std::string text;
      TRY(json::read_into(in, text));
      if (!is_sha256_text(text)) return Error("malformed range digest", ErrorKind::invalid_data);
      out.range_sha256.push_back(std::move(text));
      return common::ok();
    });
  });
  if (!read.ok() || !listed || !in.finish().ok()) return std::nullopt;
  const uint64_t chunk = out.chunk_size_bytes;
  if (chunk == 0 || chunk > kDefaultReadBytes) return std::nullopt;
  const uint64_t ranges = source_length_bytes / chunk + (source_length_bytes % chunk != 0 ? 1 : 0);
  if (out.range_sha256.size() != ranges) return std::nullopt;
  return out;
}

json::Value to_json(const RebindingReceipt& receipt) { return json::to_json(receipt); }

Status check_request_paths(const RebindRequest& request) {
  TRY(check_evidence_file(request.checkpoint_path, kCheckpointRole));
  TRY(check_evidence_file(request.catalog_path, kCatalogRole));
  const auto refused = [](Error cause) { return std::move(cause).context(kOutputDirectoryRefused); };
  struct stat there {};
  if (::lstat(request.output_directory.c_str(), &there) == 0) return refused(Error::from_errno(EEXIST));
  if (errno != ENOENT) return refused(Error::from_errno(errno));
  auto folder = artifact::resolve_final_path(request.output_directory, "rebinding output directory");
  if (!folder.ok()) return refused(std::move(folder).error());
  Status writable = artifact::prove_writable_folder(folder->path, "rebinding output directory");
  if (!writable.ok()) return refused(std::move(writable).error());
  return common::ok();
}

Result<RebindingReceipt> rebind_completed_evidence(const source::FileSource& source,
                                                   const RebindRequest& request,
                                                   platform::FileSystem& fs) {
  const uint64_t length = source.len();

  // The evidence files, bounded before anything of them is read.
  TRY(check_evidence_file(request.checkpoint_path, kCheckpointRole));
  TRY(check_evidence_file(request.catalog_path, kCatalogRole));

  // The catalog. Its digest is taken over the very bytes that are read, so that what is
  // verified and what is later rebound are one and the same document.
  CatalogBinding binding;
  std::string original_catalog_sha256;
  {
    const EvidenceFile catalog = TRY(EvidenceFile::open(request.catalog_path, kCatalogRole));
    TRY(source::read_streamed_document(
        catalog.fd(), catalog.bytes().len(), kEvidenceReaderBytes,
        [&](json::StreamReader& in) { return json::read(in, binding); }, &original_catalog_sha256));
  }
  if (!catalog_binds_source(binding, length)) return Error(kCatalogRefused, ErrorKind::invalid_input);
  const std::string& recorded_path = binding.source_device.recorded_path;

  const std::string current_source_path = TRY(checkpoint::canonical_path_text(source.path()));

  std::optional<RangeEvidence> ranges;
  std::string original_checkpoint_sha256;
  {
    const EvidenceFile checkpoint = TRY(EvidenceFile::open(request.checkpoint_path, kCheckpointRole));
    source::HashedReadAtBytes bytes(checkpoint.bytes());
    ranges = read_range_evidence(bytes, length);
    original_checkpoint_sha256 = TRY(digest_to_end(bytes));
  }

  TRY(checkpoint::validate_completed_rebinding(source, request.checkpoint_path, recorded_path));

  // One file indexed at a time, and let go before the source is read.
  {
    const EvidenceFile checkpoint = TRY(EvidenceFile::open(request.checkpoint_path, kCheckpointRole));
    TRY(check_rebound_size(checkpoint.bytes(), kReboundCheckpoint, original_checkpoint_sha256, current_source_path));
  }
  {
    const EvidenceFile catalog = TRY(EvidenceFile::open(request.catalog_path, kCatalogRole));
    TRY(check_rebound_size(catalog.bytes(), kReboundCatalog, original_catalog_sha256, current_source_path));
  }

  // The output directory: new, its parent existing.
  if (::mkdir(request.output_directory.c_str(), 0700) != 0)
    return Error::from_errno(errno).context(kOutputDirectoryRefused);
  const std::string directory = TRY(canonical_raw_path(request.output_directory));
  auto output = [&](std::string_view name) { return directory + "/" + std::string(name); };
  const std::string progress_path = output(kProgressFile);
  const std::string diagnostic_path = output(kDiagnosticFile);

  const auto started = std::chrono::steady_clock::now();
  const int64_t started_unix_seconds = static_cast<int64_t>(::time(nullptr));

  // The whole source, once: a reader keeps the buffers full ahead of the hashing, and the
  // whole-source hash and the block digests run on threads of their own, chunk by chunk in
  // source order.
  const uint64_t buffer_bytes = ranges ? ranges->chunk_size_bytes : kDefaultReadBytes;
  constexpr size_t kBuffers = 3;
  common::Sha256 whole;
  std::array<std::array<char, 64>, kBuffers> block_hex{};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::vector<chunk_pipeline::Stage> stages;
  stages.push_back({[&](const chunk_pipeline::Chunk& chunk) {
                      const auto bytes = chunk.fresh();
                      whole.update(bytes.data(), bytes.size());
                    },
                    "the hash of the source"});
  if (ranges) {
    stages.push_back({[&](const chunk_pipeline::Chunk& chunk) {
                        const auto bytes = chunk.fresh();
                        const common::Sha256Digest digest = common::sha256(bytes.data(), bytes.size());
                        auto& hex = block_hex[chunk.sequence % kBuffers];
                        for (size_t i = 0; i < digest.size(); ++i) {
                          hex[2 * i] = kDigits[digest[i] >> 4];
                          hex[2 * i + 1] = kDigits[digest[i] & 0xf];
                        }
                      },
                      "the hash of the chunk"});
  }
  chunk_pipeline::Settings pipeline_settings;
  if (length > 0) pipeline_settings.segments.push_back({0, length});
  pipeline_settings.chunk_bytes = buffer_bytes;
  pipeline_settings.buffers = kBuffers;
  uint64_t offset = 0;
  uint64_t changed_count = 0;
  std::vector<ChangedRange> changed;
  const auto step = [&]() -> Status {
    TRY(process_guard::ensure_expected_parent(request.expected_parent_pid, request.parent_pid));
    // A progress record is no evidence: only the final one, "completed", is flushed.
    if (offset % kProgressIntervalBytes == 0 || offset == length)
      TRY(artifact::write_json_atomic_replace(progress_path, progress_json(offset, "revalidating_source", length),
                                              kProgressLabel, fs, artifact::Durability::unflushed));
    return common::ok();
  };
  {
    chunk_pipeline::Pipeline pipeline(source, std::move(pipeline_settings), std::move(stages));
    TRY(step());
    while (const chunk_pipeline::Chunk* chunk = pipeline.next()) {
      if (!chunk->read_status.ok()) {
        json::Value failed = json::Value::object();
        failed.add("bytes_read", offset);
        failed.add("elapsed_ms", elapsed_ms(started));
        const common::Error& error = chunk->read_status.error();
        failed.add("error", error.messages.empty() ? std::string() : error.messages.front());
        failed.add("failed_offset", offset);
        failed.add("outcome", "read_failed");
        failed.add("requested_bytes", static_cast<uint64_t>(chunk->length));
        failed.add("schema_version", 1);
        failed.add("source_identity_sha256", request.source_identity_sha256);
        failed.add("source_writes_performed", false);
        TRY(artifact::write_new_json_bounded(diagnostic_path, json::sorted(failed), kDiagnosticLabel,
                                             kSmallDocumentMaximumBytes, fs));
        return Error(error);
      }
      pipeline.finish_stages(*chunk);
      if (ranges) {
        const auto& hex = block_hex[chunk->sequence % kBuffers];
        const std::string observed(hex.data(), hex.size());
        const std::string& expected =
            ranges->range_sha256[static_cast<size_t>(offset / ranges->chunk_size_bytes)];
        // Entries may be written in either case; a digest is the same whatever its case.
        if (!same_sha256(observed, expected)) {
          ++changed_count;
          if (changed.size() < kMaximumListedRanges) changed.push_back({offset, chunk->length, expected, observed});
        }
      }
      offset += chunk->length;
      pipeline.release(*chunk);
      TRY(step());
    }
  }
  const std::string observed_sha256 = common::to_hex(whole.finish());
  // The catalog may hold its digest in either case: compared, and reported, in lower case.
  const std::string expected_sha256 = lower_text(binding.source_device.full_source_sha256);
  const bool matched = observed_sha256 == expected_sha256;

  {
    json::Value diagnostic = json::Value::object();
    diagnostic.add("bytes_read", offset);
    diagnostic.add("catalog_sha256", original_catalog_sha256);
    diagnostic.add("changed_range_count", ranges ? json::Value(changed_count) : json::Value());
    json::Value list = json::Value::array();
    for (const ChangedRange& c : changed) {
      json::Value item = json::Value::object();
      item.add("expected_sha256", c.expected_sha256);
      item.add("length", c.length);
      item.add("observed_sha256", c.observed_sha256);
      item.add("offset", c.offset);
      list.push(std::move(item));
    }
    diagnostic.add("changed_ranges", std::move(list));
    diagnostic.add("changed_ranges_truncated", changed_count > kMaximumListedRanges);
    diagnostic.add("checkpoint_sha256", original_checkpoint_sha256);
    diagnostic.add("current_source_path", current_source_path);
    diagnostic.add("elapsed_ms", elapsed_ms(started));
    diagnostic.add("expected_sha256", expected_sha256);
    diagnostic.add("observed_sha256", observed_sha256);
    diagnostic.add("original_evidence_preserved", true);
    diagnostic.add("outcome", matched ? "matched" : "mismatched");
    diagnostic.add("previous_source_path", recorded_path);
    diagnostic.add("range_evidence_available", ranges.has_value());
    diagnostic.add("schema_version", 1);
    diagnostic.add("source_identity_sha256", request.source_identity_sha256);
    diagnostic.add("source_size_bytes", length);
    diagnostic.add("source_writes_performed", false);
    diagnostic.add("started_unix_seconds", started_unix_seconds);
    TRY(artifact::write_new_json_bounded(diagnostic_path, json::sorted(diagnostic),
                                         kDiagnosticLabel, kSmallDocumentMaximumBytes, fs));
  }
  if (!matched) return Error(kDigestDiffers, ErrorKind::invalid_data);

  const uint64_t current_length = TRY(source.current_len());
  // A device's node reports no meaningful size; only an image can be seen to change.
  if (!source.is_device() && current_length != length)
    return Error(kSourceSizeChanged, ErrorKind::invalid_data);

  if (request.device_check) TRY(request.device_check());
  TRY(checkpoint::validate_completed_rebinding(source, request.checkpoint_path, recorded_path));

  // The evidence once more: the bytes rebound are the bytes whose digests were taken at the
  // start, compared over exactly what is copied, both before anything is written.
  const ReboundSource checkpoint_source = TRY(open_rebound_source(
      request.checkpoint_path, kCheckpointRole, kReboundCheckpoint, original_checkpoint_sha256));
  const ReboundSource catalog_source =
      TRY(open_rebound_source(request.catalog_path, kCatalogRole, kReboundCatalog, original_catalog_sha256));
  const std::string checkpoint_path =
      TRY(publish_rebound(checkpoint_source, current_source_path, output(kCheckpointFile), fs));
  TRY(checkpoint::load_completed_marker_checkpoint_with_policy(source, checkpoint_path, false));
  const std::string catalog_path = TRY(publish_rebound(catalog_source, current_source_path, output(kCatalogFile), fs));

  RebindingReceipt receipt;
  receipt.source_identity_sha256 = request.source_identity_sha256;
  receipt.previous_source_path = recorded_path;
  receipt.current_source_path = current_source_path;
  receipt.source_size_bytes = length;
  receipt.source_sha256 = observed_sha256;
  receipt.original_checkpoint_sha256 = original_checkpoint_sha256;
  receipt.original_catalog_sha256 = original_catalog_sha256;
  receipt.checkpoint_path = json::lossy_utf8(checkpoint_path);
  receipt.catalog_path = json::lossy_utf8(catalog_path);
  receipt.checkpoint_sha256 = TRY(sha256_of_file(checkpoint_path));
  receipt.catalog_sha256 = TRY(sha256_of_file(catalog_path));
  TRY(artifact::write_new_json_bounded(output(kReceiptFile), to_json(receipt), kReceiptLabel,
                                       kSmallDocumentMaximumBytes, fs));
  TRY(artifact::write_json_atomic_replace(progress_path, progress_json(length, "completed", length),
                                          kProgressLabel, fs));
  return receipt;
}

}  // namespace evidence_rebind

JSON_RECORD_INSTANTIATE(evidence_rebind::CatalogSourceInput)
JSON_RECORD_INSTANTIATE(evidence_rebind::CatalogBinding)
JSON_RECORD_INSTANTIATE(evidence_rebind::RebindingReceipt)
