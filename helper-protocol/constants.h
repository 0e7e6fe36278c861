// The protocol's constants and its operation table, shared by the application and the helper.
//
// Names in this library are the protocol's own (`DovrinHelperConstants`, `supportedOperations`,
// the messages' field names), written as the wire writes them, so that a message's members and
// its JSON keys are one and the same list.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/helper_service_names.h"

namespace helper_protocol {

namespace DovrinHelperConstants {

// Written into every status reply; the installation check accepts exactly this version.
inline constexpr int64_t protocolVersion = 17;

// The helper's service names. On Linux the helper is a systemd service started by its socket
// unit: "com.dovrin.privileged-helper.service" beside "com.dovrin.privileged-helper.socket".
inline constexpr std::string_view machServiceName = "com.dovrin.privileged-helper";
inline constexpr std::string_view launchDaemonPlistName = platform::helper_service::serviceUnitName;
inline constexpr std::string_view launchDaemonSocketUnitName = platform::helper_service::socketUnitName;

// The helper's listening socket, in a root-owned folder (0755); the socket itself is 0666.
inline constexpr std::string_view socketPath = platform::helper_service::socketPath;

inline constexpr std::string_view applicationBundleIdentifier = "com.dovrin.desktop";

// The one reply a caller the helper does not serve gets, in place of the operation's own reply,
// before its connection is closed: a process that is not the installed application running
// nothing else, one that no longer is (it replaced itself with another program), or another
// process writing on an admitted one's connection: {"schemaVersion":1,"errorCode":...}.
inline constexpr std::string_view callerUntrustedCode = "caller_untrusted";
inline constexpr std::string_view callerUntrustedReply = R"({"schemaVersion":1,"errorCode":"caller_untrusted"})";

// The largest encoded message, in bytes, in either direction.
inline constexpr int64_t maximumMessageBytes = 65'536;

// The build's ten-character team identifier (CMake DOVRIN_TEAM_IDENTIFIER).
std::string_view teamIdentifier();

// The three peer requirements, in the signing system's requirement language:
//   anchor apple generic and identifier "<id>" and certificate leaf[subject.OU] = "<team>"
// Linux has no code signatures; what they stand for there is the peer check: the helper trusts
// a caller whose executable is the installed application (same path and device/inode, every
// folder up to / root-owned and not writable by group or others, its SHA-256 as the install's
// SHA256SUMS lists it); the helper checks the engine the same way before running it; and the
// application trusts the helper by the socket's peer credentials (user 0) and the root-owned
// socket folder. The texts stay so that diagnostics name what each check guards.
std::string_view clientCodeSigningRequirement();  // identifier "com.dovrin.desktop"
std::string_view engineCodeSigningRequirement();  // identifier "com.dovrin.engine"
std::string_view helperCodeSigningRequirement();  // identifier "com.dovrin.privileged-helper"

// The names of the operations the helper serves, in the protocol's order (not the order of the
// operation table below). The last operation has no name: 26 names for 27 operations, and the
// application's handshake compares the list element by element, so the order and the missing
// name are part of the protocol.
inline constexpr std::array<std::string_view, 26> supportedOperations = {
    "release_source",
    "physical_scan_groups",
    "status",
    "verify_read_only_open",
    "start_physical_scan",
    "physical_scan_status",
    "list_physical_scans",
    "cancel_physical_scan",
    "resume_physical_scan",
    "start_physical_extraction",
    "physical_extraction_status",
    "list_physical_extractions",
    "cancel_physical_extraction",
    "start_file_catalog",
    "file_catalog_status",
    "list_file_catalogs",
    "start_file_extraction",
    "file_extraction_status",
    "start_file_carve",
    "file_carve_status",
    "list_file_carves",
    "start_carve_extraction",
    "carve_extraction_status",
    "source_protection",
    "delete_physical_scan",
    "discard_physical_extraction",
};

}  // namespace DovrinHelperConstants

// The 27 operations by their number, which is what a request frame carries.
enum class Operation : uint32_t {
  status = 0,
  releaseSource = 1,
  verifyReadOnlyOpen = 2,
  startPhysicalScan = 3,
  physicalScanStatus = 4,
  physicalScanGroups = 5,
  listPhysicalScans = 6,
  cancelPhysicalScan = 7,
  resumePhysicalScan = 8,
  startPhysicalExtraction = 9,
  cancelPhysicalExtraction = 10,
  physicalExtractionStatus = 11,
  listPhysicalExtractions = 12,
  startFileCatalog = 13,
  fileCatalogStatus = 14,
  listFileCatalogs = 15,
  startFileExtraction = 16,
  fileExtractionStatus = 17,
  startFileCarve = 18,
  fileCarveStatus = 19,
  listFileCarves = 20,
  startCarveExtraction = 21,
  carveExtractionStatus = 22,
  sourceProtection = 23,
  deletePhysicalScan = 24,
  discardPhysicalExtraction = 25,
  removeStoredData = 26,
};

inline constexpr uint32_t operationCount = 27;

// One row of the operation table.
struct OperationInfo {
  Operation number = Operation::status;
  std::string_view selector;                      // the interface's method name
  std::optional<std::string_view> name;           // its entry in supportedOperations, if any
  std::optional<std::string_view> requestType;    // the message it takes, or none
  std::string_view replyType;                     // the message it answers with
};

inline constexpr std::array<OperationInfo, operationCount> operations = {{
    {Operation::status, "statusWithReply:", "status", std::nullopt, "HelperStatusResponse"},
    {Operation::releaseSource, "releaseSource:withReply:", "release_source", "HelperSourceReleaseRequest",
     "HelperSourceReleaseResponse"},
    {Operation::verifyReadOnlyOpen, "verifyReadOnlyOpen:withReply:", "verify_read_only_open",
     "HelperReadOnlyOpenRequest", "HelperReadOnlyOpenResponse"},
    {Operation::startPhysicalScan, "startPhysicalScan:withReply:", "start_physical_scan",
     "HelperPhysicalScanStartRequest", "HelperPhysicalScanStatusResponse"},
    {Operation::physicalScanStatus, "physicalScanStatus:withReply:", "physical_scan_status",
     "HelperPhysicalScanJobRequest", "HelperPhysicalScanStatusResponse"},
    {Operation::physicalScanGroups, "physicalScanGroups:withReply:", "physical_scan_groups",
     "HelperPhysicalGroupsRequest", "HelperPhysicalGroupsResponse"},
    {Operation::listPhysicalScans, "listPhysicalScansWithReply:", "list_physical_scans", std::nullopt,
     "HelperPhysicalScanListResponse"},
    {Operation::cancelPhysicalScan, "cancelPhysicalScan:withReply:", "cancel_physical_scan",
     "HelperPhysicalScanJobRequest", "HelperPhysicalScanStatusResponse"},
    {Operation::resumePhysicalScan, "resumePhysicalScan:withReply:", "resume_physical_scan",
     "HelperPhysicalScanJobRequest", "HelperPhysicalScanStatusResponse"},
    {Operation::startPhysicalExtraction, "startPhysicalExtraction:withReply:", "start_physical_extraction",
     "HelperPhysicalExtractionStartRequest", "HelperPhysicalExtractionStatusResponse"},
    {Operation::cancelPhysicalExtraction, "cancelPhysicalExtraction:withReply:", "cancel_physical_extraction",
     "HelperPhysicalExtractionJobRequest", "HelperPhysicalExtractionStatusResponse"},
    {Operation::physicalExtractionStatus, "physicalExtractionStatus:withReply:", "physical_extraction_status",
     "HelperPhysicalExtractionJobRequest", "HelperPhysicalExtractionStatusResponse"},
    // The request names the scan whose extractions are listed.
    {Operation::listPhysicalExtractions, "listPhysicalExtractions:withReply:", "list_physical_extractions",
     "HelperPhysicalScanJobRequest", "HelperPhysicalExtractionListResponse"},
    {Operation::startFileCatalog, "startFileCatalog:withReply:", "start_file_catalog",
     "HelperFileCatalogStartRequest", "HelperFileCatalogStatusResponse"},
    {Operation::fileCatalogStatus, "fileCatalogStatus:withReply:", "file_catalog_status",
     "HelperFileCatalogJobRequest", "HelperFileCatalogStatusResponse"},
    {Operation::listFileCatalogs, "listFileCatalogsWithReply:", "list_file_catalogs", std::nullopt,
     "HelperFileCatalogListResponse"},
    {Operation::startFileExtraction, "startFileExtraction:withReply:", "start_file_extraction",
     "HelperFileExtractionStartRequest", "HelperFileExtractionStatusResponse"},
    {Operation::fileExtractionStatus, "fileExtractionStatus:withReply:", "file_extraction_status",
     "HelperFileExtractionJobRequest", "HelperFileExtractionStatusResponse"},
    {Operation::startFileCarve, "startFileCarve:withReply:", "start_file_carve", "HelperFileCarveStartRequest",
     "HelperFileCarveStatusResponse"},
    {Operation::fileCarveStatus, "fileCarveStatus:withReply:", "file_carve_status", "HelperFileCarveJobRequest",
     "HelperFileCarveStatusResponse"},
    {Operation::listFileCarves, "listFileCarvesWithReply:", "list_file_carves", std::nullopt,
     "HelperFileCarveListResponse"},
    {Operation::startCarveExtraction, "startCarveExtraction:withReply:", "start_carve_extraction",
     "HelperCarveExtractionStartRequest", "HelperFileExtractionStatusResponse"},
    // Keeps its own number although the helper serves it with the file extraction's handler.
    {Operation::carveExtractionStatus, "carveExtractionStatus:withReply:", "carve_extraction_status",
     "HelperFileExtractionJobRequest", "HelperFileExtractionStatusResponse"},
    {Operation::sourceProtection, "sourceProtection:withReply:", "source_protection",
     "HelperSourceProtectionRequest", "HelperSourceProtectionResponse"},
    {Operation::deletePhysicalScan, "deletePhysicalScan:withReply:", "delete_physical_scan",
     "HelperPhysicalScanJobRequest", "HelperScanDeletionResponse"},
    {Operation::discardPhysicalExtraction, "discardPhysicalExtraction:withReply:", "discard_physical_extraction",
     "HelperPhysicalExtractionJobRequest", "HelperExtractionDiscardResponse"},
    {Operation::removeStoredData, "removeStoredDataWithReply:", std::nullopt, std::nullopt,
     "HelperStoredDataRemovalResponse"},
}};

// The table's row of an operation number, or nullptr for a number outside 0–26.
const OperationInfo* operationInfo(uint32_t number);
inline const OperationInfo& operationInfo(Operation operation) {
  return operations[static_cast<uint32_t>(operation)];
}
// Whether the operation takes a request message (its frame then carries one).
inline bool takesRequest(Operation operation) { return operationInfo(operation).requestType.has_value(); }

}  // namespace helper_protocol
