// The record of a disk's kept names as the application reads it back from its workspace: any
// text. What it takes is written again and read back as the same record.
#include <string>
#include <string_view>

#include "app/work/search/kept_names.h"
#include "fuzz/support/fuzz_target.h"

namespace {
const std::string kDisk(64, 'a');
const std::string kBoot = "0f0e0d0c-0b0a-4908-8706-050403020100";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > app::keptNamesByteLimit) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto names = app::keptNamesFromText(text, kDisk, kBoot);
  if (!names) return 0;
  if (names->physicalDeviceIdentitySha256 != kDisk || names->bootId != kBoot)
    fuzz::fail("a record of another disk or boot was taken");
  const auto again = app::keptNamesFromText(app::keptNamesText(*names), kDisk, kBoot);
  if (!again || !(*again == *names)) fuzz::fail("a record taken does not read back as itself");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  seeds.add("record", app::keptNamesText(app::KeptNames{1, kBoot, "catalog-1", kDisk, "/var/tmp/catalog.json"}));
}
