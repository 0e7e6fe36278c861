// The window interface lives in a module beside DovrinApp (MacOS/DovrinAppWindow.so in the
// installed bundle), so that the command-line modes start without loading Qt's widget, graphics,
// multimedia and network libraries. The module is loaded only when the window is wanted, from the
// folder of the running executable itself: never through a search path or the environment, since
// whatever it holds runs inside the process the privileged helper admits (the helper checks the
// module as it checks the executable).
#pragma once

#include <filesystem>
#include <string>

namespace app {

// The module's exported function: runs the window interface to its end and gives the exit
// status. Declared with C linkage so that its name is the symbol looked up.
extern "C" {
using WindowInterfaceFunction = int(int argc, char** argv);
}
inline constexpr const char* windowInterfaceSymbol = "dovrin_window_interface";

// The module that belongs to the executable at `executable`: the file beside it.
std::filesystem::path windowModuleBeside(const std::filesystem::path& executable);

// Loads the module beside the running executable (/proc/self/exe) and runs its window interface.
// When it cannot be found, loaded or lacks its function, says so on standard error (naming the
// file and the loader's reason) and gives 1.
int runWindowModule(int argc, char** argv);

}  // namespace app
