/*
 * Judges a mount from plain facts about a volume's disk, and keeps the timed eject windows that
 * feed that judgement. ejectingVolumeUUIDs turns the open windows into a set of upper-cased
 * identities, which decide searches alongside the protected set. The sets compare texts byte for
 * byte, so a match depends on both sides having been upper-cased beforehand. Set storage is made
 * on demand, and a set without storage behaves as an empty one.
 */
#include "helper-protocol/mount_policy.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory_resource>
#include <unordered_set>

#include "platform/disk_name.h"

namespace helper_protocol {

namespace {

// Plain ASCII arithmetic instead of std::toupper: the locale has no influence, and a negative char
// needs no cast.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// `text` upper-cased, on the stack when it is no longer than any real identity (a longer text
// takes the allocating road). Not copyable: the view may point into the object itself.
class UpperCased {
 public:
  explicit UpperCased(std::string_view text) {
    if (text.size() <= small_.size()) {
      for (size_t k = 0; k < text.size(); ++k) small_[k] = upper(text[k]);
      view_ = std::string_view(small_.data(), text.size());
    } else {
      large_ = upperCasedIdentity(text);
      view_ = large_;
    }
  }
  UpperCased(const UpperCased&) = delete;
  UpperCased& operator=(const UpperCased&) = delete;
  std::string_view view() const { return view_; }

 private:
  // Left uninitialised; only the part view_ covers has been written. A 36-byte UUID fits, while a
  // text of 65 bytes goes to large_.
  std::array<char, 64> small_;
  std::string large_;
  std::string_view view_;
};

// is_transparent here and in std::equal_to<> together let find take a string_view. Stored strings
// are hashed through the same conversion, so equal texts land in the same bucket.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace

struct VolumeIdentitySet::Storage {
  // The product is only a first-chunk size: 1 identity gives 4 * 112 = 448 bytes, 10 give 1120.
  // The arena fetches more when that runs out, so a low estimate costs allocations, not
  // correctness.
  explicit Storage(size_t count) : arena(std::max<size_t>(count, 4) * bytesPerIdentity) { set.reserve(count); }
  // A node, its text (a UUID is 36 bytes) and its share of the buckets.
  static constexpr size_t bytesPerIdentity = 112;
  // Declared first, so that it outlives the set whose nodes and texts it holds.
  std::pmr::monotonic_buffer_resource arena;
  // The set passes the arena on to its pmr strings too, so long texts are stored there as well as
  // the nodes.
  std::pmr::unordered_set<std::pmr::string, TextHash, std::equal_to<>> set{&arena};
};

// The storage is made when the first identity arrives (or room is reserved), so an empty set
// costs nothing and a moved-from set is simply empty again.
VolumeIdentitySet::VolumeIdentitySet() = default;

VolumeIdentitySet::VolumeIdentitySet(std::initializer_list<std::string_view> identities) {
  reserve(identities.size());
  for (auto identity : identities) insert(identity);
}

VolumeIdentitySet::VolumeIdentitySet(const VolumeIdentitySet& other) {
  // An empty source may have no storage at all, which the loop below would dereference.
  if (other.empty()) return;
  reserve(other.size());
  for (const auto& identity : other.storage_->set) insert(identity);
}

VolumeIdentitySet& VolumeIdentitySet::operator=(const VolumeIdentitySet& other) {
  // The copy is complete before it is moved in, so if an allocation throws, this set keeps its old
  // contents.
  if (this != &other) *this = VolumeIdentitySet(other);
  return *this;
}

// Defaulted here and not in the header because unique_ptr needs the complete Storage type to
// destroy it.
VolumeIdentitySet::VolumeIdentitySet(VolumeIdentitySet&&) noexcept = default;
VolumeIdentitySet& VolumeIdentitySet::operator=(VolumeIdentitySet&&) noexcept = default;
VolumeIdentitySet::~VolumeIdentitySet() = default;

void VolumeIdentitySet::reserve(size_t count) {
  if (!storage_) {
    storage_ = std::make_unique<Storage>(count);
  } else {
    storage_->set.reserve(count);
  }
}

bool VolumeIdentitySet::insert(std::string_view identity) {
  if (!storage_) storage_ = std::make_unique<Storage>(1);
  // A duplicate may still use up arena room: emplace may build the node before finding the match,
  // and the arena reclaims nothing until it is destroyed.
  return storage_->set.emplace(identity).second;
}

bool VolumeIdentitySet::contains(std::string_view identity) const {
  return storage_ && storage_->set.find(identity) != storage_->set.end();
}

size_t VolumeIdentitySet::size() const { return storage_ ? storage_->set.size() : 0; }

bool operator==(const VolumeIdentitySet& a, const VolumeIdentitySet& b) {
  // With equal sizes and no duplicates, checking one direction is enough: {A, B} against {A, C}
  // already fails on B.
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  for (const auto& identity : a.storage_->set)
    if (!b.contains(identity)) return false;
  return true;
}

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
  if (volumeUUID) {
    // Must stay alive for all lookups in this block, since view() may point into it.
    const UpperCased identity(*volumeUUID);
    if (ejectingVolumeUUIDs.contains(identity.view())) return Decision::refuseDuringEject;
    // Comes before the protected test, so the helper's own pending mount of a protected volume
    // gives allowOwnReadOnly, not mountReadOnly. An eject window still overrides it.
    if (ownReadOnlyPending) return Decision::allowOwnReadOnly;
    if (protectedVolumeUUIDs.contains(identity.view())) return Decision::mountReadOnly;
  } else if (ownReadOnlyPending) {
    return Decision::allowOwnReadOnly;
  }
  // Also reached by a volume with an identity that is in neither set, so a known but unprotected
  // volume can still become read-only through the window.
  if (!connectWindow || !diskAppearedAt) return Decision::allow;
  // With a window from 100 to 130, a disk that appeared at 130 is mounted read-only and one at
  // 130.5 is allowed.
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

// Opened at 1000, the deadline is 1120; opening again at 1050 moves it to 1170.
double SourceEjectWindows::open(const std::string& identity, double now) {
  const double deadline = now + seconds;
  deadlines_[identity] = deadline;
  return deadline;
}

void SourceEjectWindows::close(const std::string& identity) { deadlines_.erase(identity); }

bool SourceEjectWindows::isOpen(const std::string& identity, double now) const {
  const auto it = deadlines_.find(identity);
  // The deadline itself no longer counts: a window ending at 1120 is open at 1119.9 and closed at
  // 1120.
  return it != deadlines_.end() && now < it->second;
}

VolumeIdentitySet SourceEjectWindows::ejectingVolumeUUIDs(const std::vector<HelperProtectedSource>& sources,
                                                          double now) const {
  VolumeIdentitySet out;
  if (deadlines_.empty()) return out;
  // A source mostly carries one volume: sizing the set for one each spares most regrowth.
  out.reserve(std::min(sources.size(), deadlines_.size()));
  for (const auto& source : sources) {
    if (!isOpen(source.identity, now)) continue;
    // The temporary UpperCased lives until the end of this statement, and insert stores its own
    // copy of the text, so no view is left dangling.
    for (const auto& uuid : source.volumeUUIDs) out.insert(UpperCased(uuid).view());
  }
  return out;
}

}  // namespace helper_protocol
