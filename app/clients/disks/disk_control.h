// Unmounting, mounting and ejecting a whole external disk as the user, through udisks2's
// `udisksctl`: the guided recovery unmounts the source before the helper reads it (and ignores
// the outcome) and ejects it safely at the end. Only three requests on whole-disk kernel names
// are admitted; everything a request runs is bounded by one deadline; failure is a short reason
// text, never an exception.
//
//   "unmountDisk"  unmount --block-device /dev/<volume>  for each mounted volume of the disk
//   "mountDisk"    mount --block-device /dev/<volume>    for each unmounted volume with a file system
//   "eject"        the unmounts, then power-off --block-device /dev/<disk>
//
// Each run is started from a descriptor of the tool with the fixed child environment and
// standard input from /dev/null; its output and errors go to the request's one output file in
// the temporary folder ("reelkeep-diskutil-<request>-<UUID>.txt", created new, 0600, emptied
// before each run and removed at the end). The first failing run ends the request with the
// last line it wrote. A run still going at the deadline is stopped like every child (SIGTERM,
// then SIGKILL) and reaped in the background: the result does not wait for it. Blocking: call
// it on a worker.
#pragma once

#include <QString>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "common/result.h"
#include "platform/disk_tool.h"

namespace app {

class DiskControl {
 public:
  // Why a request failed: "unsupported_request", "diskutil_start_failed", "diskutil_timeout",
  // the tool's last complaint (at most 300 characters), or "diskutil_<request>_failed".
  struct Refusal {
    QString reason;
    const QString& description() const { return reason; }
    bool operator==(const Refusal&) const = default;
  };
  using Outcome = common::Result<void, Refusal>;

  struct Parts {
    std::filesystem::path tool = "/usr/bin/udisksctl";
    // Lists the disk's volumes and their mount points.
    std::shared_ptr<const platform::DiskTool> disks;
    // Covers the whole request, every run of the tool included.
    std::chrono::milliseconds deadline{90'000};
    // Where the output file is made; empty: the user's temporary folder.
    std::filesystem::path temporaryFolder;
    // Where whole disks are looked up ("/sys" on a running system).
    std::filesystem::path sysRoot = "/sys";
    // How long a stopped run may take to end after SIGTERM before it is killed.
    std::chrono::milliseconds stopGrace{5'000};
  };

  explicit DiskControl(Parts parts);
  // The system's tool, disks and 90-second deadline.
  static DiskControl system();

  // Runs `request` on the whole disk `disk` (a kernel name such as "sdb"). Never throws.
  Outcome run(const QString& request, const QString& disk) const;

  // The reason a failed run gives from the end of its output file: the last line that is not
  // empty after stripping tabs and space separators at both ends, cut to 300 characters; else
  // "diskutil_<request>_failed". Only the last 65,536 bytes are read.
  static QString lastComplaint(int outputFd, const QString& request);

  // The sentence shown when a safe eject failed: the fixed line, then " [", the reason and "]".
  static QString ejectFailureMessage(const Refusal& refusal);

 private:
  Parts parts_;
};

}  // namespace app
