// The colours every window draws with, each a pair of one value for dark windows and one for
// light ones. A colour is resolved when it is drawn, against the appearance in force, so a
// switch of the desktop between dark and light needs nothing re-created: windows repaint.
#pragma once

#include <QColor>
#include <atomic>
#include <cstdint>
#include <functional>

namespace platform {
class Appearance;
}

namespace app {

// Two fixed sRGB colours; resolves to `dark` while the appearance asks for dark and to `light`
// otherwise (also without a preference). Keeps nothing but the two colours.
struct ThemeColour {
  QColor dark;
  QColor light;

  QColor resolve() const;  // against ReelkeepTheme::appearance()
  QColor resolve(const platform::Appearance& appearance) const;
  operator QColor() const { return resolve(); }
};

class ReelkeepTheme {
 public:
  ReelkeepTheme() = delete;

  static ThemeColour pair(const QColor& dark, const QColor& light) { return {dark, light}; }

  // The appearance colours resolve against: the desktop's (platform::linux_appearance()) unless
  // one was set. `use` is for tests and must outlive every later draw; safe from any thread.
  static const platform::Appearance& appearance();
  static void useAppearance(platform::Appearance* appearance);
  // `changed` runs after every change of the appearance in force (or of one set since), on the
  // thread that learnt of it. Handlers live until the process ends.
  static void onChange(std::function<void()> changed);

  // Each made once, on first use; safe when first uses race.
  static const ThemeColour& accent();
  static const ThemeColour& accentInk();
  static const ThemeColour& accentSoft();
  static const ThemeColour& accentLine();
  static const ThemeColour& ok();
  static const ThemeColour& okSoft();
  static const ThemeColour& success();  // the value of ok, a member of its own
  static const ThemeColour& warning();
  static const ThemeColour& danger();  // the value of accent, a member of its own
  static const ThemeColour& ink();
  static const ThemeColour& ink2();
  static const ThemeColour& ink3();
  static const ThemeColour& background();
  static const ThemeColour& band();
  static const ThemeColour& surface();
  static const ThemeColour& chip();
  static const ThemeColour& chipHover();
  static const ThemeColour& outline();
  static const ThemeColour& outlineStrong();

  // How many colour pairs were made in this process (each once): for the bench's check that
  // requests build nothing new.
  static uint64_t pairsMade();
};

}  // namespace app
