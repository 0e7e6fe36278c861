// Saved entries a reload refused, remembered with what their files looked like, so that the
// next reload passes over them without reading and judging them again until they change: a
// few stale files must not turn every status poll into a read of each of them.
//
// Keys are "<scope><name>": a scope (for example "<uid>/") groups the entries of one listing.
// Each reload is a pass: it asks about (or remembers) every refused entry it still lists, then
// forgets the scope's refusals that it did not meet, so that the memory stays within what the
// folders hold. Not thread-safe: the owner's lock guards it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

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

inline int64_t modificationTimeOf(const struct stat& st) {
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

inline FileStamp stampOf(const struct stat& st) {
  return FileStamp{st.st_ino, static_cast<int64_t>(st.st_size), changeTimeOf(st)};
}

template <typename Stamp>
class RejectedEntries {
 public:
  // The number of a new reload's pass.
  uint64_t beginPass() { return ++passes_; }

  // Whether the entry was refused before and still looks as it did then; the pass has met it.
  bool unchanged(std::string_view scope, std::string_view name, const Stamp& stamp, uint64_t pass) {
    const auto at = entries_.find(key(scope, name));
    if (at == entries_.end()) return false;
    at->second.pass = pass;
    return at->second.stamp == stamp;
  }

  void remember(std::string_view scope, std::string_view name, const Stamp& stamp, uint64_t pass) {
    entries_[key(scope, name)] = Entry{stamp, pass};
  }

  // The names of the scope's refusals.
  std::vector<std::string> names(std::string_view scope) const {
    std::vector<std::string> out;
    for (auto it = entries_.lower_bound(scope); it != entries_.end() && it->first.starts_with(scope); ++it)
      out.push_back(it->first.substr(scope.size()));
    return out;
  }

  // Forgets the refusals of `scope` that neither this pass nor a later one has met (a load
  // that ran alongside keeps what it met).
  void forgetUnmet(std::string_view scope, uint64_t pass) {
    for (auto it = entries_.lower_bound(scope); it != entries_.end() && it->first.starts_with(scope);)
      it = it->second.pass < pass ? entries_.erase(it) : std::next(it);
  }

 private:
  struct Entry {
    Stamp stamp;
    uint64_t pass = 0;
  };
  static std::string key(std::string_view scope, std::string_view name) {
    std::string k(scope);
    k += name;
    return k;
  }

  std::map<std::string, Entry, std::less<>> entries_;
  uint64_t passes_ = 0;
};

}  // namespace helper
