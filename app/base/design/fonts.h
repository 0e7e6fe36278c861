// The three type faces: display (Bricolage Grotesque), interface (Instrument Sans) and technical
// (JetBrains Mono), each from a font file of the resource bundle, registered for this process
// once, with the system's fonts where a family is missing.
//
// The interface face's medium and semibold weights are files of their own
// ("InstrumentSans-Medium", "InstrumentSans-SemiBold").
//
// The display face is a variable font (weight and optical size). Qt 6.4 sets no variation
// axes, so scripts/fonts makes static instances at weight 800 for the optical sizes in use;
// each is the family "Bricolage Grotesque <opsz>" in the resource "BricolageGrotesque-<opsz>".
// The descriptor asked for is kept as a value (`displayDescriptor`) and drawn through the
// instance of that optical size, else the nearest one made.
#pragma once

#include <QFont>
#include <QSet>
#include <QString>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace app {

// The display face as the descriptor asks for it: the optical size follows the point size
// within 12…96; the point size is never clamped.
struct DisplayDescriptor {
  QString family;
  int weight = 0;  // the wght axis
  double opticalSize = 0;  // the opsz axis
  double pointSize = 0;
  bool operator==(const DisplayDescriptor&) const = default;
};

class ReelkeepFont {
 public:
  ReelkeepFont() = delete;

  static inline const QString displayFamily = QStringLiteral("Bricolage Grotesque");
  static inline const QString uiFamily = QStringLiteral("Instrument Sans");
  static inline const QString monoFamily = QStringLiteral("JetBrains Mono");
  // The optical sizes the instances are made for: the sizes in use and the clamp's ends.
  static constexpr std::array<int, 8> instanceSizes = {12, 15, 18, 21, 22, 27, 34, 96};

  enum class Weight { regular, medium, semibold, heavy };

  // Pure.
  static DisplayDescriptor displayDescriptor(double size);
  // The family of the display instance made nearest to `opticalSize`. Pure.
  static QString displayInstanceFamily(double opticalSize);

  // The families that can be used: those of the resource bundle's font files (registered with
  // the font database on the first call, never again) and those the system has installed.
  // Safe to call from the GUI thread only (the font database is).
  static const QSet<QString>& bundled();
  // Registers the fonts of `bundle` (nothing without one) and gives the families then listed.
  // A file that is not a font, or empty, is passed over.
  static QSet<QString> registerFonts(const std::optional<std::filesystem::path>& bundle);
  // For tests: makes `families` the set every font is built from (the one of the bundle again
  // when nothing).
  static void useFamilies(std::optional<QSet<QString>> families);

  // Built once per face, size and weight and then copied. GUI thread only.
  static QFont display(double size);
  static QFont ui(double size, Weight weight = Weight::regular);
  static QFont mono(double size, Weight weight = Weight::regular);

  // How many times fonts were registered with the font database in this process.
  static uint64_t registrations();

 private:
  static QFont makeDisplay(double size);
  static QFont makeUi(double size, Weight weight);
  static QFont makeMono(double size, Weight weight);
};

QFont::Weight qtWeight(ReelkeepFont::Weight weight);

}  // namespace app
