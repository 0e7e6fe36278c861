/*
 * Ties a finished scan's evidence to a disk that was connected again. run_rebind_device_evidence
 * goes from cheap checks to costly ones: acknowledgement, typed paths, disk preflight, opening the
 * device, and then the rebind. The same source check is used before the device is opened and
 * handed on as a callback for the rebind. Each step returns at the first error, and the output is
 * written only after the last.
 */
#include "engine/cli/rebind_device_evidence_command.h"

#include <vector>

#include "common/json.h"
#include "engine/scan/evidence_rebind.h"
#include "engine/sources/physical_device.h"

namespace cli {

namespace {

using common::Error;
using common::ErrorKind;
using common::Status;

// Splits at "/" and drops empty parts and ".", so "/dev//sdb/" gives "dev" and "sdb". ".." is kept
// as it stands, as the file system is not consulted. The views point into the argument, which must
// outlive them.
std::vector<std::string_view> path_components(std::string_view path) {
  std::vector<std::string_view> out;
  size_t start = 0;
  // start may equal the size after a trailing "/"; that last round yields an empty part, and start
  // then moves past the size and ends the loop.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") out.push_back(part);
    start = end + 1;
  }
  return out;
}

}  // namespace

bool same_path_components(std::string_view a, std::string_view b) {
  // The split loses the leading "/", so it is compared separately; otherwise "/dev/sdb" and
  // "dev/sdb" would be equal.
  const bool a_absolute = !a.empty() && a.front() == '/';
  const bool b_absolute = !b.empty() && b.front() == '/';
  return a_absolute == b_absolute && path_components(a) == path_components(b);
}

Status check_reconnected_source(const platform::DiskTool& tool, const RebindDeviceEvidenceArgs& args) {
  const physical_device::PhysicalDevicePreflight report =
      TRY(physical_device::preflight_physical_device(tool, args.expected_device_identity));
  // No device resolved (none attached, or two disks under one identity, of which the scanned
  // one cannot be told): the same answer the extraction gives, which the helper reads.
  if (!report.device) return Error(kSourceNotPresent, ErrorKind::not_found);
  const physical_device::PhysicalDeviceDescriptor& device = *report.device;
  // Readiness, size, sector size and path must all agree; one message covers them all, so it does
  // not tell which one differed.
  if (!report.ready_for_privileged_read_only_open || device.size_bytes != args.device_size ||
      device.logical_sector_size_bytes != args.sector_size ||
      !same_path_components(device.raw_device_path, args.device))
    return Error(kSourceMismatch, ErrorKind::invalid_input);
  return common::ok();
}

Status run_rebind_device_evidence(const RebindDeviceEvidenceArgs& args, const RebindServices& services,
                                  std::string& out) {
  if (!args.acknowledge_source_unmounted) return Error(kAcknowledgementMissing, ErrorKind::invalid_input);
  evidence_rebind::RebindRequest request;
  request.checkpoint_path = args.checkpoint;
  request.catalog_path = args.catalog;
  request.output_directory = args.output_directory;
  // What was typed is checked before the disk is looked for: a wrong path is refused at once,
  // whatever the state of the disk.
  TRY(evidence_rebind::check_request_paths(request));
  const platform::LinuxDiskTool system_tool;
  const platform::DiskTool& tool = services.disk_tool ? *services.disk_tool : system_tool;
  TRY(check_reconnected_source(tool, args));

  source::FileSource source =
      services.open_device ? TRY(services.open_device(args.device, args.device_size, args.sector_size))
                           : TRY(source::FileSource::open_device(args.device, args.device_size, args.sector_size));

  request.source_identity_sha256 = args.expected_device_identity;
  // Captures the tool and the arguments by reference, so the callback may only be called while
  // this function runs.
  request.device_check = [&tool, &args] { return check_reconnected_source(tool, args); };
  request.expected_parent_pid = args.expected_parent_pid;
  request.parent_pid = services.parent_pid;
  platform::FileSystem& fs = services.fs ? *services.fs : platform::linux_file_system();
  const evidence_rebind::RebindingReceipt receipt =
      TRY(evidence_rebind::rebind_completed_evidence(source, request, fs));
  // Appends to out, and only once the rebind has returned a receipt.
  out += json::write_pretty(evidence_rebind::to_json(receipt));
  return common::ok();
}

Status rebind_device_evidence_arm(const Command& command, std::string& out) {
  return run_rebind_device_evidence(std::get<RebindDeviceEvidenceArgs>(command.args), RebindServices{}, out);
}

}  // namespace cli
