#include "engine/cli/catalog_recovery_groups_command.h"

#include <sys/stat.h>

#include "engine/recovery/catalog.h"
#include "engine/recovery/scan_evidence.h"
#include "engine/sources/artifact.h"

namespace cli {

common::Status run_catalog_recovery_groups(bool allow_partial, const std::string& scan_report,
                                           const std::string& output,
                                           const std::optional<std::string>& progress, bool json_output,
                                           std::string& out) {
  namespace rc = recovery_catalog;
  // Temporaries that a stopped run left at these names go first, whatever happens next.
  const std::string resolved_output = TRY(artifact::resolve_final_path(output, rc::kCatalogLabel)).path;
  TRY(artifact::remove_abandoned_temporaries(resolved_output));
  std::optional<std::string> resolved_progress;
  if (progress) {
    resolved_progress = TRY(artifact::resolve_final_path(*progress, rc::kProgressLabel)).path;
    TRY(artifact::remove_abandoned_temporaries(*resolved_progress));
  }

  TRY(artifact::check_new_output(output, rc::kCatalogLabel));
  if (progress) {
    // Both are a canonical folder joined with a file name, so equal paths are equal texts.
    if (*resolved_progress == resolved_output)
      return common::Error("catalog progress must differ from the output path", common::ErrorKind::invalid_input);
    // The progress file of an earlier run of this command, stopped before its catalog, is
    // replaced by the rerun; anything else at the path is refused as occupied.
    struct stat there {};
    if (::lstat(resolved_progress->c_str(), &there) != 0 || !rc::is_progress_document(*resolved_progress))
      TRY(artifact::ensure_new_path(*progress, rc::kProgressLabel));
    const artifact::RunPath others[] = {{scan_report, "scan report"}, {resolved_output, "recovery group catalog"}};
    TRY(artifact::check_mutable_path(*progress, rc::kProgressLabel, others));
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
