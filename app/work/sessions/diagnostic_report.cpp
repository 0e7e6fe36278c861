/*
 * Turns a collected report record into JSON in two ways that must agree: toJson() builds a value
 * tree and sorts it, while text() writes the same members straight out as pretty text. In text(),
 * each member is a key paired with a function that writes it; writeMembers sorts the pairs and
 * runs them against one SortedWriter, which holds the output and the nesting state. Embedded
 * helper messages follow their declared fields through writeWire and SortedFields. A member added
 * to one of the two functions has to be added to the other as well. fromModel fills the record's
 * model part.
 */
#include "app/work/sessions/diagnostic_report.h"

#include <QSysInfo>

#include <algorithm>
#include <array>
#include <ctime>
#include <functional>
#include <tuple>
#include <utility>

#include "app/base/core/document_forms.h"
#include "app/records/fragments/fragment_export_progress.h"
#include "app/model/app_model.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "app/work/wizard/wizard.h"
#include "common/json_record.h"
#include "helper-protocol/characters.h"

namespace app {

namespace {

json::Value qtext(const QString& value) { return json::Value(value.toStdString()); }

json::Value texts(const QStringList& values) {
  json::Value out = json::Value::array();
  for (const QString& value : values) out.push(qtext(value));
  return out;
}

// Ids become decimal text, so the map's numeric order is not the final one: 2 and 10 are added as
// "2" and "10", but sorting by bytes later puts "10" first.
json::Value byGroup(const std::map<int, QString>& values) {
  json::Value out = json::Value::object();
  for (const auto& [id, value] : values) out.add(std::to_string(id), qtext(value));
  return out;
}

// Repairs strings in place at two levels: the record's direct members, and the elements of arrays
// that are direct members. Strings nested deeper pass through unchanged, so a crash record that
// gains a nested object needs another step here.
json::Value crashValue(const HelperCrashDiagnostic& crash) {
  json::Value one = crash.toJson();
  // The records' texts come from files of the helper's: kept as UTF-8 either way.
  if (auto* members = one.as_object())
    for (auto& [key, value] : *members) {
      if (auto* s = value.as_string()) *s = diagnostic_json::validText(*s);
      if (auto* frames = value.as_array())
        for (auto& frame : *frames)
          if (auto* s = frame.as_string()) *s = diagnostic_json::validText(*s);
    }
  return one;
}

json::Value statusesValue(const std::map<int, SimplePreviewStatus>& values) {
  json::Value out = json::Value::object();
  for (const auto& [id, status] : values) out.add(std::to_string(id), json::to_json(status));
  return out;
}

// An absent optional adds no member, so a reader meets a missing key and never a null. The type
// picks the conversion at compile time; whatever is neither kind of string goes through wireValue.
template <class T>
void addOptional(json::Value& out, const char* key, const std::optional<T>& value) {
  if (!value) return;
  if constexpr (std::is_same_v<T, QString>) {
    out.add(key, qtext(*value));
  } else if constexpr (std::is_same_v<T, std::string>) {
    out.add(key, diagnostic_json::validText(*value));
  } else {
    out.add(key, diagnostic_json::wireValue(*value));
  }
}

// The document written straight from the records, sorted as it goes, rather than built as a
// tree, copied sorted and then written: a report embeds thousands of helper replies, and the
// tree's many small allocations cost more than the writing itself. The text is the one
// `json::write_pretty(toJson(), json::application_form)` gives, byte for byte.
class SortedWriter {
 public:
  std::string out;

  void beginObject() { begin('{'); }
  void endObject() { end('}'); }
  void beginArray() { begin('['); }
  void endArray() { end(']'); }
  // The next member's key, after the comma and the line break that separate it.
  void key(std::string_view name) {
    element();
    json::append_quoted(out, name, json::Slash::escaped);
    out += ": ";
  }
  // The line break (and comma) before an array's next element.
  void element() {
    // For a top-level array of two numbers, the first call writes a line feed and two spaces, the
    // second a comma, a line feed and two spaces. A container must be open, since back() on an
    // empty stack is undefined.
    if (written_.back()) out.push_back(',');
    written_.back() = true;
    newline(written_.size());
  }

  void string(std::string_view text) { json::append_quoted(out, text, json::Slash::escaped); }

  // Any value the tree would hold, written as the tree's writer writes it.
  void value(const json::Value& v) {
    switch (v.type()) {
      case json::Type::null:
        out += "null";
        return;
      case json::Type::boolean:
        out += *v.as_bool() ? "true" : "false";
        return;
      case json::Type::integer:
        // Non-negative integers are read as unsigned, so values above the signed 64-bit maximum
        // keep their digits.
        out += v.is_negative_integer() ? std::to_string(*v.as_i64()) : std::to_string(*v.as_u64());
        return;
      case json::Type::floating: {
        char text[json::kMaxDoubleBytes];
        out.append(text, json::format_double(text, *v.as_double(), json::WholeDoubles::without_fraction));
        return;
      }
      case json::Type::string:
        string(*v.as_string());
        return;
      case json::Type::array:
      case json::Type::object:
        break;
    }
    // A small tree (a crash record, a preview status): its own pretty text, indented to here.
    // Line feeds inside strings are escaped, so every raw one is a line break of the layout.
    const std::string text = json::write_pretty(json::sorted(v), json::application_form);
    // Inside one open object the depth is 1, so each line after the first moves in by two spaces,
    // matching newline() at that depth. The first line needs no indent because it continues the
    // line of its key or element.
    const std::string indent(written_.size() * 2, ' ');
    // Stops one character early to drop the pretty text's final line feed. Written as k + 1, the
    // test also holds for an empty string, where size() - 1 would wrap round.
    for (size_t k = 0; k + 1 < text.size(); ++k) {
      out.push_back(text[k]);
      if (text[k] == '\n') out += indent;
    }
  }

 private:
  // Each container pushes its own flag, so every begin needs its end: a missed one would leave all
  // that follows a level too deep.
  void begin(char bracket) {
    out.push_back(bracket);
    written_.push_back(false);
  }
  void end(char bracket) {
    const bool any = written_.back();
    written_.pop_back();
    // An empty container closes on the same line, as {} or []. Otherwise the bracket goes on its
    // own line at the outer depth, which is why the flag is popped before the depth is taken.
    if (any) newline(written_.size());
    out.push_back(bracket);
  }
  void newline(size_t depth) {
    out.push_back('\n');
    out.append(depth * 2, ' ');
  }

  // Per open object or array: whether it has a member or element yet.
  std::vector<bool> written_;
};

// Declared ahead because this template and SortedFields call each other: a message writes its
// fields, and a field may itself be a message.
template <class T>
void writeWire(SortedWriter& w, const T& value);

// A message's fields in the byte order of their keys, worked out once per message type.
template <helper_protocol::Message M>
struct SortedFields {
  static constexpr size_t count = std::tuple_size_v<decltype(M::wireFields())>;
  // Computed at compile time. The entries are declaration positions, not ranks: keys declared as
  // b, a, c give {1, 0, 2}, so the field at position 1 is written first.
  static constexpr std::array<size_t, count> order = [] {
    std::array<size_t, count> out{};
    std::array<std::string_view, count> keys{};
    size_t k = 0;
    // The comma fold runs left to right, so keys[k] belongs to the field declared at position k.
    // The index sort below depends on that match.
    std::apply([&](const auto&... f) { ((keys[k++] = f.key), ...); }, M::wireFields());
    for (size_t n = 0; n < count; ++n) out[n] = n;
    std::sort(out.begin(), out.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    return out;
  }();

  template <size_t I>
  static void one(SortedWriter& w, const M& message) {
    constexpr auto fd = std::get<I>(M::wireFields());
    const auto& v = message.*(fd.member);
    if constexpr (helper_protocol::coding::is_optional<std::decay_t<decltype(v)>>::value) {
      // Returning before the key is written leaves neither a key without a value nor a stray
      // comma, since key() is what sets the container's flag.
      if (!v) return;
      w.key(fd.key);
      writeWire(w, *v);
    } else {
      w.key(fd.key);
      writeWire(w, v);
    }
  }
  using Writer = void (*)(SortedWriter&, const M&);
  // One function pointer per field, in declaration order, turns a run-time position from order
  // into a call of the matching one<I>. The fields differ in type, so a position known only at run
  // time could not pick a member directly.
  static constexpr std::array<Writer, count> writers = []<size_t... I>(std::index_sequence<I...>) {
    return std::array<Writer, count>{&one<I>...};
  }(std::make_index_sequence<count>{});
};

// The order of the branches matters. A std::string also has a value_type and begin(), so it must
// be tested before the general container branch, or it would come out as an array of characters.
template <class T>
void writeWire(SortedWriter& w, const T& value) {
  if constexpr (helper_protocol::Message<T>) {
    w.beginObject();
    for (size_t field : SortedFields<T>::order) SortedFields<T>::writers[field](w, value);
    w.endObject();
  } else if constexpr (std::is_same_v<T, helper_protocol::Dictionary>) {
    // Keys made valid UTF-8 may meet: the tree keeps the last one added, as here.
    std::vector<std::pair<std::string, const std::string*>> members;
    // Only the keys are copied. The values stay in the dictionary and are pointed to, which holds
    // because it outlives this call.
    for (const auto& [k, v] : value) members.emplace_back(diagnostic_json::validText(k), &v);
    // Stable, so entries whose repaired keys are equal keep the dictionary's order and the loop
    // below can keep the last. With sorted keys a, a, b, it skips index 0 and writes indexes 1 and
    // 2.
    std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    w.beginObject();
    for (size_t k = 0; k < members.size(); ++k) {
      if (k + 1 < members.size() && members[k + 1].first == members[k].first) continue;
      w.key(members[k].first);
      w.string(*members[k].second);
    }
    w.endObject();
  } else if constexpr (std::is_same_v<T, std::string>) {
    w.string(value);
  } else if constexpr (helper_protocol::coding::WireEnum<T>) {
    w.string(wireNames(value).name(value));
  } else if constexpr (requires { typename T::value_type; value.begin(); }) {
    w.beginArray();
    for (const auto& element : value) {
      // Array elements have no key() call to place the comma and line break, so this must come
      // before each one.
      w.element();
      writeWire(w, element);
    }
    w.endArray();
  } else {
    w.value(json::Value(value));
  }
}

// An object of members each written, key and value, by its own function, in the byte order of
// their keys; of a key given twice the last one counts, as in the tree.
struct Member {
  std::string key;
  std::function<void(SortedWriter&)> write;
};

// The key is held twice: in the Member for sorting, and in the closure for writing, because
// writeMembers calls write alone and never puts out a key itself.
template <class Write>
Member member(std::string key, Write write) {
  return {key, [key, write = std::move(write)](SortedWriter& w) {
            w.key(key);
            write(w);
          }};
}

// Each write function must put out its own key and value, or nothing at all. Writing nothing is
// how an absent optional field stays out, and it leaves no gap because the comma is decided in
// key() and not in this loop.
void writeMembers(SortedWriter& w, std::vector<Member> members) {
  std::stable_sort(members.begin(), members.end(), [](const Member& a, const Member& b) { return a.key < b.key; });
  w.beginObject();
  for (size_t k = 0; k < members.size(); ++k) {
    if (k + 1 < members.size() && members[k + 1].key == members[k].key) continue;
    members[k].write(w);
  }
  w.endObject();
}

// The closures hold a reference to the optional, not a copy, so it must outlive the writeMembers
// call. text() passes the report's own fields and runs the writers before it returns.
template <class T>
void addOptional(std::vector<Member>& members, const char* key, const std::optional<T>& value) {
  if (!value) return;
  if constexpr (std::is_same_v<T, QString>) {
    members.push_back(member(key, [&value](SortedWriter& w) { w.string(value->toStdString()); }));
  } else {
    members.push_back(member(key, [&value](SortedWriter& w) { writeWire(w, *value); }));
  }
}

}  // namespace

std::string diagnostic_json::validText(std::string_view bytes) {
  if (helper_protocol::isValidUtf8(bytes)) return std::string(bytes);
  return json::lossy_utf8(bytes);
}

json::Value RecoveryDiagnosticReport::toJson() const {
  json::Value out = json::Value::object();
  out.add("product", std::string(product));
  out.add("schemaVersion", schemaVersion);
  out.add("createdAt", createdAtText(createdAt));
  addOptional(out, "applicationVersion", applicationVersion);
  addOptional(out, "applicationBuild", applicationBuild);
  out.add("helperVerified", helperVerified);
  out.add("helperRequiresUpdate", helperRequiresUpdate);
  addOptional(out, "helperIssue", helperIssue);
  addOptional(out, "scanJobId", scanJobId);
  json::Value selected = json::Value::array();
  for (int id : selectedVideoIds) selected.push(id);
  out.add("selectedVideoIds", std::move(selected));
  out.add("previewErrors", byGroup(previewErrors));
  out.add("previewStatuses", statusesValue(previewStatuses));
  addOptional(out, "catalogIssue", catalogIssue);
  addOptional(out, "carveIssue", carveIssue);
  addOptional(out, "catalogStatus", catalogStatus);
  addOptional(out, "carveStatus", carveStatus);
  out.add("readFailureCodes", texts(readFailureCodes));
  addOptional(out, "globalError", globalError);
  out.add("containsMedia", false);
  out.add("transmitted", false);
  if (helperDiagnostics) {
    json::Value diagnostics = diagnostic_json::wireValue(*helperDiagnostics);
    // The result of a method and not a declared wire field, so wireValue does not supply it and it
    // is added by hand.
    diagnostics.add("succeeded", helperDiagnostics->succeeded());
    out.add("helperDiagnostics", std::move(diagnostics));
  }
  addOptional(out, "scanDetail", scanDetail);
  out.add("extractionDetails", diagnostic_json::wireValue(extractionDetails));
  out.add("detailErrors", diagnostic_json::wireValue(detailErrors));
  out.add("eventTailLimitPerOperation", eventTailLimitPerOperation);
  out.add("operatingSystem", qtext(operatingSystem));
  json::Value crashes = json::Value::array();
  for (const auto& crash : recentHelperCrashes) crashes.push(crashValue(crash));
  out.add("recentHelperCrashes", std::move(crashes));
  out.add("previewMovieErrors", byGroup(previewMovieErrors));
  addOptional(out, "sceneAnalysisScanID", sceneAnalysisScanID);
  addOptional(out, "sceneAnalysisMessage", sceneAnalysisMessage);
  out.add("sceneAnalysisIssues", texts(sceneAnalysisIssues));
  addOptional(out, "fragmentExportMessage", fragmentExportMessage);
  // Sorting once at the end covers the nested objects too, so the order of the additions above,
  // including the maps keyed by group id, does not reach the result.
  return json::sorted(out);
}

std::string RecoveryDiagnosticReport::text() const {
  // The members of `toJson()`: the helper's replies, which make nearly all of a large report,
  // written straight from their records; the small parts built as values and written sorted.
  using W = SortedWriter;
  // The value is built when the member is listed and moves into the closure, so it depends on no
  // local by the time it is written.
  const auto small = [](json::Value value) {
    return [value = std::move(value)](W& w) { w.value(value); };
  };
  std::vector<Member> m;
  m.push_back(member("product", small(std::string(product))));
  m.push_back(member("schemaVersion", small(schemaVersion)));
  m.push_back(member("createdAt", small(createdAtText(createdAt))));
  addOptional(m, "applicationVersion", applicationVersion);
  addOptional(m, "applicationBuild", applicationBuild);
  m.push_back(member("helperVerified", small(helperVerified)));
  m.push_back(member("helperRequiresUpdate", small(helperRequiresUpdate)));
  addOptional(m, "helperIssue", helperIssue);
  addOptional(m, "scanJobId", scanJobId);
  json::Value selected = json::Value::array();
  for (int id : selectedVideoIds) selected.push(id);
  m.push_back(member("selectedVideoIds", small(std::move(selected))));
  m.push_back(member("previewErrors", small(byGroup(previewErrors))));
  m.push_back(member("previewStatuses", small(statusesValue(previewStatuses))));
  addOptional(m, "catalogIssue", catalogIssue);
  addOptional(m, "carveIssue", carveIssue);
  addOptional(m, "catalogStatus", catalogStatus);
  addOptional(m, "carveStatus", carveStatus);
  m.push_back(member("readFailureCodes", small(texts(readFailureCodes))));
  addOptional(m, "globalError", globalError);
  m.push_back(member("containsMedia", small(false)));
  m.push_back(member("transmitted", small(false)));
  if (helperDiagnostics) {
    // Makes one Member per declared field and one for the computed result, so that the extra key
    // is sorted in among the fields. Passing the report to writeWire would write the declared
    // fields only.
    m.push_back(member("helperDiagnostics", [this](W& w) {
                   const HelperDiagnosticsCommand::Report& report = *helperDiagnostics;
                   std::vector<Member> fields;
                   using Fields = SortedFields<HelperDiagnosticsCommand::Report>;
                   std::apply(
                       [&](const auto&... f) {
                         // Counts along with the fold, left to right, so writers[k] is the writer
                         // of field f. The closures refer to the report and run inside
                         // writeMembers below, while it is still alive.
                         size_t k = 0;
                         // Each field's writer writes its key, and nothing for an absent optional.
                         ((fields.push_back({std::string(f.key),
                                             [&report, write = Fields::writers[k++]](W& inner) {
                                               write(inner, report);
                                             }})),
                          ...);
                       },
                       HelperDiagnosticsCommand::Report::wireFields());
                   // Pushed after the fields, so this value would win over a field with the same
                   // key, as the later add does in toJson().
                   fields.push_back(member("succeeded", [&report](W& inner) { inner.value(report.succeeded()); }));
                   writeMembers(w, std::move(fields));
                 }));
  }
  addOptional(m, "scanDetail", scanDetail);
  m.push_back(member("extractionDetails", [this](W& w) { writeWire(w, extractionDetails); }));
  m.push_back(member("detailErrors", [this](W& w) { writeWire(w, detailErrors); }));
  m.push_back(member("eventTailLimitPerOperation", small(eventTailLimitPerOperation)));
  m.push_back(member("operatingSystem", small(qtext(operatingSystem))));
  json::Value crashes = json::Value::array();
  for (const auto& crash : recentHelperCrashes) crashes.push(crashValue(crash));
  m.push_back(member("recentHelperCrashes", small(std::move(crashes))));
  m.push_back(member("previewMovieErrors", small(byGroup(previewMovieErrors))));
  addOptional(m, "sceneAnalysisScanID", sceneAnalysisScanID);
  addOptional(m, "sceneAnalysisMessage", sceneAnalysisMessage);
  m.push_back(member("sceneAnalysisIssues", small(texts(sceneAnalysisIssues))));
  addOptional(m, "fragmentExportMessage", fragmentExportMessage);
  SortedWriter w;
  writeMembers(w, std::move(m));
  w.out.push_back('\n');
  // The text is a member of a local object, which a plain return would copy; the move hands over
  // the buffer of what may be a large report.
  return std::move(w.out);
}

std::string RecoveryDiagnosticReport::createdAtText(std::chrono::system_clock::time_point at) {
  // Rounds towards the past on both sides of 1970: half a second before the epoch gives
  // 1969-12-31T23:59:59Z, where a truncating cast would give 1970-01-01T00:00:00Z.
  const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(at));
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char out[32];
  // A four-digit year makes 20 characters, which fit the buffer with room to spare. The returned
  // length excludes the terminating null and sets the size of the string.
  const size_t n = std::strftime(out, sizeof out, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return std::string(out, n);
}

std::optional<std::string> RecoveryDiagnosticReport::informationText(const QJsonObject& information, const char* key) {
  const QJsonValue value = information.value(QLatin1String(key));
  // A missing key gives an undefined value, so missing, null and numeric entries all end as
  // nullopt. An empty string is still a string and is kept.
  if (!value.isString()) return std::nullopt;
  return value.toString().toStdString();
}

QString RecoveryDiagnosticReport::systemVersionText() {
  return QSysInfo::prettyProductName() + QLatin1Char(' ') + QSysInfo::kernelVersion();
}

RecoveryDiagnosticReport RecoveryDiagnosticReport::fromModel(AppModel& model) {
  RecoveryDiagnosticReport r;
  const auto& helper = model.privilegedHelperState();
  // Without any helper state the report says not verified, rather than leaving the member out.
  r.helperVerified = helper && helper->connectionVerified;
  r.helperRequiresUpdate = model.privilegedHelperRequiresUpdate();
  r.helperIssue = model.privilegedHelperIssue();
  // With no scan job the id stays absent, and both writers then leave out its key.
  if (const auto* scan = simpleScanJob(model)) r.scanJobId = scan->jobId;
  r.selectedVideoIds = model.simpleSelectedGroupIds();
  r.previewErrors = model.simplePreviewErrors();
  r.previewStatuses = model.simplePreviewStatuses();
  r.catalogIssue = model.simpleCatalogIssue();
  r.carveIssue = model.simpleCarveIssue();
  r.catalogStatus = model.simpleCatalog();
  r.carveStatus = model.simpleCarve();
  r.readFailureCodes = model.simpleReadFailureCodes();
  r.globalError = model.globalError();
  r.previewMovieErrors = model.simplePreviewMovieErrors();
  r.sceneAnalysisScanID = model.sceneAnalysis().scanID();
  r.sceneAnalysisMessage = model.sceneAnalysis().message();
  r.sceneAnalysisIssues = model.sceneAnalysis().issues();
  r.fragmentExportMessage = model.fragmentExport().message();
  return r;
}

}  // namespace app
