/*
 * Turns report text into a Report or an error. decode parses the text, checks the outermost value
 * and the schema version, then hands each element of the sample list to decodeSample; both fetch
 * members through one lookup that turns an absent key into an error. TRY passes the first error
 * straight up, so a caller gets a complete Report or none. Nothing is shared between calls.
 */
#include "app/records/previews/frame_sample_report.h"

#include "common/json.h"

namespace app::FrameSamples {

namespace {

constexpr std::string_view reportName = "extraction.json";

common::Error missing(std::string_view where, std::string_view key) {
  return common::Error(std::string(reportName) + ": " + std::string(where) + " has no " + std::string(key),
                       common::ErrorKind::invalid_data);
}
// `where` ends in a space or is empty, because the quoted key follows it directly: "a sample ",
// "output_path" and "a text" give: extraction.json: a sample "output_path" is not a text.
common::Error wrongType(std::string_view where, std::string_view key, std::string_view expected) {
  return common::Error(std::string(reportName) + ": " + std::string(where) + "\"" + std::string(key) + "\" is not " +
                           std::string(expected),
                       common::ErrorKind::invalid_data);
}

// The member `key` of `object`, required.
common::Result<const json::Value*> member(const json::Value& object, std::string_view where, std::string_view key) {
  const json::Value* found = object.find(key);
  if (found == nullptr) return missing(where, "\"" + std::string(key) + "\"");
  return found;
}

common::Result<Report::Sample> decodeSample(const json::Value& value) {
  constexpr std::string_view where = "a sample ";
  if (!value.is_object()) return wrongType("", "samples", "a list of objects");
  Report::Sample sample;
  const json::Value* path = TRY(member(value, where, "output_path"));
  if (path->as_string() == nullptr) return wrongType(where, "output_path", "a text");
  sample.outputPath = *path->as_string();
  const json::Value* writes = TRY(member(value, where, "source_writes_performed"));
  // Tests whether a boolean is there, not its value: a stored false passes and is kept as false.
  if (!writes->as_bool()) return wrongType(where, "source_writes_performed", "true or false");
  sample.sourceWritesPerformed = *writes->as_bool();
  const json::Value* output = TRY(member(value, where, "output"));
  if (!output->is_object()) return wrongType(where, "output", "an object");
  const json::Value* size = TRY(member(*output, "a sample's output ", "size_bytes"));
  if (!size->as_u64()) return wrongType("a sample's output ", "size_bytes", "a whole number of bytes");
  sample.output.sizeBytes = *size->as_u64();
  const json::Value* frames = TRY(member(*output, "a sample's output ", "frame_count"));
  if (!frames->as_i64()) return wrongType("a sample's output ", "frame_count", "a whole number");
  // No range is checked here: a zero or negative count is handed on as it came.
  sample.output.frameCount = *frames->as_i64();
  return sample;
}

}  // namespace

common::Result<Report> Report::decode(std::string_view text) {
  auto parsed = json::parse(text);
  if (!parsed.ok()) return std::move(parsed).error().context(std::string(reportName));
  const json::Value& document = parsed.value();
  if (!document.is_object()) return common::Error(std::string(reportName) + " is not an object", common::ErrorKind::invalid_data);
  Report report;
  const json::Value* schema = TRY(member(document, "the report ", "schema_version"));
  // Any whole number passes; the version is handed on, not compared with an expected one.
  if (!schema->as_i64()) return wrongType("the report ", "schema_version", "a whole number");
  report.schemaVersion = *schema->as_i64();
  const json::Value* samples = TRY(member(document, "the report ", "samples"));
  if (samples->as_array() == nullptr) return wrongType("the report ", "samples", "a list");
  // One malformed sample fails the entire report; an empty list gives a Report without samples.
  for (const json::Value& value : *samples->as_array()) report.samples.push_back(TRY(decodeSample(value)));
  return report;
}

}  // namespace app::FrameSamples
