// Command layer of "rebind-device-evidence": checks that the disk carrying the expected
// identity is the one named on the command line, ready and unchanged in geometry, opens it
// read-only and rebinds the completed scan's evidence to it (evidence_rebind.h). The receipt
// is written into `out` as one pretty JSON document; on failure nothing is.
#pragma once

#include <functional>
#include <string>

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/sources/process_guard.h"
#include "engine/sources/source.h"
#include "platform/disk_tool.h"
#include "platform/file_system.h"

namespace cli {

// Opens the device read-only with its declared size and logical sector size.
using DeviceOpener = std::function<common::Result<source::FileSource>(
    const std::string& path, uint64_t size_bytes, uint64_t sector_size_bytes)>;

// The services the command runs on: the running system's unless a test hands in its own.
struct RebindServices {
  const platform::DiskTool* disk_tool = nullptr;  // nullptr: the running system's
  DeviceOpener open_device;                       // empty: source::FileSource::open_device
  process_guard::ParentPidFn parent_pid = process_guard::system_parent_pid;
  platform::FileSystem* fs = nullptr;  // nullptr: the real file system
};

inline constexpr const char* kAcknowledgementMissing =
    "rebinding requires --acknowledge-source-unmounted";
inline constexpr const char* kSourceNotPresent = "original physical source is not present";
inline constexpr const char* kSourceMismatch =
    "reconnected source identity, size, path, or unmounted state does not match";

// The preflight of the expected identity, compared with the device, size and sector size the
// command was given. A preflight failure is returned unchanged.
common::Status check_reconnected_source(const platform::DiskTool& tool,
                                        const RebindDeviceEvidenceArgs& args);

// Two paths naming the same components: repeated and trailing separators and "." ignored.
bool same_path_components(std::string_view a, std::string_view b);

common::Status run_rebind_device_evidence(const RebindDeviceEvidenceArgs& args,
                                          const RebindServices& services, std::string& out);

// The dispatch arm.
common::Status rebind_device_evidence_arm(const Command& command, std::string& out);

}  // namespace cli
