// The desktop's colour scheme: the portal's numbers, the test form, and the Linux form against a
// portal of our own on a private bus.
#include "platform/appearance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "support/private_bus.h"
#include "support/scratch_dir.h"

namespace {
namespace appearance_cases {

using platform::ColorScheme;

// 7 lies outside the mapped values and has to fall back to noPreference.
TEST(Appearance, PortalNumbersMapToSchemes) {
  EXPECT_EQ(platform::color_scheme_from_portal(0), ColorScheme::noPreference);
  EXPECT_EQ(platform::color_scheme_from_portal(1), ColorScheme::dark);
  EXPECT_EQ(platform::color_scheme_from_portal(2), ColorScheme::light);
  EXPECT_EQ(platform::color_scheme_from_portal(7), ColorScheme::noPreference);
}

// Setting dark over dark leaves told at 0, and the move to noPreference raises it to 1. The count
// is read straight after set, so subscribers have to be called before set returns.
TEST(Appearance, TheTestFormTellsSubscribersOfChangesOnly) {
  platform::TestAppearance appearance(ColorScheme::dark);
  EXPECT_TRUE(appearance.dark());
  int told = 0;
  appearance.subscribe([&](ColorScheme) { ++told; });
  appearance.set(ColorScheme::dark);
  EXPECT_EQ(told, 0);
  appearance.set(ColorScheme::noPreference);
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(appearance.dark());
}

// A private dbus-daemon and, on it, a portal whose Read answers `answer`.
class PortalBus : public ::testing::Test {
 protected:
  // The portal is not started here: a test first sets answerText_ or silent_, which the handler
  // reads on the server thread, and then calls servePortal.
  void SetUp() override {
    if (!platform_test::PrivateBus::installed()) GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup)";
    bus_ = std::make_unique<platform_test::PrivateBus>(dir_.path());
    ASSERT_TRUE(bus_->started());
    address_ = bus_->address();
  }

  // Runs after a skipped or failed SetUp too, so each step copes with what was never created. The
  // server thread uses portal_, so it is joined before the connection is released.
  void TearDown() override {
    stop_ = true;
    if (server_.joinable()) server_.join();
    if (portal_ != nullptr) sd_bus_flush_close_unref(portal_);
    bus_.reset();
  }

  // Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value; the
  // caller gets the connection even when a step has failed.
  sd_bus* connect() {
    sd_bus* bus = nullptr;
    EXPECT_GE(sd_bus_new(&bus), 0);
    EXPECT_GE(sd_bus_set_address(bus, address_.c_str()), 0);
    sd_bus_set_bus_client(bus, 1);
    EXPECT_GE(sd_bus_start(bus), 0);
    return bus;
  }

  // Runs on the server thread, inside sd_bus_process. Returning 1 marks the call as handled, so
  // with silent_ set sd-bus sends no error reply either, and the caller waits until its own
  // timeout.
  static int read(sd_bus_message* call, void* self, sd_bus_error*) {
    auto* test = static_cast<PortalBus*>(self);
    if (test->silent_) return 1;  // never answers
    sd_bus_message* reply = nullptr;
    sd_bus_message_new_method_return(call, &reply);
    if (test->answerText_) {
      sd_bus_message_append(reply, "v", "s", "dark");
    } else {
      // The number is wrapped twice: the outer variant holds a second variant, which holds the
      // uint32. With answer_ at 1 the client unpacks variant, variant, 1 and reports dark. The
      // text branch above has a single variant around a string.
      sd_bus_message_open_container(reply, 'v', "v");
      sd_bus_message_append(reply, "v", "u", test->answer_);
      sd_bus_message_close_container(reply);
    }
    sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return 1;
  }

  void servePortal() {
    portal_ = connect();
    // Static because sd-bus keeps a pointer to the table for as long as the object is registered.
    static const sd_bus_vtable vtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Read", "ss", "v", &PortalBus::read, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_SIGNAL("SettingChanged", "ssv", 0),
        SD_BUS_VTABLE_END,
    };
    ASSERT_GE(sd_bus_add_object_vtable(portal_, nullptr, "/org/freedesktop/portal/desktop",
                                       "org.freedesktop.portal.Settings", vtable, this),
              0);
    // Requested after the object is registered, so a client that finds the name also finds Read
    // behind it.
    ASSERT_GE(sd_bus_request_name(portal_, "org.freedesktop.portal.Desktop", 0), 0);
    server_ = std::thread([this] {
      while (!stop_) {
        // A positive result means that something was handled and more may be queued, so the loop
        // waits only once the queue is drained. The wait ends after at most 50 ms, which bounds
        // how long a set stop_ goes unnoticed.
        if (sd_bus_process(portal_, nullptr) > 0) continue;
        sd_bus_wait(portal_, 50'000);
      }
    });
  }

  void emit(const char* key, uint32_t value) {
    ASSERT_GE(sd_bus_emit_signal(portal_, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                                 "SettingChanged", "ssv", "org.freedesktop.appearance", key, "u", value),
              0);
    sd_bus_flush(portal_);
  }

  test_support::ScratchDir dir_;
  std::string address_;
  std::unique_ptr<platform_test::PrivateBus> bus_;
  // Null when there is no connection to close; a test that closes it early must set it back to
  // null, or TearDown would release it a second time.
  sd_bus* portal_ = nullptr;
  std::thread server_;
  std::atomic<bool> stop_{false};
  uint32_t answer_ = 1;
  bool answerText_ = false;
  bool silent_ = false;
};

// Polls 300 times, 10 ms apart, so for about 3 s, and asks once more after the last sleep so that
// a change during that sleep still counts.
template <typename Predicate>
bool eventually(Predicate predicate) {
  for (int i = 0; i < 300; ++i) {
    if (predicate()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return predicate();
}

TEST_F(PortalBus, ReadsTheSchemeAtStartAndFollowsItsSignal) {
  servePortal();
  auto appearance = platform::portal_appearance(address_);
  EXPECT_EQ(appearance->scheme(), ColorScheme::dark);
  // The bus thread changes the scheme first and tells the subscribers after, so what they were
  // told is awaited, not only the scheme. The signals arrive in order: a word on the other key
  // would come first.
  std::mutex toldMutex;
  std::vector<ColorScheme> told;
  const auto toldSoFar = [&] {
    std::lock_guard lock(toldMutex);
    return told;
  };
  // Called on the bus thread while the test thread reads the list through toldSoFar, hence the
  // lock on both sides.
  appearance->subscribe([&](ColorScheme scheme) {
    std::lock_guard lock(toldMutex);
    told.push_back(scheme);
  });

  emit("accent-color", 2);  // another key of the namespace changes nothing
  emit("color-scheme", 2);
  EXPECT_TRUE(eventually([&] { return !toldSoFar().empty(); }));
  EXPECT_EQ(appearance->scheme(), ColorScheme::light);
  EXPECT_EQ(toldSoFar(), std::vector<ColorScheme>{ColorScheme::light});
  emit("color-scheme", 0);
  EXPECT_TRUE(eventually([&] { return toldSoFar().size() >= 2; }));
  EXPECT_EQ(appearance->scheme(), ColorScheme::noPreference);
  EXPECT_EQ(toldSoFar(), (std::vector<ColorScheme>{ColorScheme::light, ColorScheme::noPreference}));
}

TEST_F(PortalBus, AnAnswerOfAnotherTypeOrNoPortalIsNoPreference) {
  answerText_ = true;
  servePortal();
  EXPECT_EQ(platform::portal_appearance(address_)->scheme(), ColorScheme::noPreference);
  // Takes the portal off the bus while the daemon keeps running, so the next reading meets a bus
  // on which this portal no longer holds the name.
  stop_ = true;
  server_.join();
  sd_bus_flush_close_unref(portal_);
  portal_ = nullptr;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(platform::portal_appearance(address_)->scheme(), ColorScheme::noPreference);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // Here there is no bus to connect to at all, and the caller still gets an object it can ask for
  // a scheme.
  EXPECT_EQ(platform::portal_appearance("unix:path=/nonexistent/bus")->scheme(), ColorScheme::noPreference);
}

TEST_F(PortalBus, APortalThatDoesNotAnswerGivesNoPreferenceAfterASecondThenSignalsCount) {
  silent_ = true;
  servePortal();
  const auto start = std::chrono::steady_clock::now();
  auto appearance = platform::portal_appearance(address_);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(appearance->scheme(), ColorScheme::noPreference);
  // The two bounds bracket a wait of one second: less than 900 ms would mean giving up on a slow
  // portal too early, and the upper bound leaves 900 ms of slack for a busy machine.
  EXPECT_GE(waited, std::chrono::milliseconds(900));
  EXPECT_LT(waited, std::chrono::milliseconds(1900));
  // Read has still not been answered, so dark can come only from the signal: a timed-out first
  // reading must not end the subscription.
  emit("color-scheme", 1);
  EXPECT_TRUE(eventually([&] { return appearance->dark(); }));
}

}  // namespace appearance_cases
}  // namespace
