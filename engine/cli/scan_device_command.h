// Command layer of "scan-device": the emergency read-only scan of a whole unmounted device.
// After the option checks it opens the device, reads a sample twice, reads the whole device
// once (hashing it, recording the BRAW markers, measuring entropy, checkpointing as it goes),
// validates frames and pictures, groups the frames into recordings, relates them to the exFAT
// allocation state and publishes the report, then the group pages and the final progress
// record, and prints the text summary or the report document.
//
// It never writes to the device and never writes media. A run that stops (its supervising
// parent gone, a failed read, a signal) keeps the checkpoint as last saved and leaves no
// report; a termination request (SIGTERM, as the supervising helper stops a scan) first saves
// the checkpoint at the end of the chunk under way; a later run with the same options resumes from the checkpoint, and a completed
// checkpoint lets a run with a new report path redo every later stage without reading the
// device again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/cli/dispatch.h"
#include "engine/scan/allocation_correlation.h"
#include "engine/scan/combined_scan.h"
#include "engine/sources/process_guard.h"
#include "engine/sources/source.h"

namespace cli {

// The system services the run stands on; every default is the real one. Tests hand in their
// own to let a regular file stand in for the device, to lose the parent part way, to save the
// checkpoint more often than a real disk needs, or to stand in for the allocation analysis.
struct ScanDeviceServices {
  process_guard::ParentPidFn parent_pid = process_guard::system_parent_pid;
  std::shared_ptr<const source::SourceSystem> source_system;  // null: the real calls
  // How much the single pass reads between two checkpoint saves.
  uint64_t checkpoint_interval_bytes = 268'435'456;
  image_scan::AllocationAnalysis allocation_analysis = image_scan::exfat_allocation_analysis();
  // Threads, save spacing and the stop request of the single pass. The stop request is also
  // checked wherever the parent is, so a request that comes after the pass ends the run too.
  combined_scan::PassSettings pass;
};

// Prints the summary or the report through `print` after every step that can fail but the
// printing itself; the report document is printed as it is written, never held whole.
common::Status run_scan_device(const ScanDeviceArgs& args, const ScanDeviceServices& services,
                               const Printer& print);
// The same, collecting what is printed in `out`.
common::Status run_scan_device(const ScanDeviceArgs& args, const ScanDeviceServices& services,
                               std::string& out);

// The option checks made before anything is opened or created, in their fixed order.
common::Status check_scan_device_options(const ScanDeviceArgs& args, process_guard::ParentPidFn parent_pid);

// Whether two paths are the same as written: compared component by component, so that
// "a/./b", "a//b" and "a/b/" equal "a/b", while a leading "." component, "..", links and the
// current folder are taken as they stand.
bool same_path_as_written(const std::string& a, const std::string& b);

// The path a file would be written at: the canonical folder joined with the last component.
// Nothing when the path names no file or its folder does not resolve (writing there fails
// later with its own message).
std::optional<std::string> resolved_output_path(const std::string& path);

// The dispatch arm.
common::Status scan_device_arm(const Command& command, const Printer& print);

}  // namespace cli
