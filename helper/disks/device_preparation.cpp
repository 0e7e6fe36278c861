/*
 * Turns a disk identity into a device that is ready to be read, or into a failure that says why
 * not. prepareDeviceForScan and verifyReadOnlyOpen drive the work through DeviceSteps: run the
 * engine's preflight, judge its report, then prove that the device opens read-only. Only the scan
 * path may unmount, and it then judges a fresh report. The small checks at the top are shared, and
 * their order matters because later ones dereference the device that checkReportHead has shown to
 * be present.
 */
#include "helper/disks/device_preparation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "helper-protocol/extraction_messages.h"
#include "helper-protocol/helper_json.h"
#include "platform/disk_name.h"
#include "platform/unique_fd.h"

namespace helper {

namespace {

using common::Error;
using common::ErrorKind;
using helper_protocol::HelperPhysicalScanStartRequest;
using helper_protocol::HelperReadOnlyOpenRequest;
using helper_protocol::HelperReadOnlyOpenResponse;
using Device = EnginePreflight::EngineDevice;

// Between two passes over the mount table while volumes are still being let go of.
constexpr std::chrono::milliseconds unmountPause{100};

// Every disagreement between a report and what was asked has this one kind; the text alone tells
// them apart.
Failure mismatch(std::string why) { return Failure{HelperFailure::preflightMismatch, Error(std::move(why))}; }

Failure notRoot(uint32_t uid) {
  return Failure{HelperFailure::notRunningAsRoot, Error("the helper runs as uid " + std::to_string(uid))};
}

// Schema, identity, count and safety: what every use of a report checks first.
Checked checkReportHead(const EnginePreflight& report, const std::string& identity) {
  // Schema first: the meaning of the other members depends on it.
  if (report.schemaVersion != 1) return mismatch("preflight schema " + std::to_string(report.schemaVersion));
  if (report.requestedIdentitySha256 != identity) return mismatch("preflight answered another identity");
  // Both 0 and 2 are refused: the identity has to single out one disk, or the work could go to the
  // wrong one.
  if (report.matchCount != 1)
    return mismatch("preflight found " + std::to_string(report.matchCount) + " devices with the identity");
  const auto& safety = report.safety;
  // One wrong flag is enough. A default-constructed EngineSafety fails too, since
  // discoveryIsReadOnly starts as false.
  if (!safety.discoveryIsReadOnly || safety.sourceOpened || safety.scanStarted)
    return mismatch("preflight does not report a read-only discovery that opened nothing");
  // After this check the callers may dereference report.device; checkDevice and checkReady do so
  // without looking again.
  if (!report.device) return mismatch("preflight reports no device");
  return {};
}

// `sectorBytes` absent: the sector size is not judged.
Checked checkDevice(const Device& device, const std::string& identity, uint64_t sizeBytes,
                    std::optional<uint64_t> sectorBytes, const std::filesystem::path& sysRoot) {
  // The report's head has already echoed the identity; this ties the device entry itself to it.
  if (device.identitySha256 != identity) return mismatch("preflight device has another identity");
  if (device.sizeBytes != sizeBytes)
    return mismatch("device size " + std::to_string(device.sizeBytes) + ", expected " + std::to_string(sizeBytes));
  if (sectorBytes && device.logicalSectorSizeBytes != *sectorBytes)
    return mismatch("device sector size " + std::to_string(device.logicalSectorSizeBytes) + ", expected " +
                    std::to_string(*sectorBytes));
  // Last, because it looks beyond the report: the name must also be a whole disk under `sysRoot`
  // now.
  if (!validRawWholeDiskPath(device.rawDevicePath, device.deviceIdentifier, sysRoot))
    return mismatch("device path \"" + device.rawDevicePath + "\" is not the whole disk \"" +
                    device.deviceIdentifier + "\"");
  return {};
}

// Needs a report that passed checkReportHead. Readiness is stated for the report and again for its
// device, and both must hold, so a report that contradicts itself is refused.
Checked checkReady(const EnginePreflight& report) {
  if (report.status != "ready" || !report.readyForPrivilegedReadOnlyOpen) return mismatch("preflight status " + report.status);
  if (!report.device->allVolumesUnmounted) return mismatch("volumes of the device are mounted");
  if (!report.device->readyForPrivilegedReadOnlyOpen) return mismatch("the device is not ready for a read-only open");
  return {};
}

}  // namespace

HelperOutcome<EnginePreflight> decodeEnginePreflight(std::string_view json) {
  auto decoded = helper_protocol::HelperJSON::decode<EnginePreflight>(json);
  // Takes the plain error out of the decoder's failure, so the result has no HelperFailure kind
  // and scanStartFailureCode later gives "scan_start_refused" for it.
  if (!decoded.ok()) return Error(decoded.error().error()).context("decoding the engine's preflight report");
  return std::move(decoded).value();
}

HelperOutcome<EnginePreflight> runEnginePreflight(int engine, const std::string& enginePath,
                                                  const std::string& identity, std::chrono::milliseconds timeLimit,
                                                  EngineServices services) {
  CapturedEngineRun run;
  run.engine = engine;
  run.enginePath = enginePath;
  run.arguments = {"physical-device-preflight", identity, "--format", "json"};
  // One byte past the cap tells "exactly the cap" from "more".
  run.capBytes = maximumPreflightOutputBytes + 1;
  run.timeLimit = timeLimit;
  // Output past the cap already means failure, so there is no reason to let the engine run on.
  run.stopAtCap = true;
  auto result = runEngineCaptured(run, services);
  if (!result.ok()) return std::move(result).error();
  const auto& out = result.value().output;
  const auto& exit = result.value().exit;
  auto failed = [](std::string why) { return Failure{HelperFailure::enginePreflightFailed, Error(std::move(why))}; };
  // The timeout and the cap are judged before the exit state: in both cases the helper stops the
  // engine itself, and the signal test below would otherwise hide the real cause.
  if (out.timedOut)
    return failed("the preflight ran longer than " + std::to_string(timeLimit.count()) + " ms and was stopped");
  // 65,536 bytes pass; the capture may hold 65,537, and that one extra byte fails here. Standard
  // error is held to the same limit although it is not decoded.
  if (out.output.size() > maximumPreflightOutputBytes || out.error.size() > maximumPreflightOutputBytes)
    return failed("the preflight wrote more than 65536 bytes");
  if (exit.signalled) return failed("the preflight ended by signal " + std::to_string(exit.signal));
  if (exit.code != 0) return failed("the preflight exited with status " + std::to_string(exit.code));
  return decodeEnginePreflight(out.output);
}

// The name's form is tested first, so the path is built and sysfs consulted only for a well-formed
// disk name. For "sda" only "/dev/sda" passes; a partition's name or a link to the disk does not.
bool validRawWholeDiskPath(std::string_view path, std::string_view identifier, const std::filesystem::path& sysRoot) {
  if (!platform::is_disk_name(identifier)) return false;
  if (path != platform::disk_device_path(identifier)) return false;
  return platform::check_whole_disk_name(identifier, sysRoot).ok();
}

HelperOutcome<Device> validatePreflightIdentity(const EnginePreflight& report,
                                                const HelperPhysicalScanStartRequest& request,
                                                const std::filesystem::path& sysRoot) {
  TRY(checkReportHead(report, request.physicalDeviceIdentitySha256));
  TRY(checkDevice(*report.device, request.physicalDeviceIdentitySha256, request.expectedSizeBytes,
                  request.expectedLogicalSectorSizeBytes, sysRoot));
  // A copy, so the device stays valid when the caller replaces the report.
  return *report.device;
}

// For callers that know no sector size: nullopt makes checkDevice pass over that comparison, while
// everything else is judged as for a scan.
HelperOutcome<Device> validatePreflightDevice(const EnginePreflight& report, const std::string& identity,
                                              uint64_t sizeBytes, const std::filesystem::path& sysRoot) {
  TRY(checkReportHead(report, identity));
  TRY(checkDevice(*report.device, identity, sizeBytes, std::nullopt, sysRoot));
  return *report.device;
}

Checked verifyDeviceOpensReadOnly(const std::string& path) {
  // With O_NOFOLLOW a symbolic link as the last component fails to open instead of leading to
  // another file. The descriptor is closed on every return by its owner.
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid())
    return Failure{HelperFailure::readOnlyOpenFailed, Error::from_errno(errno, "opening " + path + " read-only")};
  struct stat status {};
  // Asks the open descriptor, not the path, so the type judged is that of the very file opened,
  // even if the name has since changed.
  if (::fstat(fd.get(), &status) != 0)
    return Failure{HelperFailure::notADevice, Error::from_errno(errno, "looking at " + path)};
  if (!S_ISBLK(status.st_mode) && !S_ISCHR(status.st_mode))
    return Failure{HelperFailure::notADevice, Error(path + " is not a device", ErrorKind::invalid_input)};
  return {};
}

Checked unmountWholeDisk(const std::string& identifier, platform::MountTable& mounts,
                         std::chrono::milliseconds timeLimit, const std::filesystem::path& sysRoot) {
  // The path is derived from the name here, so comparing them adds nothing; what is really tested
  // is that the name is a whole disk under `sysRoot`. A malformed name never reaches
  // disk_device_path.
  if (!validRawWholeDiskPath(platform::is_disk_name(identifier) ? platform::disk_device_path(identifier) : "",
                             identifier, sysRoot))
    return mismatch("\"" + identifier + "\" is not a whole disk");
  auto failed = [&](Error error) {
    return Failure{HelperFailure::unmountFailed, std::move(error).context("unmounting " + identifier)};
  };
  // A steady clock, so setting the system time neither shortens nor extends the wait.
  const auto deadline = std::chrono::steady_clock::now() + timeLimit;
  // The latest unmount error, kept across passes so that a timeout can report why a mount stayed.
  std::optional<Error> last;
  for (;;) {
    // The disk's devices are looked up each pass: a holder may go away as its mount does.
    auto devices = platform::devicesOfDisk(identifier, sysRoot);
    if (!devices.ok()) return failed(std::move(devices).error());
    auto table = mounts.list();
    if (!table.ok()) return failed(std::move(table).error());
    const auto left = platform::mountsOf(table.value(), devices.value());
    // Success is judged by the mount table alone, not by what unmount() returned. A disk with no
    // mounts ends here on the first pass.
    if (left.empty()) return {};
    // Tested after the table is read, so a limit of 0 still succeeds on a disk without mounts, and
    // fails on a mounted one without trying to unmount it.
    if (std::chrono::steady_clock::now() >= deadline) {
      // Without a recorded error, the unmounts either reported success or were never tried, yet
      // mounts remain.
      Error error = last ? *last : Error("still mounted");
      return failed(std::move(error).context(std::to_string(left.size()) + " mounts left, first at " +
                                             left.front().mount_point));
    }
    // The most recent first: a mount stacked on another must go before the one below it.
    for (auto it = left.rbegin(); it != left.rend(); ++it)
      if (auto done = mounts.unmount(*it); !done.ok()) last = std::move(done).error();
    // Once an unmount has failed, later passes wait. A limit of 20 ms makes the pause 20 ms
    // instead of 100.
    if (last) std::this_thread::sleep_for(std::min(unmountPause, timeLimit));
  }
}

HelperOutcome<Device> prepareDeviceForScan(const HelperPhysicalScanStartRequest& request, const DeviceSteps& steps) {
  // Before the preflight, so that without root no engine is started.
  if (steps.effectiveUserId != 0) return notRoot(steps.effectiveUserId);
  EnginePreflight report = TRY(steps.preflight(request.physicalDeviceIdentitySha256));
  Device device = TRY(validatePreflightIdentity(report, request, steps.sysRoot));
  // validatePreflightIdentity does not judge mounts, which leaves the choice between refusing and
  // unmounting to this point. By now the disk is known to be the one asked for, so no other disk's
  // volumes are unmounted.
  if (!device.allVolumesUnmounted) {
    if (!request.requestUnmountIfNeeded)
      return Failure{HelperFailure::sourceStillMounted, Error("volumes of " + device.deviceIdentifier + " are mounted")};
    TRY(steps.unmount(device.deviceIdentifier));
    // The first report still says "mounted". The new one goes through the identity checks again,
    // because the disk may have been changed or removed during the unmount.
    report = TRY(steps.preflight(request.physicalDeviceIdentitySha256));
    device = TRY(validatePreflightIdentity(report, request, steps.sysRoot));
  }
  // Volumes still mounted after an unmount are a mismatch, not "still mounted".
  TRY(checkReady(report));
  // Last, since an open is only worth trying on a device that passed every check; its failure
  // keeps its own kind.
  TRY(steps.openReadOnly(device.rawDevicePath));
  return device;
}

HelperOutcome<HelperReadOnlyOpenResponse> verifyReadOnlyOpen(const HelperReadOnlyOpenRequest& request,
                                                             const DeviceSteps& steps) {
  if (steps.effectiveUserId != 0) return notRoot(steps.effectiveUserId);
  const EnginePreflight report = TRY(steps.preflight(request.physicalDeviceIdentitySha256));
  TRY(checkReportHead(report, request.physicalDeviceIdentitySha256));
  // Placed before the device comparison, so a report that is not ready gives its status as the
  // reason even when the size differs too. checkReady below adds the device's own flags.
  if (report.status != "ready" || !report.readyForPrivilegedReadOnlyOpen) return mismatch("preflight status " + report.status);
  const Device& device = *report.device;
  TRY(checkDevice(device, request.physicalDeviceIdentitySha256, request.expectedSizeBytes,
                  request.expectedLogicalSectorSizeBytes, steps.sysRoot));
  TRY(checkReady(report));
  TRY(steps.openReadOnly(device.rawDevicePath));
  return HelperReadOnlyOpenResponse::make(std::string(helper_protocol::readOnlyOpenVerifiedStatus),
                                          request.physicalDeviceIdentitySha256, device.deviceIdentifier,
                                          device.sizeBytes, device.logicalSectorSizeBytes, true, std::nullopt);
}

// The code goes to the application in place of the error text, so distinct kinds may share one
// code but must not change theirs lightly.
std::string_view scanStartFailureCode(const HelperError& error) {
  // Errors from outside the helper's own cases, such as a report that could not be decoded, carry
  // no kind.
  if (!error.kind) return "scan_start_refused";
  switch (*error.kind) {
    case HelperFailure::readOnlyOpenFailed: return "device_open_failed";
    case HelperFailure::notRunningAsRoot: return "helper_not_root";
    case HelperFailure::clientInstallationMismatch: return "helper_update_required";
    case HelperFailure::preflightMismatch: return "device_check_failed";
    case HelperFailure::enginePreflightFailed: return "engine_preflight_failed";
    case HelperFailure::engineCodeSignatureInvalid: return "engine_signature_invalid";
    case HelperFailure::engineHashMismatch: return "engine_hash_mismatch";
    case HelperFailure::engineManifestInvalid: return "engine_manifest_invalid";
    case HelperFailure::executablePathInvalid: return "helper_path_invalid";
    case HelperFailure::sourceStillMounted: return "source_still_mounted";
    case HelperFailure::unmountFailed: return "unmount_failed";
    case HelperFailure::scanStorageInvalid: return "scan_storage_invalid";
    case HelperFailure::scanAlreadyRunning: return "scan_already_running";
    case HelperFailure::insufficientSpace: return "destination_full";
    // The same extraction is running: the caller may wait for it and take its frames over.
    case HelperFailure::extractionAlreadyRunning: return helper_protocol::extractionRunningCode;
    // Named one by one instead of under a default, so that a compiler which warns about unhandled
    // enumerators points here when a new kind is added.
    case HelperFailure::notADevice:
    case HelperFailure::scanJobNotFound:
    case HelperFailure::scanNotRunning:
    case HelperFailure::scanNotResumable:
    case HelperFailure::extractionSourceInvalid:
    case HelperFailure::extractionStorageInvalid:
    case HelperFailure::extractionReportInvalid:
    case HelperFailure::catalogNotFound:
    case HelperFailure::catalogAlreadyRunning:
    case HelperFailure::catalogStorageInvalid:
    case HelperFailure::catalogReportInvalid:
    case HelperFailure::carveNotFound:
    case HelperFailure::carveAlreadyRunning:
    case HelperFailure::extractionNotFound:
      return "scan_start_refused";
  }
  // Reached only by a value outside the cases above; it gives the same general code.
  return "scan_start_refused";
}

}  // namespace helper
