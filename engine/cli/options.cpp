#include "engine/cli/options.h"

namespace cli {

// Until each table is filled in, a subcommand offers only its output format.
std::vector<OptionDef> probe_braw_profile_options() { return {format_option()}; }
std::vector<OptionDef> scan_device_options() { return {format_option()}; }
std::vector<OptionDef> catalog_files_options() { return {format_option()}; }
std::vector<OptionDef> extract_file_options() { return {format_option()}; }
std::vector<OptionDef> carve_files_options() { return {format_option()}; }
std::vector<OptionDef> extract_carved_options() { return {format_option()}; }
std::vector<OptionDef> physical_devices_options() { return {format_option()}; }
std::vector<OptionDef> physical_device_preflight_options() { return {format_option()}; }
std::vector<OptionDef> catalog_recovery_groups_options() { return {format_option()}; }
std::vector<OptionDef> rebind_device_evidence_options() { return {}; }
std::vector<OptionDef> extract_device_group_options() { return {format_option()}; }
std::vector<OptionDef> index_options() { return {format_option()}; }
std::vector<OptionDef> profile_reference_audio_options() { return {format_option()}; }
std::vector<OptionDef> synthesize_video_only_options() { return {format_option()}; }
std::vector<OptionDef> synthesize_with_sound_options() { return {format_option()}; }
std::vector<OptionDef> rebuild_prores_options() { return {format_option()}; }
std::vector<OptionDef> sample_prores_frames_options() { return {format_option()}; }
std::vector<OptionDef> rebuild_h26x_options() { return {format_option()}; }
std::vector<OptionDef> rebuild_r3d_options() { return {format_option()}; }
std::vector<OptionDef> rebuild_crm_options() { return {format_option()}; }
std::vector<OptionDef> rebuild_nev_options() { return {format_option()}; }
std::vector<OptionDef> execute_extraction_options() { return {format_option()}; }
std::vector<OptionDef> execute_synthesis_options() { return {format_option()}; }
std::vector<OptionDef> execute_sdk_validation_options() { return {format_option()}; }
std::vector<OptionDef> render_watermarked_preview_options() { return {format_option()}; }
std::vector<OptionDef> local_job_create_options() { return {format_option()}; }
std::vector<OptionDef> local_job_path_options() { return {format_option()}; }

}  // namespace cli
