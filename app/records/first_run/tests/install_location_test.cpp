/*
 * Exercises the classification of an application's location and the setup step that follows from
 * it for the privileged helper. Classification is tried first on plain path texts, then on real
 * folders in a scratch directory. The last test combines hand-made locations with the states
 * `stateOf` builds and expects one step for each pair. Many table rows fit several rules at once,
 * so the tables fix the order of the rules as well as their results.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/records/first_run/helper_setup_step.h"
#include "app/records/first_run/install_location.h"
#include "app/tests/support/scripted_helper.h"
#include "engine/tests/support/scratch_dir.h"

namespace {
namespace install_location_cases {

namespace hp = helper_protocol;
using app::HelperSetupStep;
using app::InstallLocation;
using app::PrivilegedHelperRegistrationStatus;
using app::PrivilegedHelperState;
using Place = InstallLocation::Place;
using Status = PrivilegedHelperRegistrationStatus;
using namespace app_test;

TEST(InstallLocation, ClassifiesByTheFirstRuleThatHolds) {
  struct Case {
    const char* path;
    bool readOnly;
    Place place;
  };
  const Case cases[] = {
      // Not a bundle, wherever it lies.
      {"/home/ana/src/build/app", false, Place::development},
      {"/media/ana/CARD/Reelkeep", true, Place::development},
      {"/opt/Reelkeep.APP", false, Place::development},
      // Translocation before the read-only volume, the read-only volume before another volume.
      {"/private/var/AppTranslocation/1A2B/d/Reelkeep.app", true, Place::translocated},
      {"/media/ana/IMAGE/Reelkeep.app", true, Place::readOnlyVolume},
      {"/opt/Reelkeep.app", true, Place::readOnlyVolume},
      // Other volumes, an install prefix inside one included.
      {"/media/ana/Disk/opt/Reelkeep.app", false, Place::otherVolume},
      {"/run/media/ana/Disk/Reelkeep.app", false, Place::otherVolume},
      {"/mnt/disk/Reelkeep.app", false, Place::otherVolume},
      // The install prefix and the home folder's Applications, and folders beneath them.
      {"/opt/Reelkeep.app", false, Place::applicationsFolder},
      {"/opt/Reelkeep.app/", false, Place::applicationsFolder},
      {"/opt/video/Reelkeep.app", false, Place::applicationsFolder},
      {"/home/ana/Applications/Reelkeep.app", false, Place::applicationsFolder},
      {"/home/ana/Applications/Video/Reelkeep.app", false, Place::applicationsFolder},
      // Names that merely begin the same, other cases, and everything else.
      {"/opt2/Reelkeep.app", false, Place::otherFolder},
      {"/OPT/Reelkeep.app", false, Place::otherFolder},
      {"/home/ana/Applications2/Reelkeep.app", false, Place::otherFolder},
      {"/home/ana/Downloads/Reelkeep.app", false, Place::otherFolder},
      {"/mediafiles/Reelkeep.app", false, Place::otherFolder},
  };
  // The home folder is passed with a trailing slash and the install prefix without one, so the
  // rows also cover both spellings. "/home/ana/Applications2" must not count as lying in
  // "/home/ana/Applications": whole path components decide, not leading characters.
  for (const Case& c : cases)
    EXPECT_EQ(InstallLocation::classify(c.path, c.readOnly, "/home/ana/", "/opt"), c.place)
        << c.path << (c.readOnly ? " (read-only)" : "");
}

TEST(InstallLocation, AllowsSetupOnlyFromTheFirstThreePlacesWithAProtectedBundle) {
  const Place places[] = {Place::development,  Place::applicationsFolder, Place::otherFolder,
                          Place::translocated, Place::readOnlyVolume,     Place::otherVolume};
  for (Place place : places) {
    // The expected answer is spelled out here, apart from the method under test, so a place added
    // to its rule by mistake shows up as a difference.
    const bool userPlace = place == Place::development || place == Place::applicationsFolder || place == Place::otherFolder;
    // The extra parentheses are needed: the preprocessor would otherwise take the comma inside the
    // braces for one between macro arguments.
    EXPECT_EQ((InstallLocation{place, true}.allowsHelperSetup()), userPlace) << app::rawValue(place);
    EXPECT_FALSE((InstallLocation{place, false}.allowsHelperSetup())) << app::rawValue(place);
    // A place turned into its raw text and read back has to give the same place.
    EXPECT_EQ(app::installPlaceFrom(app::rawValue(place)), place);
  }
  // Reading is exact: a different case, a trailing space or an empty text gives no place.
  // "moveApplication" is spelled like a setup step, not like a place.
  for (const char* raw : {"", "Development", "applicationsfolder", "moveApplication", "development "})
    EXPECT_FALSE(app::installPlaceFrom(raw).has_value()) << raw;
}

TEST(InstallLocation, ABundleTheUserCouldChangeIsNotProtected) {
  // A scratch bundle below the world-writable temporary folder, one reached through a link, and
  // one without its files: none may set the helper up, wherever it lies.
  test_support::ScratchDir scratch;
  const std::filesystem::path bundle = scratch.path() / "Reelkeep.app";
  // Only folders are made, no files, so even the real bundle here has no executable in it.
  std::filesystem::create_directories(bundle / "Contents/MacOS");
  std::filesystem::create_directory_symlink(bundle, scratch.path() / "Linked.app");
  // "Empty.app" is never created; `of` has to answer for a path that names nothing as well.
  for (const std::filesystem::path& path : {bundle, scratch.path() / "Linked.app", scratch.path() / "Empty.app"}) {
    // The scratch folder is passed as the install prefix, so all three paths count as
    // applicationsFolder. That place permits setup for a protected bundle, which leaves the
    // missing protection as the only ground for the refusal expected below.
    const InstallLocation location = InstallLocation::of(path, "/home/ana", scratch.path().native());
    EXPECT_EQ(location.place, Place::applicationsFolder) << path;
    EXPECT_FALSE(location.bundleProtected) << path;
    EXPECT_FALSE(location.allowsHelperSetup()) << path;
  }
  // The test program is no bundle.
  EXPECT_EQ(InstallLocation::current().place, Place::development);
  // A development place may set the helper up when its bundle is protected, so the place alone
  // does not explain this refusal.
  EXPECT_FALSE(InstallLocation::current().allowsHelperSetup());
}

// Builds a state from the few facts the table varies. A reply exists only when `verified` is set,
// so `otherOrder` has no effect without it.
PrivilegedHelperState stateOf(Status status, bool verified = false, bool updateRequired = false,
                              bool otherOrder = false) {
  std::optional<hp::HelperStatusResponse> reply;
  if (verified) {
    reply = acceptedStatus(testIdentity());
    // Same operations, first two exchanged: the reply still lists everything, but the table
    // expects it not to count as ready. The accepted reply must hold at least two operations for
    // this.
    if (otherOrder) std::swap(reply->supportedOperations[0], reply->supportedOperations[1]);
  }
  return PrivilegedHelperState{status, true, verified, reply, updateRequired};
}

TEST(HelperSetupStep, ResolvesByTheFirstRuleThatHolds) {
  const InstallLocation allowed{Place::applicationsFolder, true};
  const InstallLocation development{Place::development, true};
  // otherFolder would permit setup if protected, so this location is refused for its protection
  // alone; `translocated` below is the reverse, protected but in a refused place.
  const InstallLocation unprotected{Place::otherFolder, false};
  const InstallLocation translocated{Place::translocated, true};
  struct Case {
    const char* name;
    std::optional<PrivilegedHelperState> state;
    // Separate from the update flag inside the state. With an allowed location, either one can
    // lead to `update`, but a verified reply in the expected order is `ready` even when this one
    // is set.
    bool requiresUpdate;
    InstallLocation location;
    HelperSetupStep step;
  };
  // Rows run from the strongest rule down: a missing state, then the location, then the verified
  // reply, then updates, then the registration status. "other order, no update" shows the
  // fall-through: verified and enabled, yet the reply is not the expected one and nothing asks for
  // an update, so the result is `unavailable`.
  const Case cases[] = {
      {"no state, even where setup is refused", std::nullopt, false, translocated, HelperSetupStep::checking},
      {"translocated, whatever the state", stateOf(Status::enabled, true), false, translocated,
       HelperSetupStep::moveApplication},
      {"an unprotected bundle", stateOf(Status::notRegistered), false, unprotected, HelperSetupStep::moveApplication},
      {"read-only volume", stateOf(Status::notRegistered), false, {Place::readOnlyVolume, true},
       HelperSetupStep::moveApplication},
      {"verified, update flagged", stateOf(Status::enabled, true), true, allowed, HelperSetupStep::ready},
      {"verified in a protected build folder", stateOf(Status::enabled, true), false, development,
       HelperSetupStep::ready},
      {"other order, update flagged", stateOf(Status::enabled, true, false, true), true, allowed,
       HelperSetupStep::update},
      {"other order, no update", stateOf(Status::enabled, true, false, true), false, allowed,
       HelperSetupStep::unavailable},
      {"the state flags an update", stateOf(Status::enabled, false, true), false, allowed, HelperSetupStep::update},
      {"not registered", stateOf(Status::notRegistered), false, allowed, HelperSetupStep::install},
      {"not found", stateOf(Status::notFound), false, allowed, HelperSetupStep::install},
      {"enabled, not verified", stateOf(Status::enabled), false, allowed, HelperSetupStep::unavailable},
      {"waits for approval", stateOf(Status::requiresApproval), false, allowed, HelperSetupStep::approve},
  };
  // Comparing names instead of enumerators makes a failure print readable steps.
  for (const Case& c : cases)
    EXPECT_EQ(app::name(app::resolveHelperSetupStep(c.state, c.requiresUpdate, c.location)), app::name(c.step))
        << c.name;
}

}  // namespace install_location_cases
}  // namespace
