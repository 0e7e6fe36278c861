// Members of engine documents as the benches read them: values at a path of keys, and the
// identities of a diagnosis report read as a stream (the report of a long recording is hundreds
// of MiB).
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/json.h"
#include "common/json_stream.h"

namespace bench_support {

inline uint64_t u64_at(const json::Value& v, std::initializer_list<std::string_view> path) {
  const json::Value* at = &v;
  for (auto key : path) {
    at = at ? at->find(key) : nullptr;
  }
  return at && at->as_u64() ? *at->as_u64() : 0;
}

inline std::string text_at(const json::Value& v, std::initializer_list<std::string_view> path) {
  const json::Value* at = &v;
  for (auto key : path) at = at ? at->find(key) : nullptr;
  return at && at->as_string() ? *at->as_string() : std::string();
}

// The members of the diagnosis report a recovery run needs: the source's and the catalog's
// digests, and the group of `frames` frames.
struct DiagnosisIdentity {
  std::string source_sha256;
  std::string catalog_sha256;
  uint64_t group_id = 0;
};
inline std::optional<DiagnosisIdentity> diagnosis_identity(const std::string& path, uint64_t frames) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  struct FileBytes final : json::ByteSource {
    std::FILE* f;
    explicit FileBytes(std::FILE* file) : f(file) {}
    common::Result<size_t> read(std::span<uint8_t> buffer) override {
      return std::fread(buffer.data(), 1, buffer.size(), f);
    }
  } bytes(f);
  json::StreamReader in(bytes, 1 << 20);
  DiagnosisIdentity out;
  bool ok = in.begin_object().ok();
  std::string key;
  while (ok) {
    auto next = in.next_key(key);
    if (!next.ok() || !*next) break;
    if (key == "source" || key == "catalog_identity" || key == "catalog") {
      auto value = in.read_value();
      if (!value.ok()) {
        ok = false;
        break;
      }
      if (key == "source") out.source_sha256 = text_at(*value, {"sha256"});
      if (key == "catalog_identity") out.catalog_sha256 = text_at(*value, {"sha256"});
      if (key == "catalog" && value->find("groups") && value->find("groups")->as_array())
        for (const auto& g : *value->find("groups")->as_array())
          if (u64_at(g, {"frame_count"}) == frames) out.group_id = u64_at(g, {"group_id"});
    } else {
      ok = in.skip_value().ok();
    }
  }
  std::fclose(f);
  if (!ok || out.source_sha256.empty() || out.catalog_sha256.empty()) return std::nullopt;
  return out;
}

}  // namespace bench_support
