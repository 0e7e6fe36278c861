// Value forms of the application's own documents (app/base/core/documents.h) for Qt's text and for
// points in time, so that records can hold the types the model holds.
//
//   json::required("detail", &R::detail, app::asText)          // QString, std::optional<QString>
//   json::required("startedAt", &R::startedAt, app::asReferenceSeconds)
#pragma once

#include <QString>

#include <chrono>
#include <cmath>
#include <string>

#include "common/json.h"
#include "common/json_record.h"

namespace app {

using DocumentDate = std::chrono::system_clock::time_point;

// A text held as QString, written as its UTF-8.
struct DocumentTextForm {
  json::Value to_value(const QString& text) const { return json::Value(text.toStdString()); }
  json::Status from_value(const json::Value& v, QString& out) const {
    const std::string* text = v.as_string();
    if (!text) return json::invalid_type(v, "a string");
    out = QString::fromStdString(*text);
    return common::ok();
  }
};
inline constexpr DocumentTextForm asText{};

// A point in time as a JSON number: seconds, with fraction, since 2001-01-01 00:00:00 UTC.
// Read back to the microsecond; a number further than 8,000,000,000 seconds (some 250 years)
// from that day is refused: it would overflow the clock, and beyond it a double no longer
// holds every microsecond, so a written date would not read back equal.
struct ReferenceSecondsForm {
  static constexpr std::chrono::seconds referenceDay{978307200};  // 2001-01-01 in Unix time
  static constexpr double farthest = 8e9;

  json::Value to_value(const DocumentDate& at) const {
    return json::Value(std::chrono::duration<double>(at.time_since_epoch() - referenceDay).count());
  }
  json::Status from_value(const json::Value& v, DocumentDate& out) const {
    const auto seconds = v.as_double();
    if (!seconds) return json::invalid_type(v, "seconds since 2001-01-01");
    if (!std::isfinite(*seconds) || std::fabs(*seconds) > farthest)
      return json::invalid_value(v, "seconds since 2001-01-01 within 250 years");
    const auto since = std::chrono::round<std::chrono::microseconds>(std::chrono::duration<double>(*seconds));
    out = DocumentDate(std::chrono::duration_cast<DocumentDate::duration>(since + referenceDay));
    return common::ok();
  }
};
inline constexpr ReferenceSecondsForm asReferenceSeconds{};

}  // namespace app
