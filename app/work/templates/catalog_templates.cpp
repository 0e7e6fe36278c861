#include "app/work/templates/catalog_templates.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>

#include "app/clients/helper/helper_tasks.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/model/app_model.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/work/templates/intact_clips.h"
#include "helper-protocol/file_extraction_messages.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using Status = hp::HelperFileExtractionStatusResponse;
using Reply = HelperOutcome<Status>;

bool brawExtension(const std::string& extension) {
  if (extension.size() != 4) return false;
  static constexpr char braw[] = "braw";
  for (size_t k = 0; k < 4; ++k) {
    const char c = extension[k];
    if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != braw[k]) return false;
  }
  return true;
}

bool stillChosen(const AppModel& model, const std::string& identity) {
  const auto& chosen = model.selectedPhysicalDeviceIdentity();
  return chosen && chosen->toStdString() == identity;
}

std::vector<fs::path> firstTemplates(const fs::path& files) {
  std::vector<fs::path> found = listIntactClips(files);
  if (found.size() > catalogTemplateMostFiles) found.resize(catalogTemplateMostFiles);
  return found;
}

}  // namespace

std::vector<int64_t> simpleCatalogTemplateIds(const std::vector<CatalogFileEntry>& files) {
  std::vector<const CatalogFileEntry*> candidates;
  for (const CatalogFileEntry& file : files) {
    if (brawExtension(file.fileExtension) && file.extractable && !file.deleted() && !file.hypothesisOnly &&
        file.validDataLengthBytes <= catalogTemplateMostBytes) {
      candidates.push_back(&file);
    }
  }
  const size_t kept = std::min(candidates.size(), catalogTemplateMostFiles);
  // Smallest first, equal sizes in catalog order; only the first four need their place.
  std::partial_sort(candidates.begin(), candidates.begin() + kept, candidates.end(),
                    [&](const CatalogFileEntry* a, const CatalogFileEntry* b) {
                      if (a->validDataLengthBytes != b->validDataLengthBytes)
                        return a->validDataLengthBytes < b->validDataLengthBytes;
                      return a < b;  // pointers into one list: its order
                    });
  std::vector<int64_t> ids;
  for (size_t k = 0; k < kept; ++k) ids.push_back(candidates[k]->fileId);
  std::sort(ids.begin(), ids.end());
  return ids;
}

Task<std::vector<fs::path>> simpleCatalogTemplates(AppModel& model) {
  const CancellationToken token = co_await current_token();
  std::vector<fs::path> none;
  const auto& catalog = model.simpleCatalog();
  if (!catalog || catalog->state != "completed") co_return none;
  const std::string identity = catalog->physicalDeviceIdentitySha256;
  if (!stillChosen(model, identity)) co_return none;
  const std::string catalogId = catalog->catalogId;

  hp::HelperFileExtractionStartRequest request;
  request.schemaVersion = 1;
  request.catalogId = catalogId;
  request.fileIds = simpleCatalogTemplateIds(model.simpleCatalogFiles());
  request.acknowledgeSourceWillRemainUnmounted = true;
  if (request.fileIds.empty()) co_return none;

  // The helper's copies land on the volume of /var/tmp: it must take writes and not be the source.
  // It is the helper's staging folder, judged as the group extractions judge it: a memory file
  // system there (tmpfs /var/tmp) is never the source and is accepted.
  auto validating =
      simpleValidateDestination(model, fs::path(intactClipStagingFolder), true, MemoryVolume::accepted);
  const StorageResult<void> valid = co_await std::move(validating);
  if (!valid.ok() || token.cancelled()) co_return none;

  const PrivilegedHelperClient::Options helper = jobWorkflowParts(model).helperClient;
  auto begin = [request](PrivilegedHelperClient& client) { return client.startFileExtraction(request); };
  auto beginning = helperTask(helper, begin);
  Reply started = co_await std::move(beginning);
  if (!started.ok()) co_return none;
  Status status = std::move(started).value();
  const std::string extractionId = status.extractionId;

  while (status.state != "completed" && status.state != "failed") {
    const bool slept = co_await sleep_for(intactClipPollInterval);
    if (!slept || !stillChosen(model, identity)) co_return none;
    // A client of its own for every question: one connection would run out of exchanges.
    auto ask = [catalogId, extractionId](PrivilegedHelperClient& client) {
      return client.fileExtractionStatus(catalogId, extractionId);
    };
    auto asking = helperTask(helper, ask);
    Reply next = co_await std::move(asking);
    if (!next.ok()) co_return none;
    status = std::move(next).value();
  }
  // A partial copy may lack the very clip that fits; only a whole one is used.
  if (status.state != "completed" || status.failureCount != 0 || !status.artifactDirectory) co_return none;
  if (!stillChosen(model, identity) || token.cancelled()) co_return none;
  auto list = [files = fs::path(*status.artifactDirectory) / "files"] { return firstTemplates(files); };
  co_return co_await on_worker(list, token);
}

}  // namespace app
