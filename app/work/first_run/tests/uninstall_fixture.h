// A model with the recorded registration layer and a scripted helper, a user's data folder
// holding both removable entries, the helper's storage roots in scratch, a bundle, and a Trash
// and an application end that record what they were asked.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/work/first_run/uninstall.h"
#include "app/work/jobs/tests/workflow_fixture.h"
#include "helper-protocol/helper_json.h"

namespace app_test {

inline constexpr uint32_t owner = 4321;

inline QString workRuns() {
  return app::localized("Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst.");
}

inline void putFile(const std::filesystem::path& path, const std::string& bytes = "x") { std::ofstream(path) << bytes; }

// A user's data folder with both entries and one more, the helper's scratch roots, a bundle,
// and a Trash that records what it was given.
struct UninstallFixture : WorkflowFixture {
  UninstallFixture(WorkflowSetup setup, std::optional<helper_protocol::HelperStoredDataRemovalResponse> reply)
      : WorkflowFixture(std::move(setup), script(reply)) {
    root = scratch.path() / "data" / "Dovrin";
    std::filesystem::create_directories(root / "Fragments" / "scan-a");
    putFile(root / "Fragments" / "scan-a" / "frames.json");
    std::filesystem::create_directories(root / "Reference Profiles");
    putFile(root / "Reference Profiles" / "profile.json");
    app::UninstallParts parts;
    parts.dataRoot = root;
    parts.helperBases = {(scratch.path() / "scans").string(), (scratch.path() / "extractions").string()};
    parts.ownerUserId = owner;
    parts.bundle = scratch.path() / "Reelkeep.app";
    parts.moveToTrash = [this](const QString& path) {
      trashed.push_back(path);
      return trashWorks;
    };
    parts.quit = [this] { ++quits; };
    app::installUninstallParts(*model, std::move(parts));
    settings.setBoolean(QStringLiteral("fullDiskAccessDone"), true);
    model->setProtectedSourceIdentities({QStringLiteral("disk-1")});
  }

  static ScriptedHelper::Script script(const std::optional<helper_protocol::HelperStoredDataRemovalResponse>& reply) {
    std::map<helper_protocol::Operation, std::string> replies{{helper_protocol::Operation::status, acceptedStatusJson()}};
    if (reply) replies[helper_protocol::Operation::removeStoredData] = helper_protocol::HelperJSON::encodeReply(*reply);
    return ScriptedHelper::table(std::move(replies));
  }

  // A per-user folder under the first scratch root.
  std::string leaveHelperFolder() {
    const std::filesystem::path folder = scratch.path() / "scans" / std::to_string(owner);
    std::filesystem::create_directories(folder);
    return folder.string();
  }

  int count(const std::string& call) const {
    int n = 0;
    for (const auto& made : registration->calls()) n += made == call;
    return n;
  }
  bool asked() const {
    for (const auto& request : helper->requests())
      if (request.operation == helper_protocol::Operation::removeStoredData) return true;
    return false;
  }
  bool userDataThere() const {
    return std::filesystem::exists(root / "Fragments") && std::filesystem::exists(root / "Reference Profiles") &&
           settings.contains(QStringLiteral("fullDiskAccessDone"));
  }

  std::filesystem::path root;
  std::vector<QString> trashed;
  bool trashWorks = true;
  int quits = 0;
};

// A removal that ran: freed 9000 bytes and released 2 sources; refused locations when not removed.
inline helper_protocol::HelperStoredDataRemovalResponse removal(bool removed,
                                                               std::optional<std::vector<std::string>> leftBehind = {}) {
  helper_protocol::HelperStoredDataRemovalResponse reply{1, removed, 9000, 2, std::nullopt, std::move(leftBehind)};
  if (!removed) reply.errorCode = std::string(helper_protocol::storageRefusedCode);
  return reply;
}

}  // namespace app_test
