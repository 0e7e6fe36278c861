// Giving a finished file its final name without ever replacing what another process (or an
// earlier run) put there: every new file a program writes (the engine's outputs and reports,
// the application's exports) appears whole under its name or not at all.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"
#include "platform/file_system.h"

namespace platform {

// Gives a finished, closed temporary file its final name without replacing anything: the
// exclusive rename, or where the file system lacks it, an exclusive empty placeholder at the
// destination that the temporary file is renamed over once it is known to be unchanged. On
// failure the temporary file is removed; whatever another process put at the destination
// stays.
common::Status publish_create_new(const std::string& temporary, const std::string& destination,
                                  std::string_view label,
                                  FileSystem& fs = linux_file_system());

// The road of publish_create_new where the file system lacks the exclusive rename: creates an
// empty placeholder at the destination exclusively, checks through its descriptor that the
// destination is still that same empty file, and renames the temporary file over it. On
// failure the placeholder is removed only while it is still ours and empty.
common::Status publish_by_claiming(const std::string& temporary, const std::string& destination,
                                   std::string_view label,
                                   FileSystem& fs = linux_file_system());

}  // namespace platform
