#include "engine/catalog/document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "engine/sources/file_bytes.h"
#include "platform/huge_pages.h"
#include "platform/unique_fd.h"

namespace file_catalog {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;
using json::StreamReader;

namespace {

constexpr std::string_view kNotACatalog = "catalog is not a schema-1 file catalog";
constexpr size_t kReadBufferBytes = 1 << 20;

// No file record is written in fewer bytes than this: growing the list to the count that
// the document's size allows at most saves moving millions of records while they are read.
constexpr uint64_t kMinFileRecordBytes = 256;

Result<FileCatalogReport> parse_catalog(StreamReader& in, uint64_t document_bytes) {
  FileCatalogReport report;
  // Reading a list keeps the room reserved here.
  report.files.reserve(static_cast<size_t>(std::min(document_bytes / kMinFileRecordBytes, kMaxCatalogFiles)));
  platform::advise_huge_pages(report.files.data(), report.files.capacity() * sizeof(CatalogedFile));
  Status parsed = json::read(in, report);
  if (parsed.ok()) parsed = in.finish();
  if (!parsed.ok()) return std::move(parsed).error().context(std::string(kNotACatalog));
  if (report.schema_version != kCatalogSchemaVersion)
    return Error("unsupported file catalog schema " + std::to_string(report.schema_version), ErrorKind::unsupported);
  return report;
}

}  // namespace

void write_catalog_source(const FileCatalogSource& source, json::PrettyWriter& out) {
  (void)json::write(out, source);  // fails only through the sink, which finish() reports
}

void write_cataloged_file(const CatalogedFile& file, json::PrettyWriter& out) { (void)json::write(out, file); }

void write_catalog_document(const FileCatalogReport& report, json::PrettyWriter& out) {
  (void)json::write(out, report);
}

std::string catalog_document_text(const FileCatalogReport& report) {
  std::string text;
  json::PrettyWriter w([&](std::string_view piece) {
    text.append(piece);
    return common::ok();
  });
  write_catalog_document(report, w);
  (void)w.finish();  // appending to a string cannot fail
  return text;
}

Result<FileCatalogReport> read_catalog(json::ByteSource& bytes, uint64_t document_bytes) {
  StreamReader in(bytes);
  return parse_catalog(in, document_bytes);
}

Result<FileCatalogReport> load_catalog(const std::string& path) {
  const std::string cannot_read = "cannot read " + path;
  // Opened as every document the engine reads back is (a FIFO cannot hold the open); the size
  // ceiling is applied below, where the catalog's own message names it.
  auto opened = source::open_document(path, {.role = "file catalog",
                                             .maximum_bytes = UINT64_MAX,
                                             .follow_final_link = true,
                                             .refusal = "not a regular file"});
  if (!opened) {
    Error error = std::move(opened).error();
    // The system's error (or the refusal) stands under the catalog's own message.
    if (error.os_error != 0 && !error.messages.empty()) error.messages.erase(error.messages.begin());
    return std::move(error).context(cannot_read);
  }
  const platform::UniqueFd& fd = opened->fd;
  const uint64_t length = static_cast<uint64_t>(opened->status.st_size);
  // A wrong path (a disk image given as the catalog) is refused before it is read.
  if (length > kMaxCatalogBytes)
    return Error("file catalog of " + std::to_string(length) + " bytes exceeds the bounded 8 GiB reader limit",
                 ErrorKind::invalid_data)
        .context(std::string(kNotACatalog));

  source::DocumentBytes bytes(fd.get(), length);
  StreamReader in(bytes, kReadBufferBytes);
  auto report = parse_catalog(in, length);
  if (bytes.failure()) return Error(*bytes.failure()).context(cannot_read);
  return report;
}

}  // namespace file_catalog
