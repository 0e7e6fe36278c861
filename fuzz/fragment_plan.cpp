// A fragment's frame plan as the plan reader decodes it: any text. What decodes is written in
// the application's form and reads back to the same plan; both consistency checks judge any
// decoded plan, with any count of repaired frames, without failing otherwise.
#include <string>
#include <string_view>

#include "app/base/core/documents.h"
#include "app/clients/fragments/plan_reader.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 262'144) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto decoded = app::readDocument<app::SceneFragmentPlan>(text);
  if (!decoded.ok()) return 0;
  const app::SceneFragmentPlan& plan = *decoded;
  (void)app::FragmentPlans::validSourceFrames(plan);
  for (int64_t n : {int64_t{0}, int64_t{1}, static_cast<int64_t>(plan.frameIndices.size())})
    (void)app::FragmentPlans::validRepairs(plan, n);
  const std::string written = app::documentText(plan);
  auto again = app::readDocument<app::SceneFragmentPlan>(written);
  if (!again.ok() || !(*again == plan)) fuzz::fail("a written plan does not read back as itself");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  const std::string a(64, 'a');
  seeds.add("version4",
            R"({"frameIndices":[10,11,12],"groupID":3,"imageHashes":[")" + a + R"(",")" + a + R"(",")" + a +
                R"("],"originalTimingVerified":false,"packHash":")" + a + R"(","playbackRate":50,"profileHash":")" + a +
                R"(","repairGrid":[8,4],"repairs":[{"cells":[1,2],"frame":10,"source":9},)"
                R"({"frame":12,"shift":[1,-2],"slices":[0,3],"source":11}],"scanID":"s",)"
                R"("sliceGeometry":{"columnEdges":[0,480,960],"height":540,"rowEdges":[0,270,540],"width":960},)"
                R"("sourceFrames":[{"index":9,"sha256":")" + a + R"("},{"index":10,"sha256":")" + a + R"("}],)"
                R"("sourceHash":")" + a + R"(","version":4})");
}
