// Saved entries a reload refused, remembered with what their files looked like, so that the
// next reload passes over them without reading and judging them again until they change: a
// few stale files must not turn every status poll into a read of each of them.
//
// Keys are "<scope><name>": a scope (for example "<uid>/") groups the entries of one listing,
// so that a reload can forget the refusals of entries that have left its folder and the memory
// stays within what the folders hold. Not thread-safe: the owner's lock guards it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace helper {

// What a file looked like: its inode, size and change time (nanoseconds).
struct FileStamp {
  ino_t inode = 0;
  int64_t size = -1;
  int64_t change = 0;
  bool operator==(const FileStamp&) const = default;
};

inline int64_t changeTimeOf(const struct stat& st) {
  return static_cast<int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
}

inline FileStamp stampOf(const struct stat& st) {
  return FileStamp{st.st_ino, static_cast<int64_t>(st.st_size), changeTimeOf(st)};
}

template <typename Stamp>
class RejectedEntries {
 public:
  // Whether the entry was refused before and still looks as it did then.
  bool unchanged(std::string_view scope, std::string_view name, const Stamp& stamp) const {
    const auto at = entries_.find(key(scope, name));
    return at != entries_.end() && at->second == stamp;
  }

  void remember(std::string_view scope, std::string_view name, const Stamp& stamp) {
    entries_[key(scope, name)] = stamp;
  }

  // Forgets the refusals of `scope` whose names the latest listing no longer holds.
  void keepListed(std::string_view scope, const std::set<std::string, std::less<>>& listed) {
    for (auto it = entries_.lower_bound(scope); it != entries_.end() && it->first.starts_with(scope);)
      it = listed.contains(std::string_view(it->first).substr(scope.size())) ? std::next(it) : entries_.erase(it);
  }

 private:
  static std::string key(std::string_view scope, std::string_view name) {
    std::string k(scope);
    k += name;
    return k;
  }

  std::map<std::string, Stamp, std::less<>> entries_;
};

}  // namespace helper
