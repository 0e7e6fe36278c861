#include "engine/catalog/records.h"

namespace file_catalog {

std::string default_filesystem() { return std::string(kDefaultFilesystem); }

std::string_view display_name(ExtentMethod method) {
  switch (method) {
    case ExtentMethod::no_fat_chain: return "NoFatChain";
    case ExtentMethod::active_fat_chain: return "ActiveFatChain";
    case ExtentMethod::contiguity_hypothesis: return "ContiguityHypothesis";
    case ExtentMethod::unknown: return "Unknown";
  }
  return "Unknown";
}

}  // namespace file_catalog
