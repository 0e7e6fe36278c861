/*
 * Names the outputs of a run inside one existing folder and removes a published file again when
 * its run fails. A RunOutputRoot comes only from open_existing, so its methods can rely on a
 * canonical folder path. artifact_path checks the three components, joins them into a name, clears
 * leftovers and then asks for a free path; report_path is the same route with a fixed suffix.
 */
#include "engine/runs/run_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "engine/sources/artifact.h"
#include "engine/sources/name_component.h"

namespace run_output {

using common::Error;
using common::Result;

RemoveUnlessKept::~RemoveUnlessKept() {
  // keep() empties the path, and an empty path means there is nothing to remove.
  if (!path_.empty()) ::unlink(path_.c_str());
}

Result<RunOutputRoot> RunOutputRoot::open_existing(const std::string& path) {
  // realpath allocates its result with malloc, so the pointer must be released with free, on the
  // error return too.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return Error::from_errno(errno, "cannot resolve output directory " + path);
  std::string canonical(resolved.get());
  struct stat st {};
  if (::stat(canonical.c_str(), &st) != 0) return Error::from_errno(errno);
  if (!S_ISDIR(st.st_mode))
    return Error("output root must be an existing directory: " + canonical,
                 common::ErrorKind::invalid_input);
  return RunOutputRoot(std::move(canonical));
}

std::string run_file_name(std::string_view a, std::string_view b, std::string_view c,
                          std::string_view suffix) {
  std::string name = "recovery-run-";
  name += a;
  name += '-';
  name += b;
  name += '-';
  name += c;
  name += suffix;
  return name;
}

Result<std::string> RunOutputRoot::report_path(std::string_view a, std::string_view b,
                                               std::string_view c, std::string_view label) const {
  return artifact_path(a, b, c, ".json", label);
}

Result<std::string> RunOutputRoot::artifact_path(std::string_view a, std::string_view b,
                                                 std::string_view c, std::string_view suffix,
                                                 std::string_view label) const {
  // The components are checked before they are joined, since run_file_name inserts them unchanged.
  TRY(artifact::check_name_component(a, "output name component"));
  TRY(artifact::check_name_component(b, "output name component"));
  TRY(artifact::check_name_component(c, "output name component"));
  const std::string path = path_ + "/" + run_file_name(a, b, c, suffix);
  // A run killed while writing this output left its temporary here.
  TRY(artifact::remove_abandoned_temporaries(path));
  return artifact::ensure_new_path(path, label);
}

}  // namespace run_output
