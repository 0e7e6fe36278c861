// The option table of each subcommand, in the field order of its argument record.
#pragma once

#include <vector>

#include "engine/cli/definitions.h"

namespace cli {

// Each function builds a new vector that belongs to the caller, so changing a returned table
// affects no other call.
std::vector<OptionDef> probe_braw_profile_options();
std::vector<OptionDef> scan_device_options();
std::vector<OptionDef> catalog_files_options();
std::vector<OptionDef> extract_file_options();
std::vector<OptionDef> carve_files_options();
std::vector<OptionDef> extract_carved_options();
std::vector<OptionDef> physical_devices_options();
std::vector<OptionDef> physical_device_preflight_options();
std::vector<OptionDef> catalog_recovery_groups_options();
// The one table without a format option.
std::vector<OptionDef> rebind_device_evidence_options();
std::vector<OptionDef> extract_device_group_options();
// Returns the same options as the table below it; both come from one shared builder.
std::vector<OptionDef> index_options();
std::vector<OptionDef> profile_reference_audio_options();
std::vector<OptionDef> synthesize_video_only_options();
std::vector<OptionDef> synthesize_with_sound_options();
std::vector<OptionDef> rebuild_prores_options();
std::vector<OptionDef> sample_prores_frames_options();
std::vector<OptionDef> rebuild_h26x_options();
// The R3D, CRM and NEV tables differ in help texts only; ids, kinds and defaults are equal.
std::vector<OptionDef> rebuild_r3d_options();
std::vector<OptionDef> rebuild_crm_options();
std::vector<OptionDef> rebuild_nev_options();
// The three execute tables require a job id, an operation id and an output role.
std::vector<OptionDef> execute_extraction_options();
std::vector<OptionDef> execute_synthesis_options();
std::vector<OptionDef> execute_sdk_validation_options();
std::vector<OptionDef> render_watermarked_preview_options();
std::vector<OptionDef> local_job_create_options();
// For commands on a job that already exists.
std::vector<OptionDef> local_job_path_options();

}  // namespace cli
