// The session record's text: what is refused whole, what is taken, and that what is written
// reads back equal; the two file locations; and the file reader's refusals of links, FIFOs,
// devices and sizes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/records/sessions/recovery_session.h"
#include "common/sha256.h"
#include "support/scratch_dir.h"

namespace app {
namespace {
namespace recovery_session_cases {

// Session records are built as raw JSON or as a filled RecoverySession, passed through the text
// reader, the text writer or the file reader, and the outcome is compared with a value worked out
// by hand. The checks follow a record's life: decoding, encoding, the paths derived from the
// disk's identity, whether the record belongs to a given owner, and the file reader, which joins
// decoding and ownership. The text reader takes a record that ownership later refuses, such as one
// of schema version 2. The tests share just constants and two builders, so they run in any order.
// This identity is 64 lower-case hexadecimal digits, the form the location check asks for.
const QString kIdentity = QString(64, QLatin1Char('a'));

// The smallest session text, with `extra` members added after the required ones.
std::string minimal(const std::string& extra = {}) {
  // The extra text lands just before the closing brace, so it has to begin with its own comma. The
  // empty outputs object is kept as the exact twelve characters that some cases below find and
  // replace.
  return R"({"schemaVersion":1,"sourceIdentity":")" + kIdentity.toStdString() +
         R"(","selectedGroups":[],"selectedFiles":[],"selectedCarves":[],"outputs":{})" + extra + "}";
}

// Holds the members a preview status cannot do without. Cases below drop or spoil one member at a
// time, so this complete one shows that such a refusal comes from that member.
const std::string kStatus = R"({"phase":"available","sampleCount":9,"expectedSampleCount":9,"startedAt":1,"updatedAt":2})";

// Each row is read by itself and compared with its accepted flag. The last checks look inside
// three of the accepted rows, because being accepted does not show what value was taken.
TEST(RecoverySessionText, RefusesWholeAndTakesWhatIsAllowed) {
  struct Case {
    const char* what;
    std::string text;
    bool accepted;
  };
  // The checks after the loop pick rows 2, 4 and 6 by index, so a new row belongs after the first
  // seven. Map names are read as numbers: "07" alone is taken, but beside "7" it names the same id
  // twice and the record is refused. "+7", "7.0" and an empty name are refused outright.
  const Case cases[] = {
      {"minimal", minimal(), true},
      {"extra member", minimal(R"(,"colour":"blue")"), true},
      {"scanId null", minimal(R"(,"scanId":null)"), true},
      {"empty maps", minimal(R"(,"previewStatuses":{},"restoreOutcomes":{})"), true},
      {"negative id", minimal(R"(,"restoreOutcomes":{"-3":{"state":"failed","detail":"x"}})"), true},
      {"leading zero", minimal(R"(,"restoreOutcomes":{"07":{"state":"failed","detail":"x"}})"), true},
      {"repeated set id", R"({"schemaVersion":1,"sourceIdentity":"a","selectedGroups":[4,4],"selectedFiles":[],)"
                          R"("selectedCarves":[],"outputs":{}})", true},
      {"schema 2 decodes", R"({"schemaVersion":2,"sourceIdentity":"a","selectedGroups":[],"selectedFiles":[],)"
                           R"("selectedCarves":[],"outputs":{}})", true},
      {"no selectedCarves", R"({"schemaVersion":1,"sourceIdentity":"a","selectedGroups":[],"selectedFiles":[],)"
                            R"("outputs":{}})", false},
      {"no outputs", R"({"schemaVersion":1,"sourceIdentity":"a","selectedGroups":[],"selectedFiles":[],)"
                     R"("selectedCarves":[]})", false},
      {"no sourceIdentity", R"({"schemaVersion":1,"selectedGroups":[],"selectedFiles":[],"selectedCarves":[],)"
                            R"("outputs":{}})", false},
      {"set as object", R"({"schemaVersion":1,"sourceIdentity":"a","selectedGroups":{},"selectedFiles":[],)"
                        R"("selectedCarves":[],"outputs":{}})", false},
      {"id as text", R"({"schemaVersion":1,"sourceIdentity":"a","selectedGroups":["4"],"selectedFiles":[],)"
                     R"("selectedCarves":[],"outputs":{}})", false},
      {"id beyond 32 bits", R"({"schemaVersion":1,"sourceIdentity":"a","selectedGroups":[4294967296],)"
                            R"("selectedFiles":[],"selectedCarves":[],"outputs":{}})", false},
      {"schema as text", R"({"schemaVersion":"1","sourceIdentity":"a","selectedGroups":[],"selectedFiles":[],)"
                         R"("selectedCarves":[],"outputs":{}})", false},
      {"array form", R"([1,"a",[],[],[],null,{}])", false},
      {"output without sha256", minimal().replace(minimal().find(R"("outputs":{})"), 12, R"("outputs":{"7":{"path":"/x"}})"), false},
      {"output name x7", minimal().replace(minimal().find(R"("outputs":{})"), 12,
                                            R"("outputs":{"x7":{"path":"/x","sha256":"00"}})"), false},
      {"name +7", minimal(R"(,"restoreOutcomes":{"+7":{"state":"failed","detail":"x"}})"), false},
      {"name 7.0", minimal(R"(,"restoreOutcomes":{"7.0":{"state":"failed","detail":"x"}})"), false},
      {"empty name", minimal(R"(,"restoreOutcomes":{"":{"state":"failed","detail":"x"}})"), false},
      {"07 with 7", minimal(R"(,"restoreOutcomes":{"7":{"state":"failed","detail":"x"},"07":{"state":"failed","detail":"y"}})"), false},
      {"state Restored", minimal(R"(,"restoreOutcomes":{"7":{"state":"Restored","detail":"x"}})"), false},
      {"outcome without detail", minimal(R"(,"restoreOutcomes":{"7":{"state":"failed"}})"), false},
      {"phase Queued", minimal(R"(,"previewStatuses":{"7":{"phase":"Queued","sampleCount":0,"expectedSampleCount":9,"startedAt":1,"updatedAt":2}})"), false},
      {"status without updatedAt", minimal(R"(,"previewStatuses":{"7":{"phase":"queued","sampleCount":0,"expectedSampleCount":9,"startedAt":1}})"), false},
      {"status date as text", minimal(R"(,"previewStatuses":{"7":{"phase":"queued","sampleCount":0,"expectedSampleCount":9,"startedAt":"1","updatedAt":2}})"), false},
      {"status date far away", minimal(R"(,"previewStatuses":{"7":{"phase":"queued","sampleCount":0,"expectedSampleCount":9,"startedAt":1e300,"updatedAt":2}})"), false},
      {"status", minimal(R"(,"previewStatuses":{"7":)" + kStatus + "}"), true},
      {"member twice", minimal(R"(,"scanId":"a","scanId":"b")"), false},
      {"not JSON", "{", false},
  };
  for (const Case& c : cases) {
    const auto session = readRecoverySessionText(c.text);
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch. The error text is
    // asked for just when there is no session.
    EXPECT_EQ(bool(session), c.accepted) << c.what << (session ? "" : ": " + session.error().text());
  }
  // The groups [4,4] come back as the single id 4.
  EXPECT_EQ(readRecoverySessionText(cases[6].text)->selectedGroups.ids(), std::set<int>{4});
  EXPECT_EQ(readRecoverySessionText(cases[4].text)->restoreOutcomes->begin()->first, -3);
  // A scanId written as null reads as no scan, the same as leaving the member out.
  EXPECT_FALSE(readRecoverySessionText(cases[2].text)->scanId);
}

// Fills the record with values that are easily lost on the way through text: negative ids, path
// characters in an id, a letter outside ASCII, fractions of a second and a full 64-bit count. The
// comparison after reading back shows whether each survived.
RecoverySession fullSession() {
  RecoverySession s;
  s.sourceIdentity = kIdentity;
  s.scanId = QStringLiteral("scan/../1");
  s.sourceHash = QString(64, QLatin1Char('0'));
  s.selectedGroups = {-2, 4, 7};
  s.selectedFiles = {100000};
  s.selectedCarves = {};
  s.destination = QStringLiteral("/media/Zoë/Herstel");
  s.outputs[7] = {QStringLiteral("/media/out/A001.braw"), QString(64, QLatin1Char('f'))};
  SimplePreviewStatus status;
  status.phase = SimplePreviewStatus::Phase::sourceChanged;
  status.sampleCount = 3;
  status.expectedSampleCount = 9;
  status.detail = QStringLiteral("Schijf veranderd");
  // The last digits, 123456, are microseconds, so a date rounded to whole seconds or milliseconds
  // would no longer compare equal.
  status.startedAt = DocumentDate(std::chrono::microseconds(1765800000123456));
  status.updatedAt = DocumentDate(std::chrono::seconds(978307200));  // the reference day itself
  // Five microseconds before the zero of the chrono count, so a negative count has to survive as
  // well.
  status.firstImageAt = DocumentDate(std::chrono::microseconds(-5));
  // The largest unsigned 64-bit value. A double cannot hold it and would round it up to 2 to the
  // power 64, so the equality fails if the count passes through floating point.
  status.completedUnits = 18446744073709551615ull;
  status.unit = QStringLiteral("bytes");
  s.previewStatuses = std::map<int, SimplePreviewStatus>{{4, status}};
  // One outcome has its third member and the other has none, with an empty text before it. Both
  // shapes have to come back as they were.
  s.restoreOutcomes = std::map<int, RecoverySession::SavedRestoreOutcome>{
      {4, {SimpleRestoreResult::State::checking, QStringLiteral("Controleren"), QStringLiteral("sha mismatch")}},
      {7, {SimpleRestoreResult::State::restored, QString(), std::nullopt}}};
  return s;
}

TEST(RecoverySessionText, WrittenRecordReadsBackEqualInItsCompactForm) {
  const RecoverySession s = fullSession();
  const std::string text = recoverySessionText(s);
  const auto back = readRecoverySessionText(text);
  ASSERT_TRUE(back) << back.error().text();
  EXPECT_EQ(*back, s);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_NE(text.find(R"("outputs":{"7":{"path":)"), std::string::npos) << text;
  // 978307200 seconds after the start of 1970 is the start of 2001 in UTC, and the text counts
  // dates from there, so this instant is written as 0.
  EXPECT_NE(text.find(R"("updatedAt":0)"), std::string::npos) << text;
  // None of -2, 4 and 7 are neighbours, so each is written as a bare number and no pair appears.
  EXPECT_NE(text.find(R"("selectedGroups":[-2,4,7])"), std::string::npos) << text;

  RecoverySession bare;
  bare.sourceIdentity = kIdentity;
  const std::string bareText = recoverySessionText(bare);
  // Absent optional members are left out, not written as null. Searching the whole text is enough,
  // since the identity is all "a" and cannot contain one of these names.
  for (const char* left : {"scanId", "sourceHash", "destination", "previewStatuses", "restoreOutcomes"})
    EXPECT_EQ(bareText.find(left), std::string::npos) << left << " in " << bareText;
  EXPECT_EQ(*readRecoverySessionText(bareText), bare);
}

// A choice is written as its runs, and read from them or from the arrays of single ids that
// records held before; whatever the order, repeats and overlaps, the same ids come back.
TEST(RecoverySessionText, AChoiceIsItsRunsAndOldArraysOfIdsStillRead) {
  const auto choice = [](const std::string& groups) {
    return R"({"schemaVersion":1,"sourceIdentity":"a","selectedGroups":)" + groups +
           R"(,"selectedFiles":[],"selectedCarves":[],"outputs":{}})";
  };
  struct Case {
    const char* what;
    std::string groups;
    std::optional<std::vector<IdRuns::Run>> runs;  // none: the record is refused
  };
  // Overlapping and touching runs merge: 10 to 20 with 15 to 30 gives 10 to 30, and 31 extends it
  // to 31, while 5 stays alone because 6 is missing. The limit is two million ids in one choice: 0
  // to 1999999 plus one more is 2,000,001 and refused, 0 to 1999998 plus one is exactly 2,000,000
  // and taken. Both ends of the whole id range fit in 32 bits, yet it holds 4,294,967,296 ids.
  const Case cases[] = {
      {"old ids in no order", "[9,3,4,5,3]", std::vector<IdRuns::Run>{{3, 5}, {9, 9}}},
      {"a run", "[[0,999999]]", std::vector<IdRuns::Run>{{0, 999'999}}},
      {"runs and ids mixed, overlapping and touching", "[[10,20],5,[15,30],31,[-3,-1]]",
       std::vector<IdRuns::Run>{{-3, -1}, {5, 5}, {10, 31}}},
      {"a run of one", "[[7,7]]", std::vector<IdRuns::Run>{{7, 7}}},
      {"the whole id range", "[[-2147483648,2147483647]]", std::nullopt},
      {"two million and one", "[[0,1999999],[3000000,3000000]]", std::nullopt},
      {"exactly two million", "[[0,1999998],[3000000,3000000]]", std::vector<IdRuns::Run>{{0, 1'999'998}, {3'000'000, 3'000'000}}},
      {"descending run", "[[5,4]]", std::nullopt},
      {"run of three", "[[1,2,3]]", std::nullopt},
      {"run of one number", "[[1]]", std::nullopt},
      {"run with text", R"([[1,"2"]])", std::nullopt},
      {"run beyond 32 bits", "[[1,4294967296]]", std::nullopt},
      {"nested run", "[[[1,2],3]]", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto session = readRecoverySessionText(choice(c.groups));
    // ASSERT is needed here: the lines below dereference the expected runs, which are empty for a
    // refused row.
    ASSERT_EQ(bool(session), bool(c.runs)) << c.what << (session ? "" : ": " + session.error().text());
    if (!session) continue;
    EXPECT_EQ(session->selectedGroups.runs(), *c.runs) << c.what;
    uint64_t count = 0;
    // Widening to 64 bits before subtracting keeps a very wide run from overflowing an int. Both
    // ends count, hence the 1: the runs -3 to -1, 5 to 5 and 10 to 31 give 3 + 1 + 22 = 26.
    for (const auto& run : *c.runs) count += uint64_t(int64_t(run.last) - run.first + 1);
    EXPECT_EQ(session->selectedGroups.size(), count) << c.what;
  }

  // A million recordings and a million files chosen: two runs, a record of a few hundred bytes.
  RecoverySession s;
  s.sourceIdentity = kIdentity;
  std::set<int> million;
  // The ids rise, so the end is the right hint each time and the insert does not have to search
  // the set.
  for (int id = 0; id < 1'000'000; ++id) million.insert(million.end(), id);
  s.selectedGroups = IdRuns::ofAscending(million);
  s.selectedFiles = IdRuns::ofAscending(million);
  // Given out of order: 5 joins 4 and 6 into one run, and 9 stays a single id.
  s.selectedCarves = {4, 6, 5, 9};
  const std::string text = recoverySessionText(s);
  // Written id by id, each of the two large choices would take nearly seven million bytes.
  EXPECT_LT(text.size(), 400u) << text;
  EXPECT_NE(text.find(R"("selectedGroups":[[0,999999]])"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("selectedCarves":[[4,6],9])"), std::string::npos) << text;
  const auto back = readRecoverySessionText(text);
  ASSERT_TRUE(back) << back.error().text();
  EXPECT_EQ(*back, s);
  EXPECT_EQ(back->selectedFiles.ids(), million);
}

// The identity becomes part of a file name, so anything but the exact form yields no location at
// all.
TEST(RecoverySessionLocations, OnlyForALowerCaseIdentityOfSixtyFourDigits) {
  const QUrl workspace = QUrl::fromLocalFile(QStringLiteral("/work space"));
  // The job id holds slashes and dots. It enters the file name as its SHA-256 digest, so it cannot
  // add a directory or climb out of the folder.
  const QString jobId = QStringLiteral("../job/1");
  const auto both = recoverySessionLocations(workspace, kIdentity, jobId);
  ASSERT_TRUE(both);
  EXPECT_EQ(both->disk, QStringLiteral("/work space/recovery-sessions/") + kIdentity + QStringLiteral(".json"));
  const QString name = both->current.section(QLatin1Char('/'), -1);
  EXPECT_EQ(name, kIdentity + QLatin1Char('.') + QString::fromStdString(common::sha256_hex("../job/1")) +
                      QStringLiteral(".json"));
  // 64 digits of identity, a dot, 64 digits of digest and the five characters of ".json" make 134.
  EXPECT_EQ(name.size(), 134);
  EXPECT_TRUE(both->current.startsWith(QStringLiteral("/work space/recovery-sessions/")));
  // Without a job there is no digest to add, and both locations are the same file.
  EXPECT_EQ(recoverySessionLocations(workspace, kIdentity, std::nullopt)->current, both->disk);

  EXPECT_FALSE(recoverySessionLocations(std::nullopt, kIdentity, jobId));
  EXPECT_FALSE(recoverySessionLocations(workspace, std::nullopt, jobId));
  // Wrong in one way each: upper case, 63 digits, 65 digits, a letter past "f", and 64 characters
  // of which the last two are path characters. The last two have the right length, so a check of
  // length alone would let them through.
  for (const QString& bad : {kIdentity.toUpper(), kIdentity.left(63), kIdentity + QLatin1Char('a'),
                             kIdentity.left(63) + QLatin1Char('g'), kIdentity.left(62) + QStringLiteral("/.")})
    EXPECT_FALSE(recoverySessionLocations(workspace, bad, jobId)) << bad.toStdString();
}

// Starting from a matching pair, one part is changed at a time. A record with a scan needs the
// same scan and the same digest, and a missing digest does not match; a record without a scan
// belongs to an owner without one.
TEST(RecoverySessionOwnership, SameDiskScanDigestAndVersion) {
  RecoverySession s;
  s.sourceIdentity = kIdentity;
  s.scanId = QStringLiteral("job");
  s.sourceHash = QStringLiteral("h");
  const RecoverySessionOwner owner{kIdentity, QStringLiteral("job"), QStringLiteral("h")};
  EXPECT_TRUE(recoverySessionBelongsTo(s, owner));
  EXPECT_FALSE(recoverySessionBelongsTo(s, {std::nullopt, QStringLiteral("job"), QStringLiteral("h")}));
  EXPECT_FALSE(recoverySessionBelongsTo(s, {QString(64, QLatin1Char('b')), QStringLiteral("job"), QStringLiteral("h")}));
  EXPECT_FALSE(recoverySessionBelongsTo(s, {kIdentity, QStringLiteral("other"), QStringLiteral("h")}));
  EXPECT_FALSE(recoverySessionBelongsTo(s, {kIdentity, std::nullopt, std::nullopt}));
  EXPECT_FALSE(recoverySessionBelongsTo(s, {kIdentity, QStringLiteral("job"), std::nullopt}));
  EXPECT_FALSE(recoverySessionBelongsTo(s, {kIdentity, QStringLiteral("job"), QStringLiteral("g")}));
  // The text reader takes version 2, so this is where such a record is turned away.
  RecoverySession version2 = s;
  version2.schemaVersion = 2;
  EXPECT_FALSE(recoverySessionBelongsTo(version2, owner));
  RecoverySession files;
  files.sourceIdentity = kIdentity;
  EXPECT_TRUE(recoverySessionBelongsTo(files, {kIdentity, std::nullopt, std::nullopt}));
  EXPECT_FALSE(recoverySessionBelongsTo(files, owner));
  // Without a scan, a stale digest of the owner does not count.
  EXPECT_TRUE(recoverySessionBelongsTo(files, {kIdentity, std::nullopt, QStringLiteral("h")}));
  // The key joins identity and scan id with a bar, and the word "files" stands in when there is no
  // scan.
  EXPECT_EQ(recoverySessionKey(s), kIdentity + QStringLiteral("|job"));
  EXPECT_EQ(recoverySessionKey(files), kIdentity + QStringLiteral("|files"));
}

TEST(RecoverySessionFile, ReadsOnlyARegularFileBelowTheLimitWithoutFollowingOrBlocking) {
  test_support::ScratchDir scratch;
  const auto dir = scratch.path();
  const RecoverySessionOwner owner{kIdentity, std::nullopt, std::nullopt};
  auto write = [&](const std::string& name, const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the whole text is in
    // the file before a reader opens it.
    std::ofstream(dir / name, std::ios::binary) << text;
    return QString::fromStdString((dir / name).string());
  };
  // A valid record padded with white space to exactly the size asked for.
  auto padded = [&](const std::string& name, size_t size) {
    std::string text = minimal();
    // JSON allows white space after the value, so the padding changes the size and nothing else.
    // The size asked for must be at least that of the minimal record, or the unsigned subtraction
    // wraps around.
    text.append(size - text.size(), ' ');
    return write(name, text);
  };
  // The limit itself is excluded: 4194304 bytes, which is 4 MiB, is refused and one byte less is
  // read.
  EXPECT_TRUE(readRecoverySessionFile(padded("below.json", 4194303), owner));
  EXPECT_FALSE(readRecoverySessionFile(padded("limit.json", 4194304), owner));
  const QString valid = write("valid.json", minimal());
  EXPECT_TRUE(readRecoverySessionFile(valid, owner));
  // The same file that was just read is refused for another disk, so the file reader checks
  // ownership as well as form.
  EXPECT_FALSE(readRecoverySessionFile(valid, {QString(64, QLatin1Char('b')), std::nullopt, std::nullopt}));
  EXPECT_FALSE(readRecoverySessionFile(write("broken.json", minimal().substr(1)), owner));
  // The link points at the record accepted above, so its refusal comes from being a link and not
  // from the content.
  std::filesystem::create_symlink(dir / "valid.json", dir / "link.json");
  EXPECT_FALSE(readRecoverySessionFile(QString::fromStdString((dir / "link.json").string()), owner));
  ASSERT_EQ(mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  // Nobody writes to this FIFO, so a plain blocking open for reading would wait forever and the
  // test would hang instead of failing.
  EXPECT_FALSE(readRecoverySessionFile(QString::fromStdString((dir / "fifo.json").string()), owner));
  // A device that yields bytes without end, so reading until the end of the file would not finish.
  EXPECT_FALSE(readRecoverySessionFile(QStringLiteral("/dev/zero"), owner));
  EXPECT_FALSE(readRecoverySessionFile(QString::fromStdString((dir / "missing.json").string()), owner));
  EXPECT_FALSE(readRecoverySessionFile(QString::fromStdString(dir.string()), owner));
}

TEST(SimplePreviewStatusPhase, ActiveAndRetryablePhases) {
  using P = SimplePreviewStatus::Phase;
  const std::set<P> active = {P::queued, P::catalog, P::verifying, P::reading, P::decoding, P::cancelling};
  const std::set<P> retry = {P::partial, P::failed, P::cancelled, P::sourceChanged};
  // Walks the table of phases, so a phase added there is checked too. Until it is entered in one
  // of the two sets it is expected to be neither active nor retryable, as "available" is now.
  for (const auto& entry : kSimplePreviewPhases.entries) {
    SimplePreviewStatus status;
    status.phase = entry.value;
    EXPECT_EQ(SimplePreviewStatus::isActive(entry.value), active.count(entry.value) == 1) << entry.name;
    EXPECT_EQ(status.canRetry(), retry.count(entry.value) == 1) << entry.name;
    EXPECT_FALSE(SimplePreviewStatus::label(entry.value).isEmpty()) << entry.name;
  }
}

}  // namespace recovery_session_cases
}  // namespace
}  // namespace app
