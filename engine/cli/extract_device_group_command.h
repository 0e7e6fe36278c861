// Command layer of "extract-device-group": one catalogued recording group copied read-only from
// a scanned device into a new frame pack, with an optional sound output and a new report, then
// the text summary or the report document printed.
//
// Before the device is opened and again after everything is written, the run checks that the
// device still resolves to the expected identity and that the supervising helper is still its
// parent; when the last check fails, everything the run published is removed. Outputs are
// create-new: an occupied path is refused before the catalog is read.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/cli/dispatch.h"
#include "engine/recovery/extract.h"
#include "engine/sources/physical_device.h"
#include "engine/sources/process_guard.h"
#include "engine/sources/source.h"

namespace cli {

// The system services the run stands on; every default is the real one. Tests hand in their
// own to let a regular file stand in for the device, to answer the identity preflight, to
// change the parent between the two checks, or to make publishing fail.
struct ExtractDeviceGroupServices {
  // Resolves an identity among the attached external disks; empty: the system's disk tool.
  std::function<common::Result<physical_device::PhysicalDevicePreflight>(std::string_view)> preflight;
  process_guard::ParentPidFn parent_pid = process_guard::system_parent_pid;
  std::shared_ptr<const source::SourceSystem> source_system;  // null: the real calls
  // The frame pack, the sound output and the report are created and published through it.
  extract::OutputSystem output;
};

// The report lists every frame: it goes from the records into its file and, with the JSON
// format, once more from the same records to `print`, the same bytes, never held whole.
// Nothing is printed unless every step succeeded.
common::Status run_extract_device_group(const ExtractDeviceGroupArgs& args,
                                        const ExtractDeviceGroupServices& services, const Printer& print);
// The same, printed into `out`.
common::Status run_extract_device_group(const ExtractDeviceGroupArgs& args,
                                        const ExtractDeviceGroupServices& services, std::string& out);

// The dispatch arm.
common::Status extract_device_group_arm(const Command& command, const Printer& print);

}  // namespace cli
