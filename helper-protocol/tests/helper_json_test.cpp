/*
 * Checks how messages become JSON text and come back, with a sample message that has a member of
 * every supported form and with the real status reply. A message lists its keys and members in
 * wireFields, which serves encoding and decoding alike. The decoding cases edit the raw text of a
 * valid document, while the encoding tests compare exact text or read it back. The size limit is
 * tried to the byte in both directions. The last test runs a separate program, because it concerns
 * what happens while a process exits.
 */
#include "helper-protocol/helper_json.h"

#include <gtest/gtest.h>
#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "build_paths.h"
#include "helper-protocol/status.h"
#include "platform/child_process.h"
#include "platform/unique_fd.h"

namespace {
namespace helper_json_cases {

using namespace helper_protocol;

// The element type of the lists in Sample, there to show that the rules for required and optional
// members hold inside an element too.
struct Inner {
  int64_t id = 0;
  std::optional<double> rate;
  static constexpr std::string_view messageName = "Inner";
  // The order here is the order of the keys in the text. A member left out would be neither
  // written nor read, yet the defaulted comparison would still look at it, so a round trip would
  // fail once it held anything but its default.
  static constexpr auto wireFields() { return std::tuple{field("id", &Inner::id), field("rate", &Inner::rate)}; }
  friend bool operator==(const Inner&, const Inner&) = default;
};

// One member of every form a message can have.
struct Sample {
  int64_t schemaVersion = 1;
  std::string jobId;
  std::optional<std::string> note;
  uint64_t sizeBytes = 0;
  uint32_t userId = 0;
  int32_t processId = 0;
  std::optional<double> createdAtUnixSeconds;
  bool flag = false;
  std::vector<Inner> items;
  std::optional<std::vector<Inner>> moreItems;
  std::optional<Dictionary> extra;
  static constexpr std::string_view messageName = "Sample";
  static constexpr auto wireFields() {
    using M = Sample;
    // Keys and members are paired by hand, so a new member needs an entry here as well. The exact
    // text expected in the first test follows this order.
    return std::tuple{field("schemaVersion", &M::schemaVersion), field("jobId", &M::jobId), field("note", &M::note),
                      field("sizeBytes", &M::sizeBytes), field("userId", &M::userId),
                      field("processId", &M::processId), field("createdAtUnixSeconds", &M::createdAtUnixSeconds),
                      field("flag", &M::flag), field("items", &M::items), field("moreItems", &M::moreItems),
                      field("extra", &M::extra)};
  }
  friend bool operator==(const Sample&, const Sample&) = default;
};

using Change = std::pair<std::string, std::optional<std::string>>;

// The required members as raw JSON, changed: a key with a value replaces that member or is
// added at the end, a key without one is removed; `tail` is spliced in before the brace.
std::string doc(const std::vector<Change>& changes = {}, const std::string& tail = "") {
  // Values are raw JSON, so a string brings its own quotes. The optional members are missing on
  // purpose: the plain document is the least that must decode.
  std::vector<std::pair<std::string, std::string>> members = {
      {"schemaVersion", "1"}, {"jobId", "\"j\""}, {"sizeBytes", "5"}, {"userId", "501"},
      {"processId", "-7"},    {"flag", "true"},      {"items", "[]"}};
  for (const auto& [key, value] : changes) {
    // The init-capture gives the lambda a reference of its own to the key, since older language
    // rules do not let a structured binding be captured by name.
    auto it = std::find_if(members.begin(), members.end(), [&key = key](const auto& m) { return m.first == key; });
    if (!value) {
      // Removing a key that is not there changes nothing.
      if (it != members.end()) members.erase(it);
    } else if (it != members.end()) {
      it->second = *value;
    } else {
      members.emplace_back(key, *value);
    }
  }
  std::string out = "{";
  // The text is longer than the opening brace from the second member on, which is when a comma is
  // due. The tail gets none, so it must bring its own: without `items` and with the tail ,"x":1
  // the text ends in "flag":true,"x":1}.
  for (const auto& [key, value] : members) out += (out.size() > 1 ? ",\"" : "\"") + key + "\":" + value;
  return out + tail + "}";
}

TEST(HelperJson, EncodesCompactTextInDeclarationOrderWithoutAbsentOptionals) {
  Sample s;
  s.jobId = "123e4567-e89b-42d3-a456-426614174000";
  s.sizeBytes = UINT64_MAX;
  s.userId = UINT32_MAX;
  s.processId = INT32_MIN;
  s.createdAtUnixSeconds = 1.5;
  // One element without a rate and one with: the first must be written without the key, and 24.0
  // must keep its decimal point.
  s.items = {{1, std::nullopt}, {2, 24.0}};
  // Given as b, a and expected as a, b: the entries of a dictionary come out sorted by key, unlike
  // the members. The quote inside the value has to be escaped.
  s.extra = Dictionary{{"b", "2"}, {"a", "x\"y"}};
  const auto text = HelperJSON::encode(s);
  ASSERT_TRUE(text.ok()) << text.error().text();
  EXPECT_EQ(*text,
            R"({"schemaVersion":1,"jobId":"123e4567-e89b-42d3-a456-426614174000","sizeBytes":18446744073709551615,)"
            R"("userId":4294967295,"processId":-2147483648,"createdAtUnixSeconds":1.5,"flag":false,)"
            R"("items":[{"id":1},{"id":2,"rate":24.0}],"extra":{"a":"x\"y","b":"2"}})");
  const auto back = HelperJSON::decode<Sample>(*text);
  ASSERT_TRUE(back.ok()) << back.error().text();
  EXPECT_EQ(*back, s);
}

TEST(HelperJson, DecodingRules) {
  struct Case {
    const char* what;
    std::string text;
    bool ok;
  };
  // Each integer type is tried one step past its range, such as 2^32 for an unsigned 32-bit id,
  // and 1.0 is refused although it is whole. Unknown keys are skipped, even twice, but their
  // values must still be valid: bad UTF-8 or 200 nested lists there refuse the document. The tail
  // is used for repeats, because a change to an existing key would replace it.
  const Case cases[] = {
      {"the required members", doc(), true},
      {"an unknown key", doc({{"future", R"({"a":[1,2,{"b":null}]})"}}), true},
      {"an unknown key twice", doc({}, R"(,"future":1,"future":2)"), true},
      {"null optionals", doc({{"note", "null"}, {"createdAtUnixSeconds", "null"}, {"moreItems", "null"}, {"extra", "null"}}),
       true},
      {"null in a nested optional", doc({{"moreItems", R"([{"id":1,"rate":null}])"}}), true},
      {"extremes", doc({{"schemaVersion", "-9223372036854775808"}, {"userId", "4294967295"},
                        {"sizeBytes", "18446744073709551615"}, {"processId", "-2147483648"}}),
       true},
      {"an integer for a double", doc({{"createdAtUnixSeconds", "3"}}), true},
      {"missing required", doc({{"schemaVersion", std::nullopt}}), false},
      {"null required", doc({{"jobId", "null"}}), false},
      {"null required in an element", doc({{"items", R"([{"id":null}])"}}), false},
      {"missing required in an element", doc({{"items", R"([{"rate":1}])"}}), false},
      {"text for an integer", doc({{"schemaVersion", "\"1\""}}), false},
      {"1.5 for an integer", doc({{"schemaVersion", "1.5"}}), false},
      {"1.0 for an integer", doc({{"schemaVersion", "1.0"}}), false},
      {"2^63 for a signed 64-bit", doc({{"schemaVersion", "9223372036854775808"}}), false},
      {"2^64 for an unsigned 64-bit", doc({{"sizeBytes", "18446744073709551616"}}), false},
      {"-1 for an unsigned", doc({{"sizeBytes", "-1"}}), false},
      {"2^31 for a signed 32-bit id", doc({{"processId", "2147483648"}}), false},
      {"2^32 for an unsigned 32-bit id", doc({{"userId", "4294967296"}}), false},
      {"1e400 for a double", doc({{"createdAtUnixSeconds", "1e400"}}), false},
      {"text for a boolean", doc({{"flag", "\"true\""}}), false},
      {"a declared key twice", doc({}, R"(,"jobId":"k")"), false},
      {"a declared optional key twice", doc({}, R"(,"note":"a","note":"b")"), false},
      {"a dictionary key twice", doc({{"extra", R"({"a":"1","a":"2"})"}}), false},
      {"a number in a dictionary", doc({{"extra", R"({"a":1})"}}), false},
      {"an object for a list", doc({{"items", "{}"}}), false},
      {"invalid UTF-8", doc({{"note", "\"\xc3\x28\""}}), false},
      {"invalid UTF-8 in an unknown key's value", doc({{"x", "\"\xff\""}}), false},
      {"deep nesting", doc({{"x", std::string(200, '[') + std::string(200, ']')}}), false},
      {"the members as an array", R"([1,"j",null,5,501,-7,null,true,[]])", false},
      {"a bare number", "1", false},
      {"trailing characters", doc() + "x", false},
      {"two documents", doc() + doc(), false},
      {"the empty buffer", "", false},
  };
  for (const auto& c : cases) {
    const auto decoded = HelperJSON::decode<Sample>(c.text);
    // The text is cut to 200 bytes to keep a failure readable, and the error is asked for only
    // when decoding failed.
    EXPECT_EQ(decoded.ok(), c.ok) << c.what << ": " << c.text.substr(0, 200)
                                  << (decoded.ok() ? "" : " -> " + decoded.error().text());
    // Refusals of the content are the reader's own errors, never the protocol's.
    if (!decoded.ok()) {
      EXPECT_FALSE(decoded.error().protocolError()) << c.what;
    }
  }
  // One optional is null and the other has no key at all; both must read as absent.
  const auto absent = HelperJSON::decode<Sample>(doc({{"note", "null"}}));
  ASSERT_TRUE(absent.ok());
  EXPECT_FALSE(absent->note);
  EXPECT_FALSE(absent->createdAtUnixSeconds);
  const auto missing = HelperJSON::decode<Sample>(doc({{"schemaVersion", std::nullopt}}));
  EXPECT_NE(missing.error().text().find("missing field `schemaVersion`"), std::string::npos) << missing.error().text();
  const auto empty = HelperJSON::decode<Sample>("");
  EXPECT_NE(empty.error().text().find("EOF"), std::string::npos) << empty.error().text();
}

TEST(HelperJson, TheLimitHoldsBothWays) {
  // Documents of exactly the limit and one byte more, padded with an unknown key.
  const std::string base = doc({{"pad", "\"\""}});
  // `base` already counts the key and quotes of an empty pad, so each added p is one byte more and
  // the total comes to exactly 65,536.
  const std::string at_limit = doc({{"pad", "\"" + std::string(65'536 - base.size(), 'p') + "\""}});
  ASSERT_EQ(at_limit.size(), 65'536u);
  EXPECT_TRUE(HelperJSON::decode<Sample>(at_limit).ok());
  const std::string above = doc({{"pad", "\"" + std::string(65'537 - base.size(), 'p') + "\""}});
  ASSERT_EQ(above.size(), 65'537u);
  const auto refused = HelperJSON::decode<Sample>(above);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().is(HelperProtocolError::messageTooLarge));
  EXPECT_EQ(refused.error().text(), "Het systeemhelperbericht overschrijdt de limiet.");
  // Refused unread: bytes that are not JSON at all get the same answer.
  EXPECT_TRUE(HelperJSON::decode<Sample>(std::string(65'537, '\xff')).error().is(HelperProtocolError::messageTooLarge));

  Sample s;
  const std::string empty_note = HelperJSON::encode(s).value();
  // An absent note leaves nothing in the text, so its own key, quotes and comma, 10 bytes, come
  // off the room as well. With them the filled note brings the message to exactly the limit.
  s.note = std::string(65'536 - empty_note.size() - std::string(R"("note":"",)").size(), 'n');
  const auto exact = HelperJSON::encode(s);
  ASSERT_TRUE(exact.ok());
  EXPECT_EQ(exact->size(), 65'536u);
  EXPECT_EQ(HelperJSON::decode<Sample>(*exact).value(), s);
  // A single byte more must turn success into refusal.
  s.note->push_back('n');
  const auto over = HelperJSON::encode(s);
  ASSERT_FALSE(over.ok());
  EXPECT_TRUE(over.error().is(HelperProtocolError::messageTooLarge));
  // A message far above the limit stops early rather than building all of it.
  s.items.assign(200'000, Inner{123456789, 1.25});
  // At 28 bytes an element plus a comma, the list alone would be 5.8 million bytes, some 88 times
  // the limit.
  EXPECT_TRUE(HelperJSON::encode(s).error().is(HelperProtocolError::messageTooLarge));
}

TEST(HelperJson, NonFiniteNumbersCannotBeEncoded) {
  // JSON has no notation for these three values, so encoding has to fail; writing null instead
  // would read back as an absent value.
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    Sample s;
    s.createdAtUnixSeconds = bad;
    const auto top = HelperJSON::encode(s);
    ASSERT_FALSE(top.ok());
    EXPECT_FALSE(top.error().protocolError());
    EXPECT_EQ(HelperJSON::encodeReply(s), "");  // the helper then sends the empty reply
    // Clears the first bad value, so that the next failure can come from the list element alone.
    s.createdAtUnixSeconds.reset();
    s.items = {{1, bad}};
    EXPECT_FALSE(HelperJSON::encode(s).ok());
  }
}

TEST(HelperJson, TextThatIsNotUtf8IsWrittenSoThatItReadsBack) {
  Sample s;
  // In UTF-8 the byte E9 opens a sequence of three bytes, but here the text ends after it, so it
  // is invalid.
  s.note = std::string("caf\xe9");
  const auto text = HelperJSON::encode(s);
  ASSERT_TRUE(text.ok());
  // The lone byte comes back as U+FFFD, which is EF BF BD in UTF-8. The text stays readable but is
  // not the original, so a round trip is exact for valid UTF-8 only.
  EXPECT_EQ(HelperJSON::decode<Sample>(*text)->note, "caf\xef\xbf\xbd");
}

TEST(HelperJson, StatusReplyRoundTrips) {
  const auto status = HelperStatusResponse::make("0.1.0", 0, 1000, 4242, "1234", std::string(40, 'a'), std::nullopt);
  const auto text = HelperJSON::encode(status);
  ASSERT_TRUE(text.ok());
  // An absent value leaves no key behind, not a null.
  EXPECT_EQ(text->find("engineSha256"), std::string::npos);
  EXPECT_EQ(text->back(), '}');
  const auto back = HelperJSON::decode<HelperStatusResponse>(*text);
  ASSERT_TRUE(back.ok()) << back.error().text();
  EXPECT_EQ(*back, status);
  // The helper's user id is unsigned 32-bit; the caller's process id signed 32-bit.
  for (const char* bad : {R"("effectiveUserId":0)", R"("callerProcessId":4242)"}) {
    std::string changed = *text;
    // Keeps the key up to and including the colon and replaces the number: "effectiveUserId":0
    // becomes "effectiveUserId":-1.5. That is no whole number, so neither integer type may take
    // it.
    const std::string key = std::string(bad).substr(0, std::string(bad).find(':') + 1);
    const size_t at = changed.find(bad);
    // Guards the replace below, which would throw on npos if the encoder wrote the member
    // differently.
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, std::string(bad).size(), key + "-1.5");
    EXPECT_FALSE(HelperJSON::decode<HelperStatusResponse>(changed).ok()) << changed;
  }
}

// The application decodes helper replies on workers it never joins: one still decoding when the
// user quits runs on through the exit. What decoding reads must outlive that exit, so the probe
// returns from main while a thread decodes and must end promptly and cleanly.
TEST(HelperJson, AReplyDecodedWhileTheProcessExitsReadsNothingTheExitDestroyed) {
  using namespace std::chrono_literals;
  platform::UniqueFd program(::open(DOVRIN_REPLY_DECODING_QUIT_PROBE, O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(program.valid());
  platform::ChildLaunch launch;
  // The launch gets the bare descriptor while `program` keeps owning it, so `program` must stay
  // open until the child has been launched. The path is passed again as the first argument, which
  // by convention is the program's own name.
  launch.executable = program.get();
  launch.arguments = {DOVRIN_REPLY_DECODING_QUIT_PROBE};
  launch.environment = platform::currentEnvironment();
  auto child = platform::launchChild(launch);
  ASSERT_TRUE(child.ok()) << child.error().text();
  // The output is drained before the child is reaped, since a child blocked on a full pipe would
  // not exit. The 30 s deadline turns a hang at exit into a failed check instead of a stuck test
  // run.
  const auto captured = platform::drainChild(*child, 65'536, std::chrono::steady_clock::now() + 30s);
  auto exit = platform::reapChild(child->pidfd.get());
  ASSERT_TRUE(exit.ok());
  EXPECT_FALSE(captured.timedOut) << "the probe hung at exit";
  EXPECT_TRUE(exit->succeeded()) << captured.error;
  // The exact line shows that the probe got as far as announcing its decoding; a clean exit alone
  // would also fit a program that did nothing.
  EXPECT_EQ(captured.output, "decoding\n");
}

}  // namespace helper_json_cases
}  // namespace
