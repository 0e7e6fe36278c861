// The verification records' text, their reading, and the interruption note.
#include "app/work/previews/full_frame_verification.h"

#include <unistd.h>

#include <cerrno>

#include "app/base/core/documents.h"
#include "common/json.h"
#include "platform/new_file.h"

namespace app {

namespace {

// Sorting the keys makes the text independent of the order in which the record type lists its
// members.
template <typename T>
std::string prettySorted(const T& record) {
  return json::write_pretty(json::sorted(json::to_json(record)), json::application_form);
}

}  // namespace

std::string verificationText(const FullFrameVerification& record) { return prettySorted(record); }
std::string verificationText(const RecoveredVideoVerification& record) { return prettySorted(record); }

common::Result<FullFrameVerification> readFullFrameVerification(std::string_view text) {
  return readDocument<FullFrameVerification>(text);
}
common::Result<RecoveredVideoVerification> readRecoveredVideoVerification(std::string_view text) {
  return readDocument<RecoveredVideoVerification>(text);
}

// Counts a surrogate pair as one character, so a cut never splits one. With a letter, an emoji and
// a letter, asking for 2 moves `at` from 0 to 1 to 3 and keeps the emoji whole. A lone surrogate
// counts as one, and a text shorter than the limit is returned entire.
QString firstCharacters(const QString& text, size_t characters) {
  qsizetype at = 0;
  for (size_t taken = 0; taken < characters && at < text.size(); ++taken)
    at += (text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) ? 2 : 1;
  return text.left(at);
}

// The error is shortened while still a QString, so the limit counts characters and not UTF-8
// bytes.
std::string VerificationInterruption::text() const {
  json::Value document = json::Value::object();
  document.add("schema_version", 1);
  document.add("complete", false);
  document.add("checked_frames", checkedFrames);
  document.add("expected_frames", expectedFrames);
  document.add("error", firstCharacters(error, errorCharacters).toStdString());
  document.add("cancel_requested", cancelRequested);
  return json::write_pretty(json::sorted(document), json::application_form);
}

common::Status writeNewDocument(const std::filesystem::path& file, std::string_view text) {
  return platform::write_new_file(file.string(), text);
}

// The status goes back to the caller, who decides whether a note that could not be written
// matters.
common::Status VerificationInterruption::writeInto(const std::filesystem::path& folder) const {
  return writeNewDocument(folder / interruptionFileName, text());
}

}  // namespace app
