#include "engine/catalog/records.h"

namespace file_catalog {

std::string default_filesystem() { return std::string(kDefaultFilesystem); }

}  // namespace file_catalog
