// The interface's texts: Dutch source strings are the keys of their translations.
#pragma once

#include <QString>

namespace app {

// The text for `dutchUtf8` in the interface language; the Dutch text itself where no
// translation is found.
QString localized(const char* dutchUtf8);

}  // namespace app
