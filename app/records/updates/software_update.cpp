/*
 * Decides whether this build can update itself and stands between the updater and running recovery
 * work. start() reads the configuration, has the controller made with this object as its delegate
 * and keeps it; without a valid configuration or a factory there is no controller, and checkNow()
 * does nothing. The updater's questions are answered from the stored configuration and from
 * workRunning. A postponed step waits in a single task that polls workRunning until the work ends
 * or the task is cancelled.
 */
#include "app/records/updates/software_update.h"

#include <QByteArray>
#include <QJsonValue>

#include "app/base/core/localization.h"
#include "app/base/core/main_bundle.h"

namespace app {

namespace {

// The standard alphabet with its padding, nothing else: a line break or a space inside refuses
// the key, as does any length but 32 bytes.
bool isKeyOf32Bytes(const QString& text) {
  const QByteArray ascii = text.toLatin1();
  // Converting to Latin-1 loses characters outside it, so the text is converted back and compared
  // to catch them. Padded base64 comes in groups of four; 32 bytes take 44 characters.
  if (ascii.isEmpty() || ascii.size() % 4 != 0 || QString::fromLatin1(ascii) != text) return false;
  for (char c : ascii) {
    // The padding sign is accepted at any position here; whether it stands in the right place is
    // left to the decoder.
    const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                          c == '/' || c == '=';
    if (!alphabet) return false;
  }
  auto decoded = QByteArray::fromBase64Encoding(ascii, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
  return decoded.decodingStatus == QByteArray::Base64DecodingStatus::Ok && decoded.decoded.size() == 32;
}

}  // namespace

std::optional<UpdateConfiguration> UpdateConfiguration::read(const QJsonObject& info) {
  if (info.isEmpty()) return std::nullopt;
  const QJsonValue feedValue = info.value(QLatin1String(feedKey));
  if (!feedValue.isString()) return std::nullopt;
  const QString feedText = feedValue.toString();
  const QUrl feed(feedText, QUrl::StrictMode);
  if (!feed.isValid() || feed.isRelative()) return std::nullopt;
  // As written: the parser lower-cases a scheme, so "HTTPS:" would pass a test of scheme().
  if (feed.scheme() != QLatin1String("https") || !feedText.startsWith(QLatin1String("https:"))) return std::nullopt;
  if (feed.host().isEmpty()) return std::nullopt;
  // userInfo() is empty both for no user part and for an empty one, so the authority is searched
  // for "@" as well.
  if (!feed.userInfo().isEmpty() || feed.authority(QUrl::FullyEncoded).contains(QLatin1Char('@'))) return std::nullopt;
  const QJsonValue keyValue = info.value(QLatin1String(publicKeyKey));
  if (!keyValue.isString() || !isKeyOf32Bytes(keyValue.toString())) return std::nullopt;
  return UpdateConfiguration{feed, keyValue.toString()};
}

SoftwareUpdate::SoftwareUpdate(Scheduler& scheduler, QObject* parent) : QObject(parent), scheduler_(scheduler) {}

// The waiting task has this object as its receiver: it is dropped with it, its resume unrun.
SoftwareUpdate::~SoftwareUpdate() {
  if (waiting_) waiting_->cancel();
}

void SoftwareUpdate::start(const QJsonObject& info) {
  if (controller_) return;
  auto configuration = UpdateConfiguration::read(info);
  if (!configuration) return;
  // Stored before the controller is made, so that feedAddress() can already answer if the
  // controller asks while it is made or started. It also stays set when no controller results.
  configuration_ = std::move(configuration);
  if (!makeController) return;
  auto controller = makeController(*this);
  if (!controller) return;
  (void)controller->updater().clearStoredFeedAddress();
  // controller_ is still empty during this call, so a checkNow() made from within it has no
  // effect.
  controller->updater().start();
  controller_ = std::move(controller);
}

bool SoftwareUpdate::configuredInBuild() {
  // The static is set on the first call; later calls return that answer without reading the bundle
  // again.
  static const bool configured = UpdateConfiguration::read(MainBundle::current().information).has_value();
  return configured;
}

void SoftwareUpdate::checkNow() {
  if (controller_) controller_->checkForUpdates();
}

bool SoftwareUpdate::postpone(std::function<void()> resume) {
  // When nothing runs, resume is dropped uncalled and false tells the caller to carry on by
  // itself.
  if (!workRunning()) return false;
  if (waiting_) waiting_->cancel();
  waiting_ = app::start(this, scheduler_, waitForWorkToEnd(std::move(resume)));
  return true;
}

// resume is taken by value so that it lives in the coroutine across its sleeps. The work is tested
// before the first sleep, then once per interval: with the default of 2000 ms, work that ends 500
// ms after a test is noticed about 1500 ms later.
Task<void> SoftwareUpdate::waitForWorkToEnd(std::function<void()> resume) {
  const CancellationToken token = co_await current_token();
  for (;;) {
    if (token.cancelled() || !workRunning()) break;
    // A sleep ended by cancellation is no failure: the loop's test ends the wait.
    const bool slept = co_await sleep_for(pollInterval);
    (void)slept;
  }
  // The loop ends for either reason, so the token is asked again: a replaced or abandoned wait
  // must not call resume.
  if (!token.cancelled()) resume();
}

SoftwareUpdateError SoftwareUpdate::busy() {
  return SoftwareUpdateError{QString::fromLatin1(errorDomain), 1,
                             localized("Reelkeep is bezig. Updates wachten tot de scan, voorbereiding of export klaar is.")};
}

std::optional<QString> SoftwareUpdate::feedAddress() const {
  if (!configuration_) return std::nullopt;
  return configuration_->feed.toString(QUrl::FullyEncoded);
}

std::optional<SoftwareUpdateError> SoftwareUpdate::mayCheckForUpdates() const {
  // No error means the check may go ahead.
  if (!workRunning()) return std::nullopt;
  return busy();
}

bool SoftwareUpdate::shouldPostpone(std::function<void()> resume) { return postpone(std::move(resume)); }

}  // namespace app
