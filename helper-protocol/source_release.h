// The source-release messages. Before the application ejects a recovery source it asks the
// helper to let go of its own read-only hold on the disk for the calling process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/declared_type.h"
#include "helper-protocol/message.h"
#include "helper-protocol/protocol_error.h"

namespace helper_protocol {

inline constexpr std::string_view releaseRefusedCode = "release_refused";
inline constexpr std::string_view sourceBusyCode = "source_busy";
inline constexpr std::string_view sourceOwnedOrReleaseTimeoutCode = "source_owned_or_release_timeout";

// The request carries no schemaVersion.
struct HelperSourceReleaseRequest {
  std::string identity;
  uint64_t expectedSizeBytes = 0;

  static HelperSourceReleaseRequest make(std::string identity, uint64_t expectedSizeBytes) {
    return {std::move(identity), expectedSizeBytes};
  }
  // The identity rule, and a size that is not 0 (no geometry: any non-zero size passes).
  Checked validate() const;

  friend bool operator==(const HelperSourceReleaseRequest&, const HelperSourceReleaseRequest&) = default;
  static constexpr std::string_view messageName = "HelperSourceReleaseRequest";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperSourceReleaseRequest, N>;
    return std::tuple{field("identity", &M::identity), field("expectedSizeBytes", &M::expectedSizeBytes)};
  }
};

struct HelperSourceReleaseResponse {
  int64_t schemaVersion = 1;
  std::string identity;  // the request's; empty when it did not decode
  // The kernel name of the whole disk the device check found; absent when the helper refused
  // before the check or the check did not match.
  std::optional<std::string> deviceIdentifier;
  bool released = false;
  std::optional<std::string> errorCode;  // absent on success

  static HelperSourceReleaseResponse make(std::string identity, std::optional<std::string> deviceIdentifier,
                                          bool released, std::optional<std::string> errorCode) {
    return {1, std::move(identity), std::move(deviceIdentifier), released, std::move(errorCode)};
  }
  // Nothing released: the request's identity (empty when it did not decode), no disk, and
  // "release_refused".
  static HelperSourceReleaseResponse refusal(std::string identity) {
    return make(std::move(identity), std::nullopt, false, std::string(releaseRefusedCode));
  }

  friend bool operator==(const HelperSourceReleaseResponse&, const HelperSourceReleaseResponse&) = default;
  static constexpr std::string_view messageName = "HelperSourceReleaseResponse";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperSourceReleaseResponse, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion), field("identity", &M::identity),
                      field("deviceIdentifier", &M::deviceIdentifier), field("released", &M::released),
                      field("errorCode", &M::errorCode)};
  }
};

// The application's acceptance of a release reply to `request`: nothing when it may be used,
// else the first rule broken: 1 schema, 2 the identity sent, 3 a release with an errorCode,
// 4 a release without a deviceIdentifier that names a whole disk now attached (a kernel disk
// name, checked against the kernel's tree under `sysRoot`, so a partition such as "sdb1" is
// refused).
std::optional<int> sourceReleaseReplyBrokenRule(const HelperSourceReleaseRequest& request,
                                                const HelperSourceReleaseResponse& reply,
                                                const std::filesystem::path& sysRoot = "/sys");

}  // namespace helper_protocol
