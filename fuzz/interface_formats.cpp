// The filling of the interface's formats, which come from translation files: the input is a
// format's UTF-8 text. The filler walks it once: every placeholder it lists lies inside the
// format, a format filled with too few arguments keeps the unfilled placeholders as written, and
// an argument that holds placeholders itself comes out unchanged.
#include <QLocale>
#include <QString>
#include <string>

#include "app/base/core/format_filler.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const QString format = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  // The marker below must come from the arguments alone.
  if (format.contains(QChar(0x2063))) return 0;
  const auto found = app::placeholders(format);
  for (const auto& p : found) {
    if (p.begin < 0 || p.length < 2 || p.begin + p.length > format.size() || format[p.begin] != u'%')
      fuzz::fail("a placeholder outside the format");
    if (p.argument < 0 || (p.positioned && p.argument > 98)) fuzz::fail("an argument number out of range");
  }
  const QLocale locale(QLocale::Arabic);
  // Without arguments nothing changes but "%%".
  if (app::fillFormat(format, {}, locale).size() > format.size()) fuzz::fail("filling without arguments grew the text");
  const QString marker = QStringLiteral("\u2063%@%d\u2063");
  const app::FormatArgument arguments[] = {marker, marker, 7, 2.5, marker};
  const QString filled = app::fillFormat(format, arguments, locale);
  size_t expected = 0;
  for (const auto& p : found)
    if (p.argument < 5 && (p.argument != 2 && p.argument != 3)) ++expected;
  // Counted without overlaps: QString::count counts overlapping matches, and a "%@%d" left as
  // written between two markers would make a third of their separators.
  size_t seen = 0;
  for (qsizetype at = filled.indexOf(marker); at >= 0; at = filled.indexOf(marker, at + marker.size())) ++seen;
  if (seen != expected) fuzz::fail("an argument was changed or lost");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  seeds.add("text", "Map %@ gekozen");
  seeds.add("numbers", "%d van %ld, %lld; %u %lu %llu %.2f %f");
  seeds.add("positions", "%2$@ na %1$@ en %3$d%%");
  seeds.add("broken", "100% %q %9$@ %0$@ %.f %lllu einde %");
}
