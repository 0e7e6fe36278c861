/*
 * Measures free space, derives a batch's limits from it and empties the handed-over folder.
 */
#include "app/records/wizard/staged_files.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>

#include "platform/secure_removal.h"

namespace app::StagedFiles {

const std::filesystem::path& volume() {
  static const std::filesystem::path folder = "/var/tmp";
  return folder;
}

Allowance allowance(std::optional<uint64_t> freeBytes) {
  // Leaving here at or below the headroom keeps the subtraction from wrapping.
  if (!freeBytes || *freeBytes <= headroomBytes) return {};
  const uint64_t room = *freeBytes - headroomBytes;
  // With 3 GiB free, both are 1 GiB; with 100 GiB free, the room is 98 GiB but the budget stays at
  // 32 GiB.
  return {room, std::min(room, budgetCapBytes)};
}

std::optional<uint64_t> freeBytes(const std::filesystem::path& path) {
  struct statvfs st {};
  if (::statvfs(path.c_str(), &st) != 0) return std::nullopt;
  uint64_t bytes = 0;
  if (__builtin_mul_overflow(static_cast<uint64_t>(st.f_bavail), static_cast<uint64_t>(st.f_frsize), &bytes))
    return std::nullopt;
  return bytes;
}

bool empty(const std::filesystem::path& folder) {
  return platform::SecureRemoval::emptyHandedOverFolder(folder.string(), static_cast<uint32_t>(::getuid())).complete;
}

}  // namespace app::StagedFiles
