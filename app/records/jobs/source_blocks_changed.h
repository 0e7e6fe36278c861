// A block the chosen recording needs changed on the source since the scan: the helper refused to
// read it. Other recordings of the same scan may still be read, so callers narrow or skip.
#pragma once

#include <QString>

#include "app/base/core/localization.h"

namespace app {

struct SourceBlocksChanged {
  QString description() const {
    return localized(
        "Een benodigd blok voor deze video is veranderd sinds de scan. Deze video is niet uitgelezen. Je kunt andere "
        "video's proberen; de scan blijft bewaard.");
  }
};

}  // namespace app
