// The helper protocol's message decoder, on the status reply and on a message with a member of
// every form (integers of each width, a number, text, a flag, nested lists, a dictionary,
// optionals). Whatever decodes encodes again and reads back as the same message; refusals of
// the content are the reader's own errors, never the protocol's.
#include <string>

#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/json_seeds.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/status.h"

namespace {

using namespace helper_protocol;

struct Inner {
  int64_t id = 0;
  std::optional<double> rate;
  std::optional<std::vector<std::string>> names;
  static constexpr std::string_view messageName = "Inner";
  static constexpr auto wireFields() {
    return std::tuple{field("id", &Inner::id), field("rate", &Inner::rate), field("names", &Inner::names)};
  }
  friend bool operator==(const Inner&, const Inner&) = default;
};

struct Every {
  int64_t schemaVersion = 1;
  uint64_t sizeBytes = 0;
  uint32_t userId = 0;
  int32_t processId = 0;
  std::optional<double> seconds;
  std::string jobId;
  bool flag = false;
  std::vector<Inner> items;
  std::optional<Dictionary> fields;
  static constexpr std::string_view messageName = "Every";
  static constexpr auto wireFields() {
    using M = Every;
    return std::tuple{field("schemaVersion", &M::schemaVersion), field("sizeBytes", &M::sizeBytes),
                      field("userId", &M::userId),                 field("processId", &M::processId),
                      field("seconds", &M::seconds),               field("jobId", &M::jobId),
                      field("flag", &M::flag),                     field("items", &M::items),
                      field("fields", &M::fields)};
  }
  friend bool operator==(const Every&, const Every&) = default;
};

template <typename M>
void check(std::string_view text) {
  auto decoded = HelperJSON::decode<M>(text);
  if (!decoded.ok()) {
    if (decoded.error().protocolError() && text.size() <= HelperJSON::limit)
      fuzz::fail("a protocol error for content: " + decoded.error().text());
    return;
  }
  // A number may take more characters when written again (1E2 is 100.0), so only a
  // re-encoding within the limit must read back.
  auto encoded = HelperJSON::encode(*decoded);
  if (!encoded.ok()) {
    if (!encoded.error().is(HelperProtocolError::messageTooLarge)) fuzz::fail("cannot encode: " + encoded.error().text());
    return;
  }
  auto again = HelperJSON::decode<M>(*encoded);
  if (!again.ok()) fuzz::fail("an encoded message does not decode: " + again.error().text());
  if (!(*again == *decoded)) fuzz::fail("an encoded message decodes as another:\n" + *encoded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  check<HelperStatusResponse>(text);
  check<Every>(text);
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  fuzz::add_json_seeds(seeds);
  const auto status = HelperStatusResponse::make("0.1.0", 0, 501, 4242, "1234", std::string(40, 'a'), std::nullopt);
  seeds.add("status.json", HelperJSON::encode(status).value());
  Every every;
  every.jobId = "123e4567-e89b-42d3-a456-426614174000";
  every.seconds = 1741944413.25;
  every.items = {{1, 23.976, std::vector<std::string>{"a", "b"}}, {2, std::nullopt, std::nullopt}};
  every.fields = Dictionary{{"errno", "5"}, {"path", "/dev/sdb"}};
  seeds.add("every.json", HelperJSON::encode(every).value());
}
