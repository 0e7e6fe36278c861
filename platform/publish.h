// Giving a finished file its final name without ever replacing what another process (or an
// earlier run) put there: every new file a program writes (the engine's outputs and reports,
// the application's exports) appears whole under its name or not at all.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"
#include "platform/file_system.h"

namespace platform {

// What becomes of the temporary file when publishing fails: removed (the engine's outputs, which
// nothing else refers to), or left where it was for a caller that owns it and decides.
enum class OnPublishFailure { remove_temporary, keep_temporary };

// What publishing makes durable before it returns: by default the temporary file is flushed to
// permanent storage before it gets its name and the destination's folder after, so that once a
// record names the file a power cut cannot leave the record without it. A caller that flushes
// the file and its folder itself (the engine's artifacts, which flush many together, or leave
// a progress document unflushed on purpose) says so with `by_caller`; one that has flushed the
// file itself just before, and leaves the folder to publishing, with `folder`.
enum class PublishFlush { file_and_folder, folder, by_caller };

// Gives a finished, closed temporary file its final name without replacing anything: the
// exclusive rename, or where the file system lacks it, an exclusive empty placeholder at the
// destination that the temporary file is renamed over once it is known to be unchanged. On
// failure the temporary file is removed (or kept, as asked); whatever another process put at
// the destination stays. A taken name fails with the error number EEXIST, whether the
// exclusive rename saw it or the placeholder was taken or changed before the rename. A failed
// flush of the file fails before the rename (the temporary file removed or kept, as asked); a
// failed flush of the folder fails after it, the file published but not known to be durable.
common::Status publish_create_new(const std::string& temporary, const std::string& destination,
                                  std::string_view label,
                                  FileSystem& fs = linux_file_system(),
                                  OnPublishFailure on_failure = OnPublishFailure::remove_temporary,
                                  PublishFlush flush = PublishFlush::file_and_folder);

// The road of publish_create_new where the file system lacks the exclusive rename: creates an
// empty placeholder (0600, never through a link) at the destination exclusively, checks through
// its descriptor and lstat that the destination is still that same empty regular file, and
// renames the temporary file over it; the placeholder's descriptor is closed before it returns
// (a FUSE file system keeps a hidden name for a replaced file while it is open). On failure the
// placeholder is removed only while it is still ours and empty.
common::Status publish_by_claiming(const std::string& temporary, const std::string& destination,
                                   std::string_view label,
                                   FileSystem& fs = linux_file_system(),
                                   OnPublishFailure on_failure = OnPublishFailure::remove_temporary);

// A small document (a report, a receipt) written whole under a name nobody else holds: `bytes`
// go into the new file `temporary` (0644), flushed to the disk, published as `destination`
// through publish_create_new, and the destination's folder flushed. The temporary file is
// removed on every failure; what stood at the destination stays.
common::Status publish_new_file(const std::string& temporary, const std::string& destination,
                                std::string_view bytes, std::string_view label,
                                FileSystem& fs = linux_file_system());

}  // namespace platform
