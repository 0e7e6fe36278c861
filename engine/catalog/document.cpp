#include "engine/catalog/document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

#include "platform/huge_pages.h"
#include "platform/unique_fd.h"

namespace file_catalog {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;
using json::StreamField;
using json::StreamReader;

namespace {

constexpr std::string_view kNotACatalog = "catalog is not a schema-1 file catalog";
constexpr size_t kReadBufferBytes = 1 << 20;

// The names of each enumeration in declaration order: the document's texts, and the list the
// reader's "unknown variant" message gives.
const std::vector<std::string_view> kCategoryNames = {"video", "image", "audio", "document", "other"};
const std::vector<std::string_view> kSignatureNames = {"matches", "mismatch", "plausible_text", "not_checked",
                                                       "no_known_signature"};
const std::vector<std::string_view> kExtentMethodNames = {"no_fat_chain", "active_fat_chain",
                                                          "contiguity_hypothesis", "unknown"};
const std::vector<std::string_view> kRecordingStateNames = {"complete", "index_empty", "index_partial", "damaged"};
const std::vector<std::string_view> kEntryStateNames = {"active", "deleted_candidate"};

template <typename E>
std::string_view name_in(const std::vector<std::string_view>& names, E value) {
  return names[static_cast<size_t>(value)];
}

// ---- writing

// Members written straight into the text: a catalog of millions of files builds no value
// per member.
void text(json::PrettyWriter& w, std::string_view key, std::string_view value) {
  w.key(key);
  w.string(value);
}

void number(json::PrettyWriter& w, std::string_view key, uint64_t value) {
  w.key(key);
  w.unsigned_integer(value);
}

void flag(json::PrettyWriter& w, std::string_view key, bool value) {
  w.key(key);
  w.boolean(value);
}

void optional_text(json::PrettyWriter& w, std::string_view key, const std::optional<std::string>& value) {
  w.key(key);
  if (value) w.string(*value);
  else w.null();
}

void texts(json::PrettyWriter& w, std::string_view key, const std::vector<std::string>& values) {
  w.key(key);
  w.begin_array();
  for (const std::string& value : values) w.string(value);
  w.end_array();
}

void write_volume(json::PrettyWriter& w, const FileCatalogVolume& v) {
  w.begin_object();
  number(w, "volume_index", v.volume_index);
  text(w, "filesystem", v.filesystem);
  text(w, "discovery_method", v.discovery_method);
  number(w, "volume_offset_bytes", v.volume_offset_bytes);
  number(w, "cluster_size_bytes", v.cluster_size_bytes);
  number(w, "cluster_count", v.cluster_count);
  flag(w, "allocation_bitmap_available", v.allocation_bitmap_available);
  w.end_object();
}

void write_directory(json::PrettyWriter& w, const CatalogedDirectory& d) {
  w.begin_object();
  number(w, "volume_index", d.volume_index);
  text(w, "filesystem", d.filesystem);
  text(w, "path", d.path);
  text(w, "entry_state", name_in(kEntryStateNames, d.entry_state));
  number(w, "depth", d.depth);
  number(w, "entry_sets", d.entry_sets);
  optional_text(w, "read_issue", d.read_issue);
  w.end_object();
}

void write_check(json::PrettyWriter& w, const RecordingCheck& c) {
  w.begin_object();
  text(w, "state", name_in(kRecordingStateNames, c.state));
  // Every other member is left out while it has no value.
  if (c.reason) text(w, "reason", *c.reason);
  if (c.indexed_video_samples) number(w, "indexed_video_samples", *c.indexed_video_samples);
  if (c.unindexed_media_bytes) number(w, "unindexed_media_bytes", *c.unindexed_media_bytes);
  if (c.video_duration_ms) number(w, "video_duration_ms", *c.video_duration_ms);
  if (c.rebuildable_frames) number(w, "rebuildable_frames", *c.rebuildable_frames);
  if (c.rebuildable_duration_ms) number(w, "rebuildable_duration_ms", *c.rebuildable_duration_ms);
  if (c.rebuildable_kind) text(w, "rebuildable_kind", *c.rebuildable_kind);
  w.end_object();
}

void write_summary(json::PrettyWriter& w, const FileCatalogSummary& s) {
  w.begin_object();
  number(w, "volume_count", s.volume_count);
  number(w, "directories_walked", s.directories_walked);
  number(w, "files_total", s.files_total);
  number(w, "active_files", s.active_files);
  number(w, "deleted_file_hypotheses", s.deleted_file_hypotheses);
  number(w, "extractable_files", s.extractable_files);
  number(w, "video_files", s.video_files);
  number(w, "image_files", s.image_files);
  number(w, "audio_files", s.audio_files);
  number(w, "document_files", s.document_files);
  number(w, "other_files", s.other_files);
  number(w, "total_extractable_bytes", s.total_extractable_bytes);
  texts(w, "limits_reached", s.limits_reached);
  number(w, "recordings_checked", s.recordings_checked);
  number(w, "recordings_with_problems", s.recordings_with_problems);
  w.end_object();
}

// ---- reading

Status read_enum_index(StreamReader& in, const std::vector<std::string_view>& names, size_t& out) {
  const json::Value v = TRY(json::read_scalar(in, "variant identifier"));
  const std::string text = TRY(json::to_variant(v, names));
  for (size_t k = 0; k < names.size(); ++k)
    if (names[k] == text) out = k;
  return common::ok();
}

template <typename E>
Status read_enum(StreamReader& in, const std::vector<std::string_view>& names, E& out) {
  size_t k = 0;
  TRY(read_enum_index(in, names, k));
  out = static_cast<E>(k);
  return common::ok();
}

Status read_optional_u64(StreamReader& in, std::optional<uint64_t>& out) {
  const json::Value v = TRY(json::read_scalar(in, "u64"));
  if (v.is_null()) {
    out.reset();
  } else {
    out = TRY(json::to_u64(v));
  }
  return common::ok();
}

Status read_allocation(StreamReader& in, std::optional<exfat::AllocationClassification>& out) {
  const json::Value v = TRY(json::read_scalar(in, "variant identifier"));
  if (v.is_null()) {
    out.reset();
  } else {
    out = TRY(exfat::allocation_classification_from_json(v));
  }
  return common::ok();
}

Status read_texts(StreamReader& in, std::vector<std::string>& out) {
  return json::read_list(in, [&](uint64_t) -> Status {
    std::string text;
    TRY(json::read_into(in, text));
    out.push_back(std::move(text));
    return common::ok();
  });
}

Status read_source(StreamReader& in, FileCatalogSource& out) {
  static const std::vector<StreamField> fields = {{"path"}, {"size_bytes"}, {"source_open_mode"}};
  return json::read_record(in, "FileCatalogSource", fields, [&](size_t k) -> Status {
    switch (k) {
      case 0: return json::read_into(in, out.path);
      case 1: return json::read_into(in, out.size_bytes);
      default: return json::read_into(in, out.source_open_mode);
    }
  });
}

Status read_discovery(StreamReader& in, exfat::PartitionDiscoveryReport& out) {
  static const std::vector<StreamField> fields = {
      {"logical_sector_size_bytes"}, {"mbr_signature_present"},        {"mbr_partition_candidates"},
      {"gpt_signature_present"},     {"gpt_header_crc_valid"},         {"gpt_partition_array_crc_valid"},
      {"gpt_partition_candidates"},  {"volume_probe_offsets"},         {"warnings"},
  };
  return json::read_record(in, "PartitionDiscoveryReport", fields, [&](size_t k) -> Status {
    switch (k) {
      case 0: return json::read_into(in, out.logical_sector_size_bytes);
      case 1: return json::read_into(in, out.mbr_signature_present);
      case 2: return json::read_into(in, out.mbr_partition_candidates);
      case 3: return json::read_into(in, out.gpt_signature_present);
      case 4: return json::read_into(in, out.gpt_header_crc_valid);
      case 5: return json::read_into(in, out.gpt_partition_array_crc_valid);
      case 6: return json::read_into(in, out.gpt_partition_candidates);
      case 7:
        out.volume_probe_offsets.clear();
        return json::read_list(in, [&](uint64_t) -> Status {
          uint64_t offset = 0;
          TRY(json::read_into(in, offset));
          out.volume_probe_offsets.push_back(offset);
          return common::ok();
        });
      default: out.warnings.clear(); return read_texts(in, out.warnings);
    }
  });
}

Status read_volume(StreamReader& in, FileCatalogVolume& out) {
  static const std::vector<StreamField> fields = {
      {"volume_index"},       {"filesystem", false}, {"discovery_method"},           {"volume_offset_bytes"},
      {"cluster_size_bytes"}, {"cluster_count"},     {"allocation_bitmap_available"},
  };
  return json::read_record(in, "FileCatalogVolume", fields, [&](size_t k) -> Status {
    switch (k) {
      case 0: return json::read_into(in, out.volume_index);
      case 1: return json::read_into(in, out.filesystem);
      case 2: return json::read_into(in, out.discovery_method);
      case 3: return json::read_into(in, out.volume_offset_bytes);
      case 4: return json::read_into(in, out.cluster_size_bytes);
      case 5: return json::read_into(in, out.cluster_count);
      default: return json::read_into(in, out.allocation_bitmap_available);
    }
  });
}

Status read_directory(StreamReader& in, CatalogedDirectory& out) {
  static const std::vector<StreamField> fields = {
      {"volume_index"}, {"filesystem", false}, {"path"},  {"entry_state"},
      {"depth"},        {"entry_sets"},        {"read_issue", false},
  };
  return json::read_record(in, "CatalogedDirectory", fields, [&](size_t k) -> Status {
    switch (k) {
      case 0: return json::read_into(in, out.volume_index);
      case 1: return json::read_into(in, out.filesystem);
      case 2: return json::read_into(in, out.path);
      case 3: return read_enum(in, kEntryStateNames, out.entry_state);
      case 4: return json::read_into(in, out.depth);
      case 5: return json::read_into(in, out.entry_sets);
      default: return json::read_into(in, out.read_issue);
    }
  });
}

Status read_extent(StreamReader& in, FileExtent& out) {
  static const std::vector<StreamField> fields = {{"start_offset"}, {"end_offset_exclusive"}};
  return json::read_record(in, "FileExtent", fields, [&](size_t k) -> Status {
    return json::read_into(in, k == 0 ? out.start_offset : out.end_offset_exclusive);
  });
}

Status read_check(StreamReader& in, std::optional<RecordingCheck>& out) {
  // An explicit null reads as no check, as a missing key does.
  if (TRY(in.peek_type()) == json::Type::null) {
    TRY(in.skip_value());
    out.reset();
    return common::ok();
  }
  static const std::vector<StreamField> fields = {
      {"state"},
      {"reason", false},
      {"indexed_video_samples", false},
      {"unindexed_media_bytes", false},
      {"video_duration_ms", false},
      {"rebuildable_frames", false},
      {"rebuildable_duration_ms", false},
      {"rebuildable_kind", false},
  };
  RecordingCheck c;
  TRY(json::read_record(in, "RecordingCheck", fields, [&](size_t k) -> Status {
    switch (k) {
      case 0: return read_enum(in, kRecordingStateNames, c.state);
      case 1: return json::read_into(in, c.reason);
      case 2: return read_optional_u64(in, c.indexed_video_samples);
      case 3: return read_optional_u64(in, c.unindexed_media_bytes);
      case 4: return read_optional_u64(in, c.video_duration_ms);
      case 5: return read_optional_u64(in, c.rebuildable_frames);
      case 6: return read_optional_u64(in, c.rebuildable_duration_ms);
      default: return json::read_into(in, c.rebuildable_kind);
    }
  }));
  out = std::move(c);
  return common::ok();
}

// `extents` is scratch space that outlives one record, so that each file's list is allocated
// once at its final size: millions of records are held, and each growth step costs.
Status read_file(StreamReader& in, CatalogedFile& out, std::vector<FileExtent>& extents) {
  static const std::vector<StreamField> fields = {
      {"file_id"},
      {"volume_index"},
      {"filesystem", false},
      {"directory_path"},
      {"file_name"},
      {"extension"},
      {"category"},
      {"entry_state"},
      {"hypothesis_only"},
      {"inside_deleted_directory"},
      {"checksum_validation_method"},
      {"file_attributes"},
      {"created", false},
      {"modified", false},
      {"no_fat_chain"},
      {"first_cluster"},
      {"data_length_bytes"},
      {"valid_data_length_bytes"},
      {"extent_method"},
      {"extents"},
      {"extent_issue", false},
      {"allocation_classification", false},
      {"signature_status"},
      {"extractable"},
      {"recording_check", false},
  };
  return json::read_record(in, "CatalogedFile", fields, [&](size_t k) -> Status {
    switch (k) {
      case 0: return json::read_into(in, out.file_id);
      case 1: return json::read_into(in, out.volume_index);
      case 2: return json::read_into(in, out.filesystem);
      case 3: return json::read_into(in, out.directory_path);
      case 4: return json::read_into(in, out.file_name);
      case 5: return json::read_into(in, out.extension);
      case 6: return read_enum(in, kCategoryNames, out.category);
      case 7: return read_enum(in, kEntryStateNames, out.entry_state);
      case 8: return json::read_into(in, out.hypothesis_only);
      case 9: return json::read_into(in, out.inside_deleted_directory);
      case 10: return json::read_into(in, out.checksum_validation_method);
      case 11: return json::read_into(in, out.file_attributes);
      case 12: return json::read_into(in, out.created);
      case 13: return json::read_into(in, out.modified);
      case 14: return json::read_into(in, out.no_fat_chain);
      case 15: return json::read_into(in, out.first_cluster);
      case 16: return json::read_into(in, out.data_length_bytes);
      case 17: return json::read_into(in, out.valid_data_length_bytes);
      case 18: return read_enum(in, kExtentMethodNames, out.extent_method);
      case 19:
        extents.clear();
        TRY(json::read_list(in, [&](uint64_t) -> Status {
          FileExtent extent;
          TRY(read_extent(in, extent));
          extents.push_back(extent);
          return common::ok();
        }));
        out.extents.assign(extents.begin(), extents.end());
        return common::ok();
      case 20: return json::read_into(in, out.extent_issue);
      case 21: return read_allocation(in, out.allocation_classification);
      case 22: return read_enum(in, kSignatureNames, out.signature_status);
      case 23: return json::read_into(in, out.extractable);
      default: return read_check(in, out.recording_check);
    }
  });
}

Status read_summary(StreamReader& in, FileCatalogSummary& out) {
  static const std::vector<StreamField> fields = {
      {"volume_count"},     {"directories_walked"},           {"files_total"},          {"active_files"},
      {"deleted_file_hypotheses"}, {"extractable_files"},     {"video_files"},          {"image_files"},
      {"audio_files"},      {"document_files"},               {"other_files"},          {"total_extractable_bytes"},
      {"limits_reached"},   {"recordings_checked", false},    {"recordings_with_problems", false},
  };
  return json::read_record(in, "FileCatalogSummary", fields, [&](size_t k) -> Status {
    uint64_t* const counts[] = {&out.volume_count,       &out.directories_walked, &out.files_total,
                                &out.active_files,       &out.deleted_file_hypotheses, &out.extractable_files,
                                &out.video_files,        &out.image_files,        &out.audio_files,
                                &out.document_files,     &out.other_files,        &out.total_extractable_bytes};
    if (k < std::size(counts)) return json::read_into(in, *counts[k]);
    if (k == 12) {
      out.limits_reached.clear();
      return read_texts(in, out.limits_reached);
    }
    return json::read_into(in, k == 13 ? out.recordings_checked : out.recordings_with_problems);
  });
}

// No file record is written in fewer bytes than this: growing the list to the count that
// the document's size allows at most saves moving millions of records while they are read.
constexpr uint64_t kMinFileRecordBytes = 256;

Status read_report(StreamReader& in, FileCatalogReport& out, uint64_t document_bytes) {
  static const std::vector<StreamField> fields = {
      {"schema_version"}, {"purpose"}, {"source"},  {"partition_discovery"}, {"volumes"},
      {"directories"},    {"files"},   {"summary"}, {"limitations"},
  };
  return json::read_record(in, "FileCatalogReport", fields, [&](size_t k) -> Status {
    switch (k) {
      case 0: return json::read_into(in, out.schema_version);
      case 1: return json::read_into(in, out.purpose);
      case 2: return read_source(in, out.source);
      case 3: return read_discovery(in, out.partition_discovery);
      case 4:
        out.volumes.clear();
        return json::read_list(in, [&](uint64_t) -> Status {
          out.volumes.emplace_back();
          return read_volume(in, out.volumes.back());
        });
      case 5:
        out.directories.clear();
        return json::read_list(in, [&](uint64_t) -> Status {
          out.directories.emplace_back();
          return read_directory(in, out.directories.back());
        });
      case 6:
        out.files.clear();
        out.files.reserve(static_cast<size_t>(std::min(document_bytes / kMinFileRecordBytes, kMaxCatalogFiles)));
        platform::advise_huge_pages(out.files.data(), out.files.capacity() * sizeof(CatalogedFile));
        return json::read_list(in, [&, extents = std::vector<FileExtent>()](uint64_t) mutable -> Status {
          out.files.emplace_back();
          return read_file(in, out.files.back(), extents);
        });
      case 7: return read_summary(in, out.summary);
      default: out.limitations.clear(); return read_texts(in, out.limitations);
    }
  });
}

// The catalog file read in large pieces, never past the length it had when it was opened:
// what is appended while reading is not part of the catalog that was sized.
class CatalogBytes final : public json::ByteSource {
 public:
  CatalogBytes(int fd, uint64_t length) : fd_(fd), remaining_(length) {}
  Result<size_t> read(std::span<uint8_t> buffer) override {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(buffer.size(), remaining_));
    if (want == 0) return size_t{0};
    while (true) {
      const ssize_t n = ::read(fd_, buffer.data(), want);
      if (n >= 0) {
        remaining_ -= static_cast<uint64_t>(n);
        return static_cast<size_t>(n);
      }
      if (errno != EINTR) {
        failure_ = Error::from_errno(errno);
        return *failure_;
      }
    }
  }
  // The system error of a failed read, which is the file's fault and not the document's.
  const std::optional<Error>& failure() const { return failure_; }

 private:
  int fd_;
  uint64_t remaining_;
  std::optional<Error> failure_;
};

Result<FileCatalogReport> parse_catalog(StreamReader& in, uint64_t document_bytes) {
  FileCatalogReport report;
  Status parsed = read_report(in, report, document_bytes);
  if (parsed.ok()) parsed = in.finish();
  if (!parsed.ok()) return std::move(parsed).error().context(std::string(kNotACatalog));
  if (report.schema_version != kCatalogSchemaVersion)
    return Error("unsupported file catalog schema " + std::to_string(report.schema_version), ErrorKind::unsupported);
  return report;
}

}  // namespace

void write_catalog_source(const FileCatalogSource& s, json::PrettyWriter& w) {
  w.begin_object();
  text(w, "path", s.path);
  number(w, "size_bytes", s.size_bytes);
  text(w, "source_open_mode", s.source_open_mode);
  w.end_object();
}

void write_cataloged_file(const CatalogedFile& f, json::PrettyWriter& w) {
  w.begin_object();
  number(w, "file_id", f.file_id);
  number(w, "volume_index", f.volume_index);
  text(w, "filesystem", f.filesystem);
  text(w, "directory_path", f.directory_path);
  text(w, "file_name", f.file_name);
  text(w, "extension", f.extension);
  text(w, "category", name_in(kCategoryNames, f.category));
  text(w, "entry_state", name_in(kEntryStateNames, f.entry_state));
  flag(w, "hypothesis_only", f.hypothesis_only);
  flag(w, "inside_deleted_directory", f.inside_deleted_directory);
  text(w, "checksum_validation_method", f.checksum_validation_method);
  number(w, "file_attributes", f.file_attributes);
  optional_text(w, "created", f.created);
  optional_text(w, "modified", f.modified);
  flag(w, "no_fat_chain", f.no_fat_chain);
  number(w, "first_cluster", f.first_cluster);
  number(w, "data_length_bytes", f.data_length_bytes);
  number(w, "valid_data_length_bytes", f.valid_data_length_bytes);
  text(w, "extent_method", name_in(kExtentMethodNames, f.extent_method));
  w.key("extents");
  w.begin_array();
  for (const FileExtent& e : f.extents) {
    w.begin_object();
    number(w, "start_offset", e.start_offset);
    number(w, "end_offset_exclusive", e.end_offset_exclusive);
    w.end_object();
  }
  w.end_array();
  optional_text(w, "extent_issue", f.extent_issue);
  w.key("allocation_classification");
  if (f.allocation_classification) w.string(exfat::to_text(*f.allocation_classification));
  else w.null();
  text(w, "signature_status", name_in(kSignatureNames, f.signature_status));
  flag(w, "extractable", f.extractable);
  if (f.recording_check) {
    w.key("recording_check");
    write_check(w, *f.recording_check);
  }
  w.end_object();
}

void write_catalog_document(const FileCatalogReport& r, json::PrettyWriter& w) {
  w.begin_object();
  number(w, "schema_version", r.schema_version);
  text(w, "purpose", r.purpose);
  w.key("source");
  write_catalog_source(r.source, w);
  w.key("partition_discovery");
  w.value(exfat::to_json(r.partition_discovery));  // a small record, in its own JSON form
  w.key("volumes");
  w.begin_array();
  for (const FileCatalogVolume& v : r.volumes) write_volume(w, v);
  w.end_array();
  w.key("directories");
  w.begin_array();
  for (const CatalogedDirectory& d : r.directories) write_directory(w, d);
  w.end_array();
  w.key("files");
  w.begin_array();
  for (const CatalogedFile& f : r.files) write_cataloged_file(f, w);
  w.end_array();
  w.key("summary");
  write_summary(w, r.summary);
  texts(w, "limitations", r.limitations);
  w.end_object();
}

std::string catalog_document_text(const FileCatalogReport& report) {
  std::string text;
  json::PrettyWriter w([&](std::string_view piece) {
    text.append(piece);
    return common::ok();
  });
  write_catalog_document(report, w);
  (void)w.finish();  // appending to a string cannot fail
  return text;
}

Result<FileCatalogReport> read_catalog(json::ByteSource& bytes, uint64_t document_bytes) {
  StreamReader in(bytes);
  return parse_catalog(in, document_bytes);
}

Result<FileCatalogReport> load_catalog(const std::string& path) {
  const std::string cannot_read = "cannot read " + path;
  // Non-blocking, so that a FIFO given as the catalog cannot hold the open.
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return Error::from_errno(errno, cannot_read);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Error::from_errno(errno, cannot_read);
  if (S_ISDIR(st.st_mode)) return Error::from_errno(EISDIR, cannot_read);
  if (!S_ISREG(st.st_mode)) return Error("not a regular file", ErrorKind::invalid_input).context(cannot_read);
  const uint64_t length = static_cast<uint64_t>(st.st_size);
  // A wrong path (a disk image given as the catalog) is refused before it is read.
  if (length > kMaxCatalogBytes)
    return Error("file catalog of " + std::to_string(length) + " bytes exceeds the bounded 8 GiB reader limit",
                 ErrorKind::invalid_data)
        .context(std::string(kNotACatalog));

  CatalogBytes bytes(fd.get(), length);
  StreamReader in(bytes, kReadBufferBytes);
  auto report = parse_catalog(in, length);
  if (bytes.failure()) return Error(*bytes.failure()).context(cannot_read);
  return report;
}

}  // namespace file_catalog
