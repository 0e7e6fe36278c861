/*
 * Maps subcommand names to the functions that carry them out. The entry looks up the parsed
 * command's name in this table and calls the arm it finds, while unavailable_subcommands walks the
 * same rows for those with nothing to call. A row's shape also settles how its result travels:
 * through a string the entry prints at the end, or through a Printer while the arm runs.
 */
#include "engine/cli/dispatch.h"

#include "engine/cli/carve_files_command.h"
#include "engine/cli/catalog_files_command.h"
#include "engine/cli/catalog_recovery_groups_command.h"
#include "engine/cli/execute_extraction_command.h"
#include "engine/cli/execute_sdk_validation_command.h"
#include "engine/cli/execute_synthesis_command.h"
#include "engine/cli/extract_carved_command.h"
#include "engine/cli/extract_device_group_command.h"
#include "engine/cli/extract_file_command.h"
#include "engine/cli/index_command.h"
#include "engine/cli/local_job_cancel_command.h"
#include "engine/cli/local_job_create_command.h"
#include "engine/cli/local_job_pause_command.h"
#include "engine/cli/local_job_resume_command.h"
#include "engine/cli/local_job_run_command.h"
#include "engine/cli/local_job_status_command.h"
#include "engine/cli/physical_devices_command.h"
#include "engine/cli/probe_braw_profile_command.h"
#include "engine/cli/profile_reference_audio_command.h"
#include "engine/cli/rebind_device_evidence_command.h"
#include "engine/cli/rebuild_r3d_command.h"
#include "engine/cli/render_watermarked_preview_command.h"
#include "engine/cli/rebuild_crm_command.h"
#include "engine/cli/rebuild_h26x_command.h"
#include "engine/cli/rebuild_nev_command.h"
#include "engine/cli/rebuild_prores_command.h"
#include "engine/cli/sample_prores_frames_command.h"
#include "engine/cli/scan_device_command.h"
#include "engine/cli/synthesize_video_only_command.h"
#include "engine/cli/synthesize_with_sound_command.h"

namespace cli {

// The table is built on the first call and lives until the process ends, so a caller may keep a
// pointer to a row, as the entry does after its lookup loop.
const std::vector<Arm>& dispatch_table() {
  // A streaming arm needs the explicit nullptr to skip the buffered slot, as in {"index", nullptr,
  // index_arm}. The two function types differ in their second parameter, so an arm in the wrong
  // slot does not compile. Each name must equal what subcommand_name gives for its kind, or the
  // entry finds no arm and stops with an internal error.
  static const std::vector<Arm> table = {
      {"probe-braw-profile", probe_braw_profile_arm},
      {"scan-device", nullptr, scan_device_arm},
      {"catalog-files", nullptr, catalog_files_arm},
      {"extract-file", nullptr, extract_file_arm},
      {"carve-files", nullptr, carve_files_arm},
      {"extract-carved", nullptr, extract_carved_arm},
      {"physical-devices", physical_devices_arm},
      {"physical-device-preflight", physical_device_preflight_arm},
      {"catalog-recovery-groups", catalog_recovery_groups_arm},
      {"rebind-device-evidence", rebind_device_evidence_arm},
      {"extract-device-group", nullptr, extract_device_group_arm},
      {"index", nullptr, index_arm},
      {"profile-reference-audio", profile_reference_audio_arm},
      {"synthesize-video-only", nullptr, synthesize_video_only_arm},
      {"synthesize-with-sound", nullptr, synthesize_with_sound_arm},
      {"rebuild-prores", rebuild_prores_arm},
      {"sample-prores-frames", nullptr, sample_prores_frames_arm},
      {"rebuild-h26x", rebuild_h26x_arm},
      {"rebuild-r3d", rebuild_r3d_arm},
      {"rebuild-crm", rebuild_crm_arm},
      {"rebuild-nev", rebuild_nev_arm},
      {"execute-extraction", execute_extraction_arm},
      {"execute-synthesis", nullptr, execute_synthesis_arm},
      {"execute-sdk-validation", execute_sdk_validation_arm},
      {"render-watermarked-preview", render_watermarked_preview_arm},
      {"local-job-create", local_job_create_arm},
      {"local-job-run", nullptr, local_job_run_arm},
      {"local-job-status", local_job_status_arm},
      {"local-job-pause", local_job_pause_arm},
      {"local-job-resume", local_job_resume_arm},
      {"local-job-cancel", local_job_cancel_arm},
  };
  return table;
}

// A row is listed when both pointers are null, as {"name"} alone would be; one handler of either
// kind keeps it out. Each row above has one, so the present table gives an empty list. The
// returned views refer to the table's string literals and outlive the call.
std::vector<std::string_view> unavailable_subcommands() {
  std::vector<std::string_view> out;
  for (const auto& arm : dispatch_table())
    if (!arm.handler && !arm.streaming) out.push_back(arm.name);
  return out;
}

}  // namespace cli
