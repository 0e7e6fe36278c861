// The identity a diagnosis report embeds for its catalog, and that the extraction run recomputes
// from the catalog it read: the size and SHA-256 of one serialization of the record, so that a
// later run proves it holds exactly the catalog the diagnosis wrote, whatever the report's white
// space or the order of its keys.
//
// The serialization is compact JSON (json::to_compact_text: no white space, no final line
// feed), members in their record's declared order. It is streamed into the hash, never held
// whole, so a catalog of any size costs no more memory than its record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/json_record.h"
#include "common/json_stream.h"
#include "common/result.h"
#include "common/sha256.h"
#include "engine/scan/recording_groups.h"

namespace catalog_identity {

// The name of the serialization, recorded beside every identity; the writer of the diagnosis
// report and every reader of it use this one constant.
inline constexpr std::string_view kSerialization = "compact_json_declared_key_order_v1";

// The grouping's frame profile as a catalog group carries it, for its writer and its reader:
// the eight members in this order, all required.
inline constexpr auto kCatalogProfile = json::record<image_scan::FrameProfile>(
    "FrameProfile", json::required("width", &image_scan::FrameProfile::width),
    json::required("height", &image_scan::FrameProfile::height),
    json::required("slice_columns", &image_scan::FrameProfile::slice_columns),
    json::required("slice_rows", &image_scan::FrameProfile::slice_rows),
    json::required("slice_height", &image_scan::FrameProfile::slice_height),
    json::required("metadata_header_size", &image_scan::FrameProfile::metadata_header_size),
    json::required("metadata_atom_count", &image_scan::FrameProfile::metadata_atom_count),
    json::required("metadata_layout_sha256", &image_scan::FrameProfile::metadata_layout_sha256));

struct CompactIdentity {
  uint64_t serialized_size_bytes = 0;
  std::string sha256;  // 64 lower-case hexadecimal digits
};

// The identity of `record` written in `form` (its own declaration by default). The compact
// writer ends its text with a line feed that is no part of the serialization: every piece is
// hashed whole except its last byte, held back until the next piece shows it was not the end.
template <typename Record, typename Form = json::Auto>
common::Result<CompactIdentity> compact_identity(const Record& record, const Form& form = {}) {
  common::Sha256 hash;
  uint64_t size = 0;
  std::optional<char> held;
  json::CompactWriter writer([&](std::string_view piece) -> common::Status {
    if (piece.empty()) return common::ok();
    if (held) {
      hash.update(&*held, 1);
      ++size;
    }
    hash.update(piece.substr(0, piece.size() - 1));
    size += piece.size() - 1;
    held = piece.back();
    return common::ok();
  });
  TRY(json::write(writer, record, form));
  TRY(writer.finish());
  if (held != '\n') return common::Error("compact serialization did not end its text as expected");
  return CompactIdentity{size, common::to_hex(hash.finish())};
}

}  // namespace catalog_identity
