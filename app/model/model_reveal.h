// The reveal of the main window's views: a failure becomes the model's global error, which the
// window shows over whatever view the reveal was pressed in.
#pragma once

#include "app/base/core/reveal.h"

namespace app {

class AppModel;

// fileManagerReveal on `model`, its failure set as the model's global error. `show` stands in for
// the file manager in tests.
Reveal modelReveal(AppModel& model, ShowInFileManager show = showInFileManager);

}  // namespace app
