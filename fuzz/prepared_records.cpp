// Scene preparation's small documents as they are read back: any text as a prepared group
// record, as a preparation plan, as a group's overview samples and as the saved progress. What reads is written again and reads back the same; a
// record is validated and assembled into a catalog, which never outgrows what the selection
// reads back; a plan orders groups made from its own ids.
#include <set>
#include <string>
#include <string_view>

#include "app/base/core/documents.h"
#include "app/records/scene/preparation_plan.h"
#include "app/records/scene/prepared_records.h"
#include "app/records/scene/recording_samples.h"
#include "app/records/scene/scene_records.h"
#include "fuzz/support/fuzz_target.h"

namespace {

// Writes a value out, reads the text back as the same type and compares the two values with ==.
// The comparison is of values, not of text, so the fuzz input itself may be spelled or spaced
// differently from what documentText writes. A text that is refused and one that reads back
// changed end with the same message.
template <typename T>
void roundTrip(const T& value, const char* what) {
  const std::string once = app::documentText(value);
  auto back = app::readDocument<T>(once);
  if (!back.ok()) fuzz::fail(what);
  if (!(*back == value)) fuzz::fail(what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 262'144) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The four readers are tried one after another with no else between them, so a text that more
  // than one of them accepts is checked as each.
  if (auto record = app::readDocument<app::PreparedGroupRecord>(text); record.ok()) {
    roundTrip(*record, "a prepared record does not read back as written");
    (void)record->validate(record->scanID);
    // The record is assembled alone, keyed by its own group id and under its own scan id. An empty
    // result passes; only a catalog that came out is measured, both by its fragment count and by
    // the length of its written text.
    if (auto catalog = app::PreparedCatalog::assemble({{record->groupID, *record}}, record->scanID, "s", 1)) {
      if (catalog->fragments.size() > app::fragment_limits::maximumFragments ||
          app::documentText(*catalog).size() > app::PreparedCatalog::maximumCatalogBytes)
        fuzz::fail("an assembled catalog is larger than the catalog's ceilings");
    }
    // The ids come straight from the input, so firstFrame has to cope with any text here. Its
    // answer is dropped.
    for (const auto& f : record->fragments) (void)app::PreparedCatalog::firstFrame(f.id);
  }
  if (auto plan = app::readDocument<app::PreparationPlan>(text); plan.ok()) {
    roundTrip(*plan, "a plan does not read back as written");
    std::vector<helper_protocol::HelperPhysicalScanGroupSummary> groups;
    std::set<int64_t> half;
    // Repeated ids are kept, and every second position goes into the half set. The plan seed's 5,
    // 3, 5 gives three groups with 0, 1 and 2 frames, two of them sharing id 5, and half holds
    // only 3. The modulo makes groups without frames come up regularly, and the cap of 4096 bounds
    // the work.
    for (size_t i = 0; i < plan->selected.size() && i < 4096; ++i) {
      helper_protocol::HelperPhysicalScanGroupSummary g;
      g.groupId = plan->selected[i];
      g.frameCount = static_cast<int64_t>(i % 5);
      groups.push_back(g);
      if (i % 2) half.insert(g.groupId);
    }
    const auto order = plan->order(groups, half, {});
    // A shorter order passes; only more entries than groups handed in fails, so at most three for
    // the plan seed.
    if (order.size() > groups.size()) fuzz::fail("the order names a group more than once");
  }
  if (auto samples = app::readDocument<app::RecordingSamples>(text); samples.ok()) {
    roundTrip(*samples, "overview samples do not read back as written");
    (void)samples->validate(samples->scanID);
  }
  if (auto receipt = app::readDocument<app::SceneAnalysisReceipt>(text); receipt.ok())
    roundTrip(*receipt, "a saved progress does not read back as written");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  const std::string a(64, 'a');
  // The fragment agrees with itself: its id carries group 3 and frames 0 to 119, which is its
  // frameCount of 120. The text a fills each digest with 64 characters, the length of a SHA-256 in
  // hex.
  seeds.add("record",
            R"({"analysisRules":3,"changedFrames":1,"damageSchema":4,"decodeContract":"decode-v3-sdk-5.1",)"
            R"("decodedFrames":8,"failedFrames":1,"fragments":[{"frameCount":120,"id":"g3-f0-119","planSHA256":")" +
                a + R"(","previewFile":"g3-f0-119.mp4","previewSHA256":")" + a +
                R"(","rateDenominator":1001,"rateNumerator":24000,"scene":"s","thumbnailFile":"g3-f0-119.jpg",)"
                R"("thumbnailSHA256":")" + a +
                R"(","timingVerified":false,"title":"t"}],"frameCount":10,"groupID":3,"scanID":"s","schemaVersion":1})");
  seeds.add("plan", R"({"active":true,"mode":"selected","scanID":"s","schemaVersion":1,"selected":[5,3,5]})");
  seeds.add("samples", R"({"failure":"f","groupID":2,"images":[{"file":"group-2-0.jpg","sha256":")" + a +
                           R"("}],"scanID":"s","schemaVersion":1})");
  seeds.add("progress", R"({"attemptedFrames":4,"completedGroups":1,"issues":["Opname 2: x"],"message":"m",)"
                        R"("scanID":"s","totalFrames":9,"totalGroups":3})");
}
