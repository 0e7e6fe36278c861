#include "app/core/localization.h"

namespace app {

// Until the translations are loaded, every text is its Dutch key.
QString localized(const char* dutchUtf8) { return QString::fromUtf8(dutchUtf8); }

}  // namespace app
