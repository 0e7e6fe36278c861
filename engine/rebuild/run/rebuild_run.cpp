#include "engine/rebuild/run/rebuild_run.h"

namespace rebuild_run {

using common::Error;
using common::ErrorKind;

common::Result<Prepared> prepare(const Request& request) {
  source::FileSource source = TRY(source::FileSource::open(request.source));
  const uint64_t end = request.end.value_or(source.len());
  if (request.start > end || end > source.len())
    return Error("the stretch to rebuild from lies outside the source", ErrorKind::invalid_input);
  std::optional<source::FileSource> reference;
  if (request.reference) reference.emplace(TRY(source::FileSource::open(*request.reference)));
  // A recording already at the path may be the one an earlier run published before it was
  // killed, short of its report: the rebuild runs again and keeps it when it comes out the same.
  artifact::OutputPath output = TRY(artifact::ensure_new_or_taken_path(request.output, kOutputLabel));
  const std::string& output_path = output.path;
  const size_t slash = output_path.rfind('/');
  const std::string_view name =
      std::string_view(output_path).substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.empty() || json::lossy_utf8(name) != name)
    return Error("the output's name is not valid UTF-8", ErrorKind::invalid_input);
  return Prepared{std::move(source), end, std::move(reference), std::move(output)};
}

}  // namespace rebuild_run
