/*
 * Walks a format once from left to right, copying plain text and replacing each placeholder with
 * its argument written under the locale. Both the listing and the filling recognise placeholders
 * through the same reader and number the unpositioned ones by the same rule, so the argument
 * indexes one reports are those the other uses. The placeholder's form and the argument's kind
 * together decide how a value is written, so a mismatch still yields text.
 */
#include "app/base/core/format_filler.h"

#include <cmath>

namespace app {

namespace {

constexpr int maximumPosition = 99;
constexpr int maximumDecimals = 9;

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads the placeholder at `format[at]` (a "%"). Gives false when the text there is no
// placeholder; "%%" gives true with an empty conversion.
bool readPlaceholder(QStringView format, qsizetype at, Placeholder& out) {
  const qsizetype size = format.size();
  qsizetype i = at + 1;
  if (i < size && format[i] == u'%') {
    out = Placeholder{at, 2, 0, false, QString()};
    return true;
  }
  Placeholder p;
  p.begin = at;
  // A position: digits then "$".
  qsizetype digits = i;
  int position = 0;
  // At most three digits are read, which keeps the number small. In "%1234$@" the fourth digit
  // stands where "$" must be, so no position is taken and the text is refused below.
  while (digits < size && isDigit(format[digits]) && digits - i < 3) {
    position = position * 10 + (format[digits].unicode() - u'0');
    ++digits;
  }
  if (digits > i && digits < size && format[digits] == u'$') {
    if (position < 1 || position > maximumPosition) return false;
    p.positioned = true;
    p.argument = position - 1;
    i = digits + 1;
  }
  const qsizetype conversionBegin = i;
  if (i < size && format[i] == u'@') {
    i += 1;
  } else if (i < size && format[i] == u'.') {
    // Decimals, for "f" only.
    qsizetype d = i + 1;
    while (d < size && isDigit(format[d]) && d - (i + 1) < 2) ++d;
    // At least one digit must follow the point, and two at most are read: "%.f" and "%.123f" are
    // refused here, "%.10f" by the next check.
    if (d == i + 1 || d >= size || format[d] != u'f') return false;
    if (format.mid(i + 1, d - (i + 1)).toInt() > maximumDecimals) return false;
    i = d + 1;
  } else if (i < size && format[i] == u'f') {
    i += 1;
  } else {
    // Two "l" at most: in "%llld" the scan stops at the third, which is neither "d" nor "u".
    qsizetype l = i;
    while (l < size && format[l] == u'l' && l - i < 2) ++l;
    if (l >= size || (format[l] != u'd' && format[l] != u'u')) return false;
    // "%ld", "%lld", "%u", "%lu", "%llu", "%d"; nothing longer.
    i = l + 1;
  }
  p.conversion = format.mid(conversionBegin, i - conversionBegin).toString();
  p.length = i - at;
  out = std::move(p);
  return true;
}

QString wholeNumber(const FormatArgument& argument, const QLocale& locale) {
  switch (argument.kind()) {
    case FormatArgument::Kind::signedNumber:
      return locale.toString(qlonglong(argument.signedValue()));
    case FormatArgument::Kind::unsignedNumber:
      return locale.toString(qulonglong(argument.unsignedValue()));
    case FormatArgument::Kind::floating: {
      const double value = argument.floatingValue();
      if (!std::isfinite(value)) return locale.toString(value);
      // Cut towards zero before writing, because 'f' with no decimals would round: 2.9 gives 2,
      // not 3.
      return locale.toString(std::trunc(value), 'f', 0);
    }
    case FormatArgument::Kind::text:
      break;
  }
  // Reached for text only: a text under "%d" is put in as it stands.
  return argument.text();
}

QString fixed(const FormatArgument& argument, int decimals, const QLocale& locale) {
  switch (argument.kind()) {
    case FormatArgument::Kind::signedNumber:
      return locale.toString(double(argument.signedValue()), 'f', decimals);
    case FormatArgument::Kind::unsignedNumber:
      return locale.toString(double(argument.unsignedValue()), 'f', decimals);
    case FormatArgument::Kind::floating:
      return locale.toString(argument.floatingValue(), 'f', decimals);
    case FormatArgument::Kind::text:
      break;
  }
  return argument.text();
}

QString render(const Placeholder& p, const FormatArgument& argument, const QLocale& locale) {
  if (p.conversion == u"@") {
    if (argument.kind() == FormatArgument::Kind::text) return argument.text();
    if (argument.kind() == FormatArgument::Kind::floating)
      return locale.toString(argument.floatingValue(), 'g', QLocale::FloatingPointShortest);
    return wholeNumber(argument, locale);
  }
  if (p.conversion.endsWith(u'f')) {
    // For ".2f" the middle part is "2"; a bare "f" gets six decimals, as in printf.
    const int decimals = p.conversion.size() > 1 ? p.conversion.mid(1, p.conversion.size() - 2).toInt() : 6;
    return fixed(argument, decimals, locale);
  }
  return wholeNumber(argument, locale);
}

}  // namespace

std::vector<Placeholder> placeholders(QStringView format) {
  std::vector<Placeholder> found;
  int next = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') continue;
    Placeholder p;
    // Only the "%" itself is passed over, so a placeholder further on is still found: "%5%d"
    // yields "%d".
    if (!readPlaceholder(format, i, p)) continue;
    i += p.length - 1;
    if (p.conversion.isEmpty()) continue;
    // Positioned placeholders do not advance the counter: in "%2$@ %@" the second one takes
    // argument 0.
    if (!p.positioned) p.argument = next++;
    found.push_back(std::move(p));
  }
  return found;
}

QString fillFormat(QStringView format, std::span<const FormatArgument> arguments, const QLocale& interfaceLocale) {
  // printf groups no digits; the locale gives its digits and its decimal separator.
  QLocale locale = interfaceLocale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  QString out;
  out.reserve(format.size() + 16);
  int next = 0;
  // Start of the format text not yet written out; unrecognised "%" signs stay in that stretch and
  // are copied along with it.
  qsizetype copied = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') continue;
    Placeholder p;
    if (!readPlaceholder(format, i, p)) continue;
    out.append(format.mid(copied, i - copied));
    if (p.conversion.isEmpty()) {
      out.append(u'%');
    } else {
      if (!p.positioned) p.argument = next++;
      if (size_t(p.argument) < arguments.size()) {
        out.append(render(p, arguments[p.argument], locale));
      } else {
        out.append(format.mid(i, p.length));
      }
    }
    // Lands on the placeholder's last character, since the loop adds one. For "%%d" this skips the
    // second "%", so the output is "%d" as plain text.
    i += p.length - 1;
    copied = i + 1;
  }
  out.append(format.mid(copied));
  return out;
}

}  // namespace app
