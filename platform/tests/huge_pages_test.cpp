// The huge-page hint covers exactly the whole 2 MiB pages inside the range it is given.
#include "platform/huge_pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {
namespace huge_pages_cases {

constexpr size_t kHuge = size_t{2} << 20;

// The start and end of every mapping inside [begin, end) whose flags carry the huge-page hint.
std::string advised_mappings(uintptr_t begin, uintptr_t end) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line, out;
  uintptr_t from = 0, to = 0;
  while (std::getline(smaps, line)) {
    unsigned long a = 0, b = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx", &a, &b) == 2 && line.find("VmFlags") == std::string::npos) {
      from = a;
      to = b;
    } else if (line.rfind("VmFlags:", 0) == 0 && line.find(" hg") != std::string::npos && from >= begin && to <= end) {
      std::ostringstream range;
      range << (from - begin) / kHuge << "-" << (to - begin) / kHuge << " ";
      out += range.str();
    }
  }
  return out;
}

TEST(HugePages, AdvisesTheWholeHugePagesInsideTheRange) {
  if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"))
    GTEST_SKIP() << "this kernel has no transparent huge pages";
  // Eight huge pages of address space, aligned, so that offsets can be named in pages.
  void* raw = ::mmap(nullptr, 9 * kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(raw, MAP_FAILED);
  const uintptr_t base = (reinterpret_cast<uintptr_t>(raw) + kHuge - 1) & ~(kHuge - 1);
  auto* bytes = reinterpret_cast<uint8_t*>(base);

  platform::advise_huge_pages(bytes + 1, kHuge);  // holds no whole huge page
  EXPECT_EQ(advised_mappings(base, base + 8 * kHuge), "");

  platform::advise_huge_pages(bytes + 1, 4 * kHuge);  // pages 1 to 3
  EXPECT_EQ(advised_mappings(base, base + 8 * kHuge), "1-4 ");
  bytes[kHuge + 5] = 7;  // the memory behaves as before
  EXPECT_EQ(bytes[kHuge + 5], 7);

  platform::advise_huge_pages(reinterpret_cast<void*>(UINTPTR_MAX - 10), 3 * kHuge);  // wraps: ignored
  ::munmap(raw, 9 * kHuge);
}

}  // namespace huge_pages_cases
}  // namespace
