// The hidden temporary files that writers of create-new files leave while they write:
// ".{name}.partial-{pid}" beside the final name, held under an exclusive flock by their writer.
// A writer that was killed (or stopped from outside) leaves its temporary behind; a later
// run, or the program that stopped the writer, removes such leftovers once the writer is gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace platform {

// The longest temporary name: the limit of the file systems written to.
inline constexpr size_t temporary_name_maximum_bytes = 255;

// The name of the temporary file of `file_name` for the writer with process id `pid`:
// ".{file name}.partial-{pid}". A file name too long for that within the limit keeps its
// longest prefix that ends on a UTF-8 character boundary, followed by "~" and the first 16
// hexadecimal digits of the SHA-256 of the whole name, so that two long names sharing a
// prefix still get different temporaries; the ".partial-{pid}" suffix always stays whole.
std::string temporary_name_for(std::string_view file_name, uint32_t pid);

// Removes the temporaries of `final_path` whose writer is gone: the flock is free and the
// process named in the name no longer runs (a live process is taken for a writer between its
// creation and its lock, or for a reused id, and its file is left). Only regular files whose
// name is exactly such a temporary name are touched; links are never followed. Returns how many
// were removed; a folder that does not exist has none.
common::Result<uint64_t> remove_abandoned_temporaries(const std::string& final_path);
// The same for every file name in `folder` that `is_final_name` accepts, for a family of
// outputs whose names the run does not know in advance. Names that the family test accepts are
// short: shortened temporary names are not recognised here.
common::Result<uint64_t> remove_abandoned_temporaries(
    const std::string& folder, const std::function<bool(std::string_view name)>& is_final_name);

// The same for every temporary in `folder`, whatever its final name, shortened names included:
// an output folder where a killed writer left the temporary of an output that the next run
// does not write again.
common::Result<uint64_t> remove_abandoned_temporaries_in(const std::string& folder);

}  // namespace platform
