// The engine's frame samples report as the application reads it, from any text of at most the
// 1 MiB the reader is given: no crash, and a report that decodes decodes the same again from
// its own form (paths apart: the text writer may spell bytes that are not UTF-8 otherwise).
#include <cstdint>
#include <string>
#include <string_view>

#include "app/records/previews/frame_sample_report.h"
#include "common/json.h"
#include "fuzz/support/fuzz_target.h"

namespace {

std::string written(const app::FrameSamples::Report& report) {
  json::Value samples = json::Value::array();
  for (const auto& sample : report.samples) {
    json::Value output = json::Value::object();
    output.set("size_bytes", json::Value(static_cast<unsigned long long>(sample.output.sizeBytes)));
    output.set("frame_count", json::Value(static_cast<long long>(sample.output.frameCount)));
    json::Value value = json::Value::object();
    value.set("output_path", json::Value(sample.outputPath));
    value.set("source_writes_performed", json::Value(sample.sourceWritesPerformed));
    value.set("output", std::move(output));
    samples.push(std::move(value));
  }
  json::Value document = json::Value::object();
  document.set("schema_version", json::Value(static_cast<long long>(report.schemaVersion)));
  document.set("samples", std::move(samples));
  return json::write_compact(document);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1'048'576) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto report = app::FrameSamples::Report::decode(text);
  if (!report.ok()) return 0;
  const auto again = app::FrameSamples::Report::decode(written(*report));
  if (!again.ok() || again->schemaVersion != report->schemaVersion || again->samples.size() != report->samples.size())
    fuzz::fail("a frame samples report does not read back equal");
  for (size_t k = 0; k < report->samples.size(); ++k) {
    const auto& a = again->samples[k];
    const auto& b = report->samples[k];
    if (!(a.output == b.output) || a.sourceWritesPerformed != b.sourceWritesPerformed)
      fuzz::fail("a sample does not read back equal");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  seeds.add("report.json",
            std::string("{\"schema_version\":1,\"purpose\":\"whole_frames\",\"frames_requested\":9,\"extracted\":1,"
                        "\"passed_validation\":1,\"failures\":[],\"samples\":[{\"carve_id\":0,\"output_path\":"
                        "\"/var/tmp/com.dovrin.file-extractions/1000/x/files/carve-0.samples.mov\","
                        "\"source_writes_performed\":false,\"output\":{\"size_bytes\":4096,\"sha256\":\"00\","
                        "\"frame_count\":9,\"duration_ms\":9000}}]}"));
  seeds.add("empty.json", std::string("{\"schema_version\":1,\"samples\":[]}"));
}
