#include "engine/cli/catalog_recovery_groups_command.h"

#include "engine/recovery/catalog.h"
#include "engine/recovery/scan_evidence.h"
#include "engine/sources/artifact.h"

namespace cli {

common::Status run_catalog_recovery_groups(bool allow_partial, const std::string& scan_report,
                                           const std::string& output,
                                           const std::optional<std::string>& progress, bool json_output,
                                           std::string& out) {
  namespace rc = recovery_catalog;
  const std::string resolved_output = TRY(artifact::ensure_new_path(output, rc::kCatalogLabel));
  if (progress) {
    const std::string resolved_progress = TRY(artifact::ensure_new_path(*progress, rc::kProgressLabel));
    // Both are a canonical folder joined with a file name, so equal paths are equal texts.
    if (resolved_progress == resolved_output)
      return common::Error("catalog progress must differ from the output path", common::ErrorKind::invalid_input);
  }
  const rc::ProgressReporter report = rc::progress_reporter(progress);

  rc::ScanReport scan = TRY(rc::read_scan_report(scan_report, report));
  rc::RecoveryCatalogReport catalog =
      TRY(rc::build_recovery_catalog_with_policy(scan.evidence, scan.fingerprint, allow_partial, report));
  // The evidence's own copy of the candidate flags is not needed any more.
  scan.evidence = rc::ScanEvidence{};

  TRY(report("writing_catalog", "bytes", 0, 0));
  const std::string published = TRY(rc::write_recovery_catalog(catalog, output));
  TRY(report("catalog_ready", "catalogs", 1, 1));

  out += json_output ? rc::catalog_document_text(catalog) : rc::print_recovery_catalog(catalog, published);
  return common::ok();
}

common::Status catalog_recovery_groups_arm(const Command& command, std::string& out) {
  const auto& args = std::get<CatalogRecoveryGroupsArgs>(command.args);
  return run_catalog_recovery_groups(args.allow_partial, args.scan_report, args.output, args.progress,
                                     args.format == OutputFormat::json, out);
}

}  // namespace cli
