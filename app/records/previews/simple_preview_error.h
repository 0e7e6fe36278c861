// The errors of the guided workflow's preview, restore and helper steps.
#pragma once

#include <QString>

#include <exception>
#include <string>

namespace app {

// A failure whose `message` is already the finished sentence for the user, in the interface
// language; code that shows any error's description shows it unchanged.
class SimplePreviewError : public std::exception {
 public:
  explicit SimplePreviewError(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
  const QString& message() const { return message_; }
  // The description shown to the user: the message.
  const QString& description() const { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  QString message_;
  std::string utf8_;
};

// A stopped helper extraction that the helper did not confirm as ended: the work may still run.
// Carries no text; the preview flow recognises it by its type and words it itself.
class SimplePreviewStopUnconfirmed : public std::exception {
 public:
  const char* what() const noexcept override { return "the helper did not confirm that the extraction stopped"; }
};

}  // namespace app
