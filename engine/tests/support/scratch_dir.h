// A fresh folder under the system's temporary folder for one test, removed with its content.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` inside the folder, as text.
  std::string file(std::string_view name) const;
  // Writes `bytes` to `name` inside the folder and returns its path.
  std::string write(std::string_view name, std::string_view bytes) const;
  std::string write(std::string_view name, const std::vector<uint8_t>& bytes) const;
  // Writes `bytes` to a file at `path`, replacing it.
  static void write_at(const std::string& path, std::string_view bytes);

 private:
  std::filesystem::path path_;
};

// The whole content of a file ("" when it cannot be read).
std::string read_file(const std::string& path);
// Names of the folder's entries, sorted.
std::vector<std::string> list_dir(const std::filesystem::path& dir);
// Bytes 0..n of a fixed pseudo-random sequence.
std::vector<uint8_t> pattern_bytes(size_t n, uint32_t seed = 1);

}  // namespace test_support
