// The handshake: the helper's status reply, the installation identity the application expects,
// and the application's check of the one against the other, run before every operation on the
// connection that then carries the operation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/declared_type.h"
#include "helper-protocol/constants.h"
#include "helper-protocol/message.h"

namespace helper_protocol {

// The reply of `status` (operation 0, which takes no request).
struct HelperStatusResponse {
  int64_t schemaVersion = 1;
  int64_t protocolVersion = DovrinHelperConstants::protocolVersion;
  std::string helperVersion;
  // The build number of the bundle that holds the helper ("CFBundleVersion" of its Info.json).
  std::optional<std::string> applicationBuild;
  // The helper's own per-build digest (helperCodeDirectoryHash in installation.h).
  std::optional<std::string> helperCodeDirectoryHash;
  // The SHA-256 of the engine the helper would run for this caller, once trusted.
  std::optional<std::string> engineSha256;
  uint32_t effectiveUserId = 0;  // the helper's own
  uint32_t callerUserId = 0;     // the connecting process's, recorded at acceptance
  int32_t callerProcessId = 0;
  bool sourceWritesPermitted = false;
  bool arbitraryCommandsPermitted = false;
  bool arbitraryDevicePathsPermitted = false;
  std::vector<std::string> supportedOperations;

  // The helper's reply: schema 1, protocol 17, the three permissions false and the constant
  // list of operation names.
  static HelperStatusResponse make(std::string helperVersion, uint32_t effectiveUserId, uint32_t callerUserId,
                                   int32_t callerProcessId, std::optional<std::string> applicationBuild,
                                   std::optional<std::string> helperCodeDirectoryHash,
                                   std::optional<std::string> engineSha256);

  friend bool operator==(const HelperStatusResponse&, const HelperStatusResponse&) = default;

  static constexpr std::string_view messageName = "HelperStatusResponse";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperStatusResponse, N>;
    return std::tuple{
        field("schemaVersion", &M::schemaVersion),
        field("protocolVersion", &M::protocolVersion),
        field("helperVersion", &M::helperVersion),
        field("applicationBuild", &M::applicationBuild),
        field("helperCodeDirectoryHash", &M::helperCodeDirectoryHash),
        field("engineSha256", &M::engineSha256),
        field("effectiveUserId", &M::effectiveUserId),
        field("callerUserId", &M::callerUserId),
        field("callerProcessId", &M::callerProcessId),
        field("sourceWritesPermitted", &M::sourceWritesPermitted),
        field("arbitraryCommandsPermitted", &M::arbitraryCommandsPermitted),
        field("arbitraryDevicePathsPermitted", &M::arbitraryDevicePathsPermitted),
        field("supportedOperations", &M::supportedOperations),
    };
  }
};

// The version text the helper writes.
inline constexpr std::string_view helperVersionText = "0.1.0";

// What the application expects of its own installation; never sent.
struct HelperInstallationIdentity {
  std::string applicationBuild;
  std::string helperCodeDirectoryHash;
  std::string engineSha256;

  // Whether `status` belongs to this installation: first this identity's own form (build 1 to
  // 64 bytes, 40 and 64 lower-case hexadecimal digits), then protocol version 17 and the three
  // values present and equal. Pure; never fails.
  bool matches(const HelperStatusResponse& status) const;

  friend bool operator==(const HelperInstallationIdentity&, const HelperInstallationIdentity&) = default;
};

enum class HandshakeVerdict {
  accepted,
  unsafe,          // the application's `unsafeStatus`: not root, another caller, or a permission set
  updateRequired,  // the application's `helperUpdateRequired`: another build, or another operation list
};

// The application's check of a decoded status reply. Safety first: schema 1, the helper root,
// the caller this process (`ownUserId`, `ownProcessId`), no permission set; only then the
// installation: `expected` (nothing when the application could not build its own identity)
// must match, and the operation names must equal its own element by element.
HandshakeVerdict checkHandshake(const HelperStatusResponse& status,
                                const std::optional<HelperInstallationIdentity>& expected, uint32_t ownUserId,
                                int32_t ownProcessId);

}  // namespace helper_protocol
