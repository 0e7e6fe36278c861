#include "engine/cli/catalog_files_command.h"

#include "common/json.h"
#include "common/json_record.h"
#include "engine/catalog/assembly.h"
#include "common/output_naming.h"
#include "engine/cli/catalog_source.h"
#include "engine/sources/artifact.h"
#include "engine/sources/process_guard.h"
#include "engine/sources/read_stability.h"

namespace cli {

namespace {

using common::Error;
using common::Status;

// Removes what a stopped earlier run left at the output's temporary names, then proves the
// output can be created. Returns the final path.
common::Result<std::string> prepare_output(const std::string& requested, std::string_view label) {
  const std::string final_path = TRY(artifact::resolve_final_path(requested, label)).path;
  TRY(artifact::remove_abandoned_temporaries(final_path));
  TRY(artifact::check_new_output(requested, label));
  return final_path;
}

}  // namespace

std::string catalog_files_text(const file_catalog::FileCatalogReport& report, const std::string& catalog_path) {
  const auto& s = report.summary;
  const auto n = [](uint64_t v) { return std::to_string(v); };
  std::string t = "Reelkeep file catalog (read-only)\n\n";
  t += "Source:      " + report.source.path + " (" + n(report.source.size_bytes) + " bytes)\n";
  t += "Volumes:     " + n(s.volume_count) + "\n";
  t += "Directories: " + n(s.directories_walked) + "\n";
  t += "Files:       " + n(s.files_total) + " (" + n(s.active_files) + " active, " + n(s.deleted_file_hypotheses) +
       " deleted hypotheses, " + n(s.extractable_files) + " extractable)\n";
  t += "By type:     " + n(s.video_files) + " video, " + n(s.image_files) + " image, " + n(s.audio_files) + " audio, " +
       n(s.document_files) + " document, " + n(s.other_files) + " other\n";
  t += "Extractable: " + process_guard::human_size(s.total_extractable_bytes) + "\n";
  // A limit text can quote a volume's name as the media holds it.
  for (const std::string& limit : s.limits_reached) t += "Limit:       " + file_catalog::printable_name(limit) + "\n";
  t += "Catalog:     " + json::lossy_utf8(catalog_path) + "\n";
  return t;
}

Status run_catalog_files(const CatalogFilesArgs& args, const Printer& print) {
  const source::FileSource source =
      TRY(open_catalog_source(args.source, args.device_size, args.sector_size, args.acknowledge_source_unmounted));
  // A read-check path beside an image is ignored without a word.
  const bool read_check = args.read_check && source.is_device();
  const std::string report_path = TRY(prepare_output(args.report, kFileCatalogLabel));
  if (read_check) {
    const std::string check_path = TRY(prepare_output(*args.read_check, kReadCheckLabel));
    if (check_path == report_path)
      return Error("read check path must differ from the report path", common::ErrorKind::invalid_input);
  }

  if (read_check) {
    // A read failure only abandons the check: the catalog is still wanted.
    auto stability = read_stability::check_source(source, args.sector_size);
    if (stability) {
      TRY(artifact::write_new_json_stream(*args.read_check, kReadCheckLabel,
                                          [&](json::DocumentWriter& out) { return json::write(out, *stability); }));
    }
  }

  file_catalog::FileCatalogReport report = TRY(file_catalog::catalog_files(source, source.path(), args.sector_size));
  // The catalog belongs to this source, not to any of its size: the commands that read it
  // again compare these bytes with the source they are given.
  report.source.identity = TRY(source::identify_source(source, report.partition_discovery.volume_probe_offsets));
  const std::string published = TRY(artifact::write_new_json_stream(
      args.report, kFileCatalogLabel, [&](json::DocumentWriter& out) { return json::write(out, report); }));

  if (args.format != OutputFormat::json) return print(catalog_files_text(report, published));
  json::PrettyWriter out(print);
  (void)json::write(out, report);  // a failed piece is reported by finish()
  return out.finish();
}

Status catalog_files_arm(const Command& command, const Printer& print) {
  return run_catalog_files(std::get<CatalogFilesArgs>(command.args), print);
}

}  // namespace cli
