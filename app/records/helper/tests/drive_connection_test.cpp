/*
 * Checks how a link speed in bits per second becomes a label and an advised byte rate, how that
 * speed is looked up through a replaceable source, and how connection advice is compared and
 * worded. The lookup runs first against recorded speeds and then against a fake sysfs tree. The
 * wording tests load the built resource bundle, so they depend on its translations as well as on
 * the code. Odd figures such as NaN, infinity and negatives are fed in throughout, because a
 * sentence must come out for them too.
 */
#include "app/records/helper/drive_connection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "app/records/wizard/physical_scan_activity.h"
#include "build_paths.h"
#include "platform/tests/sysfs_fixture.h"

namespace app_test {
namespace {
namespace drive_connection_cases {

using app::ConnectionAdvice;
using app::DriveConnection;

// The bundle is taken from the built application's contents, so the application's resources must
// be in place before these tests run.
const std::filesystem::path kResourceBundle =
    std::filesystem::path(DOVRIN_APP_CONTENTS) / "Resources" / "DovrinApp_DovrinApp.bundle";

TEST(DriveConnection, LabelsAndAdvisedRatesAtTheClassEdges) {
  struct Case {
    uint64_t bits;
    const char* label;
    uint64_t bytesPerSecond;
  };
  // Rows just below and exactly at 12 and 480 Mb/s pin down those edges. Up to 480 Mb/s the rate
  // is a fixed figure per class; above it the rate is the bits divided by ten, rounded down, so
  // 480'000'001 gives 48'000'000. The last row shows that the largest 64-bit value goes through
  // without overflow.
  const Case cases[] = {
      {0, "USB 1 (1.5 Mb/s)", 150'000},
      {1'500'000, "USB 1 (1.5 Mb/s)", 150'000},
      {11'999'999, "USB 1 (1.5 Mb/s)", 150'000},
      {12'000'000, "USB 1 (12 Mb/s)", 1'000'000},
      {479'999'999, "USB 1 (12 Mb/s)", 1'000'000},
      {480'000'000, "USB 2 (480 Mb/s)", 40'000'000},
      {480'000'001, "USB 3 (5 Gb/s)", 48'000'000},
      {5'000'000'000, "USB 3 (5 Gb/s)", 500'000'000},
      {9'999'999'999, "USB 3 (5 Gb/s)", 999'999'999},
      {10'000'000'000, "USB 3 (10 Gb/s)", 1'000'000'000},
      {19'999'999'999, "USB 3 (10 Gb/s)", 1'999'999'999},
      {20'000'000'000, "USB (20 Gb/s)", 2'000'000'000},
      {40'000'000'000, "USB (40 Gb/s)", 4'000'000'000},
      {std::numeric_limits<uint64_t>::max(), "USB (18446744073 Gb/s)", 1'844'674'407'370'955'161},
  };
  for (const auto& c : cases) {
    const DriveConnection connection{c.bits};
    // The bits are streamed into the message because the loop gives no other hint which row
    // failed.
    EXPECT_EQ(connection.label(), QString::fromLatin1(c.label)) << c.bits;
    EXPECT_EQ(connection.advisedBytesPerSecond(), c.bytesPerSecond) << c.bits;
  }
}

TEST(DriveConnection, ReadsThroughTheSourceItIsGiven) {
  // This source knows sdb only, so sdc stands for a disk whose speed cannot be told.
  const app::RecordedLinkSpeeds recorded({{"sdb", 480'000'000}});
  EXPECT_EQ(DriveConnection::read("sdb", recorded), DriveConnection{480'000'000});
  EXPECT_EQ(DriveConnection::read("sdc", recorded), std::nullopt);
  // The source is asked once per read, in order, and the question without an answer is recorded
  // too.
  EXPECT_EQ(recorded.calls(), (std::vector<std::string>{"sdb", "sdc"}));

  // The kernel's record: a card reader on a USB 2 port, its partition, an NVMe disk.
  test_support::SysfsFixture fx;
  // The speeds are text in Mb/s, as sysfs holds them: "480" has to come out as 480'000'000 bits
  // per second to earn the USB 2 label below.
  fx.usb_device("pci0000:00/0000:00:14.0/usb1", "480");
  fx.usb_device("pci0000:00/0000:00:14.0/usb1/1-3", "480");
  fx.disk("sdb", "pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/host6/target6:0:0/6:0:0:0/block", "8:16", 2048, 512, true);
  fx.partition("sdb", "sdb1", 1, "8:17", 1024);
  // This disk's path runs through PCI devices with no USB device above it, so there is no link
  // speed to find.
  fx.disk("nvme0n1", "pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0", "259:0", 4096);
  const app::SysfsLinkSpeeds sysfs(fx.paths().sys_root);
  const auto stick = DriveConnection::read("sdb", sysfs);
  // An assertion and not an expectation, since the next line dereferences the value.
  ASSERT_TRUE(stick.has_value());
  EXPECT_EQ(stick->label(), "USB 2 (480 Mb/s)");
  // A partition gives nothing although its disk has a speed, so callers have to pass the name of
  // the whole disk.
  EXPECT_EQ(DriveConnection::read("sdb1", sysfs), std::nullopt);
  EXPECT_EQ(DriveConnection::read("nvme0n1", sysfs), std::nullopt);
}

TEST(ConnectionAdvice, EqualInCaseAndFigures) {
  EXPECT_EQ(ConnectionAdvice::unstableReads(2, 500), ConnectionAdvice::unstableReads(2, 500));
  // The order of the figures counts: 2 of 500 is another advice than 500 of 2.
  EXPECT_NE(ConnectionAdvice::unstableReads(2, 500), ConnectionAdvice::unstableReads(500, 2));
  EXPECT_EQ(ConnectionAdvice::slowLink(DriveConnection{12'000'000}, 60),
            ConnectionAdvice::slowLink(DriveConnection{12'000'000}, 60));
  EXPECT_NE(ConnectionAdvice::slowLink(DriveConnection{12'000'000}, 60),
            ConnectionAdvice::slowLink(DriveConnection{480'000'000}, 60));
  // The same figure in two different cases must not compare equal.
  EXPECT_NE(ConnectionAdvice::standsStill(5), ConnectionAdvice::slowReading(5));
  EXPECT_NE(ConnectionAdvice::fallsAway(3), ConnectionAdvice::fallsAway(4));
  // NaN is unequal to itself, and the comparison keeps that: two advices built from NaN count as
  // different, so code that looks for a change will see one each time.
  EXPECT_NE(ConnectionAdvice::slowReading(std::nan("")), ConnectionAdvice::slowReading(std::nan("")));
}

// Whole messages are compared, so a change of wording in the bundle has to be made here as well.
TEST(ConnectionAdvice, TextsInDutchAndEnglish) {
  const app::Localization dutch(kResourceBundle, {"nl"});
  const app::Localization english(kResourceBundle, {"en"});
  struct Case {
    ConnectionAdvice advice;
    const char* dutch;
    const char* english;
  };
  // The rows cover the forms a sentence can take. For a slow link, 5'430 seconds is 90.5 minutes
  // and reads as 1 h 30 min, while 30 seconds or NaN leaves out the sentence about the whole disk.
  // For a standstill, 125 seconds reads as 2 min, 30 seconds as "for a moment" and infinity as
  // "for a while". The rate 1'499'999.9 is shown as 1.5 MB, with a decimal comma in Dutch and a
  // point in English.
  const Case cases[] = {
      {ConnectionAdvice::unstableReads(2, 500),
       "Deze schijf geeft niet twee keer hetzelfde: van 500 stukjes die twee keer gelezen zijn, kwamen er 2 anders "
       "terug. Een kaart die het begeeft of een slechte kaartlezer, hub of kabel doet dit, en wat je nu terughaalt kan "
       "fouten bevatten die niet in je opnamen zitten. Probeer een andere kaartlezer, poort of kabel en zoek opnieuw. "
       "Blijft het zo, breng de kaart dan naar een datarecoverylab.",
       "This disk does not return the same data twice: of 500 pieces that were read twice, 2 came back different. A "
       "failing card or a bad card reader, hub or cable does this, and what you recover now may contain errors that "
       "are not in your recordings. Try another card reader, port or cable and search again. If it stays this way, "
       "take the card to a data recovery lab."},
      {ConnectionAdvice::slowLink(DriveConnection{480'000'000}, 5'430),
       "Trage verbinding: deze schijf zit op USB 2 (480 Mb/s), en daarover gaat hoogstens ongeveer 40 MB per seconde. "
       "De hele schijf lezen duurt minstens 1 u 30 min. Een zwakke of oude kabel, een hub of een trage poort doet dit: "
       "met een andere kabel of poort kan het vele malen sneller.",
       "Slow connection: this disk is on USB 2 (480 Mb/s), which carries at most about 40 MB per second. Reading the "
       "whole disk takes at least 1 h 30 min. A weak or old cable, a hub or a slow port does this: with another cable "
       "or port it can be many times faster."},
      {ConnectionAdvice::slowLink(DriveConnection{12'000'000}, 30),
       "Trage verbinding: deze schijf zit op USB 1 (12 Mb/s), en daarover gaat hoogstens ongeveer 1 MB per seconde. Een "
       "zwakke of oude kabel, een hub of een trage poort doet dit: met een andere kabel of poort kan het vele malen "
       "sneller.",
       "Slow connection: this disk is on USB 1 (12 Mb/s), which carries at most about 1 MB per second. A weak or old "
       "cable, a hub or a slow port does this: with another cable or port it can be many times faster."},
      {ConnectionAdvice::slowLink(DriveConnection{12'000'000}, std::nan("")),
       "Trage verbinding: deze schijf zit op USB 1 (12 Mb/s), en daarover gaat hoogstens ongeveer 1 MB per seconde. Een "
       "zwakke of oude kabel, een hub of een trage poort doet dit: met een andere kabel of poort kan het vele malen "
       "sneller.",
       "Slow connection: this disk is on USB 1 (12 Mb/s), which carries at most about 1 MB per second. A weak or old "
       "cable, a hub or a slow port does this: with another cable or port it can be many times faster."},
      {ConnectionAdvice::fallsAway(3),
       "De verbinding met deze schijf viel 3 keer weg. Dat doet een zwakke kabel of een losse stekker. Gebruik een "
       "andere kabel of poort voordat je verdergaat.",
       "The connection to this disk dropped 3 times. A weak cable or a loose plug does this. Use another cable or port "
       "before you continue."},
      {ConnectionAdvice::standsStill(125),
       "Er is al 2 min bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort "
       "zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.",
       "Almost nothing has been read for 2 min. The disk may be working on a damaged spot, or the cable or port is "
       "weak. If this goes on, stop, try another cable or port and continue."},
      {ConnectionAdvice::standsStill(30),
       "Er is even bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort "
       "zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.",
       "For a moment almost nothing was read. The disk may be working on a damaged spot, or the cable or port is weak. "
       "If this goes on, stop, try another cable or port and continue."},
      {ConnectionAdvice::standsStill(std::numeric_limits<double>::infinity()),
       "Er is al een tijd bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of "
       "poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.",
       "Almost nothing has been read for a while. The disk may be working on a damaged spot, or the cable or port is "
       "weak. If this goes on, stop, try another cable or port and continue."},
      {ConnectionAdvice::slowReading(1'499'999.9),
       "Het lezen gaat heel langzaam: 1,5 MB per seconde of minder. Dat kan aan de schijf of kaart zelf liggen, of aan "
       "een zwakke kabel, kaartlezer of poort. Blijft het zo traag, stop dan, probeer een andere kabel of poort en ga "
       "verder.",
       "Reading is very slow: 1.5 MB per second or less. That may be the disk or card itself, or a weak cable, card "
       "reader or port. If it stays this slow, stop, try another cable or port and continue."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.advice.text(dutch), QString::fromUtf8(c.dutch));
    EXPECT_EQ(c.advice.text(english), QString::fromUtf8(c.english));
  }
}

// "Duur onbekend" and "minder dan een minuut" are answers of their own, no words to put into
// a sentence: in no language does an advice about a time hold either of them.
TEST(ConnectionAdvice, AnUnknownOrShortTimeChoosesItsOwnSentence) {
  // No real time, a negative one, zero, and two below a minute; 59.4 lies close under the edge and
  // still counts as short.
  const double unknownOrShort[] = {std::nan(""), std::numeric_limits<double>::infinity(), -1, 0, 30, 59.4};
  for (const char* language : {"nl", "en", "zh-Hans", "es", "ar", "pt", "id", "fr", "ja", "ru", "de"}) {
    const app::Localization texts(kResourceBundle, {language});
    // Without this check a language that failed to load could fall back to another one, and the
    // loop would test the same texts twice without notice.
    ASSERT_EQ(texts.language(), language);
    for (const double seconds : unknownOrShort) {
      // This is what the duration formatter itself says for the value, in the same language; the
      // advice must not have pasted it into a sentence.
      const QString said = app::PhysicalScanActivity::duration(seconds, texts);
      for (const ConnectionAdvice& advice :
           {ConnectionAdvice::slowLink(DriveConnection{12'000'000}, seconds), ConnectionAdvice::standsStill(seconds)}) {
        const QString text = advice.text(texts);
        EXPECT_FALSE(text.contains(said)) << language << " " << seconds << ": " << text.toStdString();
        // A placeholder left in the text would mean that the sentence with a slot for a time was
        // chosen but not filled.
        EXPECT_FALSE(text.contains(QStringLiteral("%@"))) << language << " " << seconds;
      }
    }
    // A time in minutes is still said in the sentence that takes it.
    EXPECT_TRUE(ConnectionAdvice::standsStill(125).text(texts).contains(app::PhysicalScanActivity::duration(125, texts)))
        << language;
    // The counterpart for a slow link: 5'430 seconds is long enough to be named, so the
    // formatter's words must appear. It guards against passing the checks above by leaving out the
    // time altogether.
    EXPECT_TRUE(ConnectionAdvice::slowLink(DriveConnection{12'000'000}, 5'430)
                    .text(texts)
                    .contains(app::PhysicalScanActivity::duration(5'430, texts)))
        << language;
  }
}

TEST(ConnectionAdvice, FiguresThatAreNoAmountStillMakeAText) {
  const app::Localization english(kResourceBundle, {"en"});
  // Cuts the amount out of the English sentence: from "Reading is very slow: 999 bytes per second
  // or less" it returns "999 bytes". The 2 skips the colon and the space, so the helper depends on
  // that wording.
  const auto rate = [&](double bytesPerSecond) {
    const QString text = ConnectionAdvice::slowReading(bytesPerSecond).text(english);
    const qsizetype from = text.indexOf(QStringLiteral(": ")) + 2;
    return text.mid(from, text.indexOf(QStringLiteral(" per second")) - from);
  };
  // The fraction is dropped, not rounded up to 1000 bytes.
  EXPECT_EQ(rate(999.99), "999 bytes");
  // NaN and a negative rate both come out as zero.
  EXPECT_EQ(rate(std::nan("")), "0 bytes");
  EXPECT_EQ(rate(-5), "0 bytes");
  // 9.22 EB is the size of the largest signed 64-bit number, 9'223'372'036'854'775'807 bytes, so
  // infinity ends at that limit.
  EXPECT_EQ(rate(std::numeric_limits<double>::infinity()), "9.22 EB");
  // NaN takes the same open-ended sentence as infinity in the table of texts above.
  EXPECT_TRUE(ConnectionAdvice::standsStill(std::nan("")).text(english).startsWith("Almost nothing has been read for a while."));
  // A count is printed as given, even a negative one; it is not raised to zero the way a rate is.
  EXPECT_TRUE(ConnectionAdvice::fallsAway(-1).text(english).startsWith("The connection to this disk dropped -1 times."));
}

}  // namespace drive_connection_cases
}  // namespace
}  // namespace app_test
