/*
 * Runs the updater end to end against a local HTTPS server and checks the events its driver
 * records and the names left in the download folder. UpdaterRun ties together server, keys,
 * settings, scheduler and SoftwareUpdate; a test starts it, publishes a feed and calls check(),
 * which pumps the Qt event loop until RecordingDriver sees an end. The recorder keeps its events,
 * so a test that checks again resets it first. Polls for running work move only when a test
 * advances the scheduler, while network time-outs run in real time. The last test needs no server
 * and covers the wiring alone.
 */
#include "app/clients/updates/network_updater.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>

#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/records/updates/software_update.h"
#include "common/signing.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"
#include "support/update_server.h"

namespace {
namespace network_updater_cases {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// What the dialogs would have shown, in order.
struct RecordingDriver final : app::UpdateUserDriver {
  // One entry for each call of the driver; messages grows only with failures.
  std::vector<std::string> events;
  std::vector<QString> messages;
  std::optional<fs::path> file;
  bool accept = true;

  // Runs after the offer is recorded and before it is answered, so a test can change the state at
  // exactly that moment.
  std::function<void()> beforeReply;

  // Answers inside the call, so the updater's accept() runs while its check() is still on the
  // stack. The offer is recorded first to keep its entry ahead of whatever the answer causes.
  void offer(const app::ReleaseFeed& release, std::function<void(bool)> reply) override {
    events.push_back("offer " + release.version.toStdString());
    if (beforeReply) beforeReply();
    reply(accept);
  }
  void upToDate(const QString& version) override { events.push_back("up to date " + version.toStdString()); }
  void waitingForWork() override { events.push_back("waiting"); }
  void downloaded(const fs::path& path) override {
    events.push_back("downloaded");
    file = path;
  }
  void failed(const QString& message) override {
    events.push_back("failed");
    messages.push_back(message);
  }
  // An offer is an end only when it is declined, since an accepted one is followed by more events.
  // "waiting" is never an end, so a test expecting it must pump with a condition of its own. The
  // rfind calls at position 0 test for a prefix, because the version follows it.
  bool ended() const {
    if (events.empty()) return false;
    const std::string& last = events.back();
    return last == "downloaded" || last == "failed" || last.rfind("up to date", 0) == 0 ||
           (!accept && last.rfind("offer", 0) == 0);
  }
};

// The limit only ends a hang: a large download under the sanitizers on a busy machine is slow.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 120s) {
  QElapsedTimer clock;
  clock.start();
  // Events are handled for at most 5 ms a turn, so the condition is tested often. With a condition
  // that is always false this is a plain wait that keeps the event loop running.
  while (!done()) {
    if (clock.elapsed() > limit.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Hidden files are listed too, so a partial file left behind shows up in the comparisons.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A fixed seed gives the same bytes on every run; the cast keeps the low eight bits of each
// number.
QByteArray randomBytes(size_t size, uint32_t seed) {
  QByteArray bytes(qsizetype(size), '\0');
  std::mt19937 random(seed);
  for (auto& b : bytes) b = char(random());
  return bytes;
}

std::string hex(const common::Sha256Digest& digest) { return common::to_hex(digest); }

// The updater wired as the application wires it, against the local server: the build is 12,
// its key the test key, its download folder a scratch folder.
class UpdaterRun {
 public:
  explicit UpdaterRun(const std::optional<QUrl>& feedOverride = std::nullopt)
      : server_(scratch_.path() / "server"), downloads_(scratch_.path() / "downloads") {
    fs::create_directories(downloads_);
    // Without a server the keys, the configuration and the controller factory stay unset, so
    // REQUIRE_SERVER has to come before start() or publish().
    if (!server_.running()) return;
    key_ = signing::make_key_pair().value();
    otherKey_ = signing::make_key_pair().value();
    // Planted so that a test can see start() remove it; the updater must use the address in info_
    // instead.
    settings_.set(app::UpdateConfiguration::feedKey, QStringLiteral("https://attacker.example/feed.json"));
    feedUrl_ = feedOverride.value_or(server_.url("feed.json"));
    const QByteArray rawKey(reinterpret_cast<const char*>(key_.public_raw.data()), 32);
    info_ = QJsonObject{{"CFBundleShortVersionString", "1.2"},
                        {"CFBundleVersion", "1.2.0.12"},
                        {app::UpdateConfiguration::feedKey, feedUrl_.toString()},
                        {app::UpdateConfiguration::publicKeyKey, QString::fromLatin1(rawKey.toBase64())}};
    auto options = app::NetworkUpdaterController::optionsFrom(info_).value();
    // The local server's certificate has to be added as an authority for the https transfers to
    // accept it.
    options.transfer.extraAuthorities = {server_.certificate()};
    // Short, so that the test with the silent server ends after about two seconds.
    options.transfer.timeout = 2s;
    options.downloadFolder = [folder = downloads_] { return folder; };
    options.settings = &settings_;
    // Captures this, as the factory below keeps references to members, so an UpdaterRun must stay
    // where it was built.
    update_.workRunning = [this] { return working; };
    // The factory copies the options, so every change to them has to stand above this line.
    update_.makeController = app::NetworkUpdaterController::factory(driver, scheduler, options);
  }

  bool ready() const { return server_.running(); }
  QString problem() const { return server_.problem(); }
  app_test::UpdateServer& server() { return server_; }
  app::SoftwareUpdate& update() { return update_; }
  app::MemorySettingsStore& settings() { return settings_; }
  const fs::path& downloads() const { return downloads_; }
  void start() { update_.start(info_); }

  // The archive at "r.deb" and a feed describing it, signed with the build's key.
  void publish(const QByteArray& archive, const std::string& build = "1.4.0.1", const std::string& name = "r.deb",
               std::optional<uint64_t> declaredLength = std::nullopt, const std::string& signer = "build") {
    server_.serve("r.deb", archive);
    // A declared length lets the feed disagree with the archive, while the digest is still that of
    // the bytes served.
    const uint64_t length = declaredLength.value_or(uint64_t(archive.size()));
    const std::string digest = common::sha256_hex(std::string_view(archive.constData(), size_t(archive.size())));
    publishFeed(feedJson(build, name, length, digest), signer);
  }
  // The version is always 1.4, so an offer reads "offer 1.4" whatever the build. The texts are
  // pasted in without escaping and must hold no quotes or backslashes.
  std::string feedJson(const std::string& build, const std::string& name, uint64_t length, const std::string& digest) {
    return R"({"version": "1.4", "build": ")" + build + R"(", "archive": ")" +
           server_.url("r.deb").toString().toStdString() + R"(", "file_name": ")" + name + R"(", "length": )" +
           std::to_string(length) + R"(, "sha256": ")" + digest + "\"}";
  }
  void publishFeed(const std::string& feed, const std::string& signer = "build", bool tamper = false) {
    // Any signer other than "build" selects the key the updater does not know.
    const auto& pem = signer == "build" ? key_.private_pem : otherKey_.private_pem;
    const auto signature = signing::sign(pem, feed).value();
    std::string served = feed;
    // Changed after signing, so the signature no longer fits. The first "1.4" is the version,
    // which becomes "9.4": the JSON stays well formed, and only the signature check can refuse it.
    // The feed must contain "1.4".
    if (tamper) served[served.find("1.4")] = '9';
    server_.serve("feed.json", QByteArray::fromStdString(served));
    server_.serve("feed.json.sig", QByteArray(reinterpret_cast<const char*>(signature.data()), int(signature.size())));
  }

  // Asks for a check, as the menu command does, and waits for its end.
  bool check() {
    // ended() looks at the last event recorded, so a driver not reset since the previous check
    // would end this wait at once.
    update_.checkNow();
    return pumpUntil([this] { return driver.ended(); });
  }

  app::ManualScheduler scheduler;
  RecordingDriver driver;
  // Read anew each time the update asks whether work is running, so a test can flip it midway.
  bool working = false;

 private:
  // Declared ahead of server_ and downloads_, whose paths are built from it.
  test_support::ScratchDir scratch_;
  app_test::UpdateServer server_;
  fs::path downloads_;
  signing::KeyPair key_, otherKey_;
  QUrl feedUrl_;
  QJsonObject info_;
  app::MemorySettingsStore settings_;
  // Declared last and so destroyed first: the controller it owns refers to the scheduler, the
  // driver and the settings above.
  app::SoftwareUpdate update_{scheduler};
};

// Skips only on a machine without openssl; a server that does not start is a failure.
#define REQUIRE_SERVER(run)                                                                    \
  if (!(run).server().opensslFound()) GTEST_SKIP() << "openssl is not installed (scripts/setup)"; \
  ASSERT_TRUE((run).ready()) << (run).problem().toStdString()

TEST(NetworkUpdater, OffersANewerBuildAndKeepsItsVerifiedArchiveInTheDownloadFolder) {
  UpdaterRun run;
  REQUIRE_SERVER(run);
  run.start();
  // A stored feed address can never redirect the feed.
  EXPECT_FALSE(run.settings().contains(app::UpdateConfiguration::feedKey));
  const QByteArray archive = randomBytes(300000, 1);
  run.publish(archive);
  ASSERT_TRUE(run.check());
  EXPECT_EQ(run.driver.events, (std::vector<std::string>{"offer 1.4", "downloaded"}));
  ASSERT_TRUE(run.driver.file);
  EXPECT_EQ(*run.driver.file, run.downloads() / "r.deb");
  // The exact set of names also shows that no partial file is left.
  EXPECT_EQ(namesIn(run.downloads()), std::set<std::string>{"r.deb"});
  std::ifstream in(*run.driver.file, std::ios::binary);
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(common::sha256_hex(kept), common::sha256_hex(std::string_view(archive.constData(), archive.size())));

  // Declined: nothing is fetched.
  fs::remove(*run.driver.file);
  // Assigned in place, because the controller keeps a reference to this very object.
  run.driver = RecordingDriver{};
  run.driver.accept = false;
  ASSERT_TRUE(run.check());
  // A declined offer ends the check at once; the extra 200 ms give a download started by mistake
  // time to show.
  pumpUntil([] { return false; }, 200ms);
  EXPECT_EQ(run.driver.events, std::vector<std::string>{"offer 1.4"});
  EXPECT_TRUE(namesIn(run.downloads()).empty());
}

// All cases share one run, and each replaces only what it needs. The oversized feed needs no new
// signature, for instance, because the feed is fetched first and its failure ends the check.
TEST(NetworkUpdater, EveryBadFeedEndsInOneMessageAndLeavesNothing) {
  UpdaterRun run;
  REQUIRE_SERVER(run);
  run.start();
  const QByteArray archive = randomBytes(5000, 2);
  const std::string digest = common::sha256_hex(std::string_view(archive.constData(), archive.size()));
  // The closures run in the loop below, not when the table is built, so each case finds the server
  // as the one before left it.
  struct Case {
    const char* what;
    std::function<void()> serve;
    std::string event;
    QString message;
  };
  const QString signature = "Zoeken naar updates mislukte: de handtekening van het updatebericht klopt niet.";
  const QString unreadable = "Zoeken naar updates mislukte: het updatebericht is onleesbaar.";
  const std::vector<Case> cases = {
      {"tampered by one byte", [&] { run.publishFeed(run.feedJson("1.4.0.1", "r.deb", 5000, digest), "build", true); },
       "failed", signature},
      {"signed by another key", [&] { run.publish(archive, "1.4.0.1", "r.deb", std::nullopt, "other"); }, "failed",
       signature},
      {"older build", [&] { run.publish(archive, "1.1.9"); }, "up to date 1.2", {}},
      {"the same build", [&] { run.publish(archive, "1.2.0.12"); }, "up to date 1.2", {}},
      {"parent folder", [&] { run.publish(archive, "2", "../x"); }, "failed", unreadable},
      {"hidden file", [&] { run.publish(archive, "2", ".hidden"); }, "failed", unreadable},
      {"two components", [&] { run.publish(archive, "2", "a/b"); }, "failed", unreadable},
      {"redirect to http",
       [&] { run.server().redirect("feed.json", run.server().url("feed2.json").toString().replace("https:", "http:")); },
       "failed", "Zoeken naar updates mislukte: de updateserver verwees naar een onveilig of ander adres."},
      {"1 MiB + 1", [&] { run.server().serve("feed.json", QByteArray((1 << 20) + 1, ' ')); }, "failed",
       "Zoeken naar updates mislukte: het updatebericht is groter dan toegestaan."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run.driver = RecordingDriver{};
    c.serve();
    ASSERT_TRUE(run.check());
    EXPECT_EQ(run.driver.events, std::vector<std::string>{c.event});
    // The up-to-date cases have no message; their single expected event already rules out a
    // failure.
    if (!c.message.isEmpty()) {
      EXPECT_EQ(run.driver.messages, std::vector<QString>{c.message});
    }
    EXPECT_TRUE(namesIn(run.downloads()).empty());
  }
}

TEST(NetworkUpdater, AnArchiveThatIsNotTheAnnouncedOneIsRemoved) {
  UpdaterRun run;
  REQUIRE_SERVER(run);
  run.start();
  const QByteArray archive = randomBytes(200000, 3);
  QByteArray other = archive;
  // Flips one bit and keeps the length, so only the digest can tell the two archives apart.
  other[100] = char(other[100] ^ 1);
  const QString length = "De download van de update mislukte: het bestand is niet zo groot als aangekondigd. Er is niets bewaard.";
  struct Case {
    const char* what;
    QByteArray served;
    uint64_t declared;
    QString message;
  };
  // With 200,000 bytes served, the feed declares 199,999, then 200,001, then the true length with
  // other content.
  const std::vector<Case> cases = {
      {"longer than declared", archive, uint64_t(archive.size() - 1), length},
      {"shorter than declared", archive, uint64_t(archive.size() + 1), length},
      {"another hash", other, uint64_t(archive.size()),
       "De download van de update mislukte: de controlesom van het bestand klopt niet. Er is niets bewaard."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run.driver = RecordingDriver{};
    // The digest is that of the original archive in every case, and the feed is properly signed.
    // The offer is therefore made, and the failure comes only from the download.
    run.publishFeed(run.feedJson("2", "r.deb", c.declared,
                                 common::sha256_hex(std::string_view(archive.constData(), archive.size()))));
    run.server().serve("r.deb", c.served);
    ASSERT_TRUE(run.check());
    EXPECT_EQ(run.driver.events, (std::vector<std::string>{"offer 1.4", "failed"}));
    EXPECT_EQ(run.driver.messages, std::vector<QString>{c.message});
    EXPECT_TRUE(namesIn(run.downloads()).empty());
  }
}

TEST(NetworkUpdater, AFileAlreadyThereIsNeverReplacedNorALeftPartialFile) {
  UpdaterRun run;
  REQUIRE_SERVER(run);
  run.start();
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // check begins.
  std::ofstream(run.downloads() / "r.deb") << "mine";
  std::ofstream(run.downloads() / ".r.deb.part") << "left by a run that was killed";
  run.publish(randomBytes(1000, 4));
  ASSERT_TRUE(run.check());
  ASSERT_TRUE(run.driver.file);
  // The taken name is kept and the new archive gets a number before its extension: r.deb becomes r
  // (2).deb.
  EXPECT_EQ(run.driver.file->filename(), "r (2).deb");
  std::ifstream mine(run.downloads() / "r.deb");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(mine)), std::istreambuf_iterator<char>()), "mine");
  EXPECT_EQ(namesIn(run.downloads()), (std::set<std::string>{"r.deb", "r (2).deb", ".r.deb.part"}));
}

// Work can stand in the way twice: before a check, which then fails with the busy message, and
// between offer and answer, where the download is put off instead of refused.
TEST(NetworkUpdater, ChecksAreRefusedAndAnAcceptedDownloadWaitsWhileWorkRuns) {
  UpdaterRun run;
  REQUIRE_SERVER(run);
  run.start();
  run.publish(randomBytes(1000, 5));
  run.working = true;
  ASSERT_TRUE(run.check());
  EXPECT_EQ(run.driver.events, std::vector<std::string>{"failed"});
  EXPECT_EQ(run.driver.messages, std::vector<QString>{app::SoftwareUpdate::busy().description});

  // The work starts between the offer and the user's answer: the download waits for its end.
  run.driver = RecordingDriver{};
  run.working = false;
  run.driver.beforeReply = [&] { run.working = true; };
  // Calls checkNow() directly, since check() waits for an end, and "waiting" is none: it would
  // pump until its limit.
  run.update().checkNow();
  ASSERT_TRUE(pumpUntil([&] { return run.driver.events.size() == 2; }));
  EXPECT_EQ(run.driver.events, (std::vector<std::string>{"offer 1.4", "waiting"}));
  // Five polls pass while the work still runs. The short pump after each lets a download that
  // started too early leave a file or an event.
  for (int poll = 0; poll < 5; ++poll) {
    run.scheduler.advance(run.update().pollInterval);
    pumpUntil([] { return false; }, 20ms);
  }
  EXPECT_TRUE(namesIn(run.downloads()).empty());
  EXPECT_EQ(run.driver.events.size(), 2u);

  // The work ends: the next poll, at most one interval (2 s) later, starts the download.
  run.working = false;
  EXPECT_EQ(run.update().pollInterval, 2s);
  run.scheduler.advance(run.update().pollInterval);
  ASSERT_TRUE(pumpUntil([&] { return run.driver.ended(); }));
  EXPECT_EQ(run.driver.events.back(), "downloaded");
  EXPECT_EQ(namesIn(run.downloads()), std::set<std::string>{"r.deb"});
}

TEST(NetworkUpdater, AServerThatStallsEndsInTheTimeOut) {
  QTcpServer silent;  // accepts connections into its backlog and never answers
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  // The feed address points at the silent listener, yet the run's own server must still be up,
  // because the constructor configures the updater only then.
  UpdaterRun run(QUrl(QStringLiteral("https://127.0.0.1:%1/feed.json").arg(silent.serverPort())));
  REQUIRE_SERVER(run);
  run.start();
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(run.check());
  EXPECT_EQ(run.driver.messages, std::vector<QString>{"Zoeken naar updates mislukte: de updateserver is niet bereikbaar."});
  // The time-out is 2 s. The lower bound shows that the check really waited instead of failing at
  // once, and the upper one leaves room for a slow machine.
  EXPECT_GE(clock.elapsed(), 1500);
  EXPECT_LT(clock.elapsed(), 15000);
}

// The download runs on a worker: the GUI thread keeps serving its events throughout.
TEST(NetworkUpdater, TheGuiKeepsRunningDuringALargeDownload) {
  UpdaterRun run;
  REQUIRE_SERVER(run);
  run.start();
  // 256 MiB, or 268,435,456 bytes, enough for a transfer on the GUI thread to show up as a gap.
  const uint64_t length = uint64_t(256) << 20;
  // The server makes the content itself and returns its digest, which the signed feed has to
  // announce.
  const auto digest = run.server().serveGenerated("r.deb", length, 7);
  run.publishFeed(run.feedJson("2", "r.deb", length, hex(digest)));
  // Created only now, so that generating and signing do not count as gaps.
  app_test::StallProbe probe;
  ASSERT_TRUE(run.check());
  EXPECT_EQ(run.driver.events.back(), "downloaded");
  EXPECT_LT(probe.longestGap(), app_test::testStallLimit);
  fs::remove(run.server().fileOf("r.deb"));
}

}  // namespace network_updater_cases
}  // namespace

namespace {
namespace network_updater_cases {

TEST(NetworkUpdater, TheWiringGivesAConfiguredBuildItsUpdaterAndForgetsAStoredFeed) {
  app::ManualScheduler scheduler;
  RecordingDriver driver;
  app::MemorySettingsStore settings;
  settings.set(app::UpdateConfiguration::feedKey, QStringLiteral("https://attacker.example/feed.json"));
  const QJsonObject configured{{"CFBundleVersion", "3"},
                               {app::UpdateConfiguration::feedKey, "https://updates.example.org/feed.json"},
                               {app::UpdateConfiguration::publicKeyKey, "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8="}};
  app::SoftwareUpdate plain(scheduler);
  // This information names neither feed nor key, so no options come out of it and makeController
  // stays empty.
  app::useNetworkUpdater(plain, driver, scheduler, settings, QJsonObject{{"CFBundleVersion", "3"}});
  EXPECT_FALSE(plain.makeController);

  app::SoftwareUpdate update(scheduler);
  app::useNetworkUpdater(update, driver, scheduler, settings, configured);
  // The stored address goes when the controller is started, not when it is wired. The plain update
  // was never started, so the removal checked below is this call's doing.
  update.start(configured);
  EXPECT_TRUE(update.hasController());
  EXPECT_FALSE(settings.contains(app::UpdateConfiguration::feedKey));
}

}  // namespace network_updater_cases
}  // namespace

#undef REQUIRE_SERVER
