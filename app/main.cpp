#include <csignal>

#include "app/shell/entry/application_entry.h"
#include "app/shell/entry/window_module.h"

int main(int argc, char** argv) {
  // A closed standard output must end a command-line mode with its status, not kill it; the
  // children get the default back from their runner.
  std::signal(SIGPIPE, SIG_IGN);
  return app::runEntry(argc, argv, {.windowInterface = app::runWindowModule, .helperReading = nullptr});
}
