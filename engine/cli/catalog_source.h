// Opening the source of the file-level commands (catalog, file extraction, carving, frame
// sampling): a disk image or other regular file, or a raw whole device whose exact size the
// operator states and whose unmounting the operator acknowledges. The one place where these
// commands choose between image and device mode; the source is only ever read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/result.h"
#include "engine/sources/source.h"
#include "engine/sources/source_identity.h"

namespace cli {

// Checks, in this order: a sector size that is a non-zero power of two (also for an image:
// "sector size must be a non-zero power of two"); without a device size, the regular file as
// source::FileSource::open opens it; with one, the acknowledgement ("direct device access
// requires --acknowledge-source-unmounted"), then the device as
// source::FileSource::open_device opens it with that size and the sector size as alignment.
common::Result<source::FileSource> open_catalog_source(const std::string& source_path,
                                                       std::optional<uint64_t> device_size, uint64_t sector_size,
                                                       bool acknowledge_source_unmounted);

// Refuses a document (a catalog, a carve report: `document`, e.g. "catalog /x/catalog.json")
// made from another source than `source`, by the identity it recorded. A document of a source
// of another size, and one written before identities were recorded, pass here: the size check
// and the other checks of its reader say what is wrong with them.
common::Status check_document_source(const source::FileSource& source, uint64_t recorded_size,
                                     const std::optional<source::SourceIdentity>& identity,
                                     const std::string& document);

}  // namespace cli
