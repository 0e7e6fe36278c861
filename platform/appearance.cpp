/*
 * Tracks the desktop's colour scheme, either from the portal over D-Bus or from a value that a
 * test sets. The portal form asks once in its constructor, then a thread of its own processes bus
 * messages and passes each matching signal through onSignal to update. The scheme is atomic, so
 * reading it takes no lock there, while the mutex guards the subscriber list. Both forms tell
 * subscribers only about a scheme that differs from the stored one.
 */
#include "platform/appearance.h"

#include <systemd/sd-bus.h>

#include <atomic>
#include <cstring>
#include <string_view>
#include <thread>

namespace platform {

ColorScheme color_scheme_from_portal(uint32_t value) {
  switch (value) {
    case 1: return ColorScheme::dark;
    case 2: return ColorScheme::light;
    default: return ColorScheme::noPreference;
  }
}

ColorScheme TestAppearance::scheme() const {
  std::lock_guard lock(mutex_);
  return scheme_;
}

void TestAppearance::subscribe(std::function<void(ColorScheme)> changed) {
  std::lock_guard lock(mutex_);
  subscribers_.push_back(std::move(changed));
}

void TestAppearance::set(ColorScheme scheme) {
  std::vector<std::function<void(ColorScheme)>> tell;
  {
    std::lock_guard lock(mutex_);
    if (scheme_ == scheme) return;
    scheme_ = scheme;
    // The list is copied under the lock and called after its release, so a subscriber can call
    // scheme(), which takes the same mutex, without deadlock.
    tell = subscribers_;
  }
  for (const auto& changed : tell) changed(scheme);
}

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";
constexpr const char* kNamespace = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";
constexpr uint64_t kStartAnswerMicros = 1'000'000;

// Reads a "u" that may be wrapped in one or two variants (Read wraps the value once more than
// ReadOne and the signal). Anything else is no preference.
ColorScheme read_scheme(sd_bus_message* message) {
  // Three rounds cover the deepest accepted nesting: a reply "v" holding "v" holding "u" enters
  // two containers and reads the number in the third round.
  for (int depth = 0; depth < 3; ++depth) {
    char type = 0;
    const char* contents = nullptr;
    if (sd_bus_message_peek_type(message, &type, &contents) <= 0) return ColorScheme::noPreference;
    if (type == 'u') {
      uint32_t value = 0;
      if (sd_bus_message_read_basic(message, 'u', &value) < 0) return ColorScheme::noPreference;
      return color_scheme_from_portal(value);
    }
    if (type != 'v' || contents == nullptr) return ColorScheme::noPreference;
    if (sd_bus_message_enter_container(message, 'v', contents) < 0) return ColorScheme::noPreference;
  }
  return ColorScheme::noPreference;
}

class PortalAppearance final : public Appearance {
 public:
  explicit PortalAppearance(sd_bus* bus) : bus_(bus) {
    if (bus_ == nullptr) return;
    // The timeout is in microseconds, so a silent portal holds the constructor's call for one
    // second at most.
    sd_bus_set_method_call_timeout(bus_, kStartAnswerMicros);
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    if (sd_bus_call_method(bus_, kPortal, kPath, kSettings, "Read", &error, &reply, "ss", kNamespace, kKey) >= 0) {
      scheme_ = read_scheme(reply);
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_match_signal(bus_, nullptr, nullptr, kPath, kSettings, "SettingChanged", &PortalAppearance::onSignal, this);
    // Started last, because an sd_bus connection must not be used by two threads at once: from
    // here until the join, only the follower touches it.
    follower_ = std::thread([this] { follow(); });
  }

  ~PortalAppearance() override {
    // The order matters: the follower has to see the flag and be joined before the bus it uses is
    // closed.
    stop_ = true;
    if (follower_.joinable()) follower_.join();
    if (bus_ != nullptr) sd_bus_flush_close_unref(bus_);
  }

  ColorScheme scheme() const override { return scheme_.load(); }

  void subscribe(std::function<void(ColorScheme)> changed) override {
    std::lock_guard lock(mutex_);
    subscribers_.push_back(std::move(changed));
  }

 private:
  void follow() {
    while (!stop_) {
      const int processed = sd_bus_process(bus_, nullptr);
      if (processed < 0) return;  // the bus went away: the last scheme stays
      // A positive result means that progress was made and more may be queued, so waiting starts
      // only once nothing is left.
      if (processed > 0) continue;
      // The wait ends after 200,000 microseconds even on a quiet bus, so that stop_ is checked
      // again.
      sd_bus_wait(bus_, 200'000);
    }
  }

  static int onSignal(sd_bus_message* message, void* self, sd_bus_error*) {
    const char* ns = nullptr;
    const char* key = nullptr;
    if (sd_bus_message_read(message, "ss", &ns, &key) < 0) return 0;
    if (std::strcmp(ns, kNamespace) != 0 || std::strcmp(key, kKey) != 0) return 0;
    // Reading the two strings has moved the message on to its value, which is where read_scheme
    // begins.
    static_cast<PortalAppearance*>(self)->update(read_scheme(message));
    return 0;
  }

  void update(ColorScheme scheme) {
    // exchange returns the previous scheme: dark after dark stops here, while dark after light
    // goes on to the subscribers.
    if (scheme_.exchange(scheme) == scheme) return;
    std::vector<std::function<void(ColorScheme)>> tell;
    {
      std::lock_guard lock(mutex_);
      tell = subscribers_;
    }
    for (const auto& changed : tell) changed(scheme);
  }

  sd_bus* bus_;
  std::atomic<ColorScheme> scheme_{ColorScheme::noPreference};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::function<void(ColorScheme)>> subscribers_;
  std::thread follower_;
};

}  // namespace

Appearance& linux_appearance() {
  static PortalAppearance* appearance = [] {
    sd_bus* bus = nullptr;
    // With a null bus the constructor returns early, so the scheme stays at no preference and no
    // thread starts.
    if (sd_bus_open_user(&bus) < 0) bus = nullptr;
    // Never destroyed: windows may ask for colours while the process ends.
    return new PortalAppearance(bus);
  }();
  return *appearance;
}

std::unique_ptr<Appearance> portal_appearance(const std::string& address) {
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) return std::make_unique<PortalAppearance>(nullptr);
  // The bus client setting makes the connection introduce itself to the bus daemon, and it has to
  // be chosen before the start.
  if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0) {
    sd_bus_unref(bus);
    bus = nullptr;
  }
  return std::make_unique<PortalAppearance>(bus);
}

}  // namespace platform
