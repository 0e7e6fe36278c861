// Whether the desktop asks for dark or light windows.
//
// The Linux form reads the desktop portal's setting "color-scheme" of the namespace
// "org.freedesktop.appearance" on the session bus (1 asks for dark, 2 for light, 0 for no
// preference) and follows the portal's SettingChanged signal. No session bus, no portal, an
// answer of another type or no answer within a second at start give "no preference", which
// draws light; a later signal still switches. High-contrast schemes reach us as the dark or
// light they belong to. Tests inject their own form through the users' constructors.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

enum class ColorScheme { noPreference, dark, light };

// The portal's number: 1 dark, 2 light, anything else no preference. Pure.
ColorScheme color_scheme_from_portal(uint32_t value);

class Appearance {
 public:
  virtual ~Appearance() = default;
  virtual ColorScheme scheme() const = 0;
  bool dark() const { return scheme() == ColorScheme::dark; }
  // `changed` runs after every change of the scheme, on whatever thread learnt of it; it must
  // not call back into this object's subscribe. Returns nothing to undo: subscribers live as
  // long as the appearance does.
  virtual void subscribe(std::function<void(ColorScheme)> changed) = 0;
};

// The session bus's portal, asked once on first use and followed on a thread of its own.
// Thread-safe; lives until the process ends.
Appearance& linux_appearance();

// The portal at the bus `address` ("unix:path=..."), for the tests of the Linux form.
std::unique_ptr<Appearance> portal_appearance(const std::string& address);

// For tests: holds a scheme until told otherwise. Thread-safe.
class TestAppearance final : public Appearance {
 public:
  explicit TestAppearance(ColorScheme scheme = ColorScheme::light) : scheme_(scheme) {}
  ColorScheme scheme() const override;
  void subscribe(std::function<void(ColorScheme)> changed) override;
  // Sets the scheme and tells every subscriber when it differs.
  void set(ColorScheme scheme);

 private:
  mutable std::mutex mutex_;
  ColorScheme scheme_;
  std::vector<std::function<void(ColorScheme)>> subscribers_;
};

}  // namespace platform
