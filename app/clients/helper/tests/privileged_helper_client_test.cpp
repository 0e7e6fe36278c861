/*
 * Runs the real PrivilegedHelperClient against a scripted helper on a socket in a scratch folder
 * and checks what the client accepts, refuses and sends. The builders make sound replies, a test
 * breaks one field, and the script serves the result after an accepted handshake. Most tests are
 * tables in which each row gets its own Fixture, because a transport failure ends a client for
 * good and the helper's request log must start empty. The order follows a call: error texts,
 * handshake, transport, operations with their reply checks, and last the tasks that keep the
 * waiting off the GUI thread.
 */
#include "app/clients/helper/privileged_helper_client.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/base/core/localization.h"
#include "app/clients/helper/helper_tasks.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/installation.h"
#include "helper-protocol/storage_paths.h"
#include "support/scratch_dir.h"
#include "support/scripted_helper.h"
#include "support/stall_probe.h"

namespace {
namespace privileged_helper_client_cases {

using app::HelperClientFailure;
using app::PrivilegedHelperClient;
using app::PrivilegedHelperClientError;
using Case = app::PrivilegedHelperClientError::Case;
using app_test::ScriptedHelper;
using app_test::ScriptedReply;
using Op = helper_protocol::Operation;
namespace hp = helper_protocol;
using namespace std::chrono_literals;

// These ids are lower case because the client refuses upper-case ones before sending. The roles
// are loose: kJob also serves as catalog and carve id, kOtherJob as a foreign extraction and
// kExtraction as a third scan. What matters is that the three differ.
const std::string kJob = "0f5e7a2c-1b3d-4c5e-8f90-a1b2c3d4e5f6";
const std::string kOtherJob = "1f5e7a2c-1b3d-4c5e-8f90-a1b2c3d4e5f6";
const std::string kExtraction = "2a5e7a2c-1b3d-4c5e-8f90-a1b2c3d4e5f6";
// The parentheses matter: they give 64 letters, the length of a SHA-256 in hex. Braces would make
// a string of the two characters '@' and 'a'.
const std::string kDisk(64, 'a');

std::string text(const QString& s) { return s.toStdString(); }

// Encodes with the protocol's own encoder, so a reply broken by a test is still well-formed JSON
// and is refused for the changed field, not for its syntax. Replies that are not readable JSON are
// written by hand in the transport test.
template <typename M>
std::string json(const M& message) {
  return hp::HelperJSON::encode(message).value();
}

// ---- Reply builders: sound replies a test then breaks one field of ----

hp::HelperPhysicalScanStatusResponse scanRunning(const std::string& job = kJob, const std::string& disk = kDisk) {
  // A running scan carries no groups; adding some makes the client refuse it. Job and disk are
  // parameters so that a test can present another job's or another disk's reply.
  hp::HelperPhysicalScanStatusResponse s;
  s.jobId = job;
  s.physicalDeviceIdentitySha256 = disk;
  s.state = "running";
  s.phase = "scanning";
  // Basis points are hundredths of a percent, so 1200 is 12 % of the whole job and the completed
  // scan's 10,000 is all of it. The byte counts below belong to the current phase alone, which is
  // why 10 of 100 does not contradict 12 %.
  s.overallBasisPoints = 1200;
  s.phaseCompletedBytes = 10;
  s.phaseTotalBytes = 100;
  return s;
}

// The extent and the byte count agree: frames that lie exactly adjacent leave no gaps, so the
// total of 4096 equals the end offset minus the start offset. The id is the part tests vary, to
// make distinct or repeated groups.
hp::HelperPhysicalScanGroupSummary group(int64_t id) {
  hp::HelperPhysicalScanGroupSummary g;
  g.groupId = id;
  g.width = 1920;
  g.height = 1080;
  g.sliceColumns = g.sliceRows = 1;
  g.frameCount = 2;
  g.startOffset = 0;
  g.endOffsetExclusive = 4096;
  g.totalValidatedFrameBytes = 4096;
  g.physicalLayout = "exactly_adjacent_validated_frames";
  return g;
}

hp::HelperPhysicalScanStatusResponse scanCompleted(int64_t groupCount, const std::string& job = kJob,
                                                   const std::string& disk = kDisk) {
  auto s = scanRunning(job, disk);
  s.state = "completed";
  s.phase = "completed";
  s.overallBasisPoints = 10'000;
  // The counts must add up: scanCompleted(3) has 3 candidates, 3 validated, 0 rejected and 3
  // groups. The groups themselves stay unset, as in the replies of a scan list; a test that plays
  // the full status adds them.
  s.candidateCount = s.validatedCount = groupCount;
  s.rejectedCount = 0;
  s.groupCount = groupCount;
  s.sourceSha256 = std::string(64, 'd');
  return s;
}

// No preview samples are set, so this reply fits a request for a whole group, and a test adds
// samples to make it misfit. The expected size of 4096 bytes is what a completed reply must later
// show as its output.
hp::HelperPhysicalExtractionStatusResponse extractionRunning(const std::string& extraction = kExtraction) {
  hp::HelperPhysicalExtractionStatusResponse s;
  s.scanJobId = kJob;
  s.extractionId = extraction;
  s.physicalDeviceIdentitySha256 = kDisk;
  s.groupId = 1;
  s.state = "running";
  s.phase = "extracting_frames";
  s.expectedFrameCount = 10;
  s.expectedOutputBytes = 4096;
  s.width = 1920;
  s.height = 1080;
  return s;
}

// Carries kJob as its id, so the reply answers a question about kJob.
hp::HelperFileCatalogStatusResponse catalogRunning() {
  hp::HelperFileCatalogStatusResponse s;
  s.catalogId = kJob;
  s.physicalDeviceIdentitySha256 = kDisk;
  s.state = "running";
  s.phase = "reading_file_system";
  return s;
}

// The carve's counterpart of the running catalog, under the same id and on the same disk.
hp::HelperFileCarveStatusResponse carveRunning() {
  hp::HelperFileCarveStatusResponse s;
  s.carveId = kJob;
  s.physicalDeviceIdentitySha256 = kDisk;
  s.state = "running";
  s.phase = "carving";
  return s;
}

// Serves catalog and carve extractions alike, since both are asked under kJob and their replies
// name it in catalogId. Passing another id gives a reply that belongs to a different catalog,
// which the client must refuse.
hp::HelperFileExtractionStatusResponse fileExtractionRunning(const std::string& catalog = kJob) {
  hp::HelperFileExtractionStatusResponse s;
  s.catalogId = catalog;
  s.extractionId = kExtraction;
  s.state = "running";
  s.phase = "copying";
  s.requestedCount = 2;
  return s;
}

hp::HelperReadOnlyOpenResponse readOnlyVerified() {
  hp::HelperReadOnlyOpenResponse r;
  r.status = "read_only_open_verified";
  r.physicalDeviceIdentitySha256 = kDisk;
  r.resolvedDeviceIdentifier = "sdb";
  // Size and sector size repeat those of the requests the tests send. The name sdb has a folder in
  // the device tree those tests build and pass as sysRoot.
  r.sizeBytes = 1 << 20;
  r.logicalSectorSizeBytes = 512;
  r.readOnlyOpenVerified = true;
  return r;
}

// A scripted helper in a scratch folder with an accepted handshake and `reply` for every
// other operation.
struct Fixture {
  // Helper and client get the same socket path. The 5 s suits tests that expect an answer; those
  // about late replies pass 200 or 300 ms so that the deadline passes quickly.
  explicit Fixture(ScriptedHelper::Script script, std::chrono::milliseconds timeout = 5s)
      : helper(scratch.file("helper.sock"), std::move(script)),
        options(app_test::scriptedClientOptions(scratch.file("helper.sock"), timeout)) {}
  // Must stay the first member: helper and options are built from its path, and members are
  // destroyed in reverse order, so the helper is gone before its folder is.
  test_support::ScratchDir scratch;
  ScriptedHelper helper;
  PrivilegedHelperClient::Options options;
};

// The returned script keeps its own copy of `reply`, because it is run long after this function
// has returned. It passes on the operation alone; a test that must see a request's body reads it
// from the helper's log.
ScriptedHelper::Script answering(std::function<ScriptedReply(Op)> reply) {
  return [reply](const hp::RequestFrame& frame) {
    if (frame.operation == Op::status) return ScriptedReply{.body = app_test::acceptedStatusJson()};
    return reply(frame.operation);
  };
}

// Gives one body to every operation except the handshake, whether or not it fits the question.
// Tests use it when a single operation is sent or none should be.
ScriptedHelper::Script always(std::string body) {
  return answering([body](Op) { return ScriptedReply{.body = body}; });
}

// ---- Texts ----

TEST(PrivilegedHelperClientError, EveryCaseHasItsSentence) {
  using E = PrivilegedHelperClientError;
  using Why = E::Connection;
  struct Row {
    E error;
    std::string text;
  };
  // A failed connection has one sentence for each reason, and without a reason it takes the one
  // about an unreachable helper. Refusal codes are matched exactly: the upper-case form of a known
  // code falls through to the general sentence, and two installation codes share one text.
  const Row rows[] = {
      // The system's text names the socket and errno: it stays the detail, never the sentence.
      {E::connectionFailed("connecting to the helper at /run/dovrin/privileged-helper.sock: Connection refused"),
       "De systeemhelper is niet bereikbaar. Controleer of Reelkeep volledig is geïnstalleerd en probeer opnieuw."},
      {E::connectionFailed("waiting for the helper's reply: Connection timed out", Why::timedOut),
       "De systeemhelper antwoordde niet binnen 30 seconden."},
      {E::connectionFailed("the helper refused this process as its caller (caller_untrusted)", Why::callerRefused),
       "De systeemhelper weigert deze app verder te bedienen. Start Reelkeep opnieuw."},
      {E::connectionFailed("status reply: missing member \"schema_version\"", Why::replyUnreadable),
       "De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw."},
      {E::of(Case::invalidRemoteObject), "De systeemhelperinterface kon niet worden geopend."},
      {E::of(Case::unsafeStatus), "De systeemhelper gaf geen veilig statuscontract terug."},
      {E::of(Case::helperUpdateRequired),
       "De systeemhelper hoort bij een andere appversie. Werk de systeemhelper bij om veilig verder te gaan. "
       "Bestaande scans blijven behouden."},
      {E::of(Case::unsafeReadOnlyOpenResponse),
       "De systeemhelper kon de uitsluitend-lezen apparaatopening niet bewijzen."},
      {E::of(Case::unsafePhysicalScanResponse), "De systeemhelper gaf geen veilig fysiek-scanjobcontract terug."},
      {E::of(Case::unsafePhysicalExtractionResponse),
       "De systeemhelper gaf geen veilig fysiek-extractiecontract terug."},
      {E::physicalScanRefused("scan_already_running"), "Er draait al een scan voor deze schijf."},
      {E::physicalScanRefused("source_still_mounted"),
       "De schijf kon niet veilig worden ontkoppeld. Sluit vensters van je bestandsbeheer en apps die de schijf "
       "gebruiken en probeer opnieuw."},
      {E::physicalScanRefused("engine_hash_mismatch"),
       "De installatiecontrole van Reelkeep mislukte. Installeer de nieuwste app-build opnieuw."},
      {E::physicalScanRefused("helper_path_invalid"),
       "De installatiecontrole van Reelkeep mislukte. Installeer de nieuwste app-build opnieuw."},
      {E::physicalScanRefused("device_check_failed"),
       "De schijf veranderde tijdens de veiligheidscontrole. Sluit hem opnieuw aan en probeer nogmaals."},
      {E::physicalScanRefused("scan_storage_invalid"),
       "De beveiligde opslag voor het scanrapport kon niet worden voorbereid."},
      // A start refused for room in the helper's own storage says so.
      {E::physicalScanRefused("destination_full"),
       "Er is te weinig vrije ruimte in de beveiligde opslag van de systeemhelper op de systeemschijf van deze "
       "computer. Maak daar ruimte vrij en probeer opnieuw."},
      // Codes nobody listed take the general sentence.
      {E::physicalScanRefused("SCAN_ALREADY_RUNNING"), "De veilige fysieke scan kon niet worden gestart."},
  };
  // Looked up as the interface does: a build that loads translations shows the same keys' texts.
  for (const Row& row : rows) {
    EXPECT_EQ(text(row.error.errorDescription()), text(app::localized(row.text.c_str()))) << row.text;
    if (row.error.kind() == Case::connectionFailed) {
      EXPECT_EQ(HelperClientFailure(row.error).technicalDetail(), row.error.payload()) << row.text;
    }
  }
  // The protocol's own errors keep their fixed sentences.
  EXPECT_EQ(text(HelperClientFailure(hp::HelperProtocolError::invalidRequest).description()),
            "Het systeemhelperverzoek is ongeldig.");
  // A reply the reader refused is told in the interface's words; its English chain is the detail.
  const HelperClientFailure unread(common::Error("reading member \"state\": not a string", common::ErrorKind::invalid_data));
  EXPECT_EQ(text(unread.description()),
            text(app::localized("De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.")));
  EXPECT_EQ(unread.technicalDetail(), "reading member \"state\": not a string");
}

TEST(PrivilegedHelperClient, LowercaseTokens) {
  struct Row {
    std::optional<std::string> value;
    bool allowNil;
    bool token;
  };
  // A token is 1 to 64 characters of lower-case letters and underscores; the rows refuse digits,
  // hyphens and capitals. A missing value passes when allowNil is set, and an empty text is
  // refused where it is not.
  const Row rows[] = {
      {"scan_busy", false, true}, {std::string(64, 'a'), false, true}, {std::string(65, 'a'), false, false},
      {"", false, false},         {"Scan", false, false},              {"scan-1", false, false},
      {"scan1", false, false},    {std::nullopt, true, true},          {std::nullopt, false, false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(PrivilegedHelperClient::lowercaseToken(row.value, row.allowNil), row.token) << row.value.value_or("nil");
}

// ---- The handshake ----

TEST(PrivilegedHelperClient, TheHandshakeTrustsOnlyTheRootHelperOfThisBuildForThisProcess) {
  using S = hp::HelperStatusResponse;
  struct Row {
    const char* what;
    // Changes one sound status in place, so that a row's outcome can come from nothing but its
    // change.
    std::function<void(S&)> change;
    std::optional<Case> failure;
  };
  // Two kinds of mismatch are kept apart. A helper that is not root, answers for another user or
  // process, or permits too much is unsafe; one that differs in build, digest, protocol or
  // operations asks for an update. When both apply, unsafe wins, so a user is not told to update a
  // helper that should not be trusted at all. The operation names must match in order and number
  // too.
  const Row rows[] = {
      {"sound", [](S&) {}, std::nullopt},
      {"schema 2", [](S& s) { s.schemaVersion = 2; }, Case::unsafeStatus},
      {"not root", [](S& s) { s.effectiveUserId = 501; }, Case::unsafeStatus},
      {"another caller's user", [](S& s) { s.callerUserId += 1; }, Case::unsafeStatus},
      {"another process", [](S& s) { s.callerProcessId += 1; }, Case::unsafeStatus},
      {"writes permitted", [](S& s) { s.sourceWritesPermitted = true; }, Case::unsafeStatus},
      {"commands permitted", [](S& s) { s.arbitraryCommandsPermitted = true; }, Case::unsafeStatus},
      {"device paths permitted", [](S& s) { s.arbitraryDevicePathsPermitted = true; }, Case::unsafeStatus},
      {"unsafe and another build", [](S& s) { s.effectiveUserId = 501; s.applicationBuild = "1"; }, Case::unsafeStatus},
      {"another build", [](S& s) { s.applicationBuild = "4712"; }, Case::helperUpdateRequired},
      {"another helper", [](S& s) { s.helperCodeDirectoryHash = std::string(40, 'd'); }, Case::helperUpdateRequired},
      {"no engine digest", [](S& s) { s.engineSha256.reset(); }, Case::helperUpdateRequired},
      {"protocol 16", [](S& s) { s.protocolVersion = 16; }, Case::helperUpdateRequired},
      {"operations reordered",
       [](S& s) { std::swap(s.supportedOperations[0], s.supportedOperations[1]); }, Case::helperUpdateRequired},
      {"an operation more", [](S& s) { s.supportedOperations.push_back("remove_stored_data"); },
       Case::helperUpdateRequired},
  };
  for (const Row& row : rows) {
    // The starting point matches the test identity and this very process. Adding 1 to the caller's
    // user or process id therefore describes somebody else.
    auto status = app_test::acceptedStatus(app_test::testIdentity());
    row.change(status);
    Fixture f(ScriptedHelper::table({{Op::status, json(status)}}));
    PrivilegedHelperClient client(f.options);
    const auto reply = client.status();
    if (!row.failure) {
      ASSERT_TRUE(reply.ok()) << row.what << ": " << text(reply.error().description());
      // A status that passes is handed back whole and unchanged.
      EXPECT_EQ(*reply, status);
    } else {
      EXPECT_TRUE(!reply.ok() && reply.error().is(*row.failure)) << row.what;
    }
  }
}

// The identity is the installed bundle's, computed for every handshake: a bundle that cannot
// say its build cannot pass, and every operation then asks for an update.
TEST(PrivilegedHelperClient, AnIdentityThatCannotBeComputedAsksForAnUpdate) {
  test_support::ScratchDir tree;
  // The smallest bundle an identity can be computed from: an Info.json with the build, a helper
  // and an engine. The contents of the two programs can be any text, since they are never run
  // here.
  const auto contents = tree.path() / "Reelkeep.app" / "Contents";
  std::filesystem::create_directories(contents / "Library" / "LaunchServices");
  std::filesystem::create_directories(contents / "Resources");
  std::ofstream(contents / "Library" / "LaunchServices" / "DovrinPrivilegedHelper") << "helper";
  std::ofstream(contents / "Resources" / "dovrin") << "engine";
  auto writeInfo = [&](const std::optional<std::string>& body) {
    // Removing first makes the "no Info.json" row real: with no body nothing is written, and the
    // file of the row before must not remain.
    std::filesystem::remove(contents / "Info.json");
    if (body) std::ofstream(contents / "Info.json") << *body;
  };
  writeInfo(R"({"CFBundleVersion":"4711"})");
  // Computed once, while the bundle says 4711, and used for the helper's status in each row. The
  // helper's answer thus stays the same, and only what the client reads from its own bundle
  // changes.
  const auto identity = hp::installationIdentity(contents).value();
  const std::string status = json(app_test::acceptedStatus(identity));

  struct Row {
    const char* what;
    std::optional<std::string> info;
    bool accepted;
  };
  // The build must be there, be a string and equal the helper's. The number 4711 without quotes is
  // refused although its digits match.
  const Row rows[] = {
      {"the install's", R"({"CFBundleVersion":"4711"})", true},
      {"another build", R"({"CFBundleVersion":"4712"})", false},
      {"no Info.json", std::nullopt, false},
      {"no build", R"({"CFBundleName":"Reelkeep"})", false},
      {"a number", R"({"CFBundleVersion":4711})", false},
  };
  for (const Row& row : rows) {
    writeInfo(row.info);
    Fixture f(ScriptedHelper::table({{Op::status, status}, {Op::physicalScanStatus, json(scanRunning())}}));
    // The option is a function and not a value, so the bundle is read again when the handshake
    // needs it. This row's Info.json has already been written by then.
    f.options.identity = [contents] { return hp::installationIdentity(contents); };
    PrivilegedHelperClient client(f.options);
    // Asks for a scan and not for the status, to show that a failed handshake also stops an
    // ordinary operation, although the script has a sound answer ready for it.
    const auto scan = client.physicalScanStatus(kJob);
    if (row.accepted)
      EXPECT_TRUE(scan.ok()) << row.what;
    else
      EXPECT_TRUE(!scan.ok() && scan.error().is(Case::helperUpdateRequired)) << row.what;
  }
}

// ---- Transport ----

TEST(PrivilegedHelperClient, BadRepliesAreErrorsAndEndTheClient) {
  const std::string status = app_test::acceptedStatusJson();
  // Padding after the document keeps it valid JSON at any length.
  const std::string exactLimit = status + std::string(65'536 - status.size(), ' ');
  struct Row {
    const char* what;
    ScriptedReply reply;
    std::function<bool(const HelperClientFailure&)> expected;  // nothing expected: accepted
  };
  // The case alone is not enough: a closed connection is a connectionFailed too, so the reason
  // must say that the deadline passed.
  auto isTimeout = [](const HelperClientFailure& e) {
    return e.is(Case::connectionFailed) &&
           e.clientError()->connection() == PrivilegedHelperClientError::Connection::timedOut;
  };
  // A reply the reader could not take is a protocol failure without one of the protocol's fixed
  // errors. An oversized reply is told apart by having one, messageTooLarge.
  auto isReader = [](const HelperClientFailure& e) {
    return e.protocolFailure() && !e.protocolFailure()->protocolError();
  };
  // The 65,537 row announces that length but carries the ordinary short status, so it is the
  // announcement that is refused. The byte-by-byte row sends each piece after 5 ms, far inside the
  // 300 ms, yet 60 such gaps already use it up: the deadline covers the whole reply and does not
  // start again with each read.
  const Row rows[] = {
      {"65,536 bytes", {.body = exactLimit}, nullptr},
      {"65,537 bytes", {.body = status, .announcedLength = 65'537},
       [](const HelperClientFailure& e) { return e.is(hp::HelperProtocolError::messageTooLarge); }},
      {"not JSON", {.body = "status: fine"}, isReader},
      {"a key twice", {.body = "{\"schemaVersion\":1," + status.substr(1)}, isReader},
      {"closed", {.close = true}, [](const HelperClientFailure& e) { return e.is(Case::connectionFailed); }},
      {"late", {.body = status, .delay = 700ms}, isTimeout},
      {"a byte at a time", {.body = status, .pieceGap = 5ms}, isTimeout},
  };
  for (const Row& row : rows) {
    // The script ignores the operation, so the handshake itself gets the bad reply. With 300 ms
    // allowed, the row delayed by 700 ms is late by a wide margin.
    Fixture f([&](const hp::RequestFrame&) { return row.reply; }, 300ms);
    PrivilegedHelperClient client(f.options);
    const auto first = client.status();
    if (!row.expected) {
      EXPECT_TRUE(first.ok()) << row.what;
      continue;
    }
    ASSERT_FALSE(first.ok()) << row.what;
    EXPECT_TRUE(row.expected(first.error())) << row.what << ": " << text(first.error().description());
    // Nothing more goes over this connection: a late reply can never answer a later call.
    const size_t sent = f.helper.requests().size();
    const auto second = client.status();
    EXPECT_TRUE(!second.ok() && second.error().is(Case::connectionFailed)) << row.what;
    // Waits out the row's delay before counting again, so that the late reply has arrived and any
    // request sent in the meantime would be in the log. For the other rows the delay is zero.
    std::this_thread::sleep_for(row.reply.delay);
    EXPECT_EQ(f.helper.requests().size(), sent) << row.what;
  }
}

TEST(PrivilegedHelperClient, ALateReplyNeverReachesALaterCall) {
  // Counts status requests alone, because the operation is tested first in the script's condition.
  // Only the first handshake is slow; the new client's is answered at once.
  int calls = 0;
  // The first status comes after the deadline; everything later at once.
  Fixture f(
      [&](const hp::RequestFrame& frame) {
        if (frame.operation == Op::status && calls++ == 0)
          return ScriptedReply{.body = app_test::acceptedStatusJson(), .delay = 500ms};
        if (frame.operation == Op::status) return ScriptedReply{.body = app_test::acceptedStatusJson()};
        return ScriptedReply{.body = json(scanRunning())};
      },
      200ms);
  PrivilegedHelperClient client(f.options);
  // It is the handshake that times out here, so the scan request behind it is never sent.
  EXPECT_TRUE(client.physicalScanStatus(kJob).error().is(Case::connectionFailed));
  // The call gave up after about 200 ms, and 400 ms more makes about 600, past the 500 ms at which
  // the status is sent. The next call would find that reply waiting if it read the stream.
  std::this_thread::sleep_for(400ms);  // the late status reply is on the stream now
  const auto next = client.physicalScanStatus(kJob);
  EXPECT_TRUE(!next.ok() && next.error().is(Case::connectionFailed));
  // One status is all the helper ever received: the second call failed without sending anything,
  // so the old reply could not be taken for its answer.
  EXPECT_EQ(f.helper.operations(), std::vector<Op>{Op::status});
  // A new client has a connection of its own and is answered in order.
  PrivilegedHelperClient fresh(f.options);
  // The failure belongs to the client object and its connection, not to the helper, so a caller
  // recovers by making a new client.
  EXPECT_TRUE(fresh.physicalScanStatus(kJob).ok());
}

TEST(PrivilegedHelperClient, EachPeerRefusalHasItsCase) {
  struct Row {
    const char* what;
    // Runs when the helper is already listening, so each row spoils an arrangement that would
    // otherwise work.
    std::function<void(test_support::ScratchDir&, PrivilegedHelperClient::Options&)> arrange;
    Case failure;
  };
  // The path is judged as well as the socket: a folder its group may write to, or one reached
  // through a link, is refused although the helper behind it is the right one. The owner row
  // expects a user id one above the configured one, so the real socket belongs to the wrong user.
  // Something that is there but is not a socket has a case of its own, invalidRemoteObject.
  const Row rows[] = {
      {"folder group-writable",
       [](test_support::ScratchDir& s, PrivilegedHelperClient::Options&) { ::chmod(s.path().c_str(), 0770); },
       Case::connectionFailed},
      {"folder a link",
       [](test_support::ScratchDir& s, PrivilegedHelperClient::Options& o) {
         std::filesystem::create_directory_symlink(s.path(), s.path().string() + "-link");
         o.connection.socketPath = s.path().string() + "-link/helper.sock";
       },
       Case::connectionFailed},
      {"owned by another user",
       [](test_support::ScratchDir&, PrivilegedHelperClient::Options& o) { o.connection.helperUserId += 1; },
       Case::connectionFailed},
      {"a regular file",
       [](test_support::ScratchDir& s, PrivilegedHelperClient::Options& o) {
         o.connection.socketPath = s.write("file.sock", "not a socket");
       },
       Case::invalidRemoteObject},
      {"nothing there",
       [](test_support::ScratchDir& s, PrivilegedHelperClient::Options& o) {
         o.connection.socketPath = s.file("missing.sock");
       },
       Case::connectionFailed},
  };
  for (const Row& row : rows) {
    Fixture f(always(json(scanRunning())));
    row.arrange(f.scratch, f.options);
    PrivilegedHelperClient client(f.options);
    const auto reply = client.physicalScanStatus(kJob);
    EXPECT_TRUE(!reply.ok() && reply.error().is(row.failure))
        << row.what << ": " << (reply.ok() ? "accepted" : text(reply.error().description()));
    // The refusal comes before the first message, so a peer that failed the checks never sees a
    // request.
    EXPECT_TRUE(f.helper.requests().empty()) << row.what;
    // The link stands beside the scratch folder and not in it, so it is removed here. This takes
    // the link and not its target, and does nothing for rows that made none. The mode is then
    // restored after the group-writable row.
    std::filesystem::remove(f.scratch.path().string() + "-link");
    ::chmod(f.scratch.path().c_str(), 0700);
  }
}

// ---- Operations ----

// Each operation sends the handshake and then its own message on one connection, and hands
// back the reply that passed its checks.
TEST(PrivilegedHelperClient, EveryOperationHandshakesThenSendsItsMessage) {
  test_support::ScratchDir sys;
  // The replies to the release and the read-only check name sdb, so that disk must exist in the
  // tree the client looks at.
  std::filesystem::create_directories(sys.path() / "block" / "sdb");
  auto release = hp::HelperSourceReleaseResponse{1, kDisk, "sdb", true, std::nullopt};
  // The size must be whole sectors: 1 << 20 is 1,048,576 bytes, or 2048 sectors of 512. The disk
  // and size return in the other requests below, and kDisk in the replies, so that each pair fits.
  auto scanStart = hp::HelperPhysicalScanStartRequest::make(kDisk, 1 << 20, 512, true, true, false);
  auto extractionStart =
      hp::HelperPhysicalExtractionStartRequest::make(kJob, 1, std::nullopt, std::nullopt, std::nullopt, true, true);
  auto catalogStart = hp::HelperFileCatalogStartRequest::make(kDisk, 1 << 20, 512, true, false);
  auto carveStart = hp::HelperFileCarveStartRequest::make(kDisk, 1 << 20, 512, std::nullopt, true, false);
  auto fileStart = hp::HelperFileExtractionStartRequest::make(kJob, {1, 2}, true, std::nullopt);
  auto carveExtractionStart = hp::HelperCarveExtractionStartRequest::make(kJob, {3}, true, std::nullopt);
  hp::HelperReadOnlyOpenRequest openRequest{1, kDisk, 1 << 20, 512, true};
  hp::HelperSourceProtectionRequest protect;
  protect.action = hp::HelperSourceProtectionRequest::Action::list;

  struct Row {
    Op operation;
    std::string reply;
    std::function<bool(PrivilegedHelperClient&)> run;  // true when the operation succeeded
  };
  // The listed scan is still running on purpose: a completed one with groups would make the client
  // fetch its status and add operations to the log. The groups row uses page 7,812, the last one a
  // request may name.
  const Row rows[] = {
      {Op::releaseSource, json(release), [&](auto& c) { return c.releaseSource(kDisk, 1 << 20).ok(); }},
      {Op::verifyReadOnlyOpen, json(readOnlyVerified()), [&](auto& c) { return c.verifyReadOnlyOpen(openRequest).ok(); }},
      {Op::startPhysicalScan, json(scanRunning()), [&](auto& c) { return c.startPhysicalScan(scanStart).ok(); }},
      {Op::physicalScanStatus, json(scanRunning()), [](auto& c) { return c.physicalScanStatus(kJob).ok(); }},
      {Op::physicalScanGroups, json(hp::HelperPhysicalGroupsResponse{kJob, 7812, {group(1)}, std::nullopt}),
       [](auto& c) { return c.physicalScanGroups(kJob, 7812).ok(); }},
      {Op::listPhysicalScans, json(hp::HelperPhysicalScanListResponse{1, {scanRunning()}}),
       [](auto& c) { return c.listPhysicalScans().ok(); }},
      {Op::cancelPhysicalScan, json(scanRunning()), [](auto& c) { return c.cancelPhysicalScan(kJob).ok(); }},
      {Op::resumePhysicalScan, json(scanRunning()), [](auto& c) { return c.resumePhysicalScan(kJob).ok(); }},
      {Op::startPhysicalExtraction, json(extractionRunning()),
       [&](auto& c) { return c.startPhysicalExtraction(extractionStart).ok(); }},
      {Op::cancelPhysicalExtraction, json(extractionRunning()),
       [](auto& c) { return c.cancelPhysicalExtraction(kJob, kExtraction).ok(); }},
      {Op::physicalExtractionStatus, json(extractionRunning()),
       [](auto& c) { return c.physicalExtractionStatus(kJob, kExtraction).ok(); }},
      {Op::listPhysicalExtractions, json(hp::HelperPhysicalExtractionListResponse{1, {extractionRunning()}}),
       [](auto& c) { return c.listPhysicalExtractions(kJob).ok(); }},
      {Op::startFileCatalog, json(catalogRunning()), [&](auto& c) { return c.startFileCatalog(catalogStart).ok(); }},
      {Op::fileCatalogStatus, json(catalogRunning()), [](auto& c) { return c.fileCatalogStatus(kJob).ok(); }},
      {Op::listFileCatalogs, json(hp::HelperFileCatalogListResponse{1, {catalogRunning()}}),
       [](auto& c) { return c.listFileCatalogs().ok(); }},
      {Op::startFileExtraction, json(fileExtractionRunning()),
       [&](auto& c) { return c.startFileExtraction(fileStart).ok(); }},
      {Op::fileExtractionStatus, json(fileExtractionRunning()),
       [](auto& c) { return c.fileExtractionStatus(kJob, kExtraction).ok(); }},
      {Op::startFileCarve, json(carveRunning()), [&](auto& c) { return c.startFileCarve(carveStart).ok(); }},
      {Op::fileCarveStatus, json(carveRunning()), [](auto& c) { return c.fileCarveStatus(kJob).ok(); }},
      {Op::listFileCarves, json(hp::HelperFileCarveListResponse{1, {carveRunning()}}),
       [](auto& c) { return c.listFileCarves().ok(); }},
      {Op::startCarveExtraction, json(fileExtractionRunning()),
       [&](auto& c) { return c.startCarveExtraction(carveExtractionStart).ok(); }},
      {Op::carveExtractionStatus, json(fileExtractionRunning()),
       [](auto& c) { return c.carveExtractionStatus(kJob, kExtraction).ok(); }},
      {Op::sourceProtection, json(hp::HelperSourceProtectionResponse{}),
       [&](auto& c) { return c.sourceProtection(protect).ok(); }},
      {Op::deletePhysicalScan, json(hp::HelperScanDeletionResponse::make(kJob, true, 10, std::nullopt)),
       [](auto& c) { return c.deletePhysicalScan(kJob).ok(); }},
      {Op::discardPhysicalExtraction,
       json(hp::HelperExtractionDiscardResponse::make(kExtraction, true, 10, std::nullopt)),
       [](auto& c) { return c.discardPhysicalExtraction(kJob, kExtraction).ok(); }},
      // Not among the 26 names the handshake compares, and still served.
      {Op::removeStoredData, json(hp::HelperStoredDataRemovalResponse::done(0, 0, {})),
       [](auto& c) { return c.removeStoredData().ok(); }},
  };
  for (const Row& row : rows) {
    // The script knows two operations, the handshake and the row's own.
    Fixture f(ScriptedHelper::table({{Op::status, app_test::acceptedStatusJson()}, {row.operation, row.reply}}));
    // Device names are looked up in the scratch tree, so the result does not depend on the disks
    // of the machine that runs the test.
    f.options.sysRoot = sys.path();
    PrivilegedHelperClient client(f.options);
    const auto number = static_cast<uint32_t>(row.operation);
    EXPECT_TRUE(row.run(client)) << "operation " << number;
    // The exact list shows the order, handshake first, and that nothing is sent twice or added.
    // Both messages travel over one connection.
    EXPECT_EQ(f.helper.operations(), (std::vector<Op>{Op::status, row.operation})) << "operation " << number;
    EXPECT_EQ(f.helper.connections(), 1);
  }
}

TEST(PrivilegedHelperClient, RefusedRequestsAreNeverSent) {
  // The script has an answer for the last page, which is sent at the end. Until then nothing
  // should reach it.
  Fixture f(always(json(hp::HelperPhysicalGroupsResponse{kJob, 7812, {}, std::nullopt})));
  PrivilegedHelperClient client(f.options);
  const std::string upper = "0F5E7A2C-1B3D-4C5E-8F90-A1B2C3D4E5F6";
  auto badScan = hp::HelperPhysicalScanStartRequest::make(kDisk, 1000, 512, true, true, false);  // not whole sectors
  auto noAck = hp::HelperFileCatalogStartRequest::make(kDisk, 1 << 20, 512, false, false);
  // Asks for 3 samples and for the range 0 to 5 at once. A request may choose one form of
  // extraction, so the combination is refused whatever its numbers are.
  auto twoForms = hp::HelperPhysicalExtractionStartRequest::make(kJob, 1, 3, std::vector<int64_t>{0, 5}, std::nullopt,
                                                                 true, true);
  auto duplicateFiles = hp::HelperFileExtractionStartRequest::make(kJob, {1, 1}, true, std::nullopt);
  hp::HelperSourceProtectionRequest windowTooLong;
  windowTooLong.action = hp::HelperSourceProtectionRequest::Action::connectWindow;
  // One second above the half hour of 1800 s.
  windowTooLong.connectWindowSeconds = 1801;
  // Each row fails on one rule of its request: page range, id form, digest form, size, sector
  // geometry, acknowledgement, form of extraction, repeated files or window length. All give
  // invalidRequest, the protocol's own error, so a caller can tell them from a failure of the
  // helper.
  const std::vector<std::pair<const char*, std::function<bool(PrivilegedHelperClient&)>>> rows = {
      {"page 7,813", [](auto& c) { return c.physicalScanGroups(kJob, 7813).error().is(hp::HelperProtocolError::invalidRequest); }},
      {"page -1", [](auto& c) { return c.physicalScanGroups(kJob, -1).error().is(hp::HelperProtocolError::invalidRequest); }},
      {"upper-case job", [&](auto& c) { return c.physicalScanGroups(upper, 0).error().is(hp::HelperProtocolError::invalidRequest); }},
      {"status of a short id", [](auto& c) { return c.physicalScanStatus("0f5e").error().is(hp::HelperProtocolError::invalidRequest); }},
      {"cancel upper-case", [&](auto& c) { return c.cancelPhysicalScan(upper).error().is(hp::HelperProtocolError::invalidRequest); }},
      {"extraction id", [&](auto& c) { return c.physicalExtractionStatus(kJob, upper).error().is(hp::HelperProtocolError::invalidRequest); }},
      {"release upper-case", [](auto& c) { return c.releaseSource(std::string(64, 'A'), 1).error().is(hp::HelperProtocolError::invalidRequest); }},
      {"release short", [](auto& c) { return c.releaseSource(std::string(63, 'a'), 1).error().is(hp::HelperProtocolError::invalidRequest); }},
      {"release size 0", [](auto& c) { return c.releaseSource(kDisk, 0).error().is(hp::HelperProtocolError::invalidRequest); }},
      {"scan geometry", [&](auto& c) { return c.startPhysicalScan(badScan).error().is(hp::HelperProtocolError::invalidRequest); }},
      {"catalog unacknowledged", [&](auto& c) { return c.startFileCatalog(noAck).error().is(hp::HelperProtocolError::invalidRequest); }},
      {"samples and range", [&](auto& c) { return c.startPhysicalExtraction(twoForms).error().is(hp::HelperProtocolError::invalidRequest); }},
      {"a file twice", [&](auto& c) { return c.startFileExtraction(duplicateFiles).error().is(hp::HelperProtocolError::invalidRequest); }},
      {"window 1,801 s", [&](auto& c) { return c.sourceProtection(windowTooLong).error().is(hp::HelperProtocolError::invalidRequest); }},
  };
  for (const auto& [what, refused] : rows) EXPECT_TRUE(refused(client)) << what;
  // No connection was even opened: requests are checked before the socket is touched. Because a
  // refusal costs nothing, the same client can run through all the rows and still serve the valid
  // call after them.
  EXPECT_EQ(f.helper.connections(), 0);
  // The client is still whole: the last page is sent.
  EXPECT_TRUE(client.physicalScanGroups(kJob, 7812).ok());
  EXPECT_EQ(f.helper.operations(), (std::vector<Op>{Op::status, Op::physicalScanGroups}));
}

// The replies each operation refuses, one broken rule a row.
TEST(PrivilegedHelperClient, RepliesThatDoNotFitTheRequestAreRefused) {
  test_support::ScratchDir sys;
  std::filesystem::create_directories(sys.path() / "block" / "sdb");
  std::filesystem::create_directories(sys.path() / "block" / "sdb" / "sdb1");
  // Makes sdb1 a partition of sdb, with the link that lets it be found by name beside the disks.
  // The row that releases sdb1 is then refused for being a partition and not for being unknown.
  std::ofstream(sys.path() / "block" / "sdb" / "sdb1" / "partition") << "1";
  std::filesystem::create_directory_symlink(sys.path() / "block" / "sdb" / "sdb1", sys.path() / "block" / "sdb1");
  auto scanStart = hp::HelperPhysicalScanStartRequest::make(kDisk, 1 << 20, 512, true, true, false);
  auto wholeGroup =
      hp::HelperPhysicalExtractionStartRequest::make(kJob, 1, std::nullopt, std::nullopt, std::nullopt, true, true);
  hp::HelperReadOnlyOpenRequest openRequest{1, kDisk, 1 << 20, 512, true};
  hp::HelperSourceProtectionRequest list;
  list.action = hp::HelperSourceProtectionRequest::Action::list;
  // The ids count up from firstId, so groups(129, 1) holds 1 to 129 without a repeat and is
  // refused for its number alone. The repeated id has a row of its own.
  auto groups = [](int count, int64_t firstId) {
    std::vector<hp::HelperPhysicalScanGroupSummary> out;
    for (int i = 0; i < count; ++i) out.push_back(group(firstId + i));
    return out;
  };
  auto catalogFailed = catalogRunning();
  catalogFailed.state = "failed";
  // A failed job must name its reason, and an empty code is not a token. The scan below breaks the
  // same rule.
  catalogFailed.errorCode = "";
  auto scanFailedEmptyCode = scanRunning();
  scanFailedEmptyCode.state = "failed";
  scanFailedEmptyCode.errorCode = "";
  auto refusedScan = hp::HelperPhysicalScanStatusResponse::refusedStart(kDisk, "scan_already_running");
  auto extractionRefused = extractionRunning();
  extractionRefused.state = "refused";
  extractionRefused.errorCode = "source_busy";
  // A start that was refused cannot have written output. With one byte the reply contradicts
  // itself, and the client reports a broken contract instead of passing on source_busy as the
  // reason.
  auto extractionRefusedWithBytes = extractionRefused;
  extractionRefusedWithBytes.outputBytes = 1;
  // Failed is not refused: the extraction was started and then lost its source. The start hands
  // that back as data, for the caller to show as a job's state.
  auto extractionFailed = extractionRunning();
  extractionFailed.state = "failed";
  extractionFailed.errorCode = "source_lost";
  auto withSamples = extractionRunning();
  withSamples.previewSamples = 3;
  auto overCounted = fileExtractionRunning();
  // One file extracted out of none requested breaks the rule that the counts stay within the
  // request.
  overCounted.requestedCount = 0;
  overCounted.extractedCount = 1;
  auto wrongDisk = scanRunning(kJob, std::string(64, 'b'));
  auto failedJob = scanRunning();
  failedJob.state = "failed";
  failedJob.errorCode = "source_lost";
  // The proof of a read-only opening requires that no media was read, so a single byte spoils it
  // even though every other field is sound.
  auto readAByte = readOnlyVerified();
  readAByte.mediaBytesRead = 1;
  auto noSize = readOnlyVerified();
  noSize.sizeBytes.reset();
  hp::HelperSourceProtectionResponse upperProtected;
  upperProtected.protectedSources.push_back(hp::HelperProtectedSource{});
  upperProtected.protectedSources[0].identity = std::string(64, 'A');
  hp::HelperSourceProtectionResponse busy;
  busy.errorCode = "volume_busy";
  // The 64 entries are copies with the same id, and the list is still accepted: the limit concerns
  // the number of entries, and repeats within a list are not refused. That makes 65 a test of the
  // limit alone.
  auto manyScans = std::vector<hp::HelperPhysicalScanStatusResponse>(64, scanRunning());
  auto manyExtractions = std::vector<hp::HelperPhysicalExtractionStatusResponse>(64, extractionRunning());

  using Check = std::function<app::HelperOutcome<bool>(PrivilegedHelperClient&)>;
  // Reduces the outcomes of the various reply types to one type, keeping the error, so that all
  // operations fit in one table.
  auto ok = [](const auto& outcome) -> app::HelperOutcome<bool> {
    if (!outcome.ok()) return outcome.error();
    return true;
  };
  struct Row {
    const char* what;
    Op operation;
    std::string reply;
    Check run;
    std::optional<Case> failure;  // nothing: accepted
    std::string code = {};        // the refusal's code
  };
  // Replies that claim success are held to the request: a deletion, release or discard must name
  // the very thing asked for. Replies that report no success are passed on as data, even under
  // another id, because nothing was done that could have hit the wrong object. A refused scan or
  // extraction start is the exception and becomes physicalScanRefused with its code.
  const std::vector<Row> rows = {
      {"129 groups", Op::physicalScanGroups, json(hp::HelperPhysicalGroupsResponse{kJob, 1, groups(129, 1), std::nullopt}),
       [&](auto& c) { return ok(c.physicalScanGroups(kJob, 1)); }, Case::unsafePhysicalScanResponse},
      {"a group twice", Op::physicalScanGroups, json(hp::HelperPhysicalGroupsResponse{kJob, 1, {group(4), group(4)}, std::nullopt}),
       [&](auto& c) { return ok(c.physicalScanGroups(kJob, 1)); }, Case::unsafePhysicalScanResponse},
      {"another page", Op::physicalScanGroups, json(hp::HelperPhysicalGroupsResponse{kJob, 2, {}, std::nullopt}),
       [&](auto& c) { return ok(c.physicalScanGroups(kJob, 1)); }, Case::unsafePhysicalScanResponse},
      {"a groups error", Op::physicalScanGroups, json(hp::HelperPhysicalGroupsResponse{kJob, 1, {}, "x"}),
       [&](auto& c) { return ok(c.physicalScanGroups(kJob, 1)); }, Case::unsafePhysicalScanResponse},
      {"an empty page", Op::physicalScanGroups, json(hp::HelperPhysicalGroupsResponse{kJob, 1, {}, std::nullopt}),
       [&](auto& c) { return ok(c.physicalScanGroups(kJob, 1)); }, std::nullopt},
      {"a refused scan start", Op::startPhysicalScan, json(refusedScan),
       [&](auto& c) { return ok(c.startPhysicalScan(scanStart)); }, Case::physicalScanRefused, "scan_already_running"},
      {"a scan of another disk", Op::startPhysicalScan, json(wrongDisk),
       [&](auto& c) { return ok(c.startPhysicalScan(scanStart)); }, Case::unsafePhysicalScanResponse},
      {"a failed job is data", Op::physicalScanStatus, json(failedJob),
       [&](auto& c) { return ok(c.physicalScanStatus(kJob)); }, std::nullopt},
      {"a running scan with groups", Op::physicalScanStatus,
       json([&] { auto s = scanRunning(); s.groups = groups(1, 1); s.groupsTruncated = false; return s; }()),
       [&](auto& c) { return ok(c.physicalScanStatus(kJob)); }, Case::unsafePhysicalScanResponse},
      {"an empty scan error code", Op::physicalScanStatus, json(scanFailedEmptyCode),
       [&](auto& c) { return ok(c.physicalScanStatus(kJob)); }, Case::unsafePhysicalScanResponse},
      {"a failed extraction start is data", Op::startPhysicalExtraction, json(extractionFailed),
       [&](auto& c) { return ok(c.startPhysicalExtraction(wholeGroup)); }, std::nullopt},
      {"an extraction refusal", Op::startPhysicalExtraction, json(extractionRefused),
       [&](auto& c) { return ok(c.startPhysicalExtraction(wholeGroup)); }, Case::physicalScanRefused, "source_busy"},
      {"a refusal with bytes", Op::startPhysicalExtraction, json(extractionRefusedWithBytes),
       [&](auto& c) { return ok(c.startPhysicalExtraction(wholeGroup)); }, Case::unsafePhysicalExtractionResponse},
      {"samples nobody asked for", Op::startPhysicalExtraction, json(withSamples),
       [&](auto& c) { return ok(c.startPhysicalExtraction(wholeGroup)); }, Case::unsafePhysicalExtractionResponse},
      {"another extraction", Op::physicalExtractionStatus, json(extractionRunning(kOtherJob)),
       [&](auto& c) { return ok(c.physicalExtractionStatus(kJob, kExtraction)); }, Case::unsafePhysicalExtractionResponse},
      {"more extracted than asked", Op::fileExtractionStatus, json(overCounted),
       [&](auto& c) { return ok(c.fileExtractionStatus(kJob, kExtraction)); }, Case::unsafePhysicalExtractionResponse},
      {"a file extraction of another catalog", Op::fileExtractionStatus, json(fileExtractionRunning(kOtherJob)),
       [&](auto& c) { return ok(c.fileExtractionStatus(kJob, kExtraction)); }, Case::unsafePhysicalExtractionResponse},
      {"an empty catalog error code", Op::fileCatalogStatus, json(catalogFailed),
       [&](auto& c) { return ok(c.fileCatalogStatus(kJob)); }, Case::unsafePhysicalScanResponse},
      {"a byte read", Op::verifyReadOnlyOpen, json(readAByte),
       [&](auto& c) { return ok(c.verifyReadOnlyOpen(openRequest)); }, Case::unsafeReadOnlyOpenResponse},
      {"no size", Op::verifyReadOnlyOpen, json(noSize),
       [&](auto& c) { return ok(c.verifyReadOnlyOpen(openRequest)); }, Case::unsafeReadOnlyOpenResponse},
      {"not released, any name", Op::releaseSource, json(hp::HelperSourceReleaseResponse{1, kDisk, "sdb1", false, "busy"}),
       [&](auto& c) { return ok(c.releaseSource(kDisk, 1 << 20)); }, std::nullopt},
      {"released a partition", Op::releaseSource, json(hp::HelperSourceReleaseResponse{1, kDisk, "sdb1", true, std::nullopt}),
       [&](auto& c) { return ok(c.releaseSource(kDisk, 1 << 20)); }, Case::unsafePhysicalScanResponse},
      {"released with a code", Op::releaseSource, json(hp::HelperSourceReleaseResponse{1, kDisk, "sdb", true, "x"}),
       [&](auto& c) { return ok(c.releaseSource(kDisk, 1 << 20)); }, Case::unsafePhysicalScanResponse},
      {"an upper-case protected disk", Op::sourceProtection, json(upperProtected),
       [&](auto& c) { return ok(c.sourceProtection(list)); }, Case::unsafePhysicalScanResponse},
      {"a busy volume is the caller's to judge", Op::sourceProtection, json(busy),
       [&](auto& c) { return ok(c.sourceProtection(list)); }, std::nullopt},
      {"not deleted, another job", Op::deletePhysicalScan, json(hp::HelperScanDeletionResponse::make(kOtherJob, false, std::nullopt, "scan_busy")),
       [&](auto& c) { return ok(c.deletePhysicalScan(kJob)); }, std::nullopt},
      {"deleted another job", Op::deletePhysicalScan, json(hp::HelperScanDeletionResponse::make(kOtherJob, true, 1, std::nullopt)),
       [&](auto& c) { return ok(c.deletePhysicalScan(kJob)); }, Case::unsafePhysicalScanResponse},
      {"discarded another extraction", Op::discardPhysicalExtraction,
       json(hp::HelperExtractionDiscardResponse::make(kOtherJob, true, 1, std::nullopt)),
       [&](auto& c) { return ok(c.discardPhysicalExtraction(kJob, kExtraction)); }, Case::unsafePhysicalScanResponse},
      {"removal of schema 2", Op::removeStoredData,
       json([] { auto r = hp::HelperStoredDataRemovalResponse::done(0, 0, {}); r.schemaVersion = 2; return r; }()),
       [&](auto& c) { return ok(c.removeStoredData()); }, Case::unsafePhysicalScanResponse},
      {"64 scans", Op::listPhysicalScans, json(hp::HelperPhysicalScanListResponse{1, manyScans}),
       [&](auto& c) { return ok(c.listPhysicalScans()); }, std::nullopt},
      {"65 scans", Op::listPhysicalScans,
       json([&] { auto l = hp::HelperPhysicalScanListResponse{1, manyScans}; l.jobs.push_back(scanRunning()); return l; }()),
       [&](auto& c) { return ok(c.listPhysicalScans()); }, Case::unsafePhysicalScanResponse},
      {"64 extractions", Op::listPhysicalExtractions, json(hp::HelperPhysicalExtractionListResponse{1, manyExtractions}),
       [&](auto& c) { return ok(c.listPhysicalExtractions(kJob)); }, std::nullopt},
      {"65 extractions", Op::listPhysicalExtractions,
       json([&] { auto l = hp::HelperPhysicalExtractionListResponse{1, manyExtractions}; l.extractions.push_back(extractionRunning()); return l; }()),
       [&](auto& c) { return ok(c.listPhysicalExtractions(kJob)); }, Case::unsafePhysicalExtractionResponse},
      {"65 catalogs", Op::listFileCatalogs,
       json(hp::HelperFileCatalogListResponse{1, std::vector(65, catalogRunning())}),
       [&](auto& c) { return ok(c.listFileCatalogs()); }, Case::unsafePhysicalScanResponse},
      {"65 carves", Op::listFileCarves, json(hp::HelperFileCarveListResponse{1, std::vector(65, carveRunning())}),
       [&](auto& c) { return ok(c.listFileCarves()); }, Case::unsafePhysicalScanResponse},
  };
  for (const Row& row : rows) {
    Fixture f(ScriptedHelper::table({{Op::status, app_test::acceptedStatusJson()}, {row.operation, row.reply}}));
    // Points the device lookup at the tree with sdb and sdb1 built above.
    f.options.sysRoot = sys.path();
    PrivilegedHelperClient client(f.options);
    const auto outcome = row.run(client);
    if (!row.failure) {
      EXPECT_TRUE(outcome.ok()) << row.what << ": " << text(outcome.error().description());
      continue;
    }
    ASSERT_FALSE(outcome.ok()) << row.what;
    EXPECT_TRUE(outcome.error().is(*row.failure)) << row.what << ": " << text(outcome.error().description());
    if (!row.code.empty()) {
      // For a refusal the helper's code travels as the error's payload, and the user's sentence is
      // chosen by it. Losing it would leave the general text.
      EXPECT_EQ(outcome.error().clientError()->payload(), row.code) << row.what;
    }
  }
}

// Completed scans are listed without their groups; those that found some are fetched whole.
TEST(PrivilegedHelperClient, ListingScansFetchesTheGroupsOfCompletedScans) {
  const std::string otherDiskJob = "3b5e7a2c-1b3d-4c5e-8f90-a1b2c3d4e5f6";
  // What the status query returns for a scan that the list shows without groups: same job, same
  // disk, and now its three groups, complete.
  auto full = scanCompleted(3, kOtherJob);
  full.groups = {group(1), group(2), group(3)};
  full.groupsTruncated = false;
  auto moved = scanCompleted(3, otherDiskJob, std::string(64, 'b'));
  // One group of three, marked as truncated. This version is still of disk b, the disk its list
  // entry names.
  moved.groups = {group(1)};
  moved.groupsTruncated = true;
  auto fullOtherDisk = moved;
  // Listed on disk b, fetched on disk c: the job id agrees and the disk alone does not.
  fullOtherDisk.physicalDeviceIdentitySha256 = std::string(64, 'c');

  auto serve = [&](std::vector<hp::HelperPhysicalScanStatusResponse> listed,
                   hp::HelperPhysicalScanStatusResponse fetched) {
    // Copies both replies into the script, which outlives this call. Any operation but the
    // handshake and the list gets `fetched`, so the script does not check which job was asked; the
    // test reads that from the request log.
    return answering([=](Op op) {
      if (op == Op::listPhysicalScans) return ScriptedReply{.body = json(hp::HelperPhysicalScanListResponse::make(listed))};
      return ScriptedReply{.body = json(fetched)};
    });
  };
  {
    // None found: listed as it is; three found: fetched, in the helper's order.
    Fixture f(serve({scanCompleted(0), scanCompleted(3, kOtherJob), scanRunning(kExtraction)}, full));
    PrivilegedHelperClient client(f.options);
    const auto jobs = client.listPhysicalScans();
    ASSERT_TRUE(jobs.ok()) << text(jobs.error().description());
    ASSERT_EQ(jobs->size(), 3u);
    // A completed scan with a group count of zero has nothing to fetch, so it stays as listed,
    // without groups. The running scan is not fetched either.
    EXPECT_FALSE((*jobs)[0].groups);
    EXPECT_EQ((*jobs)[1], full);
    EXPECT_EQ((*jobs)[2].jobId, kExtraction);
    // One fetch for three jobs, and it has a handshake of its own: the client repeats the status
    // before every operation, also inside a listing.
    EXPECT_EQ(f.helper.operations(),
              (std::vector<Op>{Op::status, Op::listPhysicalScans, Op::status, Op::physicalScanStatus}));
    // Request 3, counted from 0, is the fetch after status, list and status. Its body must name
    // the second job, since the script would have answered for any.
    EXPECT_EQ(hp::HelperJSON::decode<hp::HelperPhysicalScanJobRequest>(f.helper.requests()[3].body)->jobId, kOtherJob);
  }
  {
    // A fetched status of another disk fails the whole list.
    Fixture f(serve({scanCompleted(3, otherDiskJob, std::string(64, 'b'))}, fullOtherDisk));
    PrivilegedHelperClient client(f.options);
    // One bad entry is not skipped: a list that silently lacked a scan could pass for the complete
    // one.
    EXPECT_TRUE(client.listPhysicalScans().error().is(Case::unsafePhysicalScanResponse));
  }
  {
    Fixture f(serve({}, full));
    PrivilegedHelperClient client(f.options);
    EXPECT_TRUE(client.listPhysicalScans()->empty());
    EXPECT_EQ(f.helper.operations(), (std::vector<Op>{Op::status, Op::listPhysicalScans}));
  }
}

TEST(PrivilegedHelperClient, TheOpenExtractionCheckTakesSingleExpectations) {
  // The artifact folder depends on the user who asked, so the check is given a user id to compare
  // with.
  const auto uid = static_cast<uint32_t>(::getuid());
  auto reply = extractionRunning();
  reply.previewSamples = 3;
  using V = PrivilegedHelperClient;
  // Each expectation is given singly, here with job, group, extraction and 3 samples all fitting.
  // The next check asks for group 2, while the reply is about group 1.
  EXPECT_TRUE(V::validatePhysicalExtractionStatus(reply, uid, kJob, 1, kExtraction, std::optional<int64_t>(3)).ok());
  EXPECT_TRUE(V::validatePhysicalExtractionStatus(reply, uid, kJob, 2, std::nullopt)
                  .error()
                  .is(Case::unsafePhysicalExtractionResponse));
  // Job, group and extraction are left open, so the samples alone decide. An empty optional passed
  // for them says that no samples were asked for, and the reply's 3 are refused.
  EXPECT_TRUE(V::validatePhysicalExtractionStatus(reply, uid, std::nullopt, std::nullopt, std::nullopt,
                                                  std::optional<int64_t>())
                  .error()
                  .is(Case::unsafePhysicalExtractionResponse));
  auto completed = extractionRunning();
  completed.state = "completed";
  completed.phase = "completed";
  // A completed extraction must be whole: output equal to the expected 4096 bytes, a digest, the
  // ready mark and a folder. The folder is built with the protocol's own path rule, from the user
  // and the extraction id.
  completed.outputBytes = completed.expectedOutputBytes;
  completed.outputSha256 = std::string(64, 'f');
  completed.artifactReady = true;
  completed.artifactDirectory =
      hp::HelperArtifactPath::path(hp::HelperArtifactPath::Kind::physicalExtraction, uid, kExtraction);
  // The group is left open here, and the reply passes without it.
  EXPECT_TRUE(V::validatePhysicalExtractionStatus(completed, uid, kJob, std::nullopt, kExtraction).ok());
  // Another user's folder.
  EXPECT_FALSE(V::validatePhysicalExtractionStatus(completed, uid + 1, kJob, std::nullopt, kExtraction).ok());
}

// ---- The asynchronous face ----

TEST(PrivilegedHelperClient, OperationsRunOffTheGuiThread) {
  // The delay makes each operation wait at least 200 ms for its reply. If one waited on the GUI
  // thread, the probe would see that gap.
  Fixture f(answering([](Op) { return ScriptedReply{.body = json(scanRunning()), .delay = 200ms}; }));
  QObject receiver;
  app_test::StallProbe probe;
  constexpr int operations = 50;
  int done = 0;
  int accepted = 0;
  // The coroutines use this closure and the counters by reference, so both must live until the
  // last one has finished; they are locals of the test for that reason. The counters are plain
  // ints, which requires that each coroutine resumes on the thread that runs the event loop below.
  auto one = [&]() -> app::Task<void> {
    auto poll = [](PrivilegedHelperClient& client) { return client.physicalScanStatus(kJob); };
    auto task = app::helperTask(f.options, poll);
    const auto reply = co_await std::move(task);
    ++done;
    if (reply.ok()) ++accepted;
  };
  // Kept to the end of the test, so that each started task still has its handle while the loop
  // waits for it.
  std::vector<app::TaskHandle> handles;
  for (int i = 0; i < operations; ++i) handles.push_back(app::start(&receiver, app::systemScheduler(), one()));
  // The 20 s are a bound and not an expectation: even one after another, 50 replies of 200 ms take
  // about 10 s. A lost result thus ends as a failed count and not as a test that hangs.
  QElapsedTimer clock;
  clock.start();
  while (done < operations && clock.elapsed() < 20'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(done, operations);  // each result arrived exactly once
  // Compared apart from `done`, so a run in which all tasks return but some carry an error is told
  // from one in which results are missing.
  EXPECT_EQ(accepted, operations);
  EXPECT_LT(probe.longestGap(), app_test::testStallLimit);
}

}  // namespace privileged_helper_client_cases
}  // namespace
