#include "app/records/scene/decode_contract.h"

#include <QString>
#include <QList>
#include <QTextBoundaryFinder>

#include <array>
#include <utility>

namespace app {

std::string_view SceneDecodeContract::samePicturesAs(std::string_view sdkVersion) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 1> table{{{"6.0", "5.1"}}};
  for (const auto& [version, same] : table)
    if (version == sdkVersion) return same;
  return sdkVersion;
}

std::string SceneDecodeContract::identity(std::string_view sdkVersion) {
  const std::string_view looked = samePicturesAs(sdkVersion);
  const QString text = QString::fromUtf8(looked.data(), static_cast<qsizetype>(looked.size()));
  // Whole user-perceived characters: a cluster is kept when its first code point is a letter,
  // a number or ".", with the marks that belong to it.
  QString kept;
  int characters = 0;
  QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
  qsizetype start = 0;
  for (qsizetype end = clusters.toNextBoundary(); end != -1 && characters < 24; end = clusters.toNextBoundary()) {
    const QString cluster = text.mid(start, end - start);
    start = end;
    const char32_t first = cluster.toUcs4().value(0);
    if (first == U'.' || QChar::isLetterOrNumber(first)) {
      kept += cluster;
      ++characters;
    }
  }
  const std::string part = kept.isEmpty() ? std::string("unknown") : kept.toStdString();
  return "decode-v" + std::to_string(generation) + "-sdk-" + part;
}

}  // namespace app
