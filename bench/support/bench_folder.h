// The scratch folder a helper bench works in, made new under the folder its caller names.
#pragma once

#include <optional>
#include <string>

namespace bench_support {

// A new folder "<parent>/<prefix>-XXXXXX", mode 0755 (the engines the bench starts read
// through it); nothing, after a message on standard error, when it cannot be made.
std::optional<std::string> make_bench_folder(const std::string& parent, const std::string& prefix);

// Copies the engine stand-in at `standin` to "<folder>/dovrin"; false, after a message on
// standard error, when it cannot.
bool copy_engine_standin(const std::string& standin, const std::string& folder);

}  // namespace bench_support
