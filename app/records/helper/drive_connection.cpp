/*
 * Finds the link speed of a disk and turns it into a class label, an advised top rate and the
 * advice shown to the user. Speeds come through an interface with one source that reads the
 * system's records and one that answers from a given table. A connection keeps just the bits per
 * second, and label and rate are worked out from that number on each call. The advice is a variant
 * with one struct per situation, and its text is made by visiting whichever case is held, with
 * numbers and durations formatted on the way.
 */
#include "app/records/helper/drive_connection.h"

#include <cmath>
#include <limits>

#include "app/base/core/byte_count.h"
#include "app/records/wizard/physical_scan_activity.h"
#include "platform/disk_tool.h"

namespace app {

namespace {

// The whole bytes of a rate, fraction dropped: nothing below zero or for NaN, and the
// largest count for a rate beyond it.
uint64_t wholeBytes(double bytesPerSecond) {
  // Written as a negation because any comparison with NaN is false, so NaN ends here too; "<= 0"
  // would let it through to the cast.
  if (!(bytesPerSecond > 0)) return 0;
  // The limit is 2^64, which a double holds exactly; the largest uint64_t itself would be rounded
  // up to it. Casting a double at or above this limit is undefined behaviour, so the check must
  // come before the cast.
  if (bytesPerSecond >= 18446744073709551616.0) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(bytesPerSecond);
}

// Joins several lambdas into one object by inheriting their call operators, so that std::visit
// picks one by the type held. A variant case without a matching lambda does not compile, which
// catches a new kind of advice that has no text.
template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
// Lets the lambda types be deduced from the braces, since they cannot be written out by name.
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

std::optional<uint64_t> SysfsLinkSpeeds::linkBitsPerSecond(std::string_view kernelName) const {
  return platform::linux_disk::usb_link_bits_per_second(kernelName, sysRoot_);
}

// The lock covers both the list and the lookup, so callers on several threads do not disturb each
// other. A name is recorded before the lookup, and so also when no speed is known for it.
std::optional<uint64_t> RecordedLinkSpeeds::linkBitsPerSecond(std::string_view kernelName) const {
  const std::lock_guard lock(mutex_);
  calls_.emplace_back(kernelName);
  const auto found = speeds_.find(std::string(kernelName));
  if (found == speeds_.end()) return std::nullopt;
  return found->second;
}

// Returns a copy made under the lock, which stays unchanged while other threads go on asking.
std::vector<std::string> RecordedLinkSpeeds::calls() const {
  const std::lock_guard lock(mutex_);
  return calls_;
}

// Made on first use, which C++ guarantees to happen once even with several threads. The reference
// stays valid until the program's static objects are destroyed.
const LinkSpeedSource& systemLinkSpeeds() {
  static const SysfsLinkSpeeds system;
  return system;
}

// An unknown speed stays unknown: no connection is made with 0 bits, which label() would show as
// the slowest USB class.
std::optional<DriveConnection> DriveConnection::read(std::string_view kernelName, const LinkSpeedSource& source) {
  const auto bits = source.linkBitsPerSecond(kernelName);
  if (!bits) return std::nullopt;
  return DriveConnection{*bits};
}

// The tests run from slow to fast and each relies on the ones before it. 12,000,000 gives "USB 1
// (12 Mb/s)", and 480,000,001 already falls in the 5 Gb/s class. From 20 Gb/s on, the division
// drops the fraction, so 20,900,000,000 reads "USB (20 Gb/s)".
QString DriveConnection::label() const {
  const uint64_t b = linkBitsPerSecond;
  if (b <= 11'999'999) return QStringLiteral("USB 1 (1.5 Mb/s)");
  if (b < 480'000'000) return QStringLiteral("USB 1 (12 Mb/s)");
  if (b == 480'000'000) return QStringLiteral("USB 2 (480 Mb/s)");
  if (b < 10'000'000'000) return QStringLiteral("USB 3 (5 Gb/s)");
  if (b < 20'000'000'000) return QStringLiteral("USB 3 (10 Gb/s)");
  return QStringLiteral("USB (") + QString::number(b / 1'000'000'000) + QStringLiteral(" Gb/s)");
}

// The limits up to 480,000,000 match those in label(), and the slow-link advice prints both in one
// sentence, so change them together. Above that a link of 5,000,000,000 bits gives 500,000,000
// bytes.
uint64_t DriveConnection::advisedBytesPerSecond() const {
  const uint64_t b = linkBitsPerSecond;
  if (b <= 11'999'999) return 150'000;
  if (b <= 479'999'999) return 1'000'000;
  if (b == 480'000'000) return 40'000'000;
  return b / 10;
}

QString ConnectionAdvice::text(const Localization& texts) const {
  const QLocale& locale = texts.locale();
  return std::visit(
      Overloaded{
          [&](const UnstableReads& a) {
            // The sentence names the total first, so compared comes before differing, the reverse
            // of the struct's order. With 3 of 200 blocks different it says 200 and then 3.
            return texts.fill(
                DOVRIN_TEXT("Deze schijf geeft niet twee keer hetzelfde: van %@ stukjes die twee keer gelezen zijn, "
                            "kwamen er %@ anders terug. Een kaart die het begeeft of een slechte kaartlezer, hub of "
                            "kabel doet dit, en wat je nu terughaalt kan fouten bevatten die niet in je opnamen zitten. "
                            "Probeer een andere kaartlezer, poort of kabel en zoek opnieuw. Blijft het zo, breng de "
                            "kaart dan naar een datarecoverylab."),
                QString::number(a.compared), QString::number(a.differing));
          },
          [&](const SlowLink& a) {
            const QString label = a.connection.label();
            const QString rate = byteCountText(a.connection.advisedBytesPerSecond(), locale);
            // A least time that is unknown or under a minute tells the user nothing: the
            // sentence about it is left out rather than filled with "minder dan een minuut".
            if (PhysicalScanActivity::durationKind(a.minimumSeconds) != PhysicalScanActivity::DurationKind::minutes)
              return texts.fill(
                  DOVRIN_TEXT("Trage verbinding: deze schijf zit op %@, en daarover gaat hoogstens ongeveer %@ per "
                              "seconde. Een zwakke of oude kabel, een hub of een trage poort doet dit: met een andere "
                              "kabel of poort kan het vele malen sneller."),
                  label, rate);
            // The duration is the third value here, after the same label and rate as in the
            // shorter text. Values fill the places in order, so a change to the sentence must keep
            // that order.
            return texts.fill(
                DOVRIN_TEXT("Trage verbinding: deze schijf zit op %@, en daarover gaat hoogstens ongeveer %@ per "
                            "seconde. De hele schijf lezen duurt minstens %@. Een zwakke of oude kabel, een hub of een "
                            "trage poort doet dit: met een andere kabel of poort kan het vele malen sneller."),
                label, rate, PhysicalScanActivity::duration(a.minimumSeconds, texts));
          },
          [&](const FallsAway& a) {
            return texts.fill(DOVRIN_TEXT("De verbinding met deze schijf viel %@ keer weg. Dat doet een zwakke kabel of "
                                          "een losse stekker. Gebruik een andere kabel of poort voordat je verdergaat."),
                              QString::number(a.times));
          },
          [&](const StandsStill& a) {
            // Two kinds have a fixed sentence of their own and return from inside the switch. Only
            // minutes leaves it, because just that text has a place for a duration.
            switch (PhysicalScanActivity::durationKind(a.seconds)) {
              case PhysicalScanActivity::DurationKind::unknown:
                return texts.text(
                    DOVRIN_TEXT("Er is al een tijd bijna niets gelezen. Misschien werkt de schijf aan een beschadigde "
                                "plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel "
                                "of poort en ga verder."));
              case PhysicalScanActivity::DurationKind::underAMinute:
                return texts.text(
                    DOVRIN_TEXT("Er is even bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of "
                                "is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort "
                                "en ga verder."));
              case PhysicalScanActivity::DurationKind::minutes:
                break;
            }
            return texts.fill(
                DOVRIN_TEXT("Er is al %@ bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of "
                            "is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en "
                            "ga verder."),
                PhysicalScanActivity::duration(a.seconds, texts));
          },
          [&](const SlowReading& a) {
            // The rate is cut to whole bytes before it is formatted: 1500.9 is shown as 1500 bytes
            // would be, and NaN or a negative rate as 0 bytes.
            return texts.fill(
                DOVRIN_TEXT("Het lezen gaat heel langzaam: %@ per seconde of minder. Dat kan aan de schijf of kaart "
                            "zelf liggen, of aan een zwakke kabel, kaartlezer of poort. Blijft het zo traag, stop dan, "
                            "probeer een andere kabel of poort en ga verder."),
                byteCountText(wholeBytes(a.bytesPerSecond), locale));
          },
      },
      advice);
}

}  // namespace app
