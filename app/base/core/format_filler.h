// Filling the printf-style formats of the interface texts. A format comes from a translation
// file, so it is never handed to the printf family: the filler walks it once and puts each
// argument in unchanged. A placeholder whose argument is missing stays as written, and so does
// anything after a "%" that is not one of the forms below.
//
// Forms: "%@" (any argument as text), "%d" "%ld" "%lld" "%u" "%lu" "%llu" (whole numbers),
// "%f" and "%.Nf" (N up to 9 decimals), "%%" (a percent sign), and each of them but "%%" with
// a position, "%2$@", counted from 1 (at most 99). Unpositioned placeholders take the
// arguments in turn. Numbers are written under the given locale (its digits, its decimal
// separator, no grouping).
#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>
#include <concepts>
#include <cstdint>
#include <span>
#include <vector>

namespace app {

class FormatArgument {
 public:
  enum class Kind { text, signedNumber, unsignedNumber, floating };

  FormatArgument(const QString& text) : kind_(Kind::text), text_(text) {}
  FormatArgument(const char* utf8) : kind_(Kind::text), text_(QString::fromUtf8(utf8)) {}
  template <std::signed_integral T>
  FormatArgument(T value) : kind_(Kind::signedNumber), signed_(value) {}
  template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>)
  FormatArgument(T value) : kind_(Kind::unsignedNumber), unsigned_(value) {}
  FormatArgument(double value) : kind_(Kind::floating), floating_(value) {}
  // A Boolean is not a number in any interface text.
  FormatArgument(bool) = delete;

  Kind kind() const { return kind_; }
  const QString& text() const { return text_; }
  int64_t signedValue() const { return signed_; }
  uint64_t unsignedValue() const { return unsigned_; }
  double floatingValue() const { return floating_; }

 private:
  Kind kind_;
  QString text_;
  int64_t signed_ = 0;
  uint64_t unsigned_ = 0;
  double floating_ = 0;
};

struct Placeholder {
  qsizetype begin = 0;   // offset of its "%"
  qsizetype length = 0;  // characters from the "%"
  int argument = 0;      // 0-based
  bool positioned = false;
  // The form without position: "@", "d", "ld", "lld", "u", "lu", "llu", "f", ".2f".
  QString conversion;
};

// The placeholders of `format`, in text order ("%%" is none).
std::vector<Placeholder> placeholders(QStringView format);

QString fillFormat(QStringView format, std::span<const FormatArgument> arguments, const QLocale& locale);

}  // namespace app
