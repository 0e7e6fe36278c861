// The application's reading of the engine's documents agrees with the engine's own: every
// fixture the real engine printed (app/tests/data/engine_documents) decodes through the
// application's decoder, and each field it keeps equals the same field of the engine's record
// read from the same text. The application links no engine code, so the comparison lives here.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "app/records/engine/diagnosis_report.h"
#include "app/records/engine/local_jobs.h"
#include "app/records/engine/physical_devices.h"
#include "app/records/engine/recovery_runs.h"
#include "app/records/engine/reference_audio.h"
#include "app/records/engine/sdk_frame_results.h"
#include "app/records/engine/watermarked_preview.h"
#include "app/clients/engine/video_only_synthesis.h"
#include "build_paths.h"
#include "common/json.h"
#include "common/json_record.h"
#include "engine/jobs/job_records.h"
#include "engine/runs/recovery_sdk_validate.h"
#include "engine/sources/physical_device.h"
#include "engine/synthesis/audio.h"
#include "support/helper_report.h"

namespace {
namespace app_documents_cases {

std::string fixture(const std::string& name) {
  const std::string path = std::string(APP_DOCUMENT_FIXTURES) + "/" + name + ".json.gz";
  gzFile file = gzopen(path.c_str(), "rb");
  EXPECT_NE(file, nullptr) << path;
  if (!file) return {};
  std::string text;
  char buffer[65536];
  int n = 0;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  gzclose(file);
  return text;
}

// Every member of the application's record (as a tree, keys in lowerCamelCase) equals the
// member of the engine's tree whose key converts to it; the engine may hold more.
void expectSameFields(const json::Value& app, const json::Value& engine, const std::string& path) {
  if (const json::Object* members = app.as_object()) {
    ASSERT_TRUE(engine.is_object()) << path;
    for (const auto& [key, value] : *members) {
      const json::Value* match = nullptr;
      for (const auto& [engineKey, engineValue] : *engine.as_object()) {
        std::string scratch;
        if (app::lowerCamelCaseKey(engineKey, scratch) == key) match = &engineValue;
      }
      if (!match) {
        EXPECT_TRUE(value.is_null()) << path << "." << key << " has no engine field";
        continue;
      }
      expectSameFields(value, *match, path + "." + key);
    }
  } else if (const json::Array* elements = app.as_array()) {
    ASSERT_TRUE(engine.is_array()) << path;
    ASSERT_EQ(elements->size(), engine.as_array()->size()) << path;
    for (size_t i = 0; i < elements->size(); ++i)
      expectSameFields((*elements)[i], (*engine.as_array())[i], path + "[" + std::to_string(i) + "]");
  } else if (app.is_integer() && engine.is_integer()) {
    EXPECT_EQ(app.as_i64(), engine.as_i64()) << path;
    EXPECT_EQ(app.as_u64(), engine.as_u64()) << path;
  } else if (app.is_number() && engine.is_number()) {
    EXPECT_EQ(app.as_double(), engine.as_double()) << path;
  } else {
    EXPECT_EQ(json::write_compact(app), json::write_compact(engine)) << path;
  }
}

template <typename AppRecord, typename EngineRecord>
void expectAgreement(const std::string& name) {
  const std::string text = fixture(name);
  ASSERT_FALSE(text.empty()) << name;
  const auto decoded = app::decodeEngineDocument<AppRecord>(text);
  ASSERT_TRUE(decoded.ok()) << name << ": " << decoded.error().text();
  const auto tree = json::parse(text);
  ASSERT_TRUE(tree.ok()) << name;
  const auto engineRecord = json::from_json<EngineRecord>(*tree);
  ASSERT_TRUE(engineRecord.ok()) << name << ": " << engineRecord.error().text();
  SCOPED_TRACE(name);
  expectSameFields(json::to_json(*decoded), json::to_json(*engineRecord), name);
}

TEST(AppDocuments, JobReportsReadAsTheEngineReadsThem) {
  for (const std::string command : {"create", "run", "status"})
    for (const std::string kind : {"regular_file", "forensic_image"})
      expectAgreement<app::LocalJobStatusReport, job_controller::LocalJobStatusReport>("local_job_" + command + "_" + kind);
}

TEST(AppDocuments, ReferenceAudioProfilesReadAsTheEngineReadsThem) {
  for (const std::string name : {"reference_audio_template_in24", "reference_audio_template_pcm16", "reference_audio_silent"})
    expectAgreement<app::ReferenceAudioProfileReport, audio::ReferenceAudioProfileReport>(name);
}

TEST(AppDocuments, DiskDocumentsReadAsTheEngineReadsThem) {
  for (const std::string name : {"physical_devices", "physical_devices_usb"})
    expectAgreement<app::PhysicalDeviceInventory, physical_device::PhysicalDeviceInventory>(name);
  for (const std::string name : {"physical_device_preflight_unknown", "physical_device_preflight_usb"})
    expectAgreement<app::PhysicalDevicePreflight, physical_device::PhysicalDevicePreflight>(name);
}

// The engine reads its report in sections of its own; every field the application keeps equals
// the report's own value at the same place.
TEST(AppDocuments, DiagnosisReportFieldsAreTheReportsOwn) {
  const std::string text = fixture("diagnosis_report");
  const auto decoded = app::decodeEngineDocument<app::DiagnosisReportSummary>(text);
  ASSERT_TRUE(decoded.ok()) << decoded.error().text();
  const auto tree = json::parse(text);
  ASSERT_TRUE(tree.ok());
  expectSameFields(json::to_json(*decoded), *tree, "diagnosis_report");
  EXPECT_FALSE(decoded->catalog.groups.empty());
}

// The recovery chain's reports, the synthesis commands' summaries and the preview: every field
// the application keeps is the report's own at the same place.
template <typename AppRecord>
void expectOwnFields(const std::string& name) {
  const std::string text = fixture(name);
  const auto decoded = app::decodeEngineDocument<AppRecord>(text);
  ASSERT_TRUE(decoded.ok()) << name << ": " << decoded.error().text();
  expectSameFields(json::to_json(*decoded), json::parse(text).value(), name);
}

TEST(AppDocuments, RecoveryChainFieldsAreTheReportsOwn) {
  expectOwnFields<app::ExtractionRunReport>("recovery_extraction");
  expectOwnFields<app::SynthesisRunReport>("recovery_synthesis");
  expectOwnFields<app::SdkValidationRunReport>("recovery_sdk_validation");
  expectOwnFields<app::WatermarkedPreviewReport>("watermarked_preview");
  expectOwnFields<app::VideoOnlySynthesisSummary>("synthesize_video_only");
  expectOwnFields<app::VideoOnlySynthesisSummary>("synthesize_with_sound");
}

// The validator's answer read by the engine (its contract) and by the application: on the same
// text both accept or both refuse, but where the application's model deliberately differs (it
// holds sizes as int64, and reads neither the SDK's result code nor the processed picture's size
// and hash).
TEST(AppDocuments, ValidatorAnswersDecodeAlikeInBothReaders) {
  using test_support::HelperReport;
  auto filled = [](HelperReport r) {
    std::string text = r.text();
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{clip}", "/work/clip.braw"}, {"{frame}", "3"},
                                     {"{ppm}", "/work/frame.ppm"}})
      for (size_t at = text.find(key); at != std::string::npos; at = text.find(key)) text.replace(at, key.size(), value);
    return text;
  };
  struct Case {
    std::string name;
    HelperReport report;
    bool engine;
    bool application;
  };
  const std::vector<Case> cases = {
      {"the validator's answer", HelperReport(), true, true},
      {"a picture written", HelperReport().rendered(), true, true},
      {"a failed step", HelperReport().set("failure_stage", "\"decode\"").set("decoded", "false"), true, true},
      {"no decoded", HelperReport().remove("decoded"), false, false},
      {"null output_written", HelperReport().set("output_written", "null"), false, false},
      {"fractional frame", HelperReport().set("reference_frame", "3.5"), false, false},
      {"width as text", HelperReport().set("clip_width", "\"64\""), false, false},
      {"schema as text", HelperReport().set("schema_version", "\"7\""), false, false},
      {"an array", HelperReport().set("processed", "[]"), false, false},
      {"a key twice", HelperReport().duplicate("decoded"), false, false},
      // The deliberate differences.
      {"negative width", HelperReport().set("clip_width", "-1"), false, true},
      {"width past 32 bits", HelperReport().set("clip_width", "4294967296"), false, true},
      {"no result code", HelperReport().remove("api_result"), false, true},
      {"no picture hash", HelperReport().remove("processed_fnv1a64"), false, true},
  };
  for (const Case& c : cases) {
    const std::string text = filled(c.report);
    EXPECT_EQ(recovery_sdk_validate::read_frame_result(text).ok(), c.engine) << c.name;
    EXPECT_EQ(app::decodeEngineDocument<app::SdkHelperFrameResult>(text).ok(), c.application) << c.name;
  }
  // The validator's own report of one frame (with the stand-in SDK): both take it.
  const std::string real = fixture("frameverify_single");
  EXPECT_TRUE(recovery_sdk_validate::read_frame_result(real).ok());
  EXPECT_TRUE(app::decodeEngineDocument<app::SdkHelperFrameResult>(real).ok());
}

}  // namespace app_documents_cases
}  // namespace
