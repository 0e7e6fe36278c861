/*
 * Holds the decisions a guided restore makes without touching a disk: cleaning a name, classing a
 * group by its frames, and narrowing a selection.
 */
#include "app/records/previews/restore_rules.h"

#include <QChar>
#include <QList>

namespace app {

QString simpleSafeName(const QString& name) {
  QString safe;
  safe.reserve(name.size());
  // Works on UCS-4, so a character outside the basic plane is judged once and becomes one "_", not
  // two.
  for (const char32_t scalar : name.toUcs4()) {
    const bool kept = scalar == U' ' || scalar == U'-' || QChar::isLetter(scalar) || QChar::isMark(scalar) ||
                      QChar::isNumber(scalar);
    if (kept) {
      safe.append(QString::fromUcs4(&scalar, 1));
    } else {
      safe.append(u'_');
    }
  }
  // Trims only U+0020, after the replacement: " A/B " gives "A_B", while a tab at the end has
  // already become "_" and stays.
  qsizetype begin = 0;
  qsizetype end = safe.size();
  while (begin < end && safe[begin] == u' ') ++begin;
  while (end > begin && safe[end - 1] == u' ') --end;
  safe = safe.mid(begin, end - begin);
  return safe.isEmpty() ? QStringLiteral("disk") : safe;
}

SimpleRestorability simpleRestorability(const helper_protocol::HelperPhysicalScanGroupSummary& group) {
  // Tested before the layout, so a group of 0 or 1 frames is singleFrame whatever its layout says.
  if (group.frameCount <= 1) return SimpleRestorability::singleFrame;
  if (group.physicalLayout == "exactly_adjacent_validated_frames") return SimpleRestorability::exactlyAdjacent;
  return SimpleRestorability::notAdjacent;
}

std::vector<int> simpleRestoreIds(const std::set<int>& selected, const std::optional<std::set<int>>& only) {
  std::vector<int> ids;
  ids.reserve(selected.size());
  for (const int id : selected) {
    if (!only || only->contains(id)) ids.push_back(id);
  }
  return ids;
}

}  // namespace app
