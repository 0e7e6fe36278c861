// The helper protocol's message decoder, on the status reply and on a message with a member of
// every form (integers of each width, a number, text, a flag, nested lists, a dictionary,
// optionals). Whatever decodes encodes again and reads back as the same message; refusals of
// the content are the reader's own errors, never the protocol's.
#include <string>

#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/json_seeds.h"
#include "fuzz/support/message_check.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/extraction_messages.h"
#include "helper-protocol/read_only_open.h"
#include "helper-protocol/scan_messages.h"
#include "helper-protocol/status.h"

namespace {

using namespace helper_protocol;

// Element type of Every::items; its defaulted equality is what lets Every's own comparison reach
// into the list.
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

// Local to this target, it gathers the member forms so that one input can exercise them together.
// Each member needs its entry in wireFields: one left out would keep its default on both sides of
// the round trip, and the comparison would not notice.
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

// The application's acceptance checks run on every decoded reply; they must hold for any value.
void accept(const HelperPhysicalScanStatusResponse& s) { (void)scanStatusBrokenRule(s, std::string(64, 'a')); }
// The verdict is thrown away here and in the overloads below: a decoded reply may well break a
// rule, so the only demand is that the check copes with it.
void accept(const HelperPhysicalScanListResponse& l) { (void)scanListFault(l); }
void accept(const HelperPhysicalGroupsResponse& p) {
  (void)groupsPageBrokenRule({"0f8fad5b-d9cb-469f-a165-70867728950e", 1}, p);
}
// The request is made with the same 64 letters, 512, 512 and true as the read_only_open.json seed,
// so mutations start from a reply that agrees with it on those values.
void accept(const HelperReadOnlyOpenResponse& r) {
  (void)readOnlyOpenReplyBrokenRule(HelperReadOnlyOpenRequest::make(std::string(64, 'a'), 512, 512, true), r);
}
void accept(const HelperPhysicalExtractionStatusResponse& s) {
  (void)checkExtractionStatus(s, {501, "0f8fad5b-d9cb-469f-a165-70867728950e", std::nullopt, std::nullopt});
}
void accept(const HelperPhysicalExtractionListResponse& l) {
  (void)extractionListAccepted(l, 501, "0f8fad5b-d9cb-469f-a165-70867728950e");
}
// Takes the messages without a check of their own, such as Every. A non-template overload wins
// over this one on an exact match, so a new message type lands here silently until it gets its
// own, which must stand above check to be found for types of helper_protocol.
void accept(const auto&) {}

template <typename M>
void check(std::string_view text) {
  // The lambda is needed because accept is an overload set and cannot be passed as one function; M
  // picks the overload inside.
  fuzz::check_message<M>(text, [](const M& m) { accept(m); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  // No byte selects a message: the same text goes to each decoder in turn, so seeds are plain
  // JSON, and text refused as one type may decode as another.
  check<HelperStatusResponse>(text);
  check<Every>(text);
  check<HelperPhysicalScanStatusResponse>(text);
  check<HelperPhysicalScanListResponse>(text);
  check<HelperPhysicalGroupsResponse>(text);
  check<HelperScanDeletionResponse>(text);
  check<HelperReadOnlyOpenResponse>(text);
  check<HelperPhysicalExtractionStatusResponse>(text);
  check<HelperPhysicalExtractionListResponse>(text);
  check<HelperExtractionDiscardResponse>(text);
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  fuzz::add_json_seeds(seeds);
  const auto status = HelperStatusResponse::make("0.1.0", 0, 501, 4242, "1234", std::string(40, 'a'), std::nullopt);
  seeds.add("status.json", HelperJSON::encode(status).value());
  Every every;
  every.jobId = "123e4567-e89b-42d3-a456-426614174000";
  every.seconds = 1741944413.25;
  // The first item has both optionals, the second neither. 23.976 has no exact binary form while
  // the .25 above does, so the writer meets both kinds of number.
  every.items = {{1, 23.976, std::vector<std::string>{"a", "b"}}, {2, std::nullopt, std::nullopt}};
  every.fields = Dictionary{{"errno", "5"}, {"path", "/dev/sdb"}};
  seeds.add("every.json", HelperJSON::encode(every).value());
  auto scan = HelperPhysicalScanStatusResponse::refusedStart(std::string(64, 'a'), "device_mismatch");
  scan.groups = std::vector<HelperPhysicalScanGroupSummary>{{1, true, 6144, 3456, 8, 4, 24, 512, 4096, 2048, 0, 0,
                                                             "single_validated_frame", 24.0}};
  scan.groupsTruncated = false;
  scan.diagnosticEvents = std::vector<HelperDiagnosticEvent>{
      {"2025-03-14T09:26:53Z", 7, "1", "0f8fad5b-d9cb-469f-a165-70867728950e", "engine_exited", {{"status", "0"}}}};
  scan.readStability = HelperReadStability::make(2, 8388608, 128, 1);
  seeds.add("scan_status.json", HelperJSON::encode(scan).value());
  // Encoded after scan has its groups, events and stability set, so both entries carry them; the
  // two are identical, which gives the list check a repeated entry.
  seeds.add("scan_list.json", HelperJSON::encode(HelperPhysicalScanListResponse::make({scan, scan})).value());
  auto extraction = HelperPhysicalExtractionStatusResponse::refusedStart("0f8fad5b-d9cb-469f-a165-70867728950e",
                                                                       "automatic_preview_session_lost");
  extraction.frameRange = std::vector<int64_t>{0, 10};
  extraction.diagnosticEvents = scan.diagnosticEvents;
  seeds.add("extraction_status.json", HelperJSON::encode(extraction).value());
  seeds.add("read_only_open.json",
            HelperJSON::encode(HelperReadOnlyOpenResponse::make("read_only_open_verified", std::string(64, 'a'), "sdb",
                                                                512, 512, true, std::nullopt))
                .value());
}
