// What the views, the guided restore and scene preparation see of the fragment export: one
// object for the life of the application, changed on the GUI thread only. Each observed field
// announces itself only when an assignment changes it.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/base/core/task.h"

namespace app {

// The two forms an export writes, in this order: rebuilt Blackmagic RAW files or repaired
// ProRes 422 movies.
enum class FragmentExportFormat { braw, proRes };
inline constexpr std::array<FragmentExportFormat, 2> allFragmentExportFormats = {FragmentExportFormat::braw,
                                                                                 FragmentExportFormat::proRes};
// "braw", "proRes".
std::string_view rawValue(FragmentExportFormat format);
std::optional<FragmentExportFormat> fragmentExportFormat(std::string_view rawValue);

class FragmentExportProgress final : public QObject {
  Q_OBJECT

 public:
  explicit FragmentExportProgress(QObject* parent = nullptr);

  // The format of the next export; set by the views, read once when an export starts.
  FragmentExportFormat format() const { return format_; }
  void setFormat(FragmentExportFormat format);
  // From the start of an export's work until it ends, whatever the outcome.
  bool running() const { return running_; }
  void setRunning(bool running);
  // The Dutch line the views show (already localized): progress, result, stop or failure.
  const std::optional<QString>& message() const { return message_; }
  void setMessage(std::optional<QString> message);
  // The output folder of the current or last export (a file URL); announced when its presence
  // or its URL changes.
  const std::optional<QUrl>& output() const { return output_; }
  void setOutput(std::optional<QUrl> output);
  // 0 while an export runs and after one that failed or stopped; the number of selected
  // fragments after one that completed.
  int64_t exported() const { return exported_; }
  void setExported(int64_t exported);

  // The task running the current export (empty: none). Cancelling it stops the export at its
  // next cancellation point; awaiting it waits for the export's end. Not observed.
  TaskHandle task;

 signals:
  void formatChanged();
  void runningChanged();
  void messageChanged();
  void outputChanged();
  void exportedChanged();

 private:
  FragmentExportFormat format_ = FragmentExportFormat::braw;
  bool running_ = false;
  std::optional<QString> message_;
  std::optional<QUrl> output_;
  int64_t exported_ = 0;
};

}  // namespace app
