// How a disk is connected: the negotiated speed of its link, the link class the device list
// shows ("USB 2 (480 Mb/s)"), and the advice the guided recovery gives about slow, unstable,
// dropping or stalled connections.
#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/base/core/localization.h"

namespace app {

// Where link speeds come from. The device discovery is given one, so that its tests can say
// what each disk's link is.
class LinkSpeedSource {
 public:
  virtual ~LinkSpeedSource() = default;
  // The negotiated link speed of the whole disk `kernelName` in bits per second; nothing when
  // none is known. Reads the system (never the disk): call it off the GUI thread.
  virtual std::optional<uint64_t> linkBitsPerSecond(std::string_view kernelName) const = 0;
};

// The kernel's own record under `sysRoot` ("/sys" on a running system): the USB speed of
// the nearest USB device above the disk.
class SysfsLinkSpeeds final : public LinkSpeedSource {
 public:
  explicit SysfsLinkSpeeds(std::filesystem::path sysRoot = "/sys") : sysRoot_(std::move(sysRoot)) {}
  std::optional<uint64_t> linkBitsPerSecond(std::string_view kernelName) const override;

 private:
  std::filesystem::path sysRoot_;
};

// Answers given in advance, for tests of the callers. Records every name asked about; safe
// from any thread.
class RecordedLinkSpeeds final : public LinkSpeedSource {
 public:
  explicit RecordedLinkSpeeds(std::map<std::string, uint64_t> speeds = {}) : speeds_(std::move(speeds)) {}
  std::optional<uint64_t> linkBitsPerSecond(std::string_view kernelName) const override;
  std::vector<std::string> calls() const;

 private:
  std::map<std::string, uint64_t> speeds_;
  mutable std::mutex mutex_;
  mutable std::vector<std::string> calls_;
};

// The running system's sysfs.
const LinkSpeedSource& systemLinkSpeeds();

struct DriveConnection {
  uint64_t linkBitsPerSecond = 0;

  // The connection of the whole disk `kernelName`; nothing when the name is not a whole disk
  // or no speed is known (a disk that is not on USB). Reads afresh each time, off the GUI
  // thread.
  static std::optional<DriveConnection> read(std::string_view kernelName,
                                             const LinkSpeedSource& source = systemLinkSpeeds());

  // The link class, the same in every language: "USB 1 (1.5 Mb/s)" up to 11,999,999 bit/s,
  // "USB 1 (12 Mb/s)" below 480,000,000, "USB 2 (480 Mb/s)" at exactly that, "USB 3 (5 Gb/s)"
  // below 10 Gb/s, "USB 3 (10 Gb/s)" below 20 Gb/s, else "USB (<whole Gb/s> Gb/s)".
  QString label() const;

  // The most a link of this class carries, in bytes per second, as the slow-link advice says
  // it: 150,000 up to 11,999,999 bit/s, 1,000,000 below 480,000,000, 40,000,000 at exactly
  // that, else a tenth of the bits.
  uint64_t advisedBytesPerSecond() const;

  bool operator==(const DriveConnection&) const = default;
};

// One piece of advice about a disk's connection, with its figures.
struct ConnectionAdvice {
  // Of `compared` blocks read twice, `differing` came back different.
  struct UnstableReads {
    uint64_t differing = 0;
    uint64_t compared = 0;
    bool operator==(const UnstableReads&) const = default;
  };
  // The link is slow; reading the whole disk takes at least `minimumSeconds`.
  struct SlowLink {
    DriveConnection connection;
    double minimumSeconds = 0;
    bool operator==(const SlowLink&) const = default;
  };
  // The disk's connection dropped `times` times.
  struct FallsAway {
    int64_t times = 0;
    bool operator==(const FallsAway&) const = default;
  };
  // For `seconds` almost nothing has been read.
  struct StandsStill {
    double seconds = 0;
    bool operator==(const StandsStill&) const = default;
  };
  // Reading runs at `bytesPerSecond` or slower.
  struct SlowReading {
    double bytesPerSecond = 0;
    bool operator==(const SlowReading&) const = default;
  };
  using Case = std::variant<UnstableReads, SlowLink, FallsAway, StandsStill, SlowReading>;

  Case advice;

  static ConnectionAdvice unstableReads(uint64_t differing, uint64_t compared) {
    return {UnstableReads{differing, compared}};
  }
  static ConnectionAdvice slowLink(DriveConnection connection, double minimumSeconds) {
    return {SlowLink{connection, minimumSeconds}};
  }
  static ConnectionAdvice fallsAway(int64_t times) { return {FallsAway{times}}; }
  static ConnectionAdvice standsStill(double seconds) { return {StandsStill{seconds}}; }
  static ConnectionAdvice slowReading(double bytesPerSecond) { return {SlowReading{bytesPerSecond}}; }

  // The advice in the interface language (or that of `texts`): whole numbers in plain digits,
  // byte rates as byteCountText of the whole bytes, durations as PhysicalScanActivity's.
  QString text() const { return text(Localization::shared()); }
  QString text(const Localization& texts) const;

  // Equal in case and figures (a NaN figure equals nothing).
  bool operator==(const ConnectionAdvice&) const = default;
};

}  // namespace app
