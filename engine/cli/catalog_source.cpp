/*
 * Chooses image or device mode by whether a device size was given, and later holds the opened
 * source against the identity a document recorded.
 */
#include "engine/cli/catalog_source.h"

namespace cli {

common::Result<source::FileSource> open_catalog_source(const std::string& source_path,
                                                       std::optional<uint64_t> device_size, uint64_t sector_size,
                                                       bool acknowledge_source_unmounted) {
  // Subtracting 1 flips the lowest set bit and the bits below it, so only a single set bit gives
  // zero: 512 & 511 is 0, but 520 & 519 is 512. Zero would pass that test and is refused first.
  if (sector_size == 0 || (sector_size & (sector_size - 1)) != 0)
    return common::Error("sector size must be a non-zero power of two", common::ErrorKind::invalid_input);
  if (!device_size) return source::FileSource::open(source_path);
  if (!acknowledge_source_unmounted)
    return common::Error("direct device access requires --acknowledge-source-unmounted",
                         common::ErrorKind::invalid_input);
  return source::FileSource::open_device(source_path, *device_size, sector_size);
}

common::Status check_document_source(const source::FileSource& source, uint64_t recorded_size,
                                     const std::optional<source::SourceIdentity>& identity,
                                     const std::string& document) {
  if (!identity || recorded_size != source.len()) return common::ok();
  return source::check_source_identity(source, *identity, document, source.path());
}

}  // namespace cli
