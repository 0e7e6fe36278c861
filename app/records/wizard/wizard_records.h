// The guided wizard's small values: its page, the search state the findings page shows, the
// state of each restored recording and the length hint of a found recording.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace app {

// The wizard's page. Positions are fixed; the wizard derives only chooseDisk, findings,
// restoring and results. The two pages between them are the steps a view may show on its own
// (reviewing what was found, choosing the destination).
enum class SimpleStage : int { chooseDisk = 0, review = 1, findings = 2, destination = 3, restoring = 4, results = 5 };

// The search state of the findings page.
struct SimpleSearchState {
  // The physical scan of the disk runs.
  struct Scanning {
    double fraction = 0;
    std::optional<double> secondsLeft;
    bool operator==(const Scanning&) const = default;
  };
  // The search for files whose names are gone runs, or is about to start (`starting`).
  struct Carving {
    double fraction = 0;
    bool starting = false;
    int64_t hits = 0;
    bool operator==(const Carving&) const = default;
  };
  // The physical scan failed; `message` is the sentence for the user.
  struct Failed {
    QString message;
    bool operator==(const Failed&) const = default;
  };
  enum class Plain { readingNames, paused, namesOnly, partial, namesMissing, namelessPending, complete };

  std::variant<Scanning, Carving, Failed, Plain> value = Plain::namesOnly;

  static SimpleSearchState scanning(double fraction, std::optional<double> secondsLeft) {
    return {Scanning{fraction, secondsLeft}};
  }
  static SimpleSearchState carving(double fraction, bool starting, int64_t hits) {
    return {Carving{fraction, starting, hits}};
  }
  static SimpleSearchState failed(QString message) { return {Failed{std::move(message)}}; }
  static SimpleSearchState plain(Plain state) { return {state}; }

  bool operator==(const SimpleSearchState&) const = default;
};

// The restore result of one recording group.
struct SimpleRestoreResult {
  enum class State { waiting, extracting, rebuilding, checking, restored, failed };

  // The raw value kept in the saved session, and back; any other text (a capital included)
  // gives nothing.
  static std::string_view rawValue(State state);
  static std::optional<State> stateFromRaw(std::string_view raw);

  State state = State::waiting;
  QString detail;  // the user's line
  std::optional<QString> technicalDetail;
  std::optional<QString> outputPath;
  std::optional<QString> outputSha256;
  std::optional<double> durationSeconds;
  std::optional<double> frameRate;
  std::vector<QByteArray> thumbnails;  // encoded pictures, as the session keeps them

  bool operator==(const SimpleRestoreResult&) const = default;
};

// What the one "can be restored" rule reads of a catalogued file. The findings list, the
// selection of listed files and the restore set all ask `simpleCanRestore`.
struct SimpleCatalogAdmission {
  bool extractable = false;
  std::string_view entryState;
  std::string_view allocationClassification;
  std::optional<std::string_view> recordingCheckState;  // none without a recording check
  std::string_view fileName;
  std::string_view signatureStatus;
};
// An extractable file, but a deleted candidate whose space is allocated again only with a
// complete recording check, and an "._" companion file only when it is no deleted candidate
// and its signature matches.
bool simpleCanRestore(const SimpleCatalogAdmission& file);

// The length of a found recording in whole seconds: frames over the frame rate, halves away
// from zero. Nothing without a positive rate or frames, and nothing when the quotient is not
// finite or does not fit a signed 64-bit number (a rate very close to 0).
struct SimpleDurationHint {
  static std::optional<int64_t> seconds(int64_t frames, std::optional<double> framesPerSecond);
};

}  // namespace app
