/*
 * Keeps the colour pairs and the appearance they resolve against. A lookup takes the injected
 * appearance if one is set and otherwise the desktop's, and picks one half of the pair. Both kinds
 * of appearance report into one handler list, so a handler hears of switches from either. The
 * injected pointer and the pair count are atomics, while the handler list has its own mutex.
 */
#include "app/base/design/theme.h"

#include <mutex>
#include <vector>

#include "platform/appearance.h"

namespace app {

namespace {

// Null means the desktop's appearance is used. Held as a bare pointer and never deleted here.
std::atomic<const platform::Appearance*> injected{nullptr};
std::atomic<uint64_t> made{0};

// Channels run from 0 to 255, opacity from 0 (clear) to 1 (solid).
QColor rgb(int r, int g, int b, double opacity = 1.0) {
  QColor colour(r, g, b);
  colour.setAlphaF(static_cast<float>(opacity));
  return colour;
}

QColor white(double opacity = 1.0) { return rgb(255, 255, 255, opacity); }
QColor black(double opacity = 1.0) { return rgb(0, 0, 0, opacity); }

std::mutex handlersMutex;
std::vector<std::function<void()>>& handlers() {
  static std::vector<std::function<void()>> list;
  return list;
}

void changed() {
  std::vector<std::function<void()>> tell;
  {
    // The list is copied under the lock and run without it, so a handler may itself call
    // onChange() without deadlock. A handler added that way is first told of the next change.
    std::lock_guard lock(handlersMutex);
    tell = handlers();
  }
  for (const auto& handler : tell) handler();
}

void subscribeTo(platform::Appearance& appearance) {
  appearance.subscribe([](platform::ColorScheme) { changed(); });
}

ThemeColour made_pair(const QColor& dark, const QColor& light) {
  made.fetch_add(1, std::memory_order_relaxed);
  return ReelkeepTheme::pair(dark, light);
}

}  // namespace

QColor ThemeColour::resolve() const { return resolve(ReelkeepTheme::appearance()); }

QColor ThemeColour::resolve(const platform::Appearance& appearance) const {
  return appearance.dark() ? dark : light;
}

const platform::Appearance& ReelkeepTheme::appearance() {
  if (const platform::Appearance* set = injected.load(std::memory_order_acquire)) return *set;
  // Subscribed inside the static's initialiser, so the desktop gets one subscription however many
  // threads ask first.
  static platform::Appearance& desktop = [] () -> platform::Appearance& {
    platform::Appearance& linux = platform::linux_appearance();
    subscribeTo(linux);
    return linux;
  }();
  return desktop;
}

void ReelkeepTheme::useAppearance(platform::Appearance* appearance) {
  if (appearance != nullptr) subscribeTo(*appearance);
  // Stored before changed() runs, so handlers that resolve colours already see the new appearance.
  injected.store(appearance, std::memory_order_release);
  changed();
}

void ReelkeepTheme::onChange(std::function<void()> handler) {
  std::lock_guard lock(handlersMutex);
  handlers().push_back(std::move(handler));
}

uint64_t ReelkeepTheme::pairsMade() { return made.load(std::memory_order_relaxed); }

// The arguments are evaluated inside the static's initialiser, on the first call only. A colour
// built from another therefore makes that one first: if success() is called before ok(),
// pairsMade() rises by 2.
#define DOVRIN_THEME_COLOUR(name, dark, light)        \
  const ThemeColour& ReelkeepTheme::name() {          \
    static const ThemeColour colour = made_pair(dark, light); \
    return colour;                                    \
  }

DOVRIN_THEME_COLOUR(accent, rgb(255, 110, 98), rgb(218, 54, 40))
DOVRIN_THEME_COLOUR(accentInk, rgb(17, 20, 22), white())
DOVRIN_THEME_COLOUR(accentSoft, rgb(255, 110, 98, 0.10), rgb(218, 54, 40, 0.08))
DOVRIN_THEME_COLOUR(accentLine, rgb(255, 110, 98, 0.60), rgb(218, 54, 40, 0.55))
DOVRIN_THEME_COLOUR(ok, rgb(131, 214, 158), rgb(44, 122, 76))
DOVRIN_THEME_COLOUR(okSoft, rgb(28, 51, 38), rgb(225, 240, 230))
DOVRIN_THEME_COLOUR(success, ok().dark, ok().light)
DOVRIN_THEME_COLOUR(warning, rgb(237, 181, 97), rgb(138, 83, 16))
DOVRIN_THEME_COLOUR(danger, accent().dark, accent().light)
DOVRIN_THEME_COLOUR(ink, rgb(238, 241, 236), rgb(21, 24, 26))
DOVRIN_THEME_COLOUR(ink2, rgb(183, 191, 186), rgb(70, 77, 82))
DOVRIN_THEME_COLOUR(ink3, rgb(127, 137, 139), rgb(122, 131, 136))
DOVRIN_THEME_COLOUR(background, rgb(17, 20, 22), rgb(244, 245, 241))
DOVRIN_THEME_COLOUR(band, rgb(24, 28, 31), rgb(233, 235, 229))
DOVRIN_THEME_COLOUR(surface, rgb(27, 32, 35), white())
DOVRIN_THEME_COLOUR(chip, white(0.06), black(0.04))
DOVRIN_THEME_COLOUR(chipHover, white(0.11), black(0.08))
DOVRIN_THEME_COLOUR(outline, rgb(43, 50, 54), rgb(213, 217, 210))
DOVRIN_THEME_COLOUR(outlineStrong, rgb(58, 66, 71), rgb(195, 200, 192))

#undef DOVRIN_THEME_COLOUR

}  // namespace app
