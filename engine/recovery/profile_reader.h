// The coded-geometry profile of a group, read from a stream: the same members in the scan
// report and in the recovery catalog, under each document's own record name.
#pragma once

#include <string_view>
#include <vector>

#include "common/json_stream.h"

namespace recovery_catalog {

template <typename Profile>
common::Status read_profile_record(json::StreamReader& in, std::string_view struct_name, Profile& out) {
  static const std::vector<json::StreamField> fields = {
      {"width"},        {"height"},
      {"slice_columns"}, {"slice_rows"},
      {"slice_height"}, {"metadata_header_size"},
      {"metadata_atom_count"}, {"metadata_layout_sha256", false},
  };
  return json::read_record(in, struct_name, fields, [&](size_t k) -> common::Status {
    switch (k) {
      case 0: return json::read_into(in, out.width);
      case 1: return json::read_into(in, out.height);
      case 2: return json::read_into(in, out.slice_columns);
      case 3: return json::read_into(in, out.slice_rows);
      case 4: return json::read_into(in, out.slice_height);
      case 5: return json::read_into(in, out.metadata_header_size);
      case 6: return json::read_into(in, out.metadata_atom_count);
      default: return json::read_into(in, out.metadata_layout_sha256);
    }
  });
}

}  // namespace recovery_catalog
