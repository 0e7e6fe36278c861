/*
 * Runs disk discovery, selection and preflight against scripted engine documents and a scripted
 * helper. The builders at the top produce JSON with one deviation at a time, prints turns it into
 * an engine script, and the tests read the result from the model, the stored settings and the
 * fixture's record of protected disks and session calls. Preflight works on the selected disk, so
 * its cases first run a discovery of a single disk, which selects it. The last tests cover a slow
 * engine, a model destroyed during a run, and the real engine.
 */
#include "app/work/jobs/physical_devices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QString>
#include <string>
#include <vector>

#include "app/work/jobs/helper_state.h"
#include "app/model/app_model.h"
#include "app/work/wizard/wizard.h"
#include "helper-protocol/helper_json.h"
#include "support/stall_probe.h"
#include "workflow_fixture.h"

namespace app_test {
namespace {
namespace physical_devices_cases {

namespace hp = helper_protocol;
using Op = hp::Operation;
using namespace std::chrono_literals;

// Sixty-four hexadecimal digits, the length of a SHA-256 written in hex. The two identities differ
// in every digit.
const std::string kCard(64, 'a');
const std::string kDrive(64, 'b');

// The arguments are pasted into the JSON without escaping, so they must not hold quotes or
// backslashes. The kernel name returns in the identifier, both device paths and the tree path. The
// size of 16777216 bytes at 512 bytes a sector makes 32768 sectors.
std::string device(const std::string& identity, const std::string& name, const std::string& kernel) {
  return R"({"identity_schema":1,"identity_sha256":")" + identity +
         R"(","identity_strength":"media_model_and_geometry_only","device_identifier":")" + kernel +
         R"(","block_device_path":"/dev/)" + kernel + R"(","raw_device_path":"/dev/)" + kernel +
         R"(","media_name":")" + name +
         R"(","io_registry_entry_name":"Card","bus_protocol":"USB","device_tree_path":"/sys/block/)" + kernel +
         R"(","content":"FDisk_partition_scheme","size_bytes":16777216,"logical_sector_size_bytes":512,)"
         R"("whole_disk":true,"internal":false,"external_physical":true,"mounted_volume_count":0,)"
         R"("all_volumes_unmounted":true,"ready_for_privileged_read_only_open":true,"volumes":[],"warnings":[]})";
}
// These use the identities above, which works because globals of one source file are initialized
// in the order they are written.
const std::string kCardDevice = device(kCard, "Camera Card", "sdb");
const std::string kDriveDevice = device(kDrive, "Field Drive", "sdc");

// The defaults describe a discovery that is acceptable; a case flips one flag by position.
// Safety{true, true, false}, for example, is a read-only discovery that nevertheless opened a
// source.
struct Safety {
  bool readOnly = true, opened = false, scanStarted = false;
  std::string json() const {
    return std::string(R"({"discovery_is_read_only":)") + (readOnly ? "true" : "false") +
           R"(,"source_opened":)" + (opened ? "true" : "false") +
           R"(,"volumes_unmounted":false,"scan_started":)" + (scanStarted ? "true" : "false") +
           R"(,"privileged_helper_required_for_scan":true})";
  }
};

// With its defaults this is an inventory the application accepts. The device count follows the
// list, so two devices give 2, and the schema, supported and safety arguments let a case break one
// part of the contract.
std::string inventory(const std::vector<std::string>& devices, int schema = 1, bool supported = true,
                      Safety safety = {}, std::optional<int> count = std::nullopt) {
  std::string list;
  // The comma goes in front of a device once the list holds something, so neither one device nor
  // none leaves a stray comma.
  for (const auto& d : devices) list += (list.empty() ? "" : ",") + d;
  return R"({"schema_version":)" + std::to_string(schema) + R"(,"platform":"linux","supported":)" +
         (supported ? "true" : "false") + R"(,"device_count":)" + std::to_string(count.value_or(int(devices.size()))) +
         R"(,"devices":[)" + list + R"(],"safety":)" + safety.json() + "}";
}

// The requested identity is fixed to the card, so the card must be the selected disk. The ready
// flag stays true whatever the status says; the cases differ in status, match count, schema,
// safety and device, where nullopt becomes a JSON null.
std::string preflight(const std::string& status, int matches, std::optional<std::string> device = kCardDevice,
                      int schema = 1, Safety safety = {}) {
  return R"({"schema_version":)" + std::to_string(schema) + R"(,"requested_identity_sha256":")" + kCard +
         R"(","match_count":)" + std::to_string(matches) + R"(,"status":")" + status +
         R"(","ready_for_privileged_read_only_open":true,"device":)" + device.value_or("null") +
         R"(,"safety":)" + safety.json() + "}";
}

std::string prints(const std::string& verb, const std::string& document) {
  return verb + "\tprint-out\t" + document + "\n";
}
std::string devicesPrint(const std::string& document) { return prints("physical-devices", document); }

QString q(const char* text) { return QString::fromUtf8(text); }

const QString kOneDisk = q("Detectie geslaagd: 1 externe fysieke schijf gevonden.");

// The kernel name is sdb for either disk, although the inventory lists the drive as sdc. Identity
// is what tells two descriptors apart.
app::PhysicalDeviceDescriptor descriptor(const std::string& identity, const std::string& name) {
  app::PhysicalDeviceDescriptor d;
  d.identitySha256 = identity;
  d.mediaName = name;
  d.deviceIdentifier = "sdb";
  d.sizeBytes = 16777216;
  d.logicalSectorSizeBytes = 512;
  return d;
}

// A key that was never written gives an empty text, which cannot equal the non-empty detail the
// tests compare it with.
QString lastDiscovery(WorkflowFixture& f) {
  return f.settings.text(QString::fromLatin1(app::lastPhysicalDeviceDiscoveryKey)).value_or(QString());
}

// A single disk is selected by itself unless the user released it, and with two disks the choice
// is left to the user. Protection follows the selection: the protected list holds the card in the
// first case and is empty in the other three.
TEST(RefreshPhysicalDevices, ListsTheDisksKeepsOrPicksTheSelectionProtectsItAndSaysWhatItFound) {
  struct Case {
    const char* name;
    std::vector<std::string> devices;
    std::vector<QString> released;
    std::optional<QString> selection, notice;
    QString detail;
    std::vector<std::string> protectedDisks;
  };
  const QString card = QString::fromStdString(kCard);
  const std::vector<Case> cases = {
      {"one disk", {kCardDevice}, {}, card,
       q("Camera Card is veilig ontdekt en automatisch geselecteerd; er zijn geen mediabytes geopend."), kOneDisk,
       {kCard}},
      {"one disk the user released", {kCardDevice}, {card}, std::nullopt,
       q("Camera Card is veilig ontdekt; kies hem hieronder als je hem wilt scannen. Er zijn geen mediabytes geopend."),
       kOneDisk, {}},
      {"two disks", {kCardDevice, kDriveDevice}, {}, std::nullopt,
       q("2 externe fysieke schijven veilig ontdekt; kies hieronder de juiste schijf. Er zijn geen mediabytes geopend."),
       q("Detectie geslaagd: 2 externe fysieke schijven gevonden."), {}},
      {"no disk", {}, {}, std::nullopt, std::nullopt, q("Detectie geslaagd: 0 externe fysieke schijven gevonden."), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkflowFixture::Setup setup;
    // The speed is known for kernel name sdb alone. In the case of two disks, sdc therefore gets
    // no connection entry and the expected size stays 1.
    setup.linkSpeeds = {{"sdb", 480'000'000}};
    WorkflowFixture f(setup);
    f.engineSays(devicesPrint(inventory(c.devices)));
    f.model->setReleasedSourceIdentities({c.released.begin(), c.released.end()});
    // An old notice is put up first, so the case without disks shows that a discovery also takes a
    // notice away.
    f.model->setNotice(q("oud"));
    f.run(app::refreshPhysicalDevices(*f.model));
    EXPECT_EQ(f.model->physicalDevices().size(), c.devices.size());
    EXPECT_EQ(f.model->selectedPhysicalDeviceIdentity(), c.selection);
    EXPECT_EQ(f.protectedDisks, c.protectedDisks);
    EXPECT_EQ(f.model->notice(), c.notice);
    EXPECT_EQ(f.model->physicalDeviceDiscoveryDetail(), c.detail);
    EXPECT_EQ(lastDiscovery(f), c.detail);
    EXPECT_FALSE(f.model->physicalDeviceDiscoveryFailed());
    EXPECT_FALSE(f.model->isDiscoveringPhysicalDevices());
    EXPECT_EQ(f.model->releasedSourceIdentities().size(), c.released.size()) << "a release is kept";
    if (c.devices.empty()) {
      EXPECT_TRUE(f.model->driveConnections().empty());
    } else {
      // Only the card's link is known; keyed by the disk's identity, read by its kernel name.
      ASSERT_EQ(f.model->driveConnections().size(), 1u);
      EXPECT_EQ(f.model->driveConnections().at(card).linkBitsPerSecond, 480'000'000u);
    }
  }
}

// A selected disk that is missing from the next inventory loses its selection, preflight and
// source in all three cases. Only the record differs: a disk that went away during or after a safe
// eject did not fall away.
TEST(RefreshPhysicalDevices, AGoneSelectionIsDroppedWithItsPreflightAndSourceAndRecordedAsFallenAwayOnce) {
  const QString card = QString::fromStdString(kCard);
  struct Case {
    const char* name;
    bool ejecting, ejected;
    size_t drops;
  };
  for (const Case& c : {Case{"fell away", false, false, 1}, Case{"during a safe eject", true, false, 0},
                        Case{"ejected through the application", false, true, 0}}) {
    SCOPED_TRACE(c.name);
    WorkflowFixture f;
    f.engineSays(devicesPrint(inventory({kCardDevice})));
    // This first discovery finds one disk and selects it, which gives the next one something to
    // lose.
    f.run(app::refreshPhysicalDevices(*f.model));
    ASSERT_EQ(f.model->selectedPhysicalDeviceIdentity(), card);
    // A preflight and a source are set after the selection, so that their removal can be observed.
    f.model->setPhysicalDevicePreflight(app::PhysicalDevicePreflight{});
    f.model->setSourceURL(QUrl::fromLocalFile("/cards/a.img"));
    // The eject state is set between the two discoveries, so it is in force when the disk turns
    // out to be gone.
    f.model->setSimpleEjecting(c.ejecting);
    if (c.ejected) f.model->setEjectedSourceIdentities({card});
    f.engineSays(devicesPrint(inventory({})));
    f.run(app::refreshPhysicalDevices(*f.model));
    f.run(app::refreshPhysicalDevices(*f.model));  // gone already: no second record
    EXPECT_FALSE(f.model->selectedPhysicalDeviceIdentity().has_value());
    EXPECT_FALSE(f.model->physicalDevicePreflight().has_value());
    EXPECT_FALSE(f.model->sourceURL().has_value());
    EXPECT_TRUE(f.model->ejectedSourceIdentities().empty()) << "a disk no longer listed leaves the ejected set";
    const auto drops = f.model->sourceDrops().find(card);
    // A disk without drops may have no entry at all, and that counts as 0 here. Reading through
    // the end iterator would be undefined, hence the test before the size is taken.
    EXPECT_EQ(drops == f.model->sourceDrops().end() ? 0u : drops->second.size(), c.drops);
  }
}

// The distance is measured from the last drop that was kept, not from the last one reported. After
// 0 s, the drops at 5 s and 19 s are too close and 20 s is kept, so the bound itself counts; 39 s
// is 19 s after that and skipped, 41 s is 21 s after it and kept.
TEST(NoteSourceFellAway, CountsDropOutsOfOneDiskAtLeastTwentySecondsApart) {
  WorkflowFixture f;
  const auto start = f.scheduler.wallNow();
  for (const auto offset : {0s, 5s, 19s, 20s, 39s, 41s}) app::noteSourceFellAway(*f.model, q("disk"), start + offset);
  // One second after the first disk's drop, yet recorded, because each disk has its own list.
  app::noteSourceFellAway(*f.model, q("other"), start + 1s);
  EXPECT_EQ(f.model->sourceDrops().at(q("disk")), (std::vector<std::chrono::system_clock::time_point>{
                                                       start, start + 20s, start + 41s}));
  EXPECT_EQ(f.model->sourceDrops().at(q("other")).size(), 1u);
}

// A refused inventory changes neither the list, the selection, the preflight nor the notice; it
// marks the discovery as failed and explains why. Nothing is taken over from the parts of a
// document that would have been acceptable.
TEST(RefreshPhysicalDevices, RefusesABrokenInventoryWholeAndKeepsWhatItHad) {
  const QString unsafe = q("De engine gaf geen veilig read-only schijfdetectiecontract terug. Er wordt niets geopend.");
  struct Case {
    const char* name;
    std::string scenario;
    std::optional<QString> description;  // nothing: any text
  };
  const std::vector<Case> cases = {
      {"schema 2", devicesPrint(inventory({kCardDevice}, 2)), unsafe},
      {"not supported", devicesPrint(inventory({kCardDevice}, 1, false)), unsafe},
      {"not read-only", devicesPrint(inventory({kCardDevice}, 1, true, Safety{false, false, false})), unsafe},
      {"a source opened", devicesPrint(inventory({kCardDevice}, 1, true, Safety{true, true, false})), unsafe},
      {"a scan started", devicesPrint(inventory({kCardDevice}, 1, true, Safety{true, false, true})), unsafe},
      {"not JSON", devicesPrint("physical devices: none"), std::nullopt},
      {"a failed run", "physical-devices\tprint-err\tno sysfs\nphysical-devices\texit\t3\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkflowFixture f;
    f.engineSays(devicesPrint(inventory({kCardDevice, kDriveDevice})));
    f.run(app::refreshPhysicalDevices(*f.model));
    // With two disks listed none is selected automatically, so one is chosen here to have a
    // selection that must survive.
    app::selectPhysicalDevice(*f.model, descriptor(kDrive, "Field Drive"));
    // This has to come after the selection, which clears the preflight.
    f.model->setPhysicalDevicePreflight(app::PhysicalDevicePreflight{});
    const auto listed = f.model->physicalDevices();
    const auto notice = f.model->notice();

    f.engineSays(c.scenario);
    f.run(app::refreshPhysicalDevices(*f.model));
    EXPECT_EQ(f.model->physicalDevices(), listed);
    EXPECT_EQ(f.model->selectedPhysicalDeviceIdentity(), QString::fromStdString(kDrive));
    EXPECT_TRUE(f.model->physicalDevicePreflight().has_value());
    EXPECT_EQ(f.model->notice(), notice);
    EXPECT_TRUE(f.model->physicalDeviceDiscoveryFailed());
    const QString detail = f.model->physicalDeviceDiscoveryDetail();
    EXPECT_TRUE(detail.startsWith(q("Detectie mislukt: "))) << detail.toStdString();
    if (c.description) {
      EXPECT_EQ(detail, q("Detectie mislukt: ") + *c.description);
    }
    EXPECT_EQ(lastDiscovery(f), detail);
    ASSERT_TRUE(f.model->globalError().has_value());
    // The alert carries the same reason under another opening. "Detectie mislukt: " is 18
    // characters long including its last space, so mid(18) leaves the bare reason.
    EXPECT_EQ(*f.model->globalError(), q("Schijfdetectie is mislukt: ") + detail.mid(18));

    // The next discovery withdraws its own alert; an alert of another origin stays.
    f.engineSays(c.scenario);
    // An alert from elsewhere is now showing. It must survive a discovery that fails as well as
    // the one after it that succeeds.
    f.model->setGlobalError(q("Een andere fout."));
    f.run(app::refreshPhysicalDevices(*f.model));
    EXPECT_EQ(f.model->globalError(), q("Een andere fout."));
    f.engineSays(devicesPrint(inventory({kCardDevice, kDriveDevice})));
    f.run(app::refreshPhysicalDevices(*f.model));
    EXPECT_EQ(f.model->globalError(), q("Een andere fout."));
    // With the foreign alert gone, the next failure can raise the discovery's own alert, which the
    // success after it then has to remove.
    f.model->setGlobalError(std::nullopt);
    f.engineSays(c.scenario);
    f.run(app::refreshPhysicalDevices(*f.model));
    ASSERT_TRUE(f.model->globalError().has_value());
    f.engineSays(devicesPrint(inventory({kCardDevice, kDriveDevice})));
    f.run(app::refreshPhysicalDevices(*f.model));
    EXPECT_FALSE(f.model->globalError().has_value());
    EXPECT_FALSE(f.model->physicalDeviceDiscoveryFailed());
  }
}

TEST(SelectPhysicalDevice, SelectsByIdentityResettingTheSessionOnlyForAnotherDisk) {
  // No discovery has run, so the disk list is empty: the selection is made from the descriptor
  // that is passed in.
  WorkflowFixture f;
  const QString card = QString::fromStdString(kCard);
  f.model->setEjectedSourceIdentities({card});
  f.model->setReleasedSourceIdentities({card});
  f.model->setPhysicalDevicePreflight(app::PhysicalDevicePreflight{});
  f.model->setSourceURL(QUrl::fromLocalFile("/cards/a.img"));
  app::selectPhysicalDevice(*f.model, descriptor(kCard, "Camera Card"));
  EXPECT_EQ(f.model->selectedPhysicalDeviceIdentity(), card);
  // Choosing a disk by hand ends its state as ejected and as released.
  EXPECT_TRUE(f.model->ejectedSourceIdentities().empty());
  EXPECT_TRUE(f.model->releasedSourceIdentities().empty());
  EXPECT_FALSE(f.model->physicalDevicePreflight().has_value());
  EXPECT_FALSE(f.model->sourceURL().has_value());
  EXPECT_EQ(f.model->notice(), q("Camera Card geselecteerd op basis van een stabiele schijfidentiteit."));
  // Another disk means one reset of the session followed by a load of what belongs to it. The
  // counters keep adding up through the rest of this test.
  EXPECT_EQ(f.sessionResets, 1);
  EXPECT_EQ(f.sessionLoads, 1);
  EXPECT_EQ(f.protectedDisks, std::vector<std::string>{kCard});

  // The same disk again: no reset, but loaded, cleared and protected again.
  f.model->setPhysicalDevicePreflight(app::PhysicalDevicePreflight{});
  app::selectPhysicalDevice(*f.model, descriptor(kCard, "Camera Card"));
  EXPECT_EQ(f.sessionResets, 1);
  EXPECT_EQ(f.sessionLoads, 2);
  EXPECT_FALSE(f.model->physicalDevicePreflight().has_value());
  // Protection is asked for again at each selection, even for the same disk, so the list now holds
  // two entries.
  EXPECT_EQ(f.protectedDisks.size(), 2u);

  // Refused without a word while other work holds the disk.
  for (const auto& busy : std::vector<std::function<void()>>{
           [&] { f.model->setSimpleRestoring(true); },
           [&] { f.model->setSimplePreviewingGroupId(4); },
           [&] { f.model->sceneAnalysis().setRunning(true); },
       }) {
    // The flags of the previous round are cleared before busy sets its own, so each kind of work
    // is shown to block the selection without help from the others.
    f.model->setSimpleRestoring(false);
    f.model->setSimplePreviewingGroupId(std::nullopt);
    f.model->sceneAnalysis().setRunning(false);
    f.model->setNotice(std::nullopt);
    busy();
    // The drive is a different disk, so a selection that went through would change the identity,
    // put up a notice and reset the session. None of the three may happen.
    app::selectPhysicalDevice(*f.model, descriptor(kDrive, "Field Drive"));
    EXPECT_EQ(f.model->selectedPhysicalDeviceIdentity(), card);
    EXPECT_FALSE(f.model->notice().has_value());
  }
  EXPECT_EQ(f.sessionResets, 1);
}

// The helper's answer for the card, with the same size and sector size as device gives. The status
// text follows verified, while writes is set separately, so an open can be verified and still
// report writes to the source.
hp::HelperReadOnlyOpenResponse opened(bool verified = true, bool writes = false) {
  hp::HelperReadOnlyOpenResponse r;
  r.status = verified ? "read_only_open_verified" : "read_only_open_failed";
  r.physicalDeviceIdentitySha256 = kCard;
  r.resolvedDeviceIdentifier = "sdb";
  r.sizeBytes = 16777216;
  r.logicalSectorSizeBytes = 512;
  r.readOnlyOpenVerified = verified;
  r.sourceWritesPerformed = writes;
  return r;
}

// The protocol's own encoder writes the reply, so the field names follow the response type and
// need no upkeep here.
std::string json(const hp::HelperReadOnlyOpenResponse& r) { return hp::HelperJSON::encode(r).value(); }

// Preflight has two stages. The engine's report is checked against the contract and stored; then,
// if it says ready and the helper is ready, the helper is asked to open the disk. A report that
// breaks the contract is not stored and the helper is not asked, while a failure in the second
// stage leaves the new report in place and shows an error.
TEST(PreflightSelectedPhysicalDevice, KeepsAnAcceptedReportAndSaysWhatTheDiskIsReadyFor) {
  const QString failed = q("Schijfcontrole is mislukt: ");
  const QString unsafe = q("De engine gaf geen veilig read-only schijfdetectiecontract terug. Er wordt niets geopend.");
  const QString verifiedNotice =
      q("De root-helper heeft de fysieke schijf uitsluitend-lezen geopend en direct weer gesloten; er zijn nul "
        "mediabytes gelezen en nul bronwrites uitgevoerd.");
  struct Case {
    const char* name;
    std::string scenario;
    // Whether the model has learned, before the preflight, that the helper can be used. If not, a
    // disk that is ready ends with a notice and no connection is made.
    bool helperReady;
    std::optional<std::string> openReply;  // the helper's answer; nothing: the helper closes
    bool kept;                             // the new report is stored
    std::optional<QString> notice;
    std::optional<QString> error;          // a prefix
    bool helperAsked;
  };
  const std::string run = "physical-device-preflight";
  const std::vector<Case> cases = {
      {"ready, verified by the helper", prints(run, preflight("ready", 1)), true, json(opened()), true,
       verifiedNotice, std::nullopt, true},
      {"ready, helper not ready", prints(run, preflight("ready", 1)), false, std::nullopt, true,
       q("Schijf is ontkoppeld en klaar voor een toekomstige read-only helper-scan."), std::nullopt, false},
      {"volumes mounted", prints(run, preflight("volumes_mounted", 1)), true, std::nullopt, true,
       q("Schijf klopt, maar is nog gekoppeld. De toekomstige helper ontkoppelt hem vlak voor de scan."),
       std::nullopt, false},
      {"not present", prints(run, preflight("device_not_present", 0, std::nullopt)), true, std::nullopt, true,
       q("De geselecteerde schijf is niet meer aangesloten."), std::nullopt, false},
      {"ambiguous", prints(run, preflight("ambiguous_identity", 1)), true, std::nullopt, true,
       q("De schijf is veilig gecontroleerd, maar nog niet klaar voor direct openen."), std::nullopt, false},
      {"not safe for a direct open", prints(run, preflight("device_not_safe_for_direct_open", 1)), true,
       std::nullopt, true, q("De schijf is veilig gecontroleerd, maar nog niet klaar voor direct openen."),
       std::nullopt, false},
      {"two matches", prints(run, preflight("ready", 2)), true, std::nullopt, false, std::nullopt, failed + unsafe,
       false},
      {"schema 2", prints(run, preflight("ready", 1, kCardDevice, 2)), true, std::nullopt, false, std::nullopt,
       failed + unsafe, false},
      {"a source opened", prints(run, preflight("ready", 1, kCardDevice, 1, Safety{true, true, false})), true,
       std::nullopt, false, std::nullopt, failed + unsafe, false},
      {"a failed run", run + "\texit\t2\n", true, std::nullopt, false, std::nullopt, failed, false},
      {"not JSON", prints(run, "ready"), true, std::nullopt, false, std::nullopt, failed, false},
      {"open not verified", prints(run, preflight("ready", 1)), true, json(opened(false)), true, std::nullopt, failed,
       true},
      {"open with writes", prints(run, preflight("ready", 1)), true, json(opened(true, true)), true, std::nullopt,
       failed, true},
      {"helper gone", prints(run, preflight("ready", 1)), true, std::nullopt, true, std::nullopt, failed, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The status request has an accepted answer in every case, since that is what lets the refresh
    // below mark the helper as ready. The open request has an answer only where the case gives
    // one.
    std::map<Op, std::string> replies{{Op::status, acceptedStatusJson()}};
    if (c.openReply) replies[Op::verifyReadOnlyOpen] = *c.openReply;
    WorkflowFixture f({}, ScriptedHelper::table(replies));
    if (c.helperReady) f.run(app::refreshPrivilegedHelperState(*f.model));
    // One script serves both commands: the discovery that selects the card and the preflight that
    // follows.
    f.engineSays(devicesPrint(inventory({kCardDevice})) + c.scenario);
    f.run(app::refreshPhysicalDevices(*f.model));
    // An old report of the same disk, and a listed entry the report's device replaces.
    app::PhysicalDevicePreflight old;
    // This text cannot come from the engine script, so the check below can tell a stored new
    // report from an old one left in place.
    old.requestedIdentitySha256 = "the old report";
    f.model->setPhysicalDevicePreflight(old);
    // The listed name is spoiled so that a replacement shows: the report's device is named Camera
    // Card, and anything else leaves "stale" standing.
    f.model->edit<app::AppModelProperty::physicalDevices>([](auto& devices) { devices.front().mediaName = "stale"; });
    f.model->setNotice(std::nullopt);
    // Taken after the helper refresh, which may have connected by itself, so an increase later on
    // belongs to the preflight.
    const int connectionsBefore = f.helper->connections();

    f.run(app::preflightSelectedPhysicalDevice(*f.model));
    ASSERT_TRUE(f.model->physicalDevicePreflight().has_value());
    EXPECT_EQ(f.model->physicalDevicePreflight()->requestedIdentitySha256, c.kept ? kCard : "the old report");
    // A kept report's device is the freshest description of the listed disk.
    const bool replaced = c.kept && f.model->physicalDevicePreflight()->device.has_value();
    EXPECT_EQ(f.model->physicalDevices().front().mediaName, replaced ? "Camera Card" : "stale");
    EXPECT_EQ(f.model->notice(), c.notice);
    if (c.error) {
      ASSERT_TRUE(f.model->globalError().has_value());
      EXPECT_TRUE(f.model->globalError()->startsWith(*c.error)) << f.model->globalError()->toStdString();
    } else {
      // GoogleTest evaluates the streamed message only when the check fails, and the error then
      // has a value, so the dereference never meets an empty one.
      EXPECT_FALSE(f.model->globalError().has_value()) << f.model->globalError()->toStdString();
    }
    EXPECT_EQ(f.helper->connections() > connectionsBefore, c.helperAsked);
    // Where the helper closes without an answer, the connection alone is checked and not the
    // recorded requests.
    if (c.helperAsked && c.openReply) {
      const auto requests = f.helper->requests();
      ASSERT_FALSE(requests.empty());
      EXPECT_EQ(requests.back().operation, Op::verifyReadOnlyOpen);
    }
  }
}

// Without a discovery there is no selection. The preflight then stops with a request to choose a
// disk, shown without the opening that failed checks get, and stores no report.
TEST(PreflightSelectedPhysicalDevice, AsksForADiskFirst) {
  WorkflowFixture f;
  f.run(app::preflightSelectedPhysicalDevice(*f.model));
  EXPECT_EQ(f.model->globalError(), q("Kies eerst een fysieke schijf."));
  EXPECT_FALSE(f.model->physicalDevicePreflight().has_value());
}

// The engine sleeps 2000 ms before it prints. A call that blocked the thread would leave a gap of
// about that length between events, far above the 250 ms allowed, so the wait has to happen inside
// the event loop.
TEST(RefreshPhysicalDevices, TheEventLoopRunsWhileTheInventoryTakesTwoSeconds) {
  WorkflowFixture f;
  f.engineSays("physical-devices\tsleep\t2000\n" + devicesPrint(inventory({kCardDevice})));
  // The probe must exist before the run starts, or the wait would not be measured.
  StallProbe probe;
  f.run(app::refreshPhysicalDevices(*f.model));
  EXPECT_EQ(f.model->physicalDevices().size(), 1u);
  EXPECT_LT(probe.longestGap(), 250ms);
}

TEST(RefreshPhysicalDevices, AModelDroppedWhileTheEngineRunsDropsTheDiscoveryAndWritesNothing) {
  WorkflowFixture f;
  // The sleep of 300 ms keeps the engine busy long enough for the model to be destroyed before any
  // answer arrives.
  f.engineSays("physical-devices\tsleep\t300\n" + devicesPrint(inventory({kCardDevice})));
  const app::TaskHandle handle = app::start(f.model.get(), f.scheduler, app::refreshPhysicalDevices(*f.model));
  // Destroys the model while its task is pending. What follows uses the handle, the settings and
  // the fixture, which outlive it.
  f.model.reset();
  QElapsedTimer clock;
  // Events are processed by hand until the task ends, for at most 60 seconds. A task that never
  // ends then fails on the check of its end state instead of hanging the test.
  clock.start();
  while (!handle.finished() && clock.elapsed() < 60'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(handle.end(), app::TaskHandle::End::dropped);
  // The settings outlive the model, so a discovery that carried on after the drop would leave its
  // detail here.
  EXPECT_FALSE(f.settings.contains(QString::fromLatin1(app::lastPhysicalDeviceDiscoveryKey)));
  EXPECT_TRUE(f.protectedDisks.empty());
}

// Which disks are attached depends on the machine, so no count is expected. The test asks that the
// real document is accepted, even with an empty list, and that the detail shown is also the one
// stored.
TEST(RefreshPhysicalDevices, TheRealEngineListsThisMachinesExternalDisksUnderItsContract) {
  WorkflowFixture::Setup setup;
  setup.engine = realEngine();
  WorkflowFixture f(setup);
  f.run(app::refreshPhysicalDevices(*f.model));
  EXPECT_FALSE(f.model->physicalDeviceDiscoveryFailed()) << f.model->physicalDeviceDiscoveryDetail().toStdString();
  EXPECT_EQ(lastDiscovery(f), f.model->physicalDeviceDiscoveryDetail());
}

}  // namespace physical_devices_cases
}  // namespace
}  // namespace app_test
