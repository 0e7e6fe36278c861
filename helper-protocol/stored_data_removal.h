// The reply to a stored-data removal, which the application asks for when it uninstalls: the
// helper removes the calling user's folders under each of its storage roots and stops
// protecting that user's sources. The request carries no message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/declared_type.h"
#include "helper-protocol/message.h"

namespace helper_protocol {

inline constexpr std::string_view workInProgressCode = "work_in_progress";
inline constexpr std::string_view storageRefusedCode = "storage_refused";

struct HelperStoredDataRemovalResponse {
  int64_t schemaVersion = 1;
  bool removed = false;  // true when no location was refused
  uint64_t freedBytes = 0;
  int64_t releasedSources = 0;
  std::optional<std::string> errorCode;
  std::optional<std::vector<std::string>> leftBehind;  // the refused locations, when there are any

  // Nothing removed because some work of some user is still under way.
  static HelperStoredDataRemovalResponse workInProgress() {
    return {1, false, 0, 0, std::string(workInProgressCode), std::nullopt};
  }
  // A removal that ran: "storage_refused" and the locations when any was refused.
  static HelperStoredDataRemovalResponse done(uint64_t freedBytes, int64_t releasedSources,
                                              std::vector<std::string> refused) {
    if (refused.empty()) return {1, true, freedBytes, releasedSources, std::nullopt, std::nullopt};
    return {1, false, freedBytes, releasedSources, std::string(storageRefusedCode), std::move(refused)};
  }

  friend bool operator==(const HelperStoredDataRemovalResponse&, const HelperStoredDataRemovalResponse&) = default;
  static constexpr std::string_view messageName = "HelperStoredDataRemovalResponse";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperStoredDataRemovalResponse, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion), field("removed", &M::removed),
                      field("freedBytes", &M::freedBytes),       field("releasedSources", &M::releasedSources),
                      field("errorCode", &M::errorCode),         field("leftBehind", &M::leftBehind)};
  }
};

}  // namespace helper_protocol
