/*
 * Turns a face, a size and a weight into a QFont, falling back to the system's fonts when the
 * wanted family is not in the set in force. The public getters go through one cache and call their
 * maker only on a miss. The makers test families with `has`, which reads the override when one is
 * set and otherwise `bundled()`, whose first call registers the font files. Replacing the set must
 * therefore also empty the cache.
 */
#include "app/base/design/fonts.h"

#include <QFontDatabase>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <tuple>

#include "app/base/core/resources.h"

namespace app {

namespace {

std::atomic<uint64_t> registered{0};
// While this holds a set, even an empty one, `has` does not call `bundled()`, so asking for a font
// registers no files.
std::optional<QSet<QString>> overridden;

// Fonts handed out, by face, size and weight: a copy shares the resolved font, where a new
// QFont would be matched against the font database again at its first paint. GUI thread only,
// as the font database is; emptied when the families in use change.
enum class Face { display, ui, mono };
std::map<std::tuple<Face, int, int>, QFont>& madeFonts() {
  static std::map<std::tuple<Face, int, int>, QFont> fonts;
  return fonts;
}

template <typename Make>
QFont cached(Face face, double size, QFont::Weight weight, Make&& make) {
  // The size is keyed in hundredths of a point, so 10.5 becomes 1050 and no doubles are compared.
  // Sizes that round to the same hundredth share the font made first.
  const auto key = std::make_tuple(face, static_cast<int>(std::lround(size * 100)), static_cast<int>(weight));
  auto& fonts = madeFonts();
  if (auto found = fonts.find(key); found != fonts.end()) return found->second;
  return fonts.emplace(key, make()).first->second;
}

QFont sized(QFont font, double size, QFont::Weight weight) {
  font.setPointSizeF(size);
  font.setWeight(weight);
  return font;
}

bool has(const QString& family) {
  const QSet<QString>& families = overridden ? *overridden : ReelkeepFont::bundled();
  return families.contains(family);
}

}  // namespace

QFont::Weight qtWeight(ReelkeepFont::Weight weight) {
  switch (weight) {
    case ReelkeepFont::Weight::regular: return QFont::Normal;
    case ReelkeepFont::Weight::medium: return QFont::Medium;
    case ReelkeepFont::Weight::semibold: return QFont::DemiBold;
    case ReelkeepFont::Weight::heavy: return QFont::ExtraBold;
  }
  // Reached only by a value outside the enumerators.
  return QFont::Normal;
}

DisplayDescriptor ReelkeepFont::displayDescriptor(double size) {
  // Only the optical size is clamped: 10 gives optical size 12 at 10 points, 120 gives 96 at 120
  // points.
  return {displayFamily, 800, std::clamp(size, 12.0, 96.0), size};
}

QString ReelkeepFont::displayInstanceFamily(double opticalSize) {
  int nearest = instanceSizes.front();
  for (int made : instanceSizes) {
    // The strict comparison keeps the earlier, smaller size on a tie: 24.5 is 2.5 from both 22 and
    // 27 and stays with 22.
    if (std::abs(made - opticalSize) < std::abs(nearest - opticalSize)) nearest = made;
  }
  return displayFamily + QStringLiteral(" %1").arg(nearest);
}

QSet<QString> ReelkeepFont::registerFonts(const std::optional<std::filesystem::path>& bundle) {
  if (bundle) {
    std::vector<std::string> names = {"BricolageGrotesque", "InstrumentSans", "InstrumentSans-Medium",
                                      "InstrumentSans-SemiBold", "JetBrainsMono"};
    for (int size : instanceSizes) names.push_back("BricolageGrotesque-" + std::to_string(size));
    for (const std::string& name : names) {
      if (auto file = AppResources::resourceIn(*bundle, name, "ttf")) {
        // A file that is no font is refused by the database (-1) and its family stays out.
        QFontDatabase::addApplicationFont(QString::fromStdString(file->string()));
        // Counts each file found and handed over, including one the database refuses.
        registered.fetch_add(1, std::memory_order_relaxed);
      }
    }
  }
  // Listed after the loop, so that families just added are seen; without a bundle, installed ones
  // are still found.
  const QStringList listed = QFontDatabase::families();
  QSet<QString> families;
  QStringList wanted = {displayFamily, uiFamily, monoFamily};
  for (int size : instanceSizes) wanted << displayFamily + QStringLiteral(" %1").arg(size);
  for (const QString& family : wanted) {
    if (listed.contains(family)) families.insert(family);
  }
  return families;
}

const QSet<QString>& ReelkeepFont::bundled() {
  static const QSet<QString> families = registerFonts(AppResources::bundle());
  return families;
}

void ReelkeepFont::useFamilies(std::optional<QSet<QString>> families) {
  overridden = std::move(families);
  // Cached fonts were built from the former set and would otherwise still be handed out; copies
  // already given to callers are unaffected.
  madeFonts().clear();
}

uint64_t ReelkeepFont::registrations() { return registered.load(std::memory_order_relaxed); }

QFont ReelkeepFont::display(double size) {
  return cached(Face::display, size, QFont::ExtraBold, [size] { return makeDisplay(size); });
}

QFont ReelkeepFont::ui(double size, Weight weight) {
  return cached(Face::ui, size, qtWeight(weight), [size, weight] { return makeUi(size, weight); });
}

QFont ReelkeepFont::mono(double size, Weight weight) {
  return cached(Face::mono, size, qtWeight(weight), [size, weight] { return makeMono(size, weight); });
}

QFont ReelkeepFont::makeDisplay(double size) {
  const DisplayDescriptor descriptor = displayDescriptor(size);
  // Size 14 lies nearest to 15, so it is drawn with "Bricolage Grotesque 15" at 14 points. Without
  // that instance the plain family is tried, then the system's general font.
  const QString instance = displayInstanceFamily(descriptor.opticalSize);
  if (has(instance) || has(descriptor.family)) {
    QFont font(has(instance) ? instance : descriptor.family);
    font.setPointSizeF(descriptor.pointSize);
    font.setWeight(QFont::ExtraBold);
    return font;
  }
  QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  return sized(system, size, QFont::ExtraBold);
}

QFont ReelkeepFont::makeUi(double size, Weight weight) {
  if (has(uiFamily)) return sized(QFont(uiFamily), size, qtWeight(weight));
  return sized(QFontDatabase::systemFont(QFontDatabase::GeneralFont), size, qtWeight(weight));
}

QFont ReelkeepFont::makeMono(double size, Weight weight) {
  if (has(monoFamily)) return sized(QFont(monoFamily), size, qtWeight(weight));
  QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // Steers Qt's matching to a fixed-pitch font should the system's family not be matched.
  system.setStyleHint(QFont::Monospace);
  return sized(system, size, qtWeight(weight));
}

}  // namespace app
