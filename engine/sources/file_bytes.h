// The engine's documents are opened and read by the platform's document rules; the engine names
// them in its own namespace, where its readers have always found them.
#pragma once

#include "engine/sources/read_at.h"
#include "platform/document_file.h"

namespace source {

using platform::DocumentBytes;
using platform::DocumentReadAt;
using platform::DocumentRules;
using platform::OpenDocument;
using platform::open_document;
using platform::open_file_read_only;
using platform::read_document;
using platform::read_to_end;

}  // namespace source
