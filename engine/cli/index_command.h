// Command layer of "index": the atom tree and the sample tables of one recording, printed as
// text lines or as one pretty JSON document. It opens the file read-only and writes no file.
// The limits are checked before anything is opened, and everything is parsed before the first
// piece is printed, so a failure prints nothing. The JSON document of a long BRAW recording
// (a million samples, some 140 MB) is printed as it is written and never held whole.
#pragma once

#include <string>
#include <string_view>

#include "common/json_stream.h"
#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/cli/dispatch.h"
#include "engine/quicktime/container.h"
#include "engine/quicktime/sample_table.h"
#include "engine/sources/source.h"

namespace cli {

common::Status run_index(const IndexArgs& args, const Printer& print);

// The dispatch arm.
common::Status index_arm(const Command& command, const Printer& print);

// The printed forms, exposed for tests and for the benchmark.
void write_index_json(json::PrettyWriter& out, const source::FileSource& source,
                      const container::AtomReport& atoms, const sample_table::SampleTableReport& tables);
std::string index_text(std::string_view path, const sample_table::SampleTableReport& tables);
// A text in double quotes with quotes, backslashes and control characters escaped by a
// backslash (\", \\, \n, \r, \t, \0, else \u{hex}).
std::string quoted(std::string_view text);

}  // namespace cli
