/*
 * Turns one remembered choice into compact JSON text and back, names the files it lives in, and
 * decides whether a stored record may be applied to the disk and scan at hand. Small stateless
 * forms translate the values JSON has no direct shape for (runs of ids, maps keyed by id, restore
 * states), and the record tables tie them to the members. A file passes through a bounded read, a
 * parse into a tree, the record decoding and last the ownership check, and a failure at any of
 * these gives the caller nothing. No state is kept between calls, and writing the file is left to
 * the caller.
 */
#include "app/records/sessions/recovery_session.h"

#include <QDir>

#include <charconv>
#include <limits>
#include <vector>

#include "app/base/core/documents.h"
#include "common/sha256.h"
#include "platform/document_file.h"

namespace app {

namespace {

using State = SimpleRestoreResult::State;

// A restore state by the names the session keeps.
struct RestoreStateForm {
  json::Value to_value(const State& state) const { return json::Value(SimpleRestoreResult::rawValue(state)); }
  json::Status from_value(const json::Value& v, State& out) const {
    const std::string* name = v.as_string();
    // A value that is no string leaves the name null and meets the same refusal as a string
    // outside the list.
    const auto state = name ? SimpleRestoreResult::stateFromRaw(*name) : std::nullopt;
    if (!state)
      return json::unknown_variant(v, {"waiting", "extracting", "rebuilding", "checking", "restored", "failed"});
    out = *state;
    return common::ok();
  }
};

std::optional<int> idFromInteger(const json::Value& v) {
  const auto id = v.as_i64();
  // The range is checked while the number still has 64 bits, so the cast below cannot change it:
  // 2147483648 gives nothing instead of wrapping to a negative id.
  if (!id || *id < std::numeric_limits<int>::min() || *id > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(*id);
}

// A choice as an array of its runs: an id alone as an integer, a longer run as [first, last].
// Runs may come in any order and overlap (records of old were arrays of ids in no particular
// order, an id repeated counting once); they are joined as they are read.
struct IdRunsForm {
  json::Value to_value(const IdRuns& ids) const {
    json::Array elements;
    elements.reserve(ids.runs().size());
    for (const IdRuns::Run& run : ids.runs()) {
      // The run {5, 5} is written as 5 and the run {7, 9} as [7, 9], so a choice of both becomes
      // [5,[7,9]].
      if (run.first == run.last) {
        elements.emplace_back(run.first);
        continue;
      }
      json::Array pair;
      pair.emplace_back(run.first);
      pair.emplace_back(run.last);
      elements.emplace_back(std::move(pair));
    }
    return json::Value(std::move(elements));
  }
  // The runs are gathered aside and `out` is set after the last element has decoded, but before
  // the count is checked. After an error `out` may therefore hold the refused choice and must not
  // be used.
  json::Status from_value(const json::Value& v, IdRuns& out) const {
    const json::Array* elements = v.as_array();
    if (!elements) return json::invalid_type(v, "a sequence of ids");
    std::vector<IdRuns::Run> runs;
    runs.reserve(elements->size());
    for (const json::Value& element : *elements) {
      if (const json::Array* pair = element.as_array()) {
        if (pair->size() != 2) return json::invalid_value(element, "a run of two ids");
        const auto first = TRY(idOf((*pair)[0]));
        const auto last = TRY(idOf((*pair)[1]));
        // Equal ends pass, so [4, 4] reads as the single id 4 and is written back as 4.
        if (last < first) return json::invalid_value(element, "a run in ascending order");
        runs.push_back({first, last});
        continue;
      }
      const int id = TRY(idOf(element));
      runs.push_back({id, id});
    }
    out = IdRuns::ofRuns(std::move(runs));
    // The count is taken on the joined runs: [1, 5] and [3, 8] make 8 ids, not 11. A single pair
    // can span billions of ids in a few bytes, so the length of the array says nothing about this
    // limit.
    if (out.size() > recoverySessionMostChosenIds) return json::invalid_value(v, "a choice of at most 2,000,000 ids");
    return common::ok();
  }

 private:
  static common::Result<int> idOf(const json::Value& v) {
    // The kind is tested before the range, so that 1.5 or "7" is reported as no id and a whole
    // number that is too large as one beyond 32 bits.
    if (!v.is_integer()) return json::invalid_type(v, "an id");
    const auto id = idFromInteger(v);
    if (!id) return json::invalid_value(v, "an id of 32 bits");
    return *id;
  }
};

// The id a member name gives: an optional "-" and decimal digits, nothing else, in the id range.
std::optional<int> idFromName(std::string_view name) {
  const bool negative = name.starts_with('-');
  const std::string_view digits = negative ? name.substr(1) : name;
  // This refuses "", "-", "+7" and " 7" before any conversion.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  int id = 0;
  // The sign is parsed together with the digits, because -2147483648 fits an int while its
  // magnitude alone does not. Leading zeros are accepted, so "07" gives 7.
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
  if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
  return id;
}

// A map of group ids as an object whose member names are the ids in decimal.
template <typename V>
struct IdMapForm {
  json::Value to_value(const std::map<int, V>& map) const {
    json::Value out = json::Value::object();
    for (const auto& [id, value] : map) out.add(std::to_string(id), json::to_json(value));
    return out;
  }
  json::Status from_value(const json::Value& v, std::map<int, V>& out) const {
    const json::Object* members = v.as_object();
    if (!members) return json::invalid_type(v, "a map of group ids");
    // Entries from before the call are dropped first. An error further on leaves the map partly
    // filled.
    out.clear();
    for (const auto& [name, value] : *members) {
      const auto id = idFromName(name);
      if (!id) return json::error_at("member name `" + name + "` is no group id", value.position);
      V decoded{};
      TRY(json::read(value, decoded));
      // The check is on the number and not on the text, since "7" and "07" are different member
      // names to JSON but the same group here. Keeping either one silently would lose the other's
      // value.
      if (!out.emplace(*id, std::move(decoded)).second)
        return json::error_at("group id " + std::to_string(*id) + " named twice", value.position);
    }
    return common::ok();
  }
};

inline constexpr IdRunsForm asIdRuns{};
inline constexpr RestoreStateForm asRestoreState{};

}  // namespace

static constexpr auto json_record(json::tag<RecoverySession::SavedOutput>) {
  using R = RecoverySession::SavedOutput;
  return json::record<R>("SavedOutput", json::required("path", &R::path, asText),
                         json::required("sha256", &R::sha256, asText))
      .objects_only();
}

static constexpr auto json_record(json::tag<RecoverySession::SavedRestoreOutcome>) {
  using R = RecoverySession::SavedRestoreOutcome;
  return json::record<R>("SavedRestoreOutcome", json::required("detail", &R::detail, asText),
                         json::required("state", &R::state, asRestoreState),
                         json::omittable("technicalDetail", &R::technicalDetail, asText))
      .objects_only();
}

static constexpr auto json_record(json::tag<RecoverySession>) {
  using R = RecoverySession;
  // The schema version is decoded as a plain number and not judged here. A record of version 2
  // with these members decodes, and is then turned away by recoverySessionBelongsTo.
  return json::record<R>(
             "RecoverySession", json::omittable("destination", &R::destination, asText),
             json::required("outputs", &R::outputs, IdMapForm<R::SavedOutput>{}),
             json::omittable("previewStatuses", &R::previewStatuses, IdMapForm<SimplePreviewStatus>{}),
             json::omittable("restoreOutcomes", &R::restoreOutcomes, IdMapForm<R::SavedRestoreOutcome>{}),
             json::omittable("scanId", &R::scanId, asText), json::required("schemaVersion", &R::schemaVersion),
             json::required("selectedCarves", &R::selectedCarves, asIdRuns),
             json::required("selectedFiles", &R::selectedFiles, asIdRuns),
             json::required("selectedGroups", &R::selectedGroups, asIdRuns),
             json::omittable("sourceHash", &R::sourceHash, asText),
             json::required("sourceIdentity", &R::sourceIdentity, asText))
      .objects_only();
}

std::string recoverySessionText(const RecoverySession& session) { return documentText(session); }

common::Result<RecoverySession> readRecoverySessionText(std::string_view text) {
  // Read as a tree (the file is below 4 MiB): the forms of the sets and maps take whole values.
  const json::Value tree = TRY(json::parse(text));
  RecoverySession out;
  TRY(json::read(tree, out));
  return out;
}

QString recoverySessionKey(const RecoverySession& session) {
  return session.sourceIdentity + QLatin1Char('|') + session.scanId.value_or(QStringLiteral("files"));
}

// Upper-case digits are refused too, so one digest cannot lead to two file names. As the identity
// becomes part of a path, this also keeps separators and dots out of it.
bool isSessionIdentity(const QString& identity) {
  if (identity.size() != 64) return false;
  for (const QChar c : identity) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
  }
  return true;
}

std::optional<RecoverySessionLocations> recoverySessionLocations(const std::optional<QUrl>& workspace,
                                                                 const std::optional<QString>& identity,
                                                                 const std::optional<QString>& scanJobId) {
  if (!workspace || !identity || !isSessionIdentity(*identity)) return std::nullopt;
  const QString folder = QDir(workspace->toLocalFile()).filePath(QStringLiteral("recovery-sessions"));
  RecoverySessionLocations out;
  out.disk = folder + QLatin1Char('/') + *identity + QStringLiteral(".json");
  // The job id is hashed, so whatever characters it holds, it adds exactly 64 hexadecimal digits
  // to the name.
  out.current = scanJobId ? folder + QLatin1Char('/') + *identity + QLatin1Char('.') +
                                QString::fromStdString(common::sha256_hex(scanJobId->toStdString())) +
                                QStringLiteral(".json")
                          : out.disk;
  return out;
}

// Comparing the optionals directly makes two absent values equal and an absent one unequal to any
// present one. Without a current scan the owner's digest is disregarded, and the session must then
// carry none.
bool recoverySessionBelongsTo(const RecoverySession& session, const RecoverySessionOwner& owner) {
  return session.schemaVersion == RecoverySession::currentSchemaVersion && owner.identity &&
         *owner.identity == session.sourceIdentity && session.scanId == owner.scanJobId &&
         session.sourceHash == (owner.scanJobId ? owner.scanSourceHash : std::nullopt);
}

std::optional<RecoverySession> readRecoverySessionFile(const QString& path, const RecoverySessionOwner& owner) {
  // Opened without following a final link and without blocking, a regular file below the limit.
  const platform::DocumentRules rules{"recovery session", recoverySessionByteLimit - 1, false, {}};
  const auto text = platform::read_document(path.toStdString(), rules);
  if (!text) return std::nullopt;
  auto session = readRecoverySessionText(*text);
  // The order matters: the session may be looked into only after the decoding is known to have
  // succeeded.
  if (!session || !recoverySessionBelongsTo(*session, owner)) return std::nullopt;
  return std::move(*session);
}

}  // namespace app
