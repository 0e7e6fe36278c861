// The disk road driver's "prepare IDENTITY HOME" run: scene preparation end to end on the disk
// IDENTITY through the real helper. HOME is the user's own folder (its "data" the data folder,
// "workspace" the workspace, "healthy" the folder of healthy recordings the template search
// looks in). The model gets the application's own operations; the road searches the disk, lets
// the search's finish run scene preparation to its end and prints what it holds, then prints
// "first_pass_root <the scan's Fragments folder>" and waits for a line on its standard input;
// it forgets group 1's prepared record, starts preparation again as the controls do and prints
// the same once more, ending with "road_end done".
#pragma once

#include <QString>

#include <string>

#include "app/core/task.h"

namespace app {
class AppModel;
}

namespace prepared_road {

// The application's operations over the driver's parts, the folders of `home`.
void setUp(app::AppModel& model, const std::string& home);

app::Task<void> road(app::AppModel& model, QString identity);

}  // namespace prepared_road
