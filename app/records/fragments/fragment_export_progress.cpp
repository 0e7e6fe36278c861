/*
 * Each setter compares, stores and only then emits, so a directly connected slot that calls the
 * getter already sees the new value. The text lookup goes through the format-to-text function,
 * which leaves one place where the spellings are kept.
 */
#include "app/records/fragments/fragment_export_progress.h"

#include <utility>

namespace app {

std::string_view rawValue(FragmentExportFormat format) {
  switch (format) {
    case FragmentExportFormat::braw: return "braw";
    case FragmentExportFormat::proRes: return "proRes";
  }
  return "";
}

std::optional<FragmentExportFormat> fragmentExportFormat(std::string_view text) {
  // The comparison is exact and case-sensitive: "proRes" is found, while "ProRes" gives nothing.
  for (const FragmentExportFormat format : allFragmentExportFormats)
    if (rawValue(format) == text) return format;
  return std::nullopt;
}

FragmentExportProgress::FragmentExportProgress(QObject* parent) : QObject(parent) {}

void FragmentExportProgress::setFormat(FragmentExportFormat format) {
  if (format == format_) return;
  format_ = format;
  emit formatChanged();
}

void FragmentExportProgress::setRunning(bool running) {
  if (running == running_) return;
  running_ = running;
  emit runningChanged();
}

void FragmentExportProgress::setMessage(std::optional<QString> message) {
  if (message == message_) return;
  // The comparison has to come before this move, which empties the argument. An absent message
  // differs from a present empty one, so that change is announced too.
  message_ = std::move(message);
  emit messageChanged();
}

void FragmentExportProgress::setOutput(std::optional<QUrl> output) {
  if (output == output_) return;
  output_ = std::move(output);
  emit outputChanged();
}

void FragmentExportProgress::setExported(int64_t exported) {
  if (exported == exported_) return;
  exported_ = exported;
  emit exportedChanged();
}

}  // namespace app
