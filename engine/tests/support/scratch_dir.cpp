/*
 * Gives a test its own folder and the file helpers that go with it. The constructor creates the
 * folder and the destructor removes it, so paths from file() and write() are useful only while the
 * object lives. A failed write throws, whereas read_file() returns empty text.
 */
#include "support/scratch_dir.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace test_support {

ScratchDir::ScratchDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "dovrin-test-XXXXXX").string();
  // mkdtemp replaces the X's in the buffer itself, so the final name can be taken from tmpl only
  // afterwards.
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // Owner rights are restored first because a test may have taken them from the folder, which
  // would block its removal. Errors go to ec since a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string ScratchDir::file(std::string_view name) const { return (path_ / name).string(); }

void ScratchDir::write_at(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ScratchDir::write(std::string_view name, std::string_view bytes) const {
  const std::string p = file(name);
  write_at(p, bytes);
  return p;
}

std::string ScratchDir::write(std::string_view name, const std::vector<uint8_t>& bytes) const {
  return write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> list_dir(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  // The directory iterator promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<uint8_t> pattern_bytes(size_t n, uint32_t seed) {
  std::vector<uint8_t> out(n);
  // Zero would stay zero through every shift and xor, so seed 0 gives the same sequence as seed 1.
  uint32_t x = seed ? seed : 1;
  for (size_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    out[i] = static_cast<uint8_t>(x >> 24);
  }
  return out;
}

}  // namespace test_support
