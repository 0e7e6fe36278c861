// The roads a user walks, on the application as it ships: the installed bundle's DovrinApp run as
// an ordinary user in a fresh home on a desktop of its own, driven only through its accessibility
// tree (support/user_road.h), with the real helper registered the way an administrator does it,
// the real engine, and the stand-in SDK installed where the validators look.
//
//   FirstStart  without a helper the first-run box shows what an administrator runs on Linux; run
//               as root, it registers the helper, and the box is gone (by its own check again, or
//               after "Controleer opnieuw").
//   Guided      a camera card of three recordings (two deleted, one of more than 2,000 frames)
//               searched, its recordings prepared, one recording's gallery opened, everything
//               chosen and restored onto a second card chosen in the file dialog; the destination
//               then checked as a user would, with ffprobe and the bundle's validator: every
//               deleted recording back with its frames.
//   Advanced    the advanced view's new diagnosis of a card image of one 100,000-frame recording
//               chosen in the file dialog with a healthy clip of the same camera as its reference,
//               its summary, and the selected video restored, playing its 100,000 frames.
//
// Every page a road reaches is kept as a screenshot (<build>/app/tests/screenshots/user_road). A
// road fails where the application stops it, naming the widget or state it did not find, and on
// any pressable control it met without an accessible name.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/camera_card.h"
#include "support/coded_recording.h"
#include "support/external_tool.h"
#include "support/extraction_road.h"
#include "support/guided_road.h"
#include "support/installed_sdk.h"
#include "support/loop_device.h"
#include "support/movie_builder.h"
#include "support/partitioned_loop.h"
#include "support/program_session.h"
#include "support/scratch_dir.h"
#include "support/usb_disk.h"
#include "support/user_road.h"

namespace app_test {
namespace {
namespace user_road_cases {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kInstallHeading = "Eerst: de systeemhelper installeren";

// Every name and text the application shows, one a line, for messages and for reading a page.
std::string shownTexts(const std::vector<AccessibleNode>& nodes) {
  std::string out;
  for (const AccessibleNode& node : nodes) {
    if (!node.name.empty()) out += node.role + ": " + node.name + "\n";
    if (!node.text.empty()) out += node.role + " (text): " + node.text + "\n";
  }
  return out;
}

// The words of `text` split at blanks.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// What every road checks when it ends: no pressable control went without a name, and the
// application neither ended nor reported a fault of memory or undefined behaviour.
void expectSoundApplication(UserRoad& road) {
  const std::vector<std::string> unnamed = road.unnamed();
  std::string list;
  for (const std::string& control : unnamed) list += "  " + control + "\n";
  EXPECT_TRUE(unnamed.empty()) << "pressable controls without an accessible name:\n" << list;
  EXPECT_EQ(road.applicationEnded(), std::nullopt)
      << "the application ended (139: a segmentation fault; its crash record is kept beside the screenshots as "
         "<road>-DovrinApp-*.ips): "
      << road.applicationLog();
  const std::string log = road.applicationLog();
  EXPECT_EQ(log.find("ERROR: AddressSanitizer"), std::string::npos) << log;
  EXPECT_EQ(log.find("runtime error:"), std::string::npos) << log;
}

// Said when a road ends, however far it got: the pages it reached and its time, and the checks
// every road makes of the application (expectSoundApplication).
class RoadEnd {
 public:
  RoadEnd(UserRoad& road, std::string name) : road_(road), name_(std::move(name)), started_(Clock::now()) {}
  ~RoadEnd() {
    expectSoundApplication(road_);
    std::cout << name_ << " road: " << std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started_).count()
              << " s, pages:";
    for (const std::string& page : road_.pages()) std::cout << " " << page;
    std::cout << "\n";
  }
  RoadEnd(const RoadEnd&) = delete;
  RoadEnd& operator=(const RoadEnd&) = delete;

 private:
  UserRoad& road_;
  std::string name_;
  Clock::time_point started_;
};

// The registration program as the box tells an administrator to run it: the words of the box's
// text from the program's path on, up to "register".
std::vector<std::string> commandShownIn(const std::vector<AccessibleNode>& nodes) {
  for (const AccessibleNode& node : nodes)
    for (const std::string* text : {&node.name, &node.text}) {
      std::vector<std::string> said = words(*text);
      for (size_t at = 0; at < said.size(); ++at) {
        std::string word = said[at];
        // A path may stand in quotes or brackets of the sentence around it.
        while (!word.empty() && std::string("\"'`‘(").find(word.front()) != std::string::npos) word.erase(0, 1);
        if (word.find("dovrin-helper-registration") == std::string::npos) continue;
        std::vector<std::string> command;
        if (at > 0 && (said[at - 1] == "sudo" || said[at - 1] == "pkexec")) command.push_back(said[at - 1]);
        command.push_back(word);
        if (at + 1 < said.size()) {
          std::string verb = said[at + 1];
          while (!verb.empty() && std::string("\"'`’).,;").find(verb.back()) != std::string::npos) verb.pop_back();
          command.push_back(verb);
        }
        return command;
      }
    }
  return {};
}

void walkFirstStart() {
  test_support::ScratchDir scratch;
  UserRoad road(scratch.path().string(), "first-start");
  ASSERT_EQ(road.failure, "");
  ASSERT_TRUE(road.startDesktop()) << road.failure;
  const RoadEnd end(road, "first start");

  // The first window, with the helper not registered: the install box.
  const DriverReply box = road.wait("*", kInstallHeading, 60s);
  road.screenshot("helper-box");
  ASSERT_TRUE(box.ok()) << "the first-run box \"" << kInstallHeading << "\" did not show: " << box.text;
  const std::vector<AccessibleNode> page = road.dump();
  const std::string texts = shownTexts(page);
  std::cout << "first-run box:\n" << texts;
  // It speaks of Linux, never of the tools of another system.
  for (const char* foreign : {"macOS", "Mac ", "Mac.", "Developer ID", "notari", "Systeeminstellingen"})
    EXPECT_EQ(texts.find(foreign), std::string::npos) << "the box speaks of \"" << foreign << "\":\n" << texts;

  // This machine has no pkexec: the box shows the one command an administrator runs.
  std::vector<std::string> command = commandShownIn(page);
  EXPECT_FALSE(command.empty()) << "the box shows no command with dovrin-helper-registration for an administrator:\n"
                                << texts;
  // Without one the administrator follows the README, so that the rest of the road still shows
  // what it would.
  if (command.empty()) command = {road.registrationProgram(), "register"};
  std::vector<std::string> run = command;
  if (run.front() == "sudo" || run.front() == "pkexec") run.erase(run.begin());
  ASSERT_EQ(run.size(), 2u) << testing::PrintToString(command);
  EXPECT_EQ(run[0], road.registrationProgram());
  EXPECT_EQ(run[1], "register");
  const UserRoad::Run registered = road.asAdministrator(run);
  ASSERT_EQ(registered.status, 0) << registered.output;

  // The box checks again every few seconds and goes away by itself; a user who is quicker
  // presses "Controleer opnieuw".
  if (!road.gone("*", kInstallHeading, 3s).ok()) {
    const DriverReply again = road.press("push button", "Controleer opnieuw", 5s);
    EXPECT_TRUE(again.ok() || road.gone("*", kInstallHeading, 1s).ok())
        << "the box offers no \"Controleer opnieuw\" after a registration made outside the application: "
        << again.text;
  }
  const DriverReply away = road.gone("*", kInstallHeading, 60s);
  road.screenshot("helper-registered");
  EXPECT_TRUE(away.ok()) << away.text;
}

// A recording as a camera writes it, a movie of its own: `frames` coded pictures (scene
// pictures from `first` on, so that each recording looks its own way) at 24 a second, each
// second followed by its sound.
helper_test::Recording cameraRecording(
    std::u16string name, bool deleted, int64_t frames, int64_t first,
    const std::function<braw_builder::FrameSpec(braw_builder::PixelFunction)>& frame = coded_recording::frame) {
  movie_builder::ReferenceClipSpec spec;
  spec.frames.clear();
  for (int64_t n = 0; n < frames; ++n) spec.frames.push_back(frame(coded_recording::scenePicture(first + n)));
  const auto movie = movie_builder::braw_movie(movie_builder::reference_clip(spec));
  helper_test::Recording r{std::move(name), deleted, static_cast<size_t>(frames), coded_recording::width,
                           std::string(movie.bytes.begin(), movie.bytes.end()), {}};
  return r;
}

// The administrator's step before the user's first start: the helper registered as the README
// says, so that the road starts past the install box.
void registerBeforeTheStart(UserRoad& road) {
  const UserRoad::Run registered = road.asAdministrator({road.registrationProgram(), "register"});
  ASSERT_EQ(registered.status, 0) << registered.output;
}

// A page reached: its picture kept.
void reached(UserRoad& road, const std::string& page) { road.screenshot(page); }

// Fails the road with what the application showed instead of `what`.
#define WALK(step, what)                                                    \
  do {                                                                      \
    const DriverReply reply_ = (step);                                      \
    if (!reply_.ok()) road.screenshot("stopped");                           \
    ASSERT_TRUE(reply_.ok()) << (what) << ": " << reply_.text;              \
  } while (0)

// The names Qt's widget file dialog gives its accept button, in the languages it may show.
const std::vector<std::string> kAcceptNames = {"Openen", "Kiezen", "Opslaan", "Open", "Choose", "Save"};

// A path chosen in the file dialog a press opened: typed into its focused name field, then its
// accept button pressed.
void chooseInFileDialog(UserRoad& road, const std::string& path, const std::string& page) {
  WALK(road.wait("dialog", "~", 30s), "no file dialog opened");
  reached(road, page + "-dialog");
  EXPECT_TRUE(road.wait("push button", "Annuleren", 5s).ok()) << "the file dialog does not speak Dutch as the window does";
  WALK(road.type("*", "@focused", path, 10s), "the file dialog has no focused name field to type into");
  for (const std::string& name : kAcceptNames)
    if (road.press("push button", name, 1s).ok()) {
      WALK(road.gone("dialog", "~", 30s), "the file dialog did not close after its accept button");
      return;
    }
  std::cout << road.ask({"dump"}).text;
  FAIL() << "the file dialog shows none of the accept buttons " << testing::PrintToString(kAcceptNames);
}

// A checkable control pressed through its Toggle action, and then `shows` (role `shown`) expected
// on the page. An assistive tool's toggle that the application does not act on fails the road's
// check; the road then goes on as a keyboard user would (focus and the space bar).
void pressToggle(UserRoad& road, const std::string& role, const std::string& name, const std::string& shown,
                 const std::string& shows) {
  WALK(road.press(role, name, 10s), "no " + role + " \"" + name + "\"");
  if (road.wait(shown, shows, 10s).ok()) return;
  ADD_FAILURE() << "the " << role << " \"" << name << "\" toggled through the accessibility tree does nothing: \""
                << shows << "\" did not show";
  WALK(road.press(role, name, 10s), "no " + role + " \"" + name + "\"");  // toggled back
  WALK(road.click(role, name, 10s), "no " + role + " \"" + name + "\" to focus");
  WALK(road.wait(shown, shows, 10s), "\"" + shows + "\" did not show after \"" + name + "\" was pressed");
}

// An item of a menu of the menu bar chosen: the menu opened, the item pressed, the menu closed
// again (an item pressed through the accessibility tree leaves its menu open).
void chooseFromMenu(UserRoad& road, const std::string& menu, const std::string& item) {
  WALK(road.press("menu item", menu, 10s), "the menu bar has no \"" + menu + "\"");
  WALK(road.press("menu item", item, 10s), "the menu \"" + menu + "\" has no \"" + item + "\"");
  WALK(road.press("menu item", menu, 10s), "the menu \"" + menu + "\" could not be closed");
  WALK(road.gone("popup menu", "~", 10s), "the menu \"" + menu + "\" stayed open");
}

// What ffprobe reads of a file's first video stream: "nb_frames=N" and "r_frame_rate=A/B".
std::map<std::string, std::string> probedVideo(const std::string& file) {
  std::map<std::string, std::string> fields;
  const auto probed = run_tool({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                "stream=nb_frames,r_frame_rate", "-of", "default=noprint_wrappers=1", file});
  std::istringstream lines(probed.value_or(""));
  for (std::string line; std::getline(lines, line);)
    if (const size_t equals = line.find('='); equals != std::string::npos)
      fields[line.substr(0, equals)] = line.substr(equals + 1);
  return fields;
}

// The first, middle and last of a movie's `count` frames decoded by the bundle's validator on
// the installed SDK.
void expectFramesDecode(UserRoad& road, const std::string& movie, size_t count) {
  std::error_code failed;
  for (const size_t frame : {size_t{0}, count / 2, count - 1}) {
    const std::string picture = road.scratch() + "/verified.ppm";
    std::filesystem::remove(picture, failed);
    const UserRoad::Run decoded =
        road.asAdministrator({road.contents() + "/Resources/dovrin-frameverify-5.1", "--clip", movie,
                              "--reference-frame", std::to_string(frame), "--output-ppm", picture});
    EXPECT_EQ(decoded.status, 0) << movie << " frame " << frame << ": " << decoded.output;
    EXPECT_TRUE(std::filesystem::is_regular_file(picture)) << movie << " frame " << frame;
  }
}

struct GuidedCard {
  std::string image;
  std::vector<helper_test::Recording> recordings;
};

GuidedCard makeGuidedCard(const test_support::ScratchDir& scratch) {
  GuidedCard card;
  card.recordings = {cameraRecording(u"A001_C001.braw", false, 48, 0),
                     cameraRecording(u"A001_C002.braw", true, 2112, 1000),
                     cameraRecording(u"A001_C003.braw", true, 120, 5000)};
  uint64_t bytes = 0;
  for (const auto& r : card.recordings) bytes += r.bytes.size();
  card.image = helper_test::writeCard(scratch, card.recordings, (bytes + (uint64_t{16} << 20)) / 512 * 512);
  return card;
}

// The destination as a user checks it: every movie there plays at 24 pictures a second, its first,
// middle and last frames decoded by the bundle's validator on the installed SDK, and every
// deleted recording of the card is among them with its own frame count (as its file copied back
// as it was, rebuilt frame by frame, or both). The recording the card still names whole is not
// offered: it is there on the card to be copied.
void expectEveryDeletedRecordingBack(UserRoad& road, const std::string& destination, const GuidedCard& card) {
  std::vector<std::filesystem::path> movies;
  std::error_code failed;
  for (std::filesystem::recursive_directory_iterator it(destination, failed), end; !failed && it != end;
       it.increment(failed)) {
    // The user's own home on the card is not what came back.
    if (it->path() == std::filesystem::path(road.home())) {
      it.disable_recursion_pending();
      continue;
    }
    std::string extension = it->path().extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (it->is_regular_file() && (extension == ".braw" || extension == ".mov")) movies.push_back(it->path());
  }
  std::string listed;
  for (const auto& movie : movies) listed += "  " + movie.string() + "\n";
  std::cout << "the destination holds:\n" << listed;
  std::map<size_t, std::vector<std::string>> byFrames;
  for (const auto& movie : movies) {
    const auto probed = probedVideo(movie.string());
    const auto frames = probed.find("nb_frames");
    const size_t count = frames == probed.end() ? 0 : std::strtoull(frames->second.c_str(), nullptr, 10);
    byFrames[count].push_back(movie.string());
    EXPECT_EQ(probed.count("r_frame_rate") ? probed.at("r_frame_rate") : "", "24/1") << movie;
    if (count == 0) {
      ADD_FAILURE() << movie << " does not play in ffprobe: " << testing::PrintToString(probed);
      continue;
    }
    expectFramesDecode(road, movie.string(), count);
  }
  for (const helper_test::Recording& recording : card.recordings)
    if (recording.deleted) {
      EXPECT_FALSE(byFrames[recording.frameCount].empty())
          << "no movie of " << recording.frameCount << " frames ("
          << std::string(recording.name.begin(), recording.name.end()) << ") came back:\n" << listed;
    }
}

void walkGuided() {
  test_support::ScratchDir scratch;
  const GuidedCard card = makeGuidedCard(scratch);
  std::string why;
  auto source = test_support::LoopDevice::attach(card.image, why);
  ASSERT_TRUE(source) << why;
  // The second card holds the user's home, where preparing a recording needs a few GB of room.
  auto second = helper_test::PartitionedLoop::make(why, true, 4096);
  ASSERT_TRUE(second) << why;
  UserRoad road(scratch.path().string(), "guided");
  ASSERT_EQ(road.failure, "");
  test_support::UsbDiskLook look;
  look.model = "Camera Card";
  look.properties = {{"ID_FS_TYPE", "exfat"}, {"ID_FS_UUID", "1234-ABCD"}};
  look.loopAttributes = false;
  const std::string sourceDisk = source->path().substr(source->path().rfind('/') + 1);
  const auto presented = helper_test::presentUsbCardAs(sourceDisk, look, road.engine());
  ASSERT_TRUE(presented) << "the source card could not be shown as a USB disk";
  road.releaseAtEnd("/dev/" + presented->name);
  helper_test::Findings findings(scratch.file("findings"));
  ASSERT_EQ(prepareSecondCard(findings, second->disk()), 0);
  road.unmountAtEnd(guidedRoadSecondCard);
  road.releaseAtEnd("/dev/" + helper_test::Findings::first(scratch.file("findings"), "second_volume"));
  // The user's home on the second card: the one disk of the walk's namespace besides the source.
  ASSERT_TRUE(road.useHome(std::string(guidedRoadSecondCard) + "/home"));
  registerBeforeTheStart(road);
  ASSERT_TRUE(road.startDesktop()) << road.failure;
  const RoadEnd end(road, "guided");

  WALK(road.wait("label", "Kies je bron", 60s), "the source page did not show");
  reached(road, "source");
  WALK(road.press("push button", "~Camera Card", 60s), "the source card is not offered");
  reached(road, "source-chosen");
  WALK(road.press("push button", "Doorzoek deze schijf", 30s), "the search cannot be started");
  WALK(road.wait("label", "Wat terug kan", 300s), "the search did not reach the page of what can come back");
  WALK(road.wait("*", "Selecteer bestand A001_C002.braw", 300s), "the search did not list the deleted recording");
  reached(road, "searched");

  // One recording's gallery, opened from its row while it waits to be made ready.
  const DriverReply row = road.press("table cell", "A001_C002.braw", 30s);
  EXPECT_TRUE(row.ok()) << row.text;
  const DriverReply gallery = road.wait("label", "Deze beelden zijn steekproeven, geen volledige afspeelcontrole.", 30s);
  reached(road, "gallery");
  EXPECT_TRUE(gallery.ok()) << "the gallery of A001_C002.braw did not open from its row: " << gallery.text;
  if (gallery.ok()) {
    // No preview yet: the user asks for one, and its sample pictures come in while the gallery
    // is open (scene preparation may be reading the same samples just then).
    if (road.wait("push button", "Maak voorbeeld", 10s).ok()) {
      EXPECT_TRUE(road.press("push button", "Maak voorbeeld", 10s).ok());
    }
    const DriverReply pictures = road.wait("push button", "Volgend beeld", 600s);
    reached(road, "gallery-pictures");
    EXPECT_TRUE(pictures.ok()) << "the gallery of A001_C002.braw shows no sample pictures:\n" << shownTexts(road.dump());
    WALK(road.press("push button", "Sluiten", 10s), "the gallery cannot be closed");
  }

  // The recordings made ready to be chosen: the preparation begins with the search (or, when it
  // waits, by "Ga door"), and the card's progress goes once every recording is ready.
  // (The preparation may begin on its own between a look and a press: a press that finds "Ga door"
  // gone is not a fault.)
  if (road.wait("push button", "Ga door", 5s).ok()) (void)road.press("push button", "Ga door", 5s);
  (void)road.wait("push button", "Pauzeer", 60s);
  const DriverReply settled = road.gone("push button", "Pauzeer", 1200s);
  reached(road, "prepared");
  const DriverReply refused = road.wait("*", "~konden niet worden klaargemaakt", 1s);
  EXPECT_TRUE(settled.ok() && !refused.ok())
      << "the recordings were not all made ready after \"Ga door\" (the card's own intact recording A001_C001 "
         "is a whole recording of the same camera):\n"
      << shownTexts(road.dump());

  // Everything chosen: the rebuilt recordings and the files copied back as they were.
  const DriverReply rebuilt = road.press("push button", "Alles@Beeld voor beeld herbouwd", 30s);
  EXPECT_TRUE(rebuilt.ok()) << "the rebuilt recordings cannot all be chosen: " << rebuilt.text;
  WALK(road.press("push button", "Alles@Teruggekopieerd zoals ze waren", 30s), "the files cannot all be chosen");
  reached(road, "chosen");

  // The destination: the second card, chosen in the file dialog.
  WALK(road.press("push button", "Kies…", 30s), "the restore bar offers no choice of destination");
  chooseInFileDialog(road, guidedRoadSecondCard, "destination");
  WALK(road.wait("*", "~second", 30s), "the chosen destination is not shown");
  reached(road, "destination-chosen");
  WALK(road.press("push button", "~erughalen…", 30s), "the restore cannot be started");
  const DriverReply results = road.wait("push button", "Terug naar de lijst", 1800s);
  reached(road, "results");
  ASSERT_TRUE(results.ok()) << "the results page did not show: " << results.text;
  std::cout << shownTexts(road.dump());
  // The page names the one folder that holds both the copied files and the rebuilt recordings.
  const DriverReply where =
      road.wait("label", std::string("~Opgeslagen in ") + guidedRoadSecondCard + "/Reelkeep - Reelkeep Camera Card.", 5s);
  EXPECT_TRUE(where.ok()) << "the results page does not name the disk's folder in the destination";

  expectEveryDeletedRecordingBack(road, guidedRoadSecondCard, card);
}

constexpr int64_t kLongFrames = 100'000;
// Where the advanced road's home disk is mounted.
constexpr char kHomeDisk[] = "/run/user-road-home";

void walkAdvanced() {
  test_support::ScratchDir scratch;
  // The user's card image on a disk of its own, the user's home (where the application keeps its
  // work) on another: a diagnosis keeps its work off the source's disk, and the walk's namespace
  // shows no disk but its cards.
  std::string why;
  auto images = helper_test::PartitionedLoop::make(why, true, 256);
  ASSERT_TRUE(images) << why;
  // Room for the work of a 100,000-frame diagnosis (its report alone takes some 850 MB).
  auto work = helper_test::PartitionedLoop::make(why, true, 2048);
  ASSERT_TRUE(work) << why;
  UserRoad road(scratch.path().string(), "advanced");
  ASSERT_EQ(road.failure, "");
  helper_test::Findings findings(scratch.file("findings"));
  const std::string imagesCard = "/run/guided-road/images";
  ASSERT_EQ(prepareSecondCard(findings, images->disk(), "RK0003", imagesCard), 0);
  road.unmountAtEnd(imagesCard);
  road.releaseAtEnd("/dev/" + helper_test::Findings::first(scratch.file("findings"), "second_volume"));
  // The home's disk: a Linux file system, as a user's home has (the engine publishes its files by
  // links, which exFAT has not).
  {
    test_support::UsbDiskLook look;
    look.serial = "RK0004";
    look.loopAttributes = false;
    const test_support::UsbDisk disk = test_support::presentAsUsbDisk("/dev/" + work->disk(), look, why);
    ASSERT_EQ(why, "");
    ASSERT_EQ(disk.partitions.size(), 1u);
    const std::string volume = "/dev/" + disk.partitions.front();
    ASSERT_TRUE(run_tool({"mkfs.ext4", "-q", "-F", volume})) << "mkfs.ext4 " << volume;
    ASSERT_EQ(::mkdir(kHomeDisk, 0755), 0);
    ASSERT_EQ(::mount(volume.c_str(), kHomeDisk, "ext4", 0, nullptr), 0) << std::strerror(errno);
    road.unmountAtEnd(kHomeDisk);
    road.releaseAtEnd(volume);
  }
  ASSERT_TRUE(road.useHome(std::string(kHomeDisk) + "/nobody"));
  // The card image: one recording of 100,000 small frames.
  const helper_test::Recording recording = codedRecording(u"A001_C001.braw", kLongFrames, coded_recording::smallFrame);
  const std::string made = helper_test::writeCard(scratch, {recording}, (recording.bytes.size() + (uint64_t{3} << 20)) / 512 * 512);
  const std::string image = imagesCard + "/Kaart.img";
  std::error_code moved;
  std::filesystem::copy_file(made, image, moved);
  ASSERT_FALSE(moved) << moved.message();
  // A healthy clip the same camera recorded, kept beside the image: the rebuild's reference.
  const std::string reference = imagesCard + "/A001_C000.braw";
  test_support::ScratchDir::write_at(
      reference, cameraRecording(u"A001_C000.braw", false, 48, 0, coded_recording::smallFrame).bytes);
  ASSERT_TRUE(std::filesystem::is_regular_file(reference)) << reference;
  registerBeforeTheStart(road);
  ASSERT_TRUE(road.startDesktop()) << road.failure;
  const RoadEnd end(road, "advanced");

  WALK(road.wait("label", "Kies je bron", 60s), "the first page did not show");
  chooseFromMenu(road, "Archief", "Geavanceerde weergave");
  chooseFromMenu(road, "Archief", "Nieuwe diagnose");
  WALK(road.wait("*", "Video herstellen", 30s), "the new diagnosis did not show");
  reached(road, "new-diagnosis");
  pressToggle(road, "check box", "Schijfimage", "*", "Forensische schijfimage");
  WALK(road.press("push button", "Kies…@Bron", 10s), "the disk image's row offers no choice");
  chooseInFileDialog(road, image, "disk-image");
  WALK(road.wait("text", "~Kaart.img", 30s), "the chosen disk image is not shown as the source");
  pressToggle(road, "check box", "Optioneel: gezonde BRAW-referentievideo", "label", "Gezonde BRAW-referentie");
  WALK(road.press("push button", "Kies…@Gezonde BRAW-referentie", 10s), "the reference's row offers no choice");
  chooseInFileDialog(road, reference, "reference");
  WALK(road.wait("text", "~A001_C000.braw", 30s), "the chosen reference is not shown");
  reached(road, "image-chosen");
  WALK(road.press("push button", "Scan bron", 30s), "the scan of the disk image cannot be started");
  // The job runs: a diagnosis of 100,000 frames.
  const DriverReply settled = road.wait("*", "Diagnoseoverzicht||~kon niet veilig worden geladen", 1200s);
  reached(road, "diagnosis");
  {
    const std::string texts = shownTexts(road.dump());
    ASSERT_EQ(texts.find("kon niet veilig worden geladen"), std::string::npos)
        << "the diagnosis of " << kLongFrames << " frames did not load:\n" << texts;
    ASSERT_TRUE(settled.ok()) << "the diagnosis summary did not show: " << settled.text;
  }
  WALK(road.press("push button", "Herstel geselecteerde video", 60s), "the summary offers no restore of the selected video");
  const DriverReply restoredPage = road.wait("*", "Herstelde BRAW is gereed||~Kies een gezond", 1800s);
  reached(road, "restored");
  ASSERT_TRUE(restoredPage.ok() && !road.wait("*", "~Kies een gezond", 1s).ok())
      << "the selected video was not restored:\n" << shownTexts(road.dump());
  // The restored video, where "Toon herstelde video in map" leads: the one BRAW file in the
  // user's home (the application keeps its work there).
  std::vector<std::string> restoredFiles;
  std::error_code walked;
  for (std::filesystem::recursive_directory_iterator it(road.home(), walked), done; !walked && it != done;
       it.increment(walked))
    if (it->is_regular_file() && it->path().extension() == ".braw") restoredFiles.push_back(it->path().string());
  ASSERT_EQ(restoredFiles.size(), 1u) << "BRAW files in the user's home: " << testing::PrintToString(restoredFiles)
                                      << "\n" << shownTexts(road.dump());
  const std::string& restored = restoredFiles.front();
  const auto probed = probedVideo(restored);
  EXPECT_EQ(probed.count("nb_frames") ? probed.at("nb_frames") : "", std::to_string(kLongFrames)) << restored;
  expectFramesDecode(road, restored, kLongFrames);
}

TEST(UserRoad, FirstStart) {
  if (const auto lacks = userRoadMachineLacks()) GTEST_SKIP() << *lacks;
  if (const auto skipped = withInstalledStandInSdk(walkFirstStart)) GTEST_SKIP() << *skipped;
}

TEST(UserRoad, Advanced) {
  if (const auto lacks = userRoadMachineLacks()) GTEST_SKIP() << *lacks;
  if (const auto skipped = withInstalledStandInSdk(walkAdvanced)) GTEST_SKIP() << *skipped;
}

TEST(UserRoad, Guided) {
  if (const auto lacks = userRoadMachineLacks()) GTEST_SKIP() << *lacks;
  if (const auto skipped = withInstalledStandInSdk(walkGuided)) GTEST_SKIP() << *skipped;
}

}  // namespace user_road_cases
}  // namespace
}  // namespace app_test
