// The check of a written copy: whether it has the expected size, whether its first bytes carry
// the signature its name calls for and, for the measured recording formats (MXF, R3D, ProRes
// frames), whether its structure is whole. Reads the copy only; never changes it and decodes
// nothing, so a copy that passes is not proven to play.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"
#include "engine/catalog/extraction.h"

namespace file_catalog {

// ARRI frames shorter than this cannot hold a whole frame.
inline constexpr uint64_t kMinArriFrameBytes = 4'096;

// Checks the file at `path` (opened with source::FileSource::open) against `extension` (lower
// case), the `expected_bytes` and its `file_name`. Conditions, in this order: "size_mismatch",
// "signature_mismatch" (status "mismatch" or "not_checked"), "container_incomplete" for mxf,
// r3d and prores when the structure measured from offset 0 is absent, incomplete or of another
// length than the file, "frame_too_small" for ari and arx under 4,096 bytes. A name that the
// classification moves to another category than its extension's (an AppleDouble "._"
// companion) gets no container check and no frame test.
//
// QuickTime-family files (mov, mp4, m4v, m4a, 3gp, crm, cr3, nev, braw, heic, heif) get the
// container check (quicktime_check.h): each of its issues is a condition after the signature
// test, and its notes follow the failed conditions without failing the copy.
//
// Fails only when the file cannot be opened or its first bytes read: a damaged copy becomes
// conditions, never an error.
common::Result<FileExtractionValidation> validate_named_output(std::string_view extension, uint64_t expected_bytes,
                                                               const std::string& path,
                                                               std::string_view file_name);

}  // namespace file_catalog
