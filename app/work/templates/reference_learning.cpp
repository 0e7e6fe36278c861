/*
 * Finds which picture formats of a scan's groups the profile library lacks and makes profiles for
 * them from intact clips copied off the same disk. learnMissingReferenceProfiles drives the run:
 * it probes the library, gets the disk's file catalog into the model, plans which clips to copy,
 * and passes them to learnFrom, short clips in batches first and then long ones singly. What is
 * still sought lives in one Sought that learnFrom shrinks, and the loops look at it again between
 * copies. Probing, profile making, free space and the catalog are reached through the
 * ReferenceLearningParts installed on the model, with blocking calls put on workers.
 */
#include "app/work/templates/reference_learning.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "app/base/core/byte_count.h"
#include "app/base/core/localization.h"
#include "app/model/app_model.h"
#include "app/model/model_parts.h"
#include "app/work/references/compact_profile.h"
#include "app/work/templates/intact_clips.h"
#include "app/work/references/reference_profile_library.h"
#include "app/work/scene/scene_analysis.h"
#include "app/work/references/profile_probe_key.h"
#include "app/work/search/search_passes.h"
#include "app/records/wizard/staged_files.h"

namespace app {

// The learning's texts, each Dutch key once.
namespace reference_guidance {

QString searchingFormats() { return localized("Op je schijf zoeken naar hele clips in de ontbrekende formaten…"); }
QString searchingSound() {
  return localized("Op je schijf zoeken naar hele clips om het geluid van deze opnamen van te leren…");
}
QString copyingLongClip(const QString& size) {
  return localized("Een lange clip (%@) van je schijf kopiëren om er het formaat van te leren. Dit kan een paar "
                   "minuten duren…",
                   size);
}
QString referenceNeeded(const QString& w, const QString& h) {
  return localized("Voor %@ × %@ is een passend referentieprofiel nodig. Kies een referentiemap om verder te gaan.", w,
                   h);
}
QString noWholeClip(const QString& w, const QString& h) {
  return localized("Je schijf heeft geen hele clip die is opgenomen in %@ × %@, en die heeft deze opname nodig om te "
                   "worden gelezen. Heb je een clip van dezelfde camera in dat formaat, kies dan de map ervan om "
                   "verder te gaan.",
                   w, h);
}
// The values are passed in the order of the marks in the Dutch text: needed, free, width, height.
// A rewording that moves a mark has to move its argument too.
QString onlyLongClips(const QString& needed, const QString& free, const QString& w, const QString& h) {
  return localized("Je schijf heeft hele clips, maar alleen lange, en deze computer heeft te weinig vrije ruimte om er "
                   "een te kopiëren en er het formaat van te leren: op de systeemschijf is even %@ nodig en er is %@ "
                   "vrij. Maak daar ruimte vrij en ga verder. Of kies, als je een korte clip van dezelfde camera in "
                   "%@ × %@ hebt, de map ervan om verder te gaan.",
                   needed, free, w, h);
}
QString recordAFewSeconds() {
  return localized("Een paar seconden die je nu met dezelfde camera opneemt, in de resolutie van de verloren opname, "
                   "zijn genoeg.");
}

}  // namespace reference_guidance

namespace {

namespace fs = std::filesystem;

// Installing and looking up must use this same name, or parts a test installed would not be found.
const QString kPartsName = QStringLiteral("dovrin.referenceLearningParts");

// Exactly one track counts: a silent clip helps the sound as little as one with two tracks.
bool singleSoundTrack(const BrawProfileProbe& probe) { return probe.soundTracks == 1; }

// What one run still seeks; learnFrom takes formats off as it makes their profiles.
struct Sought {
  // Formats for which no library clip could be probed; a clip with any number of sound tracks will
  // do.
  std::set<ProfileGeometry> missing;
  // Formats the library does have, but without a single-track clip. The run fills the two sets
  // from an either-or, so a format starts in at most one of them.
  std::set<ProfileGeometry> soundMissing;
};

// Copies `entries`, makes a profile of each copy whose format is sought, and deletes every copy.
Task<void> learnFrom(AppModel& model, Sought& sought, std::vector<CatalogFileEntry> entries,
                     PhysicalDeviceDescriptor device) {
  const CancellationToken token = co_await current_token();
  // A copy, so that the run keeps the same parts through all its suspensions.
  const ReferenceLearningParts parts = referenceLearningParts(model);
  auto copying = extractIntactClips(model, std::move(entries), device);
  const std::vector<fs::path> clips = co_await std::move(copying);
  // An empty list stands for a refused, failed or cancelled copy alike. The sought formats stay as
  // they are, and the caller decides whether another batch follows.
  if (clips.empty()) co_return;
  // Without a roots part the list is empty: no profile is made then, but the copies are still
  // removed below.
  auto listRoots = [roots = parts.roots] { return roots ? roots() : std::vector<fs::path>{}; };
  const std::vector<fs::path> roots = co_await on_worker(listRoots, token);
  const std::shared_ptr<EngineClient> engine = model.sharedEngine();
  for (const fs::path& clip : clips) {
    // A missing probe part and a failed probe both become none, which skips the profile and goes
    // straight on to the removal.
    auto probing = [probe = parts.probe, engine, clip, token]() -> std::optional<BrawProfileProbe> {
      if (!probe) return std::nullopt;
      EngineResult<BrawProfileProbe> probed = probe(*engine, clip, token);
      if (!probed.ok()) return std::nullopt;
      return std::move(probed).value();
    };
    const std::optional<BrawProfileProbe> probed = co_await on_worker(probing, token);
    if (probed) {
      const ProfileGeometry geometry = profileGeometry(*probed);
      const bool single = singleSoundTrack(*probed);
      // Asked anew for each clip, because an earlier one may have settled its format: of four
      // copies in one format, the first that yields a profile makes the other three unwanted, and
      // they are only probed and deleted. For a format lacking sound alone, a clip with two tracks
      // is not wanted.
      const bool wanted = sought.missing.contains(geometry) || (sought.soundMissing.contains(geometry) && single);
      if (wanted && !roots.empty() && parts.makeProfile) {
        auto making = [make = parts.makeProfile, engine, clip, library = roots.front(), token] {
          return make(*engine, clip, library, token);
        };
        const bool made = co_await on_worker(making, token);
        // A format is taken off only after its profile was made, so after a failure the next clip
        // of that format gets its chance.
        if (made) {
          sought.missing.erase(geometry);
          if (single) sought.soundMissing.erase(geometry);
        }
      }
    }
    // Stands outside the conditions above so that a copy that could not be probed or was not
    // wanted is removed as well, before the next one is looked at.
    auto removing = [clip] { removeExtractedCopy(clip); };
    co_await on_worker(removing, token);
  }
}

// Compares against the room left below the maximum, since testing the sum itself would come after
// it had wrapped. A sum too large gives the maximum rather than a small number that would be shown
// as the space needed.
uint64_t saturatingAdd(uint64_t a, uint64_t b) {
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

}  // namespace

ReferenceLearningParts ReferenceLearningParts::system() {
  ReferenceLearningParts parts;
  parts.roots = [] { return ReferenceProfileLibrary::roots(); };
  parts.probe = [](EngineClient& engine, const fs::path& clip, const CancellationToken& token) {
    return engine.probeBrawProfile(clip, token);
  };
  parts.makeProfile = [](EngineClient& engine, const fs::path& clip, const fs::path& library,
                         const CancellationToken& token) {
    // Only success is passed on; the reason for a failure is dropped, as learnFrom simply tries
    // the next clip.
    return makeCompactProfile(clip, engine, library, token).ok();
  };
  parts.stagingVolume = StagedFiles::volume();
  parts.freeBytes = [](const fs::path& volume) { return StagedFiles::freeBytes(volume); };
  parts.adoptExistingCatalog = [](AppModel& model) { return simpleAdoptExistingCatalog(model); };
  parts.startCatalog = [](AppModel& model, bool showResults) { return simpleStartCatalog(model, showResults); };
  return parts;
}

void installReferenceLearningParts(AppModel& model, ReferenceLearningParts parts) {
  model_parts::install(model, kPartsName, std::move(parts));
}

const ReferenceLearningParts& referenceLearningParts(AppModel& model) {
  return model_parts::installed<ReferenceLearningParts>(model, kPartsName,
                                                        [](AppModel&) { return ReferenceLearningParts::system(); });
}

// The slice layout belongs to the format: two groups with equal frame size but different slice
// columns or rows are sought separately. Both overloads must fill the four values in the same
// order, because groups and clips are matched by comparing them.
ProfileGeometry profileGeometry(const helper_protocol::HelperPhysicalScanGroupSummary& group) {
  return {group.width, group.height, group.sliceColumns, group.sliceRows};
}

ProfileGeometry profileGeometry(const BrawProfileProbe& probe) {
  return {probe.codedWidth, probe.codedHeight, probe.sliceColumns, probe.sliceRows};
}

Task<std::optional<BrawProfileProbe>> simpleProfileProbe(AppModel& model, fs::path clip) {
  const CancellationToken token = co_await current_token();
  auto keying = [clip] { return simpleProfileProbeKey(clip); };
  const std::string keyText = co_await on_worker(keying, token);
  const QString key = QString::fromStdString(keyText);
  // Looked up only once the key is back from the worker, so a changed file, having another key,
  // misses its old entry and is probed again.
  if (const auto cached = model.profileProbes().find(key); cached != model.profileProbes().end())
    co_return cached->second;
  const ReferenceLearningParts parts = referenceLearningParts(model);
  auto probing = [probe = parts.probe, engine = model.sharedEngine(), clip, token]() -> std::optional<BrawProfileProbe> {
    if (!probe) return std::nullopt;
    EngineResult<BrawProfileProbe> probed = probe(*engine, clip, token);
    if (!probed.ok()) return std::nullopt;
    return std::move(probed).value();
  };
  std::optional<BrawProfileProbe> probed = co_await on_worker(probing, token);
  // Another caller may have probed the same clip during the wait; assigning over its entry does no
  // harm, as both have the same key.
  if (probed)
    model.edit<AppModelProperty::profileProbes>(
        [&](model_rows::TextToProfile& cache) { cache.insert_or_assign(key, *probed); });
  co_return probed;
}

Task<std::map<ProfileGeometry, bool>> libraryProfileGeometries(AppModel& model) {
  const CancellationToken token = co_await current_token();
  auto listing = [roots = referenceLearningParts(model).roots] {
    return ReferenceProfileLibrary::candidates(roots ? roots() : std::vector<fs::path>{}, libraryClipsProbed);
  };
  const std::vector<fs::path> candidates = co_await on_worker(listing, token);
  std::map<ProfileGeometry, bool> library;
  for (const fs::path& clip : candidates) {
    auto probing = simpleProfileProbe(model, clip);
    const std::optional<BrawProfileProbe> probe = co_await std::move(probing);
    // A library clip that cannot be probed adds nothing, so a format held only by such clips
    // counts as missing.
    if (!probe) continue;
    // The first clip of a format creates its entry as false, and one single-track clip turns it
    // true for good: clips with two, one and two tracks give false, true, true.
    bool& single = library[profileGeometry(*probe)];
    single = single || singleSoundTrack(*probe);
  }
  co_return library;
}

Task<bool> ensureFileCatalog(AppModel& model, PhysicalDeviceDescriptor device, bool readingIfAbsent) {
  const CancellationToken token = co_await current_token();
  const std::string identity = device.identitySha256;
  AppModel* target = &model;
  // Reads the model afresh at every call, since the catalog can change during each wait. Comparing
  // the identity keeps the catalog of another disk from being taken for this one.
  const auto ready = [target, identity] {
    const auto& catalog = target->simpleCatalog();
    return catalog && catalog->state == "completed" && catalog->physicalDeviceIdentitySha256 == identity &&
           !target->simpleCatalogFiles().empty();
  };
  if (ready()) co_return true;
  const ReferenceLearningParts parts = referenceLearningParts(model);
  if (parts.adoptExistingCatalog) {
    auto adopting = parts.adoptExistingCatalog(model);
    co_await std::move(adopting);
  }
  if (ready()) co_return true;
  // The learning passes false when sound alone is lacking, so a whole reading of the disk is never
  // started just for that.
  if (!readingIfAbsent) co_return false;
  if (parts.startCatalog) {
    auto starting = parts.startCatalog(model, false);
    co_await std::move(starting);
  }
  // With one second between looks this waits about 30 minutes at most.
  for (int64_t look = 0; look < catalogWaitLooks; ++look) {
    // A cancelled caller falls through the remaining looks at once.
    if (token.cancelled()) continue;
    if (ready()) co_return true;
    const auto& catalog = model.simpleCatalog();
    if (catalog && catalog->state == "failed") co_return false;
    if (model.simpleCatalogIssue()) co_return false;
    (void)co_await sleep_for(catalogWaitInterval);
  }
  // Looks once more after the last sleep. A cancelled caller also ends here and gets the state as
  // it stands.
  co_return ready();
}

Task<std::set<ProfileGeometry>> learnMissingReferenceProfiles(
    AppModel& model, std::vector<helper_protocol::HelperPhysicalScanGroupSummary> groups,
    PhysicalDeviceDescriptor device) {
  const CancellationToken token = co_await current_token();
  // Cleared before any return below, so that a shortage reported by an earlier run does not colour
  // this run's guidance.
  model.setReferenceClipsWithoutRoom(std::nullopt);
  // As a set it joins groups of the same format, which is then sought once.
  std::set<ProfileGeometry> requested;
  for (const auto& group : groups) requested.insert(profileGeometry(group));
  groups.clear();

  auto reading = libraryProfileGeometries(model);
  const std::map<ProfileGeometry, bool> library = co_await std::move(reading);
  const QString identity = QString::fromStdString(device.identitySha256);
  const bool soundTried = model.soundProfilesTried().contains(identity);
  Sought sought;
  for (const ProfileGeometry& geometry : requested) {
    // With A absent from the library, B present with two-track clips only and C present with a
    // single-track clip, A becomes missing, B lacks sound unless this disk was tried before, and C
    // is left alone.
    const auto found = library.find(geometry);
    if (found == library.end()) {
      sought.missing.insert(geometry);
    } else if (!soundTried && !found->second) {
      sought.soundMissing.insert(geometry);
    }
  }
  if (sought.missing.empty() && sought.soundMissing.empty()) co_return std::set<ProfileGeometry>{};

  model.sceneAnalysis().setMessage(sought.missing.empty() ? reference_guidance::searchingSound()
                                                          : reference_guidance::searchingFormats());
  auto ensuring = ensureFileCatalog(model, device, !sought.missing.empty());
  const bool ready = co_await std::move(ensuring);
  // Nothing was copied, so all missing formats are returned, and the disk is not marked as tried
  // for sound.
  if (!ready) co_return sought.missing;
  // Marked before the copying starts: the disk counts as tried even if none of its clips helps or
  // the run is cancelled midway.
  if (!sought.soundMissing.empty()) {
    model.edit<AppModel::Property::soundProfilesTried>([&identity](auto& tried) { tried.insert(identity); });
  }

  // The plan and its few entries, without a copy of the catalog.
  const PlannedReferenceClips planned = planReferenceClips(model.simpleCatalogFiles());
  const ReferenceClipPlan& plan = planned.plan;
  const std::map<int64_t, CatalogFileEntry>& byId = planned.entries;

  size_t taken = 0;
  const std::vector<int64_t>& shortIds = plan.shortClipIds;
  // Missing formats keep the loop going through all short clips, sound alone only while fewer than
  // eight were taken: two batches of four, then it stops.
  while (taken < shortIds.size() && !token.cancelled() &&
         (!sought.missing.empty() || (!sought.soundMissing.empty() && taken < soundOnlyShortClips))) {
    std::vector<CatalogFileEntry> batch;
    // An id without an entry still advances taken, so the outer loop ends even when a whole batch
    // turns out empty.
    for (size_t i = 0; i < referenceBatchClips && taken < shortIds.size(); ++i, ++taken) {
      if (const auto entry = byId.find(shortIds[taken]); entry != byId.end()) batch.push_back(entry->second);
    }
    if (batch.empty()) continue;
    auto learning = learnFrom(model, sought, std::move(batch), device);
    co_await std::move(learning);
  }

  const ReferenceLearningParts parts = referenceLearningParts(model);
  // Long clips are copied for missing formats only; lacking sound does not justify one.
  for (const ReferenceClipPlan::LongClip& clip : plan.longClips) {
    if (sought.missing.empty() || token.cancelled()) break;
    // Measured again before each long clip, as the copies made and removed in between and other
    // programs change the free space.
    auto readFree = [free = parts.freeBytes, volume = parts.stagingVolume] {
      return free ? free(volume) : std::optional<uint64_t>{};
    };
    const std::optional<uint64_t> measured = co_await on_worker(readFree, token);
    const uint64_t freeBytes = measured.value_or(0);  // unreadable counts as none
    // The margin is compared first because the unsigned subtraction would wrap below it. A clip of
    // 10,000,000,000 bytes thus needs 12,147,483,648 free.
    const bool fits = freeBytes >= longClipMarginBytes && freeBytes - longClipMarginBytes >= clip.bytes;
    if (!fits) {
      // The first long clip without room ends the copying, and the guidance names its size plus
      // the margin.
      model.setReferenceClipsWithoutRoom(ReferenceClipRoom{saturatingAdd(clip.bytes, longClipMarginBytes), freeBytes});
      break;
    }
    const auto entry = byId.find(clip.fileId);
    if (entry == byId.end()) continue;
    model.sceneAnalysis().setMessage(reference_guidance::copyingLongClip(byteCountText(clip.bytes)));
    std::vector<CatalogFileEntry> single{entry->second};
    auto learning = learnFrom(model, sought, std::move(single), device);
    co_await std::move(learning);
  }

  if (sought.missing.empty()) model.setReferenceClipsWithoutRoom(std::nullopt);
  // Candidates gathered earlier may lack the profiles just made, so they are dropped, even when
  // nothing was learned.
  if (model.simpleTemplateCandidates()) model.setSimpleTemplateCandidates(std::nullopt);
  // Formats still lacking only sound are not reported, since the library does have a profile for
  // them.
  co_return sought.missing;
}

QString missingReferenceMessage(int64_t width, int64_t height, bool learnedFromDisk,
                                std::optional<ReferenceClipRoom> longClipsWithoutRoom) {
  const QString w = QString::number(width);
  const QString h = QString::number(height);
  // Without learning from the disk nothing is known about its clips, so a room shortage passed
  // along is ignored.
  if (!learnedFromDisk) return reference_guidance::referenceNeeded(w, h);
  const QString first = longClipsWithoutRoom
                            ? reference_guidance::onlyLongClips(byteCountText(longClipsWithoutRoom->neededBytes),
                                                                byteCountText(longClipsWithoutRoom->freeBytes), w, h)
                            : reference_guidance::noWholeClip(w, h);
  return first + QLatin1Char(' ') + reference_guidance::recordAFewSeconds();
}

std::set<std::string> learnedGeometryTexts(const std::set<ProfileGeometry>& learned) {
  std::set<std::string> texts;
  for (const ProfileGeometry& geometry : learned) texts.insert(geometry.settingsText());
  return texts;
}

void installReferenceGuidance(AppModel& model) {
  // Changes one member in a copy of the model's current parts and installs the whole again;
  // starting from empty parts would lose the others.
  ScenePreparationParts parts = scenePreparationParts(model);
  parts.missingReferenceMessage = [](int64_t width, int64_t height, bool learnedFromDisk,
                                     std::optional<ReferenceClipRoom> longClipsWithoutRoom) {
    return missingReferenceMessage(width, height, learnedFromDisk, longClipsWithoutRoom);
  };
  installScenePreparationParts(model, std::move(parts));
}

}  // namespace app
