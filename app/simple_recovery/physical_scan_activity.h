// What the guided wizard knows of a running whole-disk scan, and how it words times.
#pragma once

#include <QString>

#include "app/core/localization.h"

namespace app {

struct PhysicalScanActivity {
  // A number of seconds as the interface says it: "Duur onbekend" for a value that is not a
  // number, infinite, negative or 2^63 or more (-0 counts as 0); otherwise, rounded to whole
  // seconds with halves away from zero, "minder dan een minuut" below 60 s, "%@ min" below an
  // hour and "%@ u %@ min" from an hour on, the numbers in plain decimal digits. Keeps no
  // state; safe from any thread.
  static QString duration(double seconds, const Localization& texts = Localization::shared());
};

}  // namespace app
