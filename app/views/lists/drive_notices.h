// The findings page's notices about drives:
// - ReadOnlyDrivesNotice lists the volumes the helper mounted read-only because they were
//   attached while the search kept its connect window open, says why nothing can be written to
//   them, and frees one at a time so that it can take what is restored;
// - ConnectionAdviceLines shows the advice on the chosen disk's connection, worked out again
//   every 10 s while its page is on screen and whenever a row it reads changes; with no advice
//   it is hidden and takes no room at all.
// MountedVolumeName gives a volume known by its kernel name the name of the folder it is
// mounted on. GUI thread only.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "app/base/core/task.h"
#include "app/base/core/task_scheduler.h"
#include "app/records/helper/drive_connection.h"
#include "app/model/app_model.h"
#include "platform/mounts.h"

namespace app {

struct MountedVolumeName {
  // The last component of the folder the file system of "/dev/<device>" is mounted on (the
  // first such mount in the table), with control characters shown as U+FFFD; nothing when no
  // mount comes exactly from that device or the table cannot be read.
  static std::optional<QString> of(const QString& device, const platform::MountTable& mounts);
  // The process's mount table.
  static std::optional<QString> of(const QString& device);
};

class ReadOnlyDrivesNotice final : public QWidget {
  Q_OBJECT

 public:
  // Frees one volume (its kernel name) and returns when the helper answered; the model's
  // freeReadOnlyVolume when empty.
  using Release = std::function<Task<void>(AppModel&, QString)>;

  ReadOnlyDrivesNotice(AppModel& model, Release release = {}, const platform::MountTable* mounts = nullptr,
                       QWidget* parent = nullptr);

  // The volume whose release runs; none at first.
  const std::optional<QString>& freeing() const { return freeing_; }
  // The sentences shown, one per volume, and the buttons beside them, in the model's order.
  QStringList sentences() const;
  std::vector<QPushButton*> buttons() const;

  // Ends a release (what the release's task does when the helper answered).
  void releaseEnded();

 private:
  void refresh();
  void free(const QString& volume);

  AppModel& model_;
  Release release_;
  const platform::MountTable& mounts_;
  std::optional<QString> freeing_;
  QStringList volumes_;
  std::vector<QLabel*> labels_;
  std::vector<QPushButton*> buttons_;
};

class ConnectionAdviceLines final : public QWidget {
 public:
  static constexpr std::chrono::seconds tickInterval{10};

  // Ticks on the model's scheduler.
  explicit ConnectionAdviceLines(AppModel& model, QWidget* parent = nullptr);
  ~ConnectionAdviceLines() override;

  // The advice lines shown; empty when the view is hidden.
  QStringList lines() const { return lines_; }
  // How many times the advice was worked out.
  int evaluations() const { return evaluations_; }
  // Works the advice out every 10 s while on (the page that holds the lines turns it on while
  // it is on screen; an empty advice hides the lines themselves, so they cannot follow their
  // own showing).
  void setTicking(bool on);
  bool ticking() const { return !ticks_.empty() && !ticks_.finished(); }

 private:
  Task<void> tick();
  void refresh();

  AppModel& model_;
  QStringList lines_;
  int evaluations_ = 0;
  TaskHandle ticks_;
};

}  // namespace app
