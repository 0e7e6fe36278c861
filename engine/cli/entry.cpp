#include "engine/cli/entry.h"

namespace cli {

int run_engine(int, char**) { return 2; }

}  // namespace cli
