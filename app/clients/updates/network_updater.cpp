/*
 * Turns a user's request into a feed check and, once the offer is accepted, a download.
 * checkForUpdates() starts check(), which fetches feed and signature on a worker, verifies them,
 * compares builds and hands the offer to the driver; the reply enters accept(), which may wait for
 * running work before beginDownload() starts download(). The flags checking_, downloading_ and
 * waiting_ keep these stages apart, and running_ holds the handle of the task started last.
 * Nothing happens before start() has been called.
 */
#include "app/clients/updates/network_updater.h"

#include <QDir>
#include <QJsonValue>
#include <QPointer>
#include <QStandardPaths>

#include "app/base/core/localization.h"
#include "app/records/updates/software_update.h"

namespace app {

namespace {

// 1,048,576 bytes; the same bound is passed for the feed and for its signature.
constexpr qint64 maximumFeedBytes = qint64(1) << 20;

// What the worker hands back to check(): either failure is set and both arrays are empty, or
// failure is empty and both arrays hold what was fetched.
struct FetchedFeed {
  std::optional<TransferFailure> failure;
  QByteArray feed;
  QByteArray signature;
};

// What the worker hands back to download(); file means something only while failure is empty.
struct DownloadOutcome {
  std::optional<TransferFailure> failure;
  std::filesystem::path file;
};

}  // namespace

// Failures without a sentence of their own share the one for an unreachable server. There is no
// default label, so a compiler that warns about unhandled enumerators points here when one is
// added.
QString checkFailureMessage(TransferFailure failure) {
  switch (failure) {
    case TransferFailure::redirected:
      return localized("Zoeken naar updates mislukte: de updateserver verwees naar een onveilig of ander adres.");
    case TransferFailure::tooLarge:
      return localized("Zoeken naar updates mislukte: het updatebericht is groter dan toegestaan.");
    case TransferFailure::cancelled:
    case TransferFailure::unreachable:
    case TransferFailure::wrongLength:
    case TransferFailure::wrongDigest:
    case TransferFailure::folderRefused:
      break;
  }
  return localized("Zoeken naar updates mislukte: de updateserver is niet bereikbaar.");
}

// A file too long and a file too short read the same to the user: both contradict the length the
// feed announced.
QString downloadFailureMessage(TransferFailure failure) {
  switch (failure) {
    case TransferFailure::redirected:
      return localized("De download van de update mislukte: de server verwees naar een onveilig of ander adres.");
    case TransferFailure::wrongLength:
    case TransferFailure::tooLarge:
      return localized("De download van de update mislukte: het bestand is niet zo groot als aangekondigd. Er is niets bewaard.");
    case TransferFailure::wrongDigest:
      return localized("De download van de update mislukte: de controlesom van het bestand klopt niet. Er is niets bewaard.");
    case TransferFailure::folderRefused:
      return localized("De download van de update mislukte: er kon niet in de downloadmap worden geschreven.");
    case TransferFailure::cancelled:
    case TransferFailure::unreachable:
      break;
  }
  return localized("De download van de update mislukte: de server is niet bereikbaar. Er is niets bewaard.");
}

// mkpath also succeeds on a folder that exists, so this can run again for each download.
std::filesystem::path userDownloadFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  QDir().mkpath(folder);
  return std::filesystem::path(folder.toStdString());
}

NetworkUpdaterController::NetworkUpdaterController(UpdaterDelegate& delegate, UpdateUserDriver& driver,
                                                   Scheduler& scheduler, NetworkUpdaterOptions options)
    : delegate_(delegate), driver_(driver), scheduler_(scheduler), options_(std::move(options)) {
  // download() calls this function without testing it, and calling an empty std::function throws.
  if (!options_.downloadFolder) options_.downloadFolder = userDownloadFolder;
}

// A running check or download is dropped with this object; a download's worker sees the
// cancelled token, stops and removes its partial file.
NetworkUpdaterController::~NetworkUpdaterController() { running_.cancel(); }

// The options are copied into the closure and again into each controller, but their settings
// pointer still leads to the shared store, which must therefore outlive the controllers too.
UpdaterControllerFactory NetworkUpdaterController::factory(UpdateUserDriver& driver, Scheduler& scheduler,
                                                           NetworkUpdaterOptions options) {
  return [&driver, &scheduler, options](UpdaterDelegate& delegate) -> std::unique_ptr<UpdaterController> {
    return std::make_unique<NetworkUpdaterController>(delegate, driver, scheduler, options);
  };
}

// A missing configuration or an undecodable key gives no options, while a missing version or build
// just becomes an empty string. The transfer settings, download folder and settings store keep
// their defaults for the caller to fill in.
std::optional<NetworkUpdaterOptions> NetworkUpdaterController::optionsFrom(const QJsonObject& info) {
  auto configuration = UpdateConfiguration::read(info);
  if (!configuration) return std::nullopt;
  auto key = publicKeyFromBase64(configuration->publicKey);
  if (!key) return std::nullopt;
  NetworkUpdaterOptions options;
  options.key = *key;
  options.currentVersion = info.value(QLatin1String("CFBundleShortVersionString")).toString();
  options.currentBuild = info.value(QLatin1String("CFBundleVersion")).toString();
  return options;
}

void useNetworkUpdater(SoftwareUpdate& update, UpdateUserDriver& driver, Scheduler& scheduler, SettingsStore& settings,
                       const QJsonObject& info) {
  auto options = NetworkUpdaterController::optionsFrom(info);
  if (!options) return;
  // Must precede factory(), which takes a copy of the options.
  options->settings = &settings;
  update.makeController = NetworkUpdaterController::factory(driver, scheduler, *options);
}

// Reads the value before removing it, so that the caller learns what was stored.
std::optional<QString> NetworkUpdaterController::clearStoredFeedAddress() {
  if (!options_.settings) return std::nullopt;
  const QString key = QLatin1String(UpdateConfiguration::feedKey);
  auto stored = options_.settings->text(key);
  options_.settings->remove(key);
  return stored;
}

// waiting_ is tested separately because active() leaves it out. checking_ is set before the task
// starts: set afterwards, it could stay true for good after a check that ended at once.
void NetworkUpdaterController::checkForUpdates() {
  if (!started_ || active() || waiting_) return;
  checking_ = true;
  running_ = app::start(this, scheduler_, check());
}

// Each way out clears checking_ before it calls the driver. A driver may answer an offer from
// inside the call, and accept() would drop that answer while active() still held.
Task<void> NetworkUpdaterController::check() {
  const CancellationToken token = co_await current_token();
  const auto refusal = delegate_.mayCheckForUpdates();
  if (refusal) {
    checking_ = false;
    driver_.failed(refusal->description);
    co_return;
  }
  const auto address = delegate_.feedAddress();
  if (!address) {
    checking_ = false;
    driver_.failed(checkFailureMessage(TransferFailure::unreachable));
    co_return;
  }
  const QUrl feedUrl(*address, QUrl::StrictMode);
  const QUrl signatureUrl(*address + QLatin1String(".sig"), QUrl::StrictMode);
  const TransferSettings transfer = options_.transfer;
  // Captures copies and not this, so the worker never reaches into a controller that may be
  // destroyed meanwhile.
  auto fetch = [feedUrl, signatureUrl, transfer](const CancellationToken& t) {
    FetchedFeed fetched;
    auto feed = fetchBounded(feedUrl, maximumFeedBytes, transfer, t);
    if (auto* failure = std::get_if<TransferFailure>(&feed)) {
      fetched.failure = *failure;
      return fetched;
    }
    auto signature = fetchBounded(signatureUrl, maximumFeedBytes, transfer, t);
    if (auto* failure = std::get_if<TransferFailure>(&signature)) {
      fetched.failure = *failure;
      return fetched;
    }
    fetched.feed = std::get<QByteArray>(std::move(feed));
    fetched.signature = std::get<QByteArray>(std::move(signature));
    return fetched;
  };
  FetchedFeed fetched = co_await on_worker(fetch, token);
  checking_ = false;
  if (fetched.failure) {
    driver_.failed(checkFailureMessage(*fetched.failure));
    co_return;
  }
  // Views into fetched, which lives in the coroutine's frame; the bytes verified are the very
  // bytes decoded below.
  const std::string_view feedBytes(fetched.feed.constData(), size_t(fetched.feed.size()));
  const std::string_view signatureBytes(fetched.signature.constData(), size_t(fetched.signature.size()));
  // Nothing of the feed is read before its signature holds.
  if (!feedSignedBy(options_.key, feedBytes, signatureBytes)) {
    driver_.failed(localized("Zoeken naar updates mislukte: de handtekening van het updatebericht klopt niet."));
    co_return;
  }
  auto release = decodeReleaseFeed(feedBytes);
  // An undecodable feed and a build that cannot be compared both leave order empty and end in the
  // same message.
  const auto order = release ? compareBuilds(release->build, options_.currentBuild) : std::nullopt;
  if (!release || !order) {
    driver_.failed(localized("Zoeken naar updates mislukte: het updatebericht is onleesbaar."));
    co_return;
  }
  if (*order <= 0) {
    driver_.upToDate(options_.currentVersion);
    co_return;
  }
  // The reply may come long after this coroutine has ended, even after the controller is gone;
  // hence the guard and the copy of the release.
  QPointer<NetworkUpdaterController> guard(this);
  const ReleaseFeed offered = *release;
  driver_.offer(offered, [guard, offered](bool accepted) {
    if (guard && accepted) guard->accept(offered);
  });
}

void NetworkUpdaterController::accept(const ReleaseFeed& release) {
  // Another check may have started while the offer was open, or the reply may come twice; such an
  // answer is dropped.
  if (active() || waiting_) return;
  QPointer<NetworkUpdaterController> guard(this);
  // On true the closure is called later, when the work has ended. It clears waiting_ first, and
  // from then on downloading_ holds off new requests.
  const bool postponed = delegate_.shouldPostpone([guard, release] {
    if (!guard) return;
    guard->waiting_ = false;
    guard->beginDownload(release);
  });
  if (postponed) {
    waiting_ = true;
    driver_.waitingForWork();
    return;
  }
  beginDownload(release);
}

void NetworkUpdaterController::beginDownload(const ReleaseFeed& release) {
  if (downloading_) return;
  downloading_ = true;
  running_ = app::start(this, scheduler_, download(release));
}

// Takes the release by value, because the coroutine outlives the reference its caller holds.
Task<void> NetworkUpdaterController::download(ReleaseFeed release) {
  const CancellationToken token = co_await current_token();
  // Asked here and not in the worker, which then needs nothing from options_.
  const std::filesystem::path folder = options_.downloadFolder();
  const TransferSettings transfer = options_.transfer;
  auto fetch = [release, folder, transfer](const CancellationToken& t) {
    DownloadOutcome outcome;
    auto result = downloadRelease(release, folder, transfer, t);
    if (auto* failure = std::get_if<TransferFailure>(&result))
      outcome.failure = *failure;
    else
      outcome.file = std::get<std::filesystem::path>(std::move(result));
    return outcome;
  };
  DownloadOutcome outcome = co_await on_worker(fetch, token);
  downloading_ = false;
  if (outcome.failure) {
    driver_.failed(downloadFailureMessage(*outcome.failure));
    co_return;
  }
  driver_.downloaded(outcome.file);
}

}  // namespace app
