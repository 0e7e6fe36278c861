#pragma once

namespace cli {

// Runs one engine command line and returns the process exit status.
int run_engine(int argc, char** argv);

}  // namespace cli
