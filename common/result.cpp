#include "common/result.h"

#include <locale.h>
#include <string.h>

namespace common {

std::string os_error_text(int errnum) {
  // strerror_l with the C locale: the text never follows the user's language, so the
  // helper's fixed-phrase matching ("No space left on device") keeps working.
  static locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  const char* text = c_locale ? strerror_l(errnum, c_locale) : nullptr;
  std::string out = text ? text : "Unknown error";
  out += " (os error " + std::to_string(errnum) + ")";
  return out;
}

Error Error::from_errno(int errnum, std::string context) {
  Error e(os_error_text(errnum), ErrorKind::io);
  e.os_error = errnum;
  if (errnum == ENOENT) e.kind = ErrorKind::not_found;
  if (errnum == EEXIST) e.kind = ErrorKind::already_exists;
  if (errnum == EINTR) e.kind = ErrorKind::interrupted;
  if (!context.empty()) e.context(std::move(context));
  return e;
}

std::string Error::text() const {
  std::string out;
  for (size_t i = 0; i < messages.size(); ++i) {
    if (i) out += ": ";
    out += messages[i];
  }
  return out;
}

}  // namespace common
