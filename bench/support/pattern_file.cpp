/*
 * Writes a reproducible byte sequence to a new file and can hand that file back opened as a
 * source. Failure travels through errno from the writer to the message printed by its caller, so
 * cleanup in between has to preserve it.
 */
#include "support/pattern_file.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "engine/sources/artifact.h"
#include "platform/unique_fd.h"

namespace bench_support {

bool write_pattern_file(const std::string& path, uint64_t mib) {
  // With O_EXCL an existing file makes the open fail, and the return comes before any unlink, so
  // that file is left alone.
  platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!fd.valid()) return false;
  std::vector<uint8_t> block(1 << 20);
  uint32_t x = 12345;
  bool written = true;
  for (uint64_t i = 0; i < mib && written; ++i) {
    for (auto& b : block) {
      x = x * 1664525u + 1013904223u;
      // The top byte is taken because the low bits of such a generator repeat quickly. The first
      // step gives x = 87628868, hence the byte 5; x runs on across blocks.
      b = static_cast<uint8_t>(x >> 24);
    }
    auto st = artifact::write_all(
        fd.get(), {reinterpret_cast<const char*>(block.data()), block.size()});
    if (!st.ok()) {
      errno = st.error().os_error;
      written = false;
    }
  }
  // The close is checked too, since a write error may show up only there; after a failed write it
  // is skipped and errno keeps the write's error.
  if (written && fd.close() == 0) return true;
  const int errnum = errno;
  ::unlink(path.c_str());
  errno = errnum;
  return false;
}

std::optional<source::FileSource> pattern_source(const std::string& path, uint64_t mib) {
  if (!write_pattern_file(path, mib)) {
    std::perror("creating the bench file");
    return std::nullopt;
  }
  auto source = source::FileSource::open(path);
  if (!source.ok()) {
    std::fprintf(stderr, "%s\n", source.error().text().c_str());
    ::unlink(path.c_str());
    return std::nullopt;
  }
  return std::move(*source);
}

std::filesystem::path scratch_folder(int argc, char** argv, int index) {
  if (argc > index) return argv[index];
  if (std::filesystem::is_directory("/dev/shm")) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

}  // namespace bench_support
