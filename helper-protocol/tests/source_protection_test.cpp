/*
 * Builds source protection requests and replies, judges them and compares their JSON text. A
 * request can be built with a wrong mix of fields, and validate() refuses it afterwards. A reply
 * works the other way round: building one filters its window volumes, decoding one leaves them
 * alone, and sourceProtectionReplyBrokenRule then gives the number of a broken rule or nothing.
 * The JSON comparisons are exact, so key order and the leaving out of absent fields are fixed here
 * as well.
 */
#include "helper-protocol/source_protection.h"

#include <gtest/gtest.h>

#include "helper-protocol/helper_json.h"

namespace {
namespace source_protection_cases {

using namespace helper_protocol;
using Request = HelperSourceProtectionRequest;
using Action = Request::Action;
using Strings = std::vector<std::string>;

// 64 lower-case characters pass as an identity. The first table also tries 63 of them and 64 in
// upper case, and both are refused.
const std::string kDisk(64, 'a');

// Which fields must be present, and which must be absent, depends on the action. Most refused rows
// differ from an accepted one in a single field, so a failure points at the rule for that field.
TEST(SourceProtection, ValidationFollowsTheActionTable) {
  struct Case {
    const char* what;
    Request request;
    // The expected result of validate(). A refusal must also carry invalidRequest, which the loop
    // below checks.
    bool valid;
  };
  // Takes the optional fields in the order identity, size, seconds, volume. Keep that order when
  // adding rows: a bare {} fits several of the parameters, so a misplaced one still compiles and
  // tests another rule.
  const auto with = [](Action a, std::optional<std::string> identity, std::optional<uint64_t> size,
                       std::optional<int64_t> seconds, std::optional<std::string> volume) {
    return Request::make(a, std::move(identity), size, seconds, std::move(volume));
  };
  const std::optional<std::string> none;
  // Presence is judged apart from value. A list request with seconds 0 is refused although 0 is a
  // good value for a connect window, where it means close. The window limits are inclusive: 1800
  // passes, 1801 and -1 do not. A protect size has to be above 0 but need not be a multiple of a
  // sector, so 1 and 1000 both pass.
  const Case cases[] = {
      {"protect", with(Action::protect, kDisk, 1, {}, none), true},
      {"release", with(Action::release, kDisk, 64ull << 30, {}, none), true},
      {"suspend for eject", with(Action::suspendForEject, kDisk, 1000, {}, none), true},
      {"protect, size not a sector multiple", with(Action::protect, kDisk, 1000, {}, none), true},
      {"protect, size 0", with(Action::protect, kDisk, 0, {}, none), false},
      {"protect, no size", with(Action::protect, kDisk, {}, {}, none), false},
      {"protect, no identity", with(Action::protect, none, 1, {}, none), false},
      {"protect, 63-character identity", with(Action::protect, std::string(63, 'a'), 1, {}, none), false},
      {"protect, upper-case identity", with(Action::protect, std::string(64, 'A'), 1, {}, none), false},
      {"protect with connectWindowSeconds", with(Action::protect, kDisk, 1, 10, none), false},
      {"release with a volume", with(Action::release, kDisk, 1, {}, "sdb1"), false},
      {"suspend, size 0", with(Action::suspendForEject, kDisk, 0, {}, none), false},
      {"list", with(Action::list, none, {}, {}, none), true},
      {"list with an identity", with(Action::list, kDisk, {}, {}, none), false},
      {"list with a size", with(Action::list, none, 1, {}, none), false},
      {"list with seconds", with(Action::list, none, {}, 0, none), false},
      {"list with a volume", with(Action::list, none, {}, {}, "sdb1"), false},
      {"connect window 900", with(Action::connectWindow, none, {}, 900, none), true},
      {"connect window 1,800", with(Action::connectWindow, none, {}, 1800, none), true},
      {"connect window 0 closes", with(Action::connectWindow, none, {}, 0, none), true},
      {"connect window 1,801", with(Action::connectWindow, none, {}, 1801, none), false},
      {"connect window -1", with(Action::connectWindow, none, {}, -1, none), false},
      {"connect window without seconds", with(Action::connectWindow, none, {}, {}, none), false},
      {"connect window with an identity", with(Action::connectWindow, kDisk, {}, 60, none), false},
      {"free sdb1", with(Action::freeWindowVolume, none, {}, {}, "sdb1"), true},
      {"free nvme0n1p1", with(Action::freeWindowVolume, none, {}, {}, "nvme0n1p1"), true},
      {"free a whole-disk volume", with(Action::freeWindowVolume, none, {}, {}, "sdd"), true},
      {"free 31 bytes", with(Action::freeWindowVolume, none, {}, {}, std::string(31, 'a')), true},
      {"free without a volume", with(Action::freeWindowVolume, none, {}, {}, none), false},
      {"free with a size", with(Action::freeWindowVolume, none, 1, {}, "sdb1"), false},
  };
  for (const auto& c : cases) {
    const auto checked = c.request.validate();
    EXPECT_EQ(checked.ok(), c.valid) << c.what;
    // error() is read only after a failed result, since an accepted request has no error to look
    // at.
    if (!checked.ok()) {
      EXPECT_TRUE(checked.error().is(HelperProtocolError::invalidRequest)) << c.what;
    }
  }
}

TEST(SourceProtection, VolumeNamesAreKernelNamesNeverPaths) {
  // The length limit lies between 31 and 32 bytes. The name with a zero byte is given its length,
  // 5, because a plain C string would end after "sdb" and pass. Its literal is split in two so
  // that the compiler does not read \01 as one octal escape.
  const std::pair<std::string, bool> names[] = {
      {"sdb1", true},          {"mmcblk0p1", true},          {"loop3p1", true},   {"sdd", true},
      {std::string(31, 'b'), true}, {"", false},             {"sdb/1", false},    {"../sdb1", false},
      {"/dev/sdb1", false},    {std::string(32, 'b'), false}, {"sdb 1", false},  {std::string("sdb\0" "1", 5), false},
      {".", false},            {"..", false},
  };
  for (const auto& [name, valid] : names) {
    // The name check and the whole request have to agree. If validate() stopped calling for a
    // valid name, the second expectation would fail while the first still held.
    EXPECT_EQ(Request::validVolumeName(name), valid) << '"' << name << '"';
    const auto free = Request::make(Action::freeWindowVolume, std::nullopt, std::nullopt, std::nullopt, name);
    EXPECT_EQ(free.validate().ok(), valid) << '"' << name << '"';
  }
}

TEST(SourceProtection, ActionsAreCodedByTheirWireNamesOnly) {
  const std::pair<Action, std::string> wire[] = {
      {Action::protect, "protect"},
      {Action::release, "release"},
      {Action::list, "list"},
      {Action::connectWindow, "connect_window"},
      {Action::suspendForEject, "suspend_for_eject"},
      {Action::freeWindowVolume, "free_window_volume"},
  };
  for (const auto& [action, name] : wire) {
    // The action stands alone here, so the text also shows that absent fields are left out and not
    // written as null. Decoding does not validate: a protect request without identity and size
    // decodes well, and validate() is what refuses it.
    const auto text = "{\"action\":\"" + name + "\"}";
    EXPECT_EQ(HelperJSON::encode(Request::make(action, std::nullopt, std::nullopt, std::nullopt, std::nullopt)).value(),
              text);
    const auto decoded = HelperJSON::decode<Request>(text);
    ASSERT_TRUE(decoded.ok()) << name;
    EXPECT_EQ(decoded->action, action) << name;
  }
  // A wrong case, the C++ spelling, an empty name, a wrong JSON type and a missing key all fail in
  // decoding. Such an error holds no protocol error, which tells it apart from the invalidRequest
  // that validate() returns.
  for (std::string_view bad : {"{\"action\":\"Protect\"}", "{\"action\":\"connectWindow\"}", "{\"action\":\"\"}",
                               "{\"action\":3}", "{\"action\":[\"list\"]}", "{}"}) {
    const auto decoded = HelperJSON::decode<Request>(bad);
    ASSERT_FALSE(decoded.ok()) << bad;
    EXPECT_FALSE(decoded.error().protocolError()) << bad;
  }
  // Column 19 is the closing quote of the value: the key and colon end at column 10, the opening
  // quote is 11 and the seven letters take 12 to 18.
  EXPECT_EQ(HelperJSON::decode<Request>("{\"action\":\"Protect\"}").error().text(),
            "unknown variant `Protect`, expected one of `protect`, `release`, `list`, `connect_window`, "
            "`suspend_for_eject`, `free_window_volume` at line 1 column 19");
  const auto full = Request::make(Action::protect, kDisk, 4096, std::nullopt, std::nullopt);
  EXPECT_EQ(HelperJSON::encode(full).value(),
            "{\"action\":\"protect\",\"identity\":\"" + kDisk + "\",\"expectedSizeBytes\":4096}");
}

TEST(SourceProtection, ReplyFiltersWindowVolumesOnlyWhenBuilt) {
  // The suffix in 64ull is needed, as 64 << 30 does not fit in an int. The times end in .5, which
  // a double holds exactly, so the comparison after the round trip below can be exact.
  const auto source = HelperProtectedSource::make(kDisk, 64ull << 30, {"1A2B-3C4D", "0D5D7A5E-9C4E-4B1A-8A55-1F0E2B3C4D5E"},
                                                  501, 1'741'944'413.5);
  // Seven names go in and three come out in their old order. The slash, the climbing path, the
  // empty name and the 32-byte name are dropped without an error.
  const auto built = HelperSourceProtectionResponse::make({source}, {}, 1'741'945'313.5, std::nullopt, std::nullopt,
                                                          Strings{"sdb1", "sdb/1", "../sdb1", "", "mmcblk0p1",
                                                                  std::string(32, 'c'), "sdd"});
  EXPECT_EQ(built.windowVolumes, (Strings{"sdb1", "mmcblk0p1", "sdd"}));
  EXPECT_EQ(built.schemaVersion, 1);
  // A list that loses its last name stays present and empty. It must not turn into an absent list,
  // because the two are encoded differently: [] here, no key at all for the absent one below.
  EXPECT_EQ(HelperSourceProtectionResponse::make({}, {}, {}, {}, {}, Strings{"/dev/sdb1"}).windowVolumes, Strings{});
  const auto absent = HelperSourceProtectionResponse::make({}, {}, {}, {}, {}, std::nullopt);
  EXPECT_FALSE(absent.windowVolumes);
  EXPECT_EQ(HelperJSON::encode(absent).value(), "{\"schemaVersion\":1,\"protected\":[],\"writableVolumes\":[]}");
  EXPECT_EQ(HelperJSON::encode(HelperSourceProtectionResponse::make({}, {}, {}, {}, {}, Strings{"x/y"})).value(),
            "{\"schemaVersion\":1,\"protected\":[],\"writableVolumes\":[],\"windowVolumes\":[]}");

  // A decoded reply keeps its window volumes as received.
  const auto decoded = HelperJSON::decode<HelperSourceProtectionResponse>(
      "{\"schemaVersion\":1,\"protected\":[],\"writableVolumes\":[],\"windowVolumes\":[\"../sdb1\",\"disk3\"]}");
  ASSERT_TRUE(decoded.ok()) << decoded.error().text();
  EXPECT_EQ(decoded->windowVolumes, (Strings{"../sdb1", "disk3"}));

  const auto again = HelperJSON::decode<HelperSourceProtectionResponse>(HelperJSON::encode(built).value());
  ASSERT_TRUE(again.ok()) << again.error().text();
  EXPECT_EQ(*again, built);
  EXPECT_EQ(again->protectedSources.at(0), source);
  // The order of the volume UUIDs is part of equality, so the same two in reverse make a different
  // source.
  auto reordered = source;
  std::swap(reordered.volumeUUIDs[0], reordered.volumeUUIDs[1]);
  EXPECT_NE(reordered, source);

  // A refusal still reports the sources that are protected, but claims no writable volumes and no
  // open window.
  const auto refusal = HelperSourceProtectionResponse::refusal({source});
  EXPECT_EQ(refusal.errorCode, "protection_refused");
  EXPECT_EQ(refusal.protectedSources, std::vector{source});
  EXPECT_TRUE(refusal.writableVolumes.empty());
  EXPECT_FALSE(refusal.windowVolumes || refusal.connectWindowUntil || refusal.ejectWindowUntil);
}

TEST(SourceProtection, ApplicationReplyRule) {
  const auto source = HelperProtectedSource::make(kDisk, 1 << 30, {"1A2B-3C4D"}, 501, 1.0);
  auto upper = source;
  upper.identity = std::string(64, 'A');
  struct Case {
    const char* what;
    HelperSourceProtectionResponse reply;
    // The number of the rule the reply breaks, or nothing if it is accepted.
    std::optional<int> broken;
  };
  // Two rows fill the reply by braces because make() would spoil them: it sets the schema to 1 and
  // drops a window volume that is a path. Writable volumes are not filtered by make(), so those
  // rows can use it. The upper-case identity sits in the second source, which shows that the check
  // goes past the first.
  const Case cases[] = {
      {"protected, busy volume", HelperSourceProtectionResponse::make({source}, {"sdb1"}, {}, {}, "volume_busy", {}),
       std::nullopt},
      {"schema 2", {2, {source}, {}, {}, {}, {}, {}}, 1},
      {"upper-case identity", HelperSourceProtectionResponse::make({source, upper}, {}, {}, {}, {}, {}), 2},
      {"writable volume as a path", HelperSourceProtectionResponse::make({source}, {"/dev/sdb1"}, {}, {}, {}, {}), 3},
      {"writable volume empty", HelperSourceProtectionResponse::make({source}, {""}, {}, {}, {}, {}), 3},
      // Window volumes are not checked again.
      {"window volume as a path", {1, {source}, {}, {}, {}, {}, Strings{"../x"}}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(sourceProtectionReplyBrokenRule(c.reply), c.broken) << c.what;
}

}  // namespace source_protection_cases
}  // namespace
