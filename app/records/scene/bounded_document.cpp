/*
 * Reads capped documents and folder listings through descriptors, turning failures into empty
 * results. The walk over group documents joins the other functions: it opens the root, then the
 * folder inside it, goes through the sorted names, and hands on a text once its name has given a
 * number and the read has succeeded. No state is kept between calls.
 */
#include "app/records/scene/bounded_document.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>

#include "platform/document_file.h"
#include "platform/folder_descriptors.h"
#include "platform/unique_fd.h"

namespace app {

std::optional<std::string> readBoundedDocument(int dirFd, const std::string& name, uint64_t cap) {
  auto bytes = platform::read_document_at(dirFd, name, platform::DocumentRules{"document", cap, false, {}});
  if (!bytes.ok()) return std::nullopt;
  return std::move(bytes).value();
}

std::vector<std::string> sortedFolderNames(int dirFd) {
  // A stream of its own over a second descriptor, so the caller's stays open and unmoved.
  platform::FolderStream stream(platform::UniqueFd(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
  if (!stream.valid()) return {};
  std::vector<std::string> names;
  bool failed = false;
  while (auto name = stream.next(failed)) names.emplace_back(*name);
  // A listing that broke off is dropped whole, so callers do not mistake part of a folder for all
  // of it.
  if (failed) return {};
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<int64_t> decimalName(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  int64_t value = 0;
  // The digit check above is needed because from_chars would accept a leading minus; what remains
  // to fail here is overflow, as with 9223372036854775808.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

void forEachGroupDocument(const std::filesystem::path& root, const char* folderName, uint64_t cap,
                          const std::function<void(int64_t group, const std::string& text)>& take) {
  const platform::UniqueFd rootFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!rootFd.valid()) return;
  const platform::UniqueFd folder = platform::openFolderAt(rootFd.get(), folderName);
  if (!folder.valid()) return;
  for (const std::string& name : sortedFolderNames(folder.get())) {
    // "group-" and ".json" take 6 + 5 = 11 characters, so the subtraction below cannot wrap.
    // "group-0042.json" has 15 and leaves the 4 digits from position 6.
    if (name.size() < 11 || !name.starts_with("group-") || !name.ends_with(".json")) continue;
    const auto group = decimalName(std::string_view(name).substr(6, name.size() - 11));
    if (!group) continue;
    const auto text = readBoundedDocument(folder.get(), name, cap);
    if (text) take(*group, *text);
  }
}

}  // namespace app
