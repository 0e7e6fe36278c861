// The source-protection messages: one request with an action, one reply. The helper keeps the
// disks the user chose as recovery sources (protected sources) read-only while they stay
// protected, mounts any external disk that appears during a connect window read-only, and
// refuses mounts of a source's volumes during its eject window.
//
// Volumes are named by their kernel names: a partition of the disk ("sdb1", "nvme0n1p1",
// "mmcblk0p1", "loop3p1") or the whole disk itself when a file system sits on it. A volume's
// identity is the file-system identifier udev reports (a UUID, or a FAT/exFAT serial such as
// "1A2B-3C4D"), kept upper-case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/declared_type.h"
#include "helper-protocol/message.h"
#include "helper-protocol/protocol_error.h"

namespace helper_protocol {

inline constexpr std::string_view volumeBusyCode = "volume_busy";
inline constexpr std::string_view noVolumeIdentityCode = "no_volume_identity";
inline constexpr std::string_view notProtectedCode = "not_protected";
inline constexpr std::string_view notHeldCode = "not_held";
inline constexpr std::string_view protectionRefusedCode = "protection_refused";

// The longest connect window a request may open; 0 closes the window.
inline constexpr int64_t maximumConnectWindowSeconds = 1800;

struct HelperSourceProtectionRequest {
  enum class Action { protect, release, list, connectWindow, suspendForEject, freeWindowVolume };

  Action action = Action::list;
  std::optional<std::string> identity;          // protect, release, suspendForEject
  std::optional<uint64_t> expectedSizeBytes;    // the same three
  std::optional<int64_t> connectWindowSeconds;  // connectWindow: 0 to 1,800
  std::optional<std::string> volume;            // freeWindowVolume: a kernel volume name

  static HelperSourceProtectionRequest make(Action action, std::optional<std::string> identity,
                                            std::optional<uint64_t> expectedSizeBytes,
                                            std::optional<int64_t> connectWindowSeconds,
                                            std::optional<std::string> volume) {
    return {action, std::move(identity), expectedSizeBytes, connectWindowSeconds, std::move(volume)};
  }
  // The action names the fields it needs; every other field must be absent:
  //   protect, release, suspendForEject  identity (identity rule), expectedSizeBytes (not 0;
  //                                      no geometry: there is no sector size)
  //   list                               nothing
  //   connectWindow                      connectWindowSeconds, 0 to 1,800 (unsigned, so every
  //                                      negative value fails)
  //   freeWindowVolume                   volume, a valid volume name
  // Any failure is invalidRequest; no field is named.
  Checked validate() const;
  // A kernel volume name: the shared disk-name check (1–31 bytes of letters, digits, "-", "_"
  // and ".", first a letter or digit), so never a path, "." or "..". Whether the volume
  // exists is not looked at.
  static bool validVolumeName(std::string_view name);

  friend bool operator==(const HelperSourceProtectionRequest&, const HelperSourceProtectionRequest&) = default;
  static constexpr std::string_view messageName = "HelperSourceProtectionRequest";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperSourceProtectionRequest, N>;
    return std::tuple{field("action", &M::action), field("identity", &M::identity),
                      field("expectedSizeBytes", &M::expectedSizeBytes),
                      field("connectWindowSeconds", &M::connectWindowSeconds), field("volume", &M::volume)};
  }
};

// The wire names of the actions; any other text ("Protect", "connectWindow") fails decoding.
constexpr WireNames<HelperSourceProtectionRequest::Action, 6> wireNames(HelperSourceProtectionRequest::Action) {
  using A = HelperSourceProtectionRequest::Action;
  return {{{{A::protect, "protect"},
            {A::release, "release"},
            {A::list, "list"},
            {A::connectWindow, "connect_window"},
            {A::suspendForEject, "suspend_for_eject"},
            {A::freeWindowVolume, "free_window_volume"}}}};
}

// One protected source, as every reply lists it and the helper saves it.
struct HelperProtectedSource {
  std::string identity;
  uint64_t sizeBytes = 0;
  std::vector<std::string> volumeUUIDs;  // upper-case, in the order the helper found them
  uint32_t ownerUserId = 0;
  double protectedSince = 0;  // seconds since 1970-01-01 UTC

  static HelperProtectedSource make(std::string identity, uint64_t sizeBytes, std::vector<std::string> volumeUUIDs,
                                    uint32_t ownerUserId, double protectedSince) {
    return {std::move(identity), sizeBytes, std::move(volumeUUIDs), ownerUserId, protectedSince};
  }

  friend bool operator==(const HelperProtectedSource&, const HelperProtectedSource&) = default;
  static constexpr std::string_view messageName = "HelperProtectedSource";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperProtectedSource, N>;
    return std::tuple{field("identity", &M::identity), field("sizeBytes", &M::sizeBytes),
                      field("volumeUUIDs", &M::volumeUUIDs), field("ownerUserId", &M::ownerUserId),
                      field("protectedSince", &M::protectedSince)};
  }
};

struct HelperSourceProtectionResponse {
  int64_t schemaVersion = 1;
  // The caller's protected sources as they stand after the action, in the helper's order.
  std::vector<HelperProtectedSource> protectedSources;  // wire key "protected"
  std::vector<std::string> writableVolumes;  // protect: busy volumes that stayed writable
  std::optional<double> connectWindowUntil;  // connectWindow: end of the open window
  std::optional<double> ejectWindowUntil;    // suspendForEject: end of the source's window
  std::optional<std::string> errorCode;
  // list, connectWindow, freeWindowVolume: volumes mounted read-only by the connect window
  // and still held, in ascending order.
  std::optional<std::vector<std::string>> windowVolumes;

  // schemaVersion 1, the first five as given, and windowVolumes filtered: a present list
  // keeps, in order, only the valid volume names (and stays present when none is left).
  // Decoding keeps windowVolumes as received.
  static HelperSourceProtectionResponse make(std::vector<HelperProtectedSource> protectedSources,
                                             std::vector<std::string> writableVolumes,
                                             std::optional<double> connectWindowUntil,
                                             std::optional<double> ejectWindowUntil,
                                             std::optional<std::string> errorCode,
                                             std::optional<std::vector<std::string>> windowVolumes);
  // A request that did not decode or failed validate(): the caller's list, nothing else, and
  // "protection_refused".
  static HelperSourceProtectionResponse refusal(std::vector<HelperProtectedSource> protectedSources);

  friend bool operator==(const HelperSourceProtectionResponse&, const HelperSourceProtectionResponse&) = default;
  static constexpr std::string_view messageName = "HelperSourceProtectionResponse";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperSourceProtectionResponse, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion),
                      field("protected", &M::protectedSources),
                      field("writableVolumes", &M::writableVolumes),
                      field("connectWindowUntil", &M::connectWindowUntil),
                      field("ejectWindowUntil", &M::ejectWindowUntil),
                      field("errorCode", &M::errorCode),
                      field("windowVolumes", &M::windowVolumes)};
  }
};

// The application's acceptance of a protection reply: nothing when it may be used, else the
// first rule broken: 1 schema, 2 a protected identity that breaks the identity rule, 3 a
// writable volume that is no valid volume name. windowVolumes are not checked again.
std::optional<int> sourceProtectionReplyBrokenRule(const HelperSourceProtectionResponse& reply);

}  // namespace helper_protocol
