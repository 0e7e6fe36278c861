/*
 * Pins the exact JSON of the stored-data removal reply and checks that it decodes back to an equal
 * value. Each case runs both ways, so a change on only one side shows up.
 */
#include "helper-protocol/stored_data_removal.h"

#include <gtest/gtest.h>

#include "helper-protocol/helper_json.h"

namespace {
namespace stored_data_removal_cases {

using helper_protocol::HelperStoredDataRemovalResponse;
namespace json = helper_protocol::HelperJSON;

TEST(StoredDataRemoval, RepliesOnTheWire) {
  struct Case {
    const char* what;
    HelperStoredDataRemovalResponse reply;
    std::string wire;
  };
  // A non-empty list of leftovers makes `removed` false with "storage_refused", even though 4096
  // bytes were freed. An empty list and an absent error code are left out of the text.
  const Case cases[] = {
      {"work in progress", HelperStoredDataRemovalResponse::workInProgress(),
       R"({"schemaVersion":1,"removed":false,"freedBytes":0,"releasedSources":0,"errorCode":"work_in_progress"})"},
      {"nothing to remove", HelperStoredDataRemovalResponse::done(0, 0, {}),
       R"({"schemaVersion":1,"removed":true,"freedBytes":0,"releasedSources":0})"},
      {"a location refused", HelperStoredDataRemovalResponse::done(4096, 2, {"/var/tmp/com.dovrin.carves/1000"}),
       R"({"schemaVersion":1,"removed":false,"freedBytes":4096,"releasedSources":2,"errorCode":"storage_refused",)"
       R"("leftBehind":["/var/tmp/com.dovrin.carves/1000"]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Compared as text, so the order of the members counts too.
    EXPECT_EQ(json::encode(c.reply).value(), c.wire);
    EXPECT_EQ(json::decode<HelperStoredDataRemovalResponse>(c.wire).value(), c.reply);
  }
}

}  // namespace stored_data_removal_cases
}  // namespace
