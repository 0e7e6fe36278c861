// dovrin-frameverify: proves that frames of a BRAW clip decode through the installed RAW SDK
// and renders their pictures; one frame per run, or a batch of up to nine in one process.
// Built once per SDK header version (DOVRIN_COMPILED_HEADER_VERSION), and refusing a framework
// of another version.
#include <iostream>
#include <string>
#include <vector>

#include "validator/command/command_line.h"
#include "validator/preflight/vendor_policy.h"

int main(int argc, char** argv) {
  std::vector<std::string> args;
  args.reserve(argc > 0 ? static_cast<size_t>(argc) : 0);
  for (int i = 0; i < argc && argv[i] != nullptr; ++i) args.emplace_back(argv[i]);
  const int status = frameverify::run_entry(args, sdk_preflight::vendor_policy(DOVRIN_COMPILED_HEADER_VERSION),
                                            sdk_preflight::gLoadedFramework, {std::cout, std::cerr, 1});
  std::cout.flush();
  return status;
}
