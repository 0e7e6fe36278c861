/*
 * Reads one catalog input from a JSON stream, then finishes that stream.
 */
#include "engine/recovery/extract.h"

namespace extract {

common::Result<CatalogInput> read_catalog(json::StreamReader& in) {
  CatalogInput out;
  TRY(json::read(in, out));
  TRY(in.finish());
  return out;
}

}  // namespace extract
