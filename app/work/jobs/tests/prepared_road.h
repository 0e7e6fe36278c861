// The disk road driver's "prepare IDENTITY HOME" run: scene preparation end to end on the disk
// IDENTITY through the real helper. HOME is the user's own folder (its "data" the data folder,
// "workspace" the workspace, "healthy" the folder of healthy recordings the template search
// looks in). The model gets the application's own operations; the road searches the disk, lets
// the search's finish run scene preparation to its end and prints what it holds, then prints
// "first_pass_root <the scan's Fragments folder>" and waits for a line on its standard input;
// it forgets group 1's prepared record, starts preparation again as the controls do and prints
// the same once more. Given a DESTINATION folder as its fourth argument, it then exports two of
// the prepared fragments there (export_road.h). It ends with "road_end done".
#pragma once

namespace app {
class AppModel;
}

namespace prepared_road {

// The run, "prepare IDENTITY HOME [DESTINATION]" in `argv`: a model given the driver's parts by `installParts`,
// then the application's operations, in an application without a screen; its exit status.
int run(int argc, char** argv, void (*installParts)(app::AppModel&));

}  // namespace prepared_road
