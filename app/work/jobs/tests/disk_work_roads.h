// Three roads of the disk road's driver that work on what the helper finds on a card, each run
// as "<road> IDENTITY DATA [ARG...]" with the card's identity and a folder that stands for the
// user's data folder ($XDG_DATA_HOME: the reference library and the Fragments folders lie there):
//   learn W H C R   the card's file catalog read, then the profiles of a scan's group of W × H in
//                   C × R slices learned from the card's intact clips; prints each clip whose
//                   probe failed and each profile made or not, what stayed missing and the
//                   library's files
//   samples NAME... the card's file catalog read, then "Toon beelden" pressed for each named
//                   file, and pressed again while it loads and once it is shown; prints each
//                   file's state, its pictures' sizes and the helper connections every press made
//   delete          a scan of the card followed to its end; prints "scan_done JOB" and waits for
//                   a line on its input (the test measures the helper's data meanwhile); then a
//                   Fragments folder of the scan is laid, holding a link to the folder named by
//                   that line, and the scan deleted; prints the notice and what remained
// Each ends with "road_end done".
#pragma once

#include <string>
#include <vector>

#include "app/base/core/task.h"

namespace app {
class AppModel;
}

namespace app_test {

// Whether `road` names one of these roads.
bool isDiskWorkRoad(const std::string& road);

// Sets the model up for the road and walks it; quits the application at its end.
app::Task<void> diskWorkRoad(app::AppModel& model, std::vector<std::string> arguments);

}  // namespace app_test
