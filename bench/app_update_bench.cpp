// The updater's download of a 1 GiB release archive from a local HTTPS server (openssl
// s_server), fetched, hashed and written by the updater on its worker, against `curl` of the
// same address into a file plus `sha256sum` of that file, measured in the same run (one run
// each: the archive is large). Also: the growth of this process's peak resident memory during
// the download (limit 16 MiB) and the GUI thread's longest stall against the 50 ms goal.
#include <QCoreApplication>
#include <QJsonObject>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/base/core/task_scheduler.h"
#include "app/records/updates/software_update.h"
#include "app/clients/updates/network_updater.h"
#include "common/sha256.h"
#include "common/signing.h"
#include "support/bench_folder.h"
#include "support/limit_check.h"
#include "support/resident.h"
#include "support/run_program.h"
#include "support/stall_probe.h"
#include "support/update_server.h"

namespace {

constexpr uint64_t kMiB = 1024 * 1024;
// 1,024 times 1,048,576 is 1,073,741,824 bytes. This one constant sets both the length of the
// generated archive and the length the feed announces, so the two cannot drift apart.
constexpr uint64_t kLength = 1024 * kMiB;

// Stands in for the user. An offered release is accepted at once, and the three callbacks that end
// a check go through finish, whose done flag stops the event loop in main. waitingForWork ends
// nothing, so the loop keeps running after it.
struct Driver final : app::UpdateUserDriver {
  bool done = false;
  std::string outcome;
  void offer(const app::ReleaseFeed&, std::function<void(bool)> reply) override { reply(true); }
  void upToDate(const QString&) override { finish("up to date"); }
  void waitingForWork() override {}
  void downloaded(const std::filesystem::path&) override { finish("downloaded"); }
  void failed(const QString& message) override { finish(message.toStdString()); }
  void finish(std::string what) {
    outcome = std::move(what);
    done = true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const auto scratch = bench_support::make_bench_folder("/tmp", "update-bench");
  if (!scratch) return 1;
  const std::filesystem::path folder = *scratch;
  // Stays 1 until the last check has been judged, so a failed download or a failed tool exits with
  // 1. The block below ends before the folder is removed, so the server and the updater are
  // destroyed while their files still exist.
  int status = 1;
  {
    app_test::UpdateServer server(folder / "server");
    if (!server.running()) {
      std::fprintf(stderr, "no local HTTPS server (scripts/setup installs openssl): %s\n",
                   server.problem().toStdString().c_str());
      std::filesystem::remove_all(folder);
      return 1;
    }
    const auto digest = server.serveGenerated("r.deb", kLength, 11);
    // A new key pair for each run: the private half signs the feed, and the public half reaches
    // the updater through info.
    const auto key = signing::make_key_pair().value();
    // Kept as one string because the signature covers its exact bytes. The same bytes must be
    // signed and served, so any change to the text belongs before the signing.
    const std::string feed = R"({"version": "9", "build": "9", "archive": ")" + server.url("r.deb").toString().toStdString() +
                             R"(", "file_name": "r.deb", "length": )" + std::to_string(kLength) + R"(, "sha256": ")" +
                             common::to_hex(digest) + "\"}";
    const auto signature = signing::sign(key.private_pem, feed).value();
    server.serve("feed.json", QByteArray::fromStdString(feed));
    server.serve("feed.json.sig", QByteArray(reinterpret_cast<const char*>(signature.data()), int(signature.size())));

    const std::filesystem::path downloads = folder / "downloads";
    std::filesystem::create_directories(downloads);
    // The length is passed explicitly because raw key bytes may include zeros, which would cut a C
    // string short.
    const QByteArray rawKey(reinterpret_cast<const char*>(key.public_raw.data()), 32);
    // Describes the installed application as version 1, against the feed's 9, so that there is a
    // release to offer.
    const QJsonObject info{{"CFBundleShortVersionString", "1"},
                           {"CFBundleVersion", "1"},
                           {app::UpdateConfiguration::feedKey, server.url("feed.json").toString()},
                           {app::UpdateConfiguration::publicKeyKey, QString::fromLatin1(rawKey.toBase64())}};
    auto options = app::NetworkUpdaterController::optionsFrom(info).value();
    options.transfer.extraAuthorities = {server.certificate()};
    options.downloadFolder = [downloads] { return downloads; };
    // Declared before update, so it is destroyed after it and outlives the controller that was
    // given it.
    Driver driver;
    app::SoftwareUpdate update(app::systemScheduler());
    update.makeController = app::NetworkUpdaterController::factory(driver, app::systemScheduler(), options);
    update.start(info);

    // The current size is read first and the peak is reset after it, so the growth leaves out what
    // the setup used. With 60 MiB here and a later peak of 70 MiB, the growth is 10 MiB.
    const uint64_t before = bench_support::status_bytes("VmRSS");
    bench_support::reset_peak_resident();
    const app_test::StallProbe probe(std::chrono::milliseconds(5));
    const auto start = std::chrono::steady_clock::now();
    update.checkNow();
    while (!driver.done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    const double ours = bench_support::seconds_since(start);
    const double stall = double(probe.longestWallGap().count());
    const uint64_t peak = bench_support::status_bytes("VmHWM");
    // The values are unsigned: a peak below the starting size would wrap to a huge growth, so it
    // counts as 0.
    const uint64_t growth = peak > before ? peak - before : 0;
    // Removed before curl writes its own copy, so the disk need not hold both. After a failed
    // download there may be no such file, and remove then does nothing.
    std::filesystem::remove(downloads / "r.deb");
    if (driver.outcome != "downloaded") {
      std::fprintf(stderr, "the updater's download failed: %s\n", driver.outcome.c_str());
    } else {
      const std::string copy = (folder / "curl.out").string();
      const std::string cert = (folder / "server" / "cert.pem").string();
      // With -f an HTTP error makes curl fail instead of saving the error page as the archive.
      const auto curl = bench_support::run_timed(
          {"curl", "-s", "-f", "--cacert", cert, "-o", copy, server.url("r.deb").toString().toStdString()});
      // Stays empty when curl failed, since there is then no complete copy to hash.
      std::optional<bench_support::TimedRun> hashed;
      if (curl) hashed = bench_support::run_timed({"sha256sum", copy});
      std::filesystem::remove(copy);
      if (!curl || !hashed) {
        std::fprintf(stderr, "curl or sha256sum failed (scripts/setup installs curl)\n");
      } else {
        // The tools run one after the other, so their times add up: 2 s of curl and 3 s of
        // sha256sum allow the updater 6.5 s at the limit of 1.3.
        const double theirs = curl->seconds + hashed->seconds;
        std::printf("1 GiB archive: updater %.3f s; curl %.3f s + sha256sum %.3f s; resident growth %.1f MiB; "
                    "longest GUI-thread gap %.1f ms\n",
                    ours, curl->seconds, hashed->seconds, double(growth) / kMiB, stall);
        using bench_support::check;
        bool ok = check("updater download / (curl + sha256sum) of the same 1 GiB archive", ours / theirs, 1.3, "x");
        // &= does not short-circuit, so the later checks still run and report after an earlier one
        // has missed its limit.
        ok &= check("peak resident growth during the download", double(growth) / kMiB, 16.0, "MiB");
        ok &= check("longest GUI-thread stall during the download (goal)", stall, 50.0, "ms");
        status = ok ? 0 : 1;
      }
    }
  }
  std::filesystem::remove_all(folder);
  return status;
}
