// The file catalog document (catalog.json): written record by record as it is produced, and
// read back strictly into records.
//
// Both directions work from the records' declarations (engine/catalog/records.h).
//
// Writing never builds the whole document: each record goes straight into a
// json::PrettyWriter, and the text equals json::write_pretty of the same members. Members
// without a value are written as null, except a file's `recording_check` and the members of a
// check, which are left out.
//
// Reading takes the document as a stream and holds the records, never the text: members in
// any order, unknown keys skipped with their whole value, a key twice refused, required
// members refused when missing or null, `filesystem` defaulting to "exfat" and the summary's
// two recording counts to 0, enumerated texts outside their sets refused, only white space
// after the document.
#pragma once

#include <string>

#include "common/json_stream.h"
#include "common/result.h"
#include "engine/catalog/records.h"

namespace file_catalog {

// Files above this size are refused before they are read.
inline constexpr uint64_t kMaxCatalogBytes = 8ull << 30;

// The whole document into `out`, which the caller finishes (its final line feed and the
// sink's failures come from finish()).
void write_catalog_document(const FileCatalogReport& report, json::PrettyWriter& out);
// One file record and the source record, as the catalog writes them; the extraction report
// embeds both.
void write_cataloged_file(const CatalogedFile& file, json::PrettyWriter& out);
void write_catalog_source(const FileCatalogSource& source, json::PrettyWriter& out);

// The whole text with its final line feed (small catalogs and tests; a large catalog is
// written to its file through write_catalog_document).
std::string catalog_document_text(const FileCatalogReport& report);

// Reads the catalog at `path`. Refuses: "cannot read {path}" with the system's error (or
// "not a regular file") as its cause; "catalog is not a schema-1 file catalog" with the
// reader's description (" at line {} column {}") or "file catalog of {} bytes exceeds the
// bounded 8 GiB reader limit" as its cause; "unsupported file catalog schema {}". Nothing is
// returned in part. Tests nothing beyond the document's shape and version (not the counts,
// not that file ids follow positions, not the extents against any source).
common::Result<FileCatalogReport> load_catalog(const std::string& path);

// The same reading of a document from any stream of bytes (without the file's checks).
// `document_bytes`, the stream's length where known, only sizes the file list ahead.
common::Result<FileCatalogReport> read_catalog(json::ByteSource& bytes, uint64_t document_bytes = 0);

}  // namespace file_catalog
