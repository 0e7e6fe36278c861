// A catalogued card for the catalog benches: an exFAT volume of small movie files, laid out by
// the tests' builder. Header-only, so that only the benches that call it link the builder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/tests/support/exfat_image_builder.h"

namespace bench_support {

// `spec`'s volume holding `files` movie heads spread over `folders` folders of the root, every
// fifth one fragmented (its clusters chained through the FAT, one free cluster between two of
// its own), written to `path`. The files are `length` bytes, the fragmented ones
// `fragmented_length`.
inline bool write_exfat_volume(const std::string& path, const exfat_test::ExfatImageSpec& spec, uint64_t files,
                               uint64_t folders, uint64_t length, uint64_t fragmented_length) {
  static const std::vector<uint8_t> movie_head = {0, 0, 0, 0x14, 'f', 't', 'y', 'p', 'q', 't', ' ', ' ',
                                                  0, 0, 0, 0,    'q', 't', ' ', ' '};
  auto wide = [](const char* s) { return std::u16string(s, s + std::char_traits<char>::length(s)); };
  exfat_test::ExfatImage image = exfat_test::make_exfat_image(spec);
  exfat_test::ExfatTree tree(image);
  std::vector<int> parents;
  char name[32];
  for (uint64_t k = 0; k < folders; ++k) {
    std::snprintf(name, sizeof name, "F%03llu", static_cast<unsigned long long>(k));
    parents.push_back(tree.folder(-1, wide(name)));
  }
  for (uint64_t k = 0; k < files; ++k) {
    std::snprintf(name, sizeof name, "C%06llu.MOV", static_cast<unsigned long long>(k));
    const bool fragmented = k % 5 == 0;
    const int file = tree.file(parents[k % folders], wide(name), fragmented ? fragmented_length : length);
    auto& node = tree.node(file);
    node.head = movie_head;
    if (fragmented) {
      node.no_fat_chain = false;
      node.fragmented = true;
    }
  }
  tree.layout();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.bytes.data()), static_cast<std::streamsize>(image.bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace bench_support
