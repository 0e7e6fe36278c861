// The read-only open check (can the helper open the chosen whole disk for reading only?) and
// the read stability record (did reading the same stretches twice give the same bytes?).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/declared_type.h"
#include "helper-protocol/message.h"
#include "helper-protocol/protocol_error.h"

namespace helper_protocol {

struct HelperReadOnlyOpenRequest {
  int64_t schemaVersion = 1;
  std::string physicalDeviceIdentitySha256;
  uint64_t expectedSizeBytes = 0;
  uint64_t expectedLogicalSectorSizeBytes = 0;
  // The caller states no volume of the disk is mounted; the helper unmounts nothing.
  bool acknowledgeVolumesUnmounted = false;

  static HelperReadOnlyOpenRequest make(std::string physicalDeviceIdentitySha256, uint64_t expectedSizeBytes,
                                        uint64_t expectedLogicalSectorSizeBytes, bool acknowledgeVolumesUnmounted);
  // Schema, identity, geometry, then the acknowledgement; the first that fails gives
  // invalidRequest.
  Checked validate() const;

  friend bool operator==(const HelperReadOnlyOpenRequest&, const HelperReadOnlyOpenRequest&) = default;
  static constexpr std::string_view messageName = "HelperReadOnlyOpenRequest";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperReadOnlyOpenRequest, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion),
                      field("physicalDeviceIdentitySha256", &M::physicalDeviceIdentitySha256),
                      field("expectedSizeBytes", &M::expectedSizeBytes),
                      field("expectedLogicalSectorSizeBytes", &M::expectedLogicalSectorSizeBytes),
                      field("acknowledgeVolumesUnmounted", &M::acknowledgeVolumesUnmounted)};
  }
};

inline constexpr std::string_view readOnlyOpenVerifiedStatus = "read_only_open_verified";
inline constexpr std::string_view readOnlyOpenRefusedStatus = "refused";
inline constexpr std::string_view readOnlyOpenRefusedCode = "request_refused";

struct HelperReadOnlyOpenResponse {
  int64_t schemaVersion = 1;
  std::string status;
  std::string physicalDeviceIdentitySha256;
  std::optional<std::string> resolvedDeviceIdentifier;  // the whole disk's kernel name
  std::optional<uint64_t> sizeBytes;
  std::optional<uint64_t> logicalSectorSizeBytes;
  bool readOnlyOpenVerified = false;
  uint64_t mediaBytesRead = 0;
  bool sourceWritesPerformed = false;
  std::optional<std::string> errorCode;

  // schemaVersion 1, mediaBytesRead 0, sourceWritesPerformed false; the rest as given.
  static HelperReadOnlyOpenResponse make(std::string status, std::string physicalDeviceIdentitySha256,
                                         std::optional<std::string> resolvedDeviceIdentifier,
                                         std::optional<uint64_t> sizeBytes,
                                         std::optional<uint64_t> logicalSectorSizeBytes, bool readOnlyOpenVerified,
                                         std::optional<std::string> errorCode);
  // The one refusal: "refused", the kept identity, nothing resolved, "request_refused". It
  // does not say which requirement failed.
  static HelperReadOnlyOpenResponse refusal(std::string physicalDeviceIdentitySha256);

  friend bool operator==(const HelperReadOnlyOpenResponse&, const HelperReadOnlyOpenResponse&) = default;
  static constexpr std::string_view messageName = "HelperReadOnlyOpenResponse";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperReadOnlyOpenResponse, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion),
                      field("status", &M::status),
                      field("physicalDeviceIdentitySha256", &M::physicalDeviceIdentitySha256),
                      field("resolvedDeviceIdentifier", &M::resolvedDeviceIdentifier),
                      field("sizeBytes", &M::sizeBytes),
                      field("logicalSectorSizeBytes", &M::logicalSectorSizeBytes),
                      field("readOnlyOpenVerified", &M::readOnlyOpenVerified),
                      field("mediaBytesRead", &M::mediaBytesRead),
                      field("sourceWritesPerformed", &M::sourceWritesPerformed),
                      field("errorCode", &M::errorCode)};
  }
};

// The application's check of a read-only open reply against its request: nothing on a pass,
// else the number (1–9) of the first rule broken — schema, identity, size, sector size,
// status, verified flag, no media bytes read, no source writes, no error code. A refusal never
// passes (it carries no size).
std::optional<int> readOnlyOpenReplyBrokenRule(const HelperReadOnlyOpenRequest& request,
                                               const HelperReadOnlyOpenResponse& reply);

struct HelperReadStability {
  int64_t schemaVersion = 1;
  uint64_t stretches = 0;
  uint64_t bytesReadTwice = 0;
  uint64_t blocksCompared = 0;
  uint64_t blocksDiffering = 0;

  static HelperReadStability make(uint64_t stretches, uint64_t bytesReadTwice, uint64_t blocksCompared,
                                  uint64_t blocksDiffering) {
    return {1, stretches, bytesReadTwice, blocksCompared, blocksDiffering};
  }
  // Schema 1, something compared, no more differing blocks than compared ones, stretches and
  // bytes not 0.
  bool isValid() const {
    return schemaVersion == 1 && blocksCompared != 0 && blocksCompared >= blocksDiffering && stretches != 0 &&
           bytesReadTwice != 0;
  }
  // Looks at the differing blocks only.
  bool stable() const { return blocksDiffering == 0; }

  friend bool operator==(const HelperReadStability&, const HelperReadStability&) = default;
  static constexpr std::string_view messageName = "HelperReadStability";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperReadStability, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion), field("stretches", &M::stretches),
                      field("bytesReadTwice", &M::bytesReadTwice), field("blocksCompared", &M::blocksCompared),
                      field("blocksDiffering", &M::blocksDiffering)};
  }
};

// The engine's own record of its read check (keys "schema_version", "stretches",
// "bytes_read_twice", "blocks_compared", "blocks_differing"), decoded into the protocol's form.
// Fails on anything the message decoder refuses; validity is the caller's to judge.
Outcome<HelperReadStability> decodeEngineReadStability(std::string_view json);

// The largest read-check file the helper reads; an empty one is no record either.
inline constexpr uint64_t maximumReadCheckFileBytes = 4096;

}  // namespace helper_protocol
