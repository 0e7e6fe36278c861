/*
 * Parses one recording and renders the result as text or JSON. run_index passes the atom tree into
 * the sample-table parser, then hands the results to one of two renderers: index_text builds a
 * whole string for a single print call, while write_index_json emits through a PrettyWriter that
 * sits on the same Printer. Each TRY returns its failure at once, so the renderers see only
 * completed reports.
 */
#include "engine/cli/index_command.h"

#include <cstdio>

#include "engine/scan/device_scan_report.h"

namespace cli {

namespace {

using common::Status;

}  // namespace

// Works byte by byte, so multi-byte UTF-8 passes through unchanged. A tab between a and b comes
// out as "a\tb" with the quotes included, and an empty text gives just the two quotes.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    // Where plain char is signed, bytes from 0x80 up are negative and would pass the c < 0x20 test
    // below, so UTF-8 text would be escaped.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escaped[12];
          std::snprintf(escaped, sizeof escaped, "\\u{%x}", c);
          out += escaped;
        } else {
          out.push_back(ch);
        }
    }
  }
  out += "\"";
  return out;
}

std::string index_text(std::string_view path, const sample_table::SampleTableReport& tables) {
  std::string t = "Reelkeep sample-table index\n\n";
  t += "Source: " + json::lossy_utf8(path) + "\n";
  t += "Open mode: read-only\n";
  t += "Tracks: " + std::to_string(tables.tracks.size()) + ", indexed samples: " +
       std::to_string(tables.total_indexed_samples) +
       ", BRAW video samples: " + std::to_string(tables.braw_video_indexed_samples) + "\n";
  // Tracks are numbered from 1 in report order.
  uint64_t number = 0;
  for (const auto& track : tables.tracks) {
    // cli:: named: unqualified, argument lookup on a std::string finds std::quoted, a better match.
    std::string entries = "[";
    for (size_t k = 0; k < track.sample_entries.size(); ++k)
      entries += (k ? ", " : "") + cli::quoted(track.sample_entries[k]);
    entries += "]";
    // A missing handler or chunk count prints None, which keeps it distinct from a present zero,
    // printed as Some(0).
    t += "  track " + std::to_string(++number) + ": handler=" +
         (track.handler_type ? "Some(" + cli::quoted(*track.handler_type) + ")" : std::string("None")) +
         ", entries=" + entries + ", chunks=" +
         (track.chunk_count ? "Some(" + std::to_string(*track.chunk_count) + ")" : std::string("None")) +
         ", samples=" + std::to_string(track.normalized_sample_count) +
         ", outside_file=" + std::to_string(track.samples_outside_file) +
         ", outside_mdat=" + std::to_string(track.samples_outside_mdat) + "\n";
  }
  for (const auto& issue : tables.issues) t += "  issue: " + issue.message + "\n";
  return t;
}

// Returns no status, so the caller must call out.finish() afterwards to learn the outcome, as
// run_index does.
void write_index_json(json::PrettyWriter& out, const source::FileSource& source,
                      const container::AtomReport& atoms, const sample_table::SampleTableReport& tables) {
  out.begin_object();
  out.key("schema_version");
  out.value(1);
  out.key("source");
  // The source as a scan report describes it; the writer repairs a path that is not UTF-8.
  (void)json::write(out, DeviceScanSource{source.path(), source.len(), "read-only", source.is_regular_file()});
  out.key("container");
  container::write_json(out, atoms);
  out.key("sample_tables");
  sample_table::write_json(out, tables);
  out.end_object();
}

Status run_index(const IndexArgs& args, const Printer& print) {
  TRY(sample_table::validate_index_limits(args.max_depth, args.max_atoms, args.max_indexed_samples));
  const source::FileSource source = TRY(source::FileSource::open(args.file));
  const container::AtomReport atoms = TRY(container::parse_atoms(source, args.max_depth, args.max_atoms));
  const sample_table::SampleTableReport tables =
      TRY(sample_table::parse_sample_tables(source, atoms.atoms, args.max_indexed_samples));
  // Every format other than json gets the text form.
  if (args.format != OutputFormat::json) return print(index_text(source.path(), tables));
  json::PrettyWriter out(print);
  write_index_json(out, source, atoms, tables);
  return out.finish();
}

Status index_arm(const Command& command, const Printer& print) {
  return run_index(std::get<IndexArgs>(command.args), print);
}

}  // namespace cli
