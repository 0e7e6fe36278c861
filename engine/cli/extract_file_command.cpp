#include "engine/cli/extract_file_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "common/json.h"
#include "engine/catalog/document.h"
#include "engine/catalog/ntfs_catalog.h"
#include "common/output_naming.h"
#include "engine/catalog/validation.h"
#include "engine/cli/batch_report.h"
#include "engine/cli/catalog_source.h"
#include "engine/output/writer.h"
#include "engine/sources/artifact.h"

namespace cli {

namespace {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;
using extract_file_command::BatchReport;
using file_catalog::CatalogedFile;
using file_catalog::FileExtractionReport;

// A number for every catalogued folder, the same in every run over one catalog: a folder the
// catalog lists has its place in that list, and the folders that only a file's path names
// follow the list, in the order of the first file below each. Counted at the first folder
// whose safe name is taken, since most runs never need one.
class FolderNumbers {
 public:
  explicit FolderNumbers(const file_catalog::FileCatalogReport& catalog) : catalog_(catalog) {}

  // `folder`: "/" and the pieces of its path, joined with "/".
  uint64_t of(const std::string& folder) {
    if (!counted_) {
      counted_ = true;
      next_ = catalog_.directories.size();
      for (size_t k = 0; k < catalog_.directories.size(); ++k)
        numbers_.try_emplace(key_of(catalog_.directories[k].path), k);
      for (const CatalogedFile& f : catalog_.files) {
        std::string parent;
        for (const std::string_view piece : file_catalog::folder_path_pieces(f.directory_path)) {
          parent += '/';
          parent += piece;
          if (numbers_.try_emplace(parent, next_).second) ++next_;
        }
      }
    }
    const auto [at, added] = numbers_.try_emplace(folder, next_);
    if (added) ++next_;
    return at->second;
  }

 private:
  static std::string key_of(std::string_view path) {
    std::string key;
    for (const std::string_view piece : file_catalog::folder_path_pieces(path)) {
      key += '/';
      key += piece;
    }
    return key;
  }

  const file_catalog::FileCatalogReport& catalog_;
  bool counted_ = false;
  uint64_t next_ = 0;
  std::unordered_map<std::string, uint64_t> numbers_;
};

// The folders of this run below the output root: for each catalogued folder (as
// FolderNumbers names it) the place it took, and for each place the folder that took it.
struct FolderPlaces {
  std::unordered_map<std::string, std::string> of_folder;
  std::unordered_map<std::string, std::string> taken_by;
};

// What every id of one run shares.
struct Run {
  const ExtractFileArgs& args;
  const source::FileSource& source;
  const file_catalog::FileCatalogReport& catalog;
  platform::FileSystem& fs;
  // A small NTFS file lives inside its $MFT record, whose sector ends carry update sequence
  // numbers: its bytes come from the repaired record, never from the raw extent.
  ntfs::ResidentValues& resident;
  // The final path of every copy this run published, with its file id.
  std::unordered_map<std::string, uint64_t>& published;
  // The folders whose abandoned temporaries this run has removed.
  std::unordered_set<std::string>& swept;
  FolderPlaces& places;
  FolderNumbers& numbers;
};

// The source stretches that hold the copy's bytes: the extents in catalogue order, cut where
// the valid data length is reached. Extents after that point are neither read nor tested;
// extents that end first give a shorter copy, which the check of the copy shows. Where the
// source ends before the file does (a dump that stopped early), the copy is the file's
// beginning, up to the first byte that is not there, and the bytes missing are counted; a
// file none of whose bytes are there is refused.
struct CopyPlan {
  std::vector<output::Writer::Stretch> stretches;
  uint64_t bytes = 0;
  uint64_t missing_past_source_end = 0;
};
Result<CopyPlan> plan_copy(const CatalogedFile& file, uint64_t source_bytes) {
  CopyPlan plan;
  uint64_t remaining = file.valid_data_length_bytes;
  bool source_ended = false;
  for (const file_catalog::FileExtent& extent : file.extents) {
    if (remaining == 0) break;
    if (extent.start_offset >= extent.end_offset_exclusive)
      return Error("extent is outside the source", ErrorKind::invalid_data);
    const uint64_t length = std::min(remaining, extent.end_offset_exclusive - extent.start_offset);
    remaining -= length;
    if (source_ended || extent.start_offset + length > source_bytes) {
      // Nothing after the first missing byte is copied: a later piece would land out of place.
      const uint64_t present =
          source_ended || extent.start_offset >= source_bytes ? 0 : source_bytes - extent.start_offset;
      if (present > 0) plan.stretches.push_back({extent.start_offset, present});
      plan.bytes += present;
      plan.missing_past_source_end += length - present;
      source_ended = true;
      continue;
    }
    plan.stretches.push_back({extent.start_offset, length});
    plan.bytes += length;
  }
  if (plan.missing_past_source_end > 0 && plan.bytes == 0)
    return Error("extent is outside the source: the source ends at byte " + std::to_string(source_bytes) +
                     ", before the file's first byte; all " + std::to_string(plan.missing_past_source_end) +
                     " of its bytes are missing",
                 ErrorKind::invalid_data);
  return plan;
}

// The bytes a copy holds: the repaired resident value when the file has one, else the
// stretches of its extents, with the bytes that lie past the end of the source.
struct Planned {
  std::optional<std::vector<uint8_t>> resident;
  std::vector<output::Writer::Stretch> stretches;
  uint64_t bytes = 0;  // bounded by the valid data length
  uint64_t missing_past_source_end = 0;
};

Result<Planned> plan_of(const Run& run, const CatalogedFile& file) {
  Planned plan;
  plan.resident = TRY(run.resident.value_of(run.source, run.catalog.volumes, file));
  if (plan.resident) {
    plan.bytes = plan.resident->size();
  } else {
    CopyPlan copy = TRY(plan_copy(file, run.source.len()));
    plan.stretches = std::move(copy.stretches);
    plan.bytes = copy.bytes;
    plan.missing_past_source_end = copy.missing_past_source_end;
  }
  return plan;
}

Status write_planned(output::Writer& writer, const Run& run, const Planned& plan) {
  if (plan.resident) return writer.write(std::span<const uint8_t>(*plan.resident));
  return writer.copy_stretches(run.source, plan.stretches);
}

struct Copied {
  output::Written written;
  uint64_t missing_past_source_end = 0;
};

// Writes the planned bytes into the open partial file with the running digest, then flushes
// the file fully and closes it.
Result<Copied> copy_into(const Run& run, platform::UniqueFd& fd, const Planned& plan) {
  // Unbuffered: each chunk of up to 8 MiB goes straight to the file.
  output::FileSink sink(fd.get(), 0, run.fs);
  output::Writer writer(sink, output::Options{.planned_bytes = plan.bytes});
  TRY(write_planned(writer, run, plan));
  output::Written written = TRY(writer.finish());
  if (fd.close() != 0) return Error::from_errno(errno);
  return Copied{std::move(written), plan.missing_past_source_end};
}

// Where the file at `path` is a regular file holding exactly the planned bytes (an earlier run
// of the same batch, killed before its report, had finished this copy), its digest; the source
// is read only when the size agrees.
Result<std::optional<output::Written>> finished_copy_at(const Run& run, const std::string& path, const Planned& plan) {
  return output::finished_output_at(path, plan.bytes,
                                    [&](output::Writer& writer) { return write_planned(writer, run, plan); });
}

// A catalog written before catalogs recorded their source's identity is bound to its source
// by its size alone; what can still be checked is each copy's first bytes: a file whose
// signature the catalog found matching must match it still, or the catalog is of another card.
Status check_signature_still_holds(const Run& run, const CatalogedFile& file, const Planned& plan) {
  if (file.signature_status != file_catalog::SignatureStatus::matches) return common::ok();
  std::vector<uint8_t> first(static_cast<size_t>(std::min<uint64_t>(plan.bytes, file_catalog::kSignatureSampleBytes)));
  if (plan.resident) {
    std::copy_n(plan.resident->begin(), first.size(), first.begin());
  } else {
    size_t got = 0;
    for (const auto& s : plan.stretches) {
      if (got == first.size()) break;
      const size_t n = static_cast<size_t>(std::min<uint64_t>(s.length, first.size() - got));
      TRY(run.source.read_exact_at(s.offset, std::span(first).subspan(got, n)));
      got += n;
    }
  }
  const file_catalog::FileClassification now = file_catalog::classify_named_file(
      file.file_name, file.extension, file_catalog::ContentSample::of_file(first, plan.bytes));
  if (now.signature_status == file_catalog::SignatureStatus::matches) return common::ok();
  return Error("its first bytes no longer match its type as the catalog found them: the catalog may be of another "
               "source of the same size",
               ErrorKind::invalid_input);
}

bool something_at(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Where copy `n` goes: a final path that is free, or the copy that an interrupted earlier run
// finished there.
struct Destination {
  std::string path;
  std::optional<output::Written> finished;
};

// The final path of file `n` in `folder`: its safe name, cut to fit the destination; where that
// name is already taken (before the run, or by another file of this run) the name with
// " (file {n})" before its extension, so that no file is ever merged into another's name. A
// name that holds exactly this copy's bytes, and that this run did not publish, is the copy
// of an earlier, interrupted run: it is kept. The same file requested again within one run is
// refused by the create-new rule, as is a taken second name.
Result<Destination> destination_in(const Run& run, const std::string& folder, const CatalogedFile& file, uint64_t n,
                                   const Planned& plan) {
  const std::string name = file_catalog::sanitize_component(file.file_name);
  const std::string first = folder + "/" + file_catalog::fitted_file_name(name, n, false, artifact::kMaxFileNameBytes);
  const std::string second = folder + "/" + file_catalog::fitted_file_name(name, n, true, artifact::kMaxFileNameBytes);
  std::string path = first;
  const auto earlier = run.published.find(first);
  const bool again = earlier != run.published.end() && earlier->second == n;
  if (!again && something_at(first)) {
    if (earlier == run.published.end()) {
      if (auto finished = TRY(finished_copy_at(run, first, plan)))
        return Destination{TRY(artifact::resolve_final_path(first, kExtractedFileLabel)).path, std::move(finished)};
    }
    path = second;
    if (something_at(second) && !run.published.contains(second)) {
      if (auto finished = TRY(finished_copy_at(run, second, plan)))
        return Destination{TRY(artifact::resolve_final_path(second, kExtractedFileLabel)).path, std::move(finished)};
    }
  }
  return Destination{TRY(artifact::ensure_new_path(path, kExtractedFileLabel)), std::nullopt};
}

// Something other than a folder at `path`; a link counts as a folder here, since creating the
// folders refuses to follow it.
bool other_than_folder_at(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode);
}

// The folders of file `file` below the output root: each catalogued folder under its safe name,
// cut to fit the destination; where that name is held by something other than a folder, or by
// another catalogued folder of this run (two names that clean to the same text, such as an HFS+
// folder "DC/M" beside a file or folder "DC_M"), the name with " (folder {number})", so that
// both come out whole and every file of one catalogued folder lands in the same place.
std::vector<std::string> output_folders_of(const Run& run, const CatalogedFile& file) {
  std::vector<std::string> components;
  const std::string root = run.args.output_root.empty() ? std::string(".") : run.args.output_root;
  std::string folder;  // the catalogued folder so far
  std::string place;   // where it lies below the root
  for (const std::string_view piece : file_catalog::folder_path_pieces(file.directory_path)) {
    folder += '/';
    folder += piece;
    auto chosen = run.places.of_folder.find(folder);
    if (chosen == run.places.of_folder.end()) {
      const std::string safe = file_catalog::sanitize_component(piece);
      std::string name = file_catalog::fitted_component(safe, artifact::kMaxFileNameBytes);
      const std::string at = place.empty() ? name : place + "/" + name;
      const auto holder = run.places.taken_by.find(at);
      const bool taken = holder != run.places.taken_by.end()
                             ? holder->second != folder
                             : other_than_folder_at(root + "/" + at);
      if (taken) name = file_catalog::fitted_folder_name(safe, run.numbers.of(folder), artifact::kMaxFileNameBytes);
      run.places.taken_by.try_emplace(place.empty() ? name : place + "/" + name, folder);
      chosen = run.places.of_folder.emplace(folder, std::move(name)).first;
    }
    components.push_back(chosen->second);
    if (!place.empty()) place += '/';
    place += chosen->second;
  }
  return components;
}

// The entry of a published (or kept) copy.
FileExtractionReport entry_of(const Run& run, const CatalogedFile& file, const std::string& final_path,
                              const output::Written& written, file_catalog::FileExtractionValidation validation,
                              uint64_t missing_past_source_end) {
  FileExtractionReport entry;
  entry.source = {json::lossy_utf8(run.source.path()), run.source.len()};
  entry.source.identity = run.catalog.source.identity;  // checked against this source
  entry.catalog_path = run.args.catalog;
  entry.file = file;
  entry.output_path = final_path;
  entry.output_bytes = written.bytes;
  entry.bytes_missing_past_source_end = missing_past_source_end;
  entry.output_sha256 = written.sha256;
  entry.validation = std::move(validation);
  return entry;
}

// The check of a copy; a check that could not run is recorded, never a reason to drop the copy.
file_catalog::FileExtractionValidation checked(const CatalogedFile& file, const std::string& path) {
  Result<file_catalog::FileExtractionValidation> validation =
      file_catalog::validate_named_output(file.extension, file.valid_data_length_bytes, path, file.file_name);
  return validation.ok() ? std::move(validation).value() : file_catalog::substitute_validation();
}

// A copy that holds only the file's beginning, because the source ends first, fails its check
// for that reason, whatever else the check found.
void mark_source_ended(file_catalog::FileExtractionValidation& validation, uint64_t missing_past_source_end) {
  if (missing_past_source_end == 0) return;
  validation.passed = false;
  if (!validation.failure_reason) validation.failure_reason = std::string(file_catalog::kSourceEndedEarly);
  validation.conditions.insert(validation.conditions.begin(), std::string(file_catalog::kSourceEndedEarly));
}

struct Extracted {
  FileExtractionReport entry;
  bool kept = false;  // finished by an earlier run and kept
};

Result<Extracted> extract_one(const Run& run, uint64_t n) {
  const CatalogedFile& file = run.catalog.files[n];
  const std::vector<std::string> components = output_folders_of(run, file);
  // No link below the output root is followed, so every copy stays inside it.
  const std::string folder =
      TRY(artifact::create_folders_beneath(run.args.output_root, components, run.fs));
  // A run killed while copying left its partial copies: each folder is swept once per run,
  // whatever the names of the copies this run writes there.
  if (run.swept.insert(folder).second) TRY(artifact::remove_abandoned_temporaries_in(folder));
  if (run.source.len() != run.catalog.source.size_bytes)
    return Error("catalog was built for a " + std::to_string(run.catalog.source.size_bytes) +
                     "-byte source; this source has " + std::to_string(run.source.len()) + " bytes",
                 ErrorKind::invalid_input);
  if (file.file_id != n)
    return Error("file " + std::to_string(n) + " is not in the catalog", ErrorKind::invalid_input);
  if (!file.extractable || file.extents.empty())
    return Error("file " + std::to_string(n) + " has no extractable extents (" +
                     std::string(file_catalog::display_name(file.extent_method)) + ")",
                 ErrorKind::invalid_input);

  const Planned plan = TRY(plan_of(run, file));
  if (!run.catalog.source.identity) TRY(check_signature_still_holds(run, file, plan));
  Destination destination = TRY(destination_in(run, folder, file, n, plan));
  const std::string& final_path = destination.path;
  if (destination.finished) {
    run.published[final_path] = n;
    file_catalog::FileExtractionValidation validation = checked(file, final_path);
    mark_source_ended(validation, plan.missing_past_source_end);
    return Extracted{entry_of(run, file, final_path, *destination.finished, std::move(validation),
                              plan.missing_past_source_end),
                     true};
  }
  const std::string final_name = final_path.substr(final_path.find_last_of('/') + 1);
  if (!file_catalog::is_utf8_text(std::span(reinterpret_cast<const uint8_t*>(final_name.data()), final_name.size()),
                                  false))
    return Error("output filename is not valid UTF-8", ErrorKind::invalid_input);

  // A name near the 255-byte limit gets a shortened temporary name, so that every name the
  // destination takes can be extracted.
  const std::string partial = artifact::temporary_path_for(final_path);
  Result<platform::UniqueFd> created = artifact::create_locked_temporary(partial, run.fs);
  if (!created.ok()) return std::move(created).error().context("cannot create " + partial);
  platform::UniqueFd fd = std::move(created).value();

  Result<Copied> written = copy_into(run, fd, plan);
  if (!written.ok()) {
    fd.reset();
    ::unlink(partial.c_str());
    return std::move(written).error();
  }

  // The copy is whole whatever its check says.
  file_catalog::FileExtractionValidation validation = checked(file, partial);
  mark_source_ended(validation, written->missing_past_source_end);

  // The exclusive rename also refuses a name that appeared since it was found free, and
  // removes the partial file when it fails, so no hidden copy stays behind.
  Status published = platform::publish_create_new(partial, final_path, kExtractedFileLabel, run.fs,
                                                         platform::OnPublishFailure::remove_temporary, platform::PublishFlush::by_caller);
  if (!published.ok()) {
    Error cause = std::move(published).error();
    if (cause.messages.size() > 1) cause.messages.erase(cause.messages.begin());
    return std::move(cause).context("cannot publish extracted file");
  }
  run.published[final_path] = n;
  return Extracted{
      entry_of(run, file, final_path, written->written, std::move(validation), written->missing_past_source_end),
      false};
}

}  // namespace

std::string extract_file_text(const BatchReport& report, const std::string& report_path) {
  std::string t = "Reelkeep file extraction\n\n";
  for (const FileExtractionReport& e : report.extractions)
    t += file_catalog::printable_name(e.file.file_name) + " -> " +
         file_catalog::printable_name(json::lossy_utf8(e.output_path)) + " (" + std::to_string(e.output_bytes) +
         " bytes, " +
         (e.bytes_missing_past_source_end > 0
              ? std::to_string(e.bytes_missing_past_source_end) + " bytes missing past the end of the source, "
              : std::string()) +
         "validation " + (e.validation.passed ? "passed" : "FAILED") + ")\n";
  for (const std::string& failure : report.failures) t += "failed: " + file_catalog::printable_name(failure) + "\n";
  if (!report.kept_file_ids.empty()) t += "kept from an earlier run: " + id_list(report.kept_file_ids) + "\n";
  t += "Report: " + json::lossy_utf8(report_path) + "\n";
  return t;
}

Status run_extract_file(const ExtractFileArgs& args, const Printer& print, platform::FileSystem& fs) {
  const source::FileSource source =
      TRY(open_catalog_source(args.source, args.device_size, args.sector_size, args.acknowledge_source_unmounted));
  const file_catalog::FileCatalogReport catalog = TRY(file_catalog::load_catalog(args.catalog));
  // A catalog of another card of the same size would copy that card's places under this
  // card's names: refused before anything is written.
  TRY(check_document_source(source, catalog.source.size_bytes, catalog.source.identity, "catalog " + json::lossy_utf8(args.catalog)));
  // A run killed while writing its report left the partial report; then the new check also
  // proves that the report's folder takes a new file, so that a batch is never copied only to
  // find that its report cannot be written.
  TRY(artifact::remove_abandoned_temporaries(args.report));
  TRY(artifact::check_new_output(args.report, kFileExtractionReportLabel));

  ntfs::ResidentValues resident;
  std::unordered_map<std::string, uint64_t> published;
  std::unordered_set<std::string> swept;
  FolderPlaces places;
  FolderNumbers numbers(catalog);
  const Run run{args, source, catalog, fs, resident, published, swept, places, numbers};
  BatchReport report;
  report.requested_file_ids = args.file_id;
  for (const uint64_t n : args.file_id) {
    if (n >= catalog.files.size()) {
      report.failures.push_back("file " + std::to_string(n) + " is not in the catalog");
      continue;
    }
    Result<Extracted> extracted = extract_one(run, n);
    if (!extracted.ok()) {
      report.failures.push_back("file " + std::to_string(n) + ": " + extracted.error().text());
      continue;
    }
    if (extracted->entry.validation.passed) ++report.passed_validation;
    if (extracted->kept) report.kept_file_ids.push_back(n);
    report.extractions.push_back(std::move(extracted->entry));
  }
  report.extracted = report.extractions.size();

  return publish_batch_report(report, args.report, kFileExtractionReportLabel, args.format, print, fs, extract_file_text,
                              "file(s) could not be extracted");
}

Status extract_file_arm(const Command& command, const Printer& print) {
  return run_extract_file(std::get<ExtractFileArgs>(command.args), print);
}

}  // namespace cli

JSON_RECORD_INSTANTIATE(extract_file_command::BatchReport)
