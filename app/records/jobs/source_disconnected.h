// The chosen source disk is not attached: the engine found no disk of its identity. Thrown by
// every check that needs the source in front of the engine before it reads or writes anything.
#pragma once

#include <QString>

#include "app/base/core/localization.h"

namespace app {

struct SourceDisconnected {
  QString description() const { return localized("Sluit de oorspronkelijke schijf opnieuw aan."); }
};

}  // namespace app
