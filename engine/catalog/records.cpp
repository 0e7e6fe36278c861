/*
 * Holds the out-of-line parts of the catalog records: the default file system name as a string,
 * and the JSON instantiations that pair with the extern lines at the end of the header.
 */
#include "engine/catalog/records.h"

namespace file_catalog {

std::string default_filesystem() { return std::string(kDefaultFilesystem); }

}  // namespace file_catalog

JSON_RECORD_INSTANTIATE(file_catalog::FileCatalogSource)
JSON_RECORD_INSTANTIATE(file_catalog::FileCatalogVolume)
JSON_RECORD_INSTANTIATE(file_catalog::CatalogedDirectory)
JSON_RECORD_INSTANTIATE(file_catalog::FileExtent)
JSON_RECORD_INSTANTIATE(file_catalog::RecordingCheck)
JSON_RECORD_INSTANTIATE(file_catalog::CatalogedFile)
JSON_RECORD_INSTANTIATE(file_catalog::CatalogSkip)
JSON_RECORD_INSTANTIATE(file_catalog::FileCatalogSummary)
JSON_RECORD_INSTANTIATE(file_catalog::FileCatalogReport)
