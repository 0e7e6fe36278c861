// The positional reading interface of the engine's readers is the platform's; the engine names
// it in its own namespace, where its readers have always found it.
#pragma once

#include "platform/read_at.h"

namespace source {

using platform::ReadAt;
using platform::SpanSource;

}  // namespace source
