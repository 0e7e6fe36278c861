#include "helper-protocol/mount_policy.h"

#include <array>

#include "platform/disk_name.h"

namespace helper_protocol {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether the upper-cased `text` is in `set`. Identities are short, so they are upper-cased on
// the stack; a longer text (never a real identity) takes the allocating road.
bool containsUpperCased(const VolumeIdentitySet& set, std::string_view text) {
  if (set.empty()) return false;
  std::array<char, 64> buffer;
  if (text.size() <= buffer.size()) {
    for (size_t k = 0; k < text.size(); ++k) buffer[k] = upper(text[k]);
    return set.find(std::string_view(buffer.data(), text.size())) != set.end();
  }
  return set.find(upperCasedIdentity(text)) != set.end();
}

}  // namespace

std::string upperCasedIdentity(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper(c);
  return out;
}

namespace SourceMountPolicy {

Decision decide(std::optional<std::string_view> volumeUUID, bool external, std::optional<double> diskAppearedAt,
                const VolumeIdentitySet& protectedVolumeUUIDs, const VolumeIdentitySet& ejectingVolumeUUIDs,
                std::optional<ConnectWindow> connectWindow, bool ownReadOnlyPending) {
  if (!external) return Decision::allow;
  if (volumeUUID && containsUpperCased(ejectingVolumeUUIDs, *volumeUUID)) return Decision::refuseDuringEject;
  if (ownReadOnlyPending) return Decision::allowOwnReadOnly;
  if (volumeUUID && containsUpperCased(protectedVolumeUUIDs, *volumeUUID)) return Decision::mountReadOnly;
  if (!connectWindow || !diskAppearedAt) return Decision::allow;
  if (connectWindow->start <= *diskAppearedAt && *diskAppearedAt <= connectWindow->end) return Decision::mountReadOnly;
  return Decision::allow;
}

bool outsideTheMac(std::optional<bool> internalDevice, bool removableMedia) {
  return (internalDevice && !*internalDevice) || removableMedia;
}

common::Result<std::string> wholeDisk(std::string_view volume, const std::filesystem::path& sysRoot) {
  return platform::whole_disk_of(volume, sysRoot);
}

}  // namespace SourceMountPolicy

double SourceEjectWindows::open(const std::string& identity, double now) {
  const double deadline = now + seconds;
  deadlines_[identity] = deadline;
  return deadline;
}

void SourceEjectWindows::close(const std::string& identity) { deadlines_.erase(identity); }

bool SourceEjectWindows::isOpen(const std::string& identity, double now) const {
  const auto it = deadlines_.find(identity);
  return it != deadlines_.end() && now < it->second;
}

VolumeIdentitySet SourceEjectWindows::ejectingVolumeUUIDs(const std::vector<HelperProtectedSource>& sources,
                                                          double now) const {
  VolumeIdentitySet out;
  if (deadlines_.empty()) return out;
  for (const auto& source : sources) {
    if (!isOpen(source.identity, now)) continue;
    for (const auto& uuid : source.volumeUUIDs) out.insert(upperCasedIdentity(uuid));
  }
  return out;
}

}  // namespace helper_protocol
