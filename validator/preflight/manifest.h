// The SDK framework's signed manifest, Signature/manifest.json: every entry of the framework but
// the Signature folder, sorted by path bytes, a file with its SHA-256 and a link with its target.
// Signature/manifest.sig is the 64-byte Ed25519 signature of the manifest's exact bytes.
//   {"schema_version": 1, "identifier": "...", "team_identifier": "...",
//    "files": [{"path": "Resources", "type": "folder"},
//              {"path": "Resources/Info.json", "type": "file", "sha256": "<64 hex>"},
//              {"path": "Current", "type": "link", "target": "Resources"}]}
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace sdk_manifest {

inline constexpr char kSignatureFolder[] = "Signature";
inline constexpr char kManifestName[] = "manifest.json";
inline constexpr char kSignatureName[] = "manifest.sig";
// A manifest larger than this is refused before it is parsed.
inline constexpr size_t kMaxManifestBytes = 1024 * 1024;
inline constexpr size_t kMaxEntries = 4096;

enum class EntryType { file, folder, link };

struct Entry {
  std::string path;  // relative to the framework folder, "/"-separated
  EntryType type = EntryType::file;
  std::string sha256;  // files: 64 lower-case hexadecimal digits
  std::string target;  // links: the link's text as readlink gives it
  bool operator==(const Entry&) const = default;
};

struct Manifest {
  std::string identifier;
  std::string team_identifier;
  std::vector<Entry> files;  // strictly increasing by path bytes
};

// The manifest's text; `files` must already be sorted.
std::string write(const Manifest& manifest);

// Reads a manifest strictly: size cap, schema version 1, no unknown or missing keys, paths
// strictly increasing, at most kMaxEntries entries, digests of 64 lower-case hex digits.
common::Result<Manifest> parse(std::string_view bytes);

}  // namespace sdk_manifest
