// A file read whole, for the benches that parse, hash or copy what they or a program wrote.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>

namespace bench_support {

// The bytes of `path` in a std::string or a std::vector<uint8_t>: read at its size in one call,
// and on to its end should it have grown; nothing when it cannot be opened or read.
template <typename Bytes = std::string>
std::optional<Bytes> read_file(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  struct stat about {};
  Bytes bytes;
  if (::fstat(::fileno(f), &about) == 0 && about.st_size > 0) bytes.resize(static_cast<size_t>(about.st_size));
  size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
  bytes.resize(got);
  char block[65536];
  while ((got = std::fread(block, 1, sizeof block, f)) > 0) bytes.insert(bytes.end(), block, block + got);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  return bytes;
}

}  // namespace bench_support
