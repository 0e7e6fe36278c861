/*
 * Hands the command line to cli::run_engine and returns its result as the exit status.
 */
#include "engine/cli/entry.h"

int main(int argc, char** argv) { return cli::run_engine(argc, argv); }
