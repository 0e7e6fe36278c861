// The advanced views' small pieces: what they say and how they clamp, offscreen; a few real
// windows on a display, kept as screenshots, and a long job list scrolled without stalling.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QGridLayout>
#include <QJsonObject>
#include <QListView>
#include <QPainter>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>

#include "app/base/core/byte_count.h"
#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/clients/helper/privileged_helper_service.h"
#include "app/views/jobs/file_selection_row.h"
#include "app/views/jobs/job_badges.h"
#include "app/views/jobs/job_row.h"
#include "app/base/design/wrapping_text.h"
#include "app/views/jobs/physical_device_row.h"
#include "app/views/jobs/reference_audio_summary.h"
#include "app/views/jobs/trust_summary.h"
#include "app/views/jobs/view_parts.h"
#include "app/work/jobs/engine_jobs.h"
#include "app/model/app_model.h"
#include "platform/appearance.h"
#include "platform/helper_registration.h"
#include "support/screenshots.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace job_views_cases {

using app::LocalJobPhase;
using app::LocalJobState;

// 2^63 - 1, where byte counts are clamped before they are written out: any larger size reads the
// same as this one.
constexpr uint64_t kLargestSigned = uint64_t(std::numeric_limits<int64_t>::max());

// All seven states. The count and order are relied on below: the scrolling helper picks with i %
// 7, and the job rows' window takes its height from the entry at index 6.
constexpr LocalJobState kStates[] = {LocalJobState::created,   LocalJobState::queued,    LocalJobState::running,
                                     LocalJobState::paused,    LocalJobState::completed, LocalJobState::cancelled,
                                     LocalJobState::failed};

// The default phase is the one whose label the first test expects, "Media scannen". Basis points
// go in as given, also above 10'000, since the clamping under test happens when the row's content
// is made.
app::LocalJobStatusReport job(const std::string& id, LocalJobState state, uint32_t basisPoints,
                              LocalJobPhase phase = LocalJobPhase::combinedScan) {
  app::LocalJobStatusReport report;
  report.jobDirectory = "/work/jobs/" + id;
  report.snapshot.jobId = id;
  report.snapshot.state = state;
  report.snapshot.progress.overallBasisPoints = basisPoints;
  report.snapshot.progress.phase = phase;
  return report;
}

// An absent name and an empty one are kept apart, because the disk detail treats them differently.
app::PhysicalVolumeDescriptor volume(const char* device, std::optional<std::string> name) {
  app::PhysicalVolumeDescriptor v;
  v.deviceIdentifier = device;
  v.volumeName = std::move(name);
  return v;
}

// The bus is fixed to USB, which is why the expected details below say "USB" wherever no
// connection is given. Left out, solidState means unknown, not false.
app::PhysicalDeviceDescriptor disk(std::string name, uint64_t size, std::vector<app::PhysicalVolumeDescriptor> volumes,
                                   std::optional<bool> solidState = std::nullopt, bool unmounted = true) {
  app::PhysicalDeviceDescriptor d;
  d.identitySha256 = std::string(64, 'a');
  d.mediaName = std::move(name);
  d.busProtocol = "USB";
  d.sizeBytes = size;
  d.solidState = solidState;
  d.allVolumesUnmounted = unmounted;
  d.volumes = std::move(volumes);
  return d;
}

// The verdict and the track are set independently, so a test can state a deterministic profile
// that has no audio at all.
app::ReferenceAudioProfileReport audioReport(bool deterministic, std::optional<app::ReferenceAudioTrackProfile> audio) {
  app::ReferenceAudioProfileReport report;
  report.eligibility.deterministicParameterProfile = deterministic;
  report.audio = std::move(audio);
  return report;
}

app::ReferenceAudioTrackProfile track(std::optional<uint16_t> channels, std::optional<uint16_t> bits,
                                      std::optional<uint32_t> rate) {
  app::ReferenceAudioTrackProfile audio;
  audio.channelCount = channels;
  audio.sampleSizeBits = bits;
  audio.sampleRateHz = rate;
  return audio;
}

// For an ordinary build the key is left out altogether, not set to false, so the service has to
// take its absence as "no".
app::PrivilegedHelperService helperService(bool engineering) {
  QJsonObject information;
  if (engineering) information.insert(QStringLiteral("DovrinEngineeringHelperRegistration"), true);
  return app::PrivilegedHelperService(
      {std::make_shared<platform::RecordedHelperRegistration>(std::deque<platform::HelperRegistrationState>{}), information, {}, {}, {}});
}

// The model is made from the two members above it, so their order matters. Tests declare a holder
// before the list models and views that use it, so that it is destroyed after them.
struct ModelHolder {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{app::AppModel::Services{settings, scheduler, app::MainBundle{}}};
};

TEST(JobViews, JobRowsClampTheirProgressAndReadTheJobListModel) {
  struct Case {
    uint32_t basisPoints;
    double fraction;
  };
  // 10'000 is the whole: 5'000 gives 0.5, while 10'001 and the largest uint32 both stop at 1.0.
  // The values must differ from each other, because a row is matched to its case by them.
  const Case cases[] = {{0, 0.0}, {5'000, 0.5}, {10'000, 1.0}, {10'001, 1.0}, {4'294'967'295u, 1.0}};
  ModelHolder holder;
  std::vector<app::LocalJobStatusReport> jobs;
  for (const Case& c : cases) jobs.push_back(job("job-" + std::to_string(c.basisPoints), LocalJobState::running, c.basisPoints));
  holder.model.setJobs(jobs);
  app::JobListModel list(holder.model);
  ASSERT_EQ(list.rowCount(), int(std::size(cases)));
  for (int row = 0; row < list.rowCount(); ++row) {
    const auto shown = app::jobRowContent(list.index(row));
    ASSERT_TRUE(shown.has_value());
    const auto& report = holder.model.jobs()[size_t(row)];
    // The same content by two ways, through the list model's roles and straight from the report. A
    // field added to one and not to the other shows up here.
    EXPECT_EQ(*shown, app::jobRowContent(report));
    // Finds the case by the report's own points instead of by row number, so the check doesn't
    // lean on the model keeping the order in which jobs were given. The report still holds the
    // unclamped value, so a match exists.
    const Case& c = *std::find_if(std::begin(cases), std::end(cases), [&](const Case& k) {
      return report.snapshot.progress.overallBasisPoints == k.basisPoints;
    });
    EXPECT_DOUBLE_EQ(shown->progress, c.fraction) << c.basisPoints;
    EXPECT_EQ(shown->phase, QStringLiteral("Media scannen"));
    EXPECT_EQ(shown->state, LocalJobState::running);
  }
  // A model without the job roles is drawn as the plain delegate draws it.
  EXPECT_FALSE(app::jobRowContent(QModelIndex()).has_value());
}

TEST(JobViews, ALongJobIdStaysOnOneLineCutAtItsTailBesideTheBadge) {
  const std::string id = "job-" + std::string(296, 'x');
  ASSERT_EQ(id.size(), 300u);
  // The second id holds a newline and U+2028, a line separator, either of which would start a new
  // line if drawn as is. The 290 y's keep it too long for the row, so it must end in an ellipsis
  // like the first.
  for (const std::string& shown : {id, std::string("job-a\nb\u2028c") + std::string(290, 'y')}) {
    const auto content = app::jobRowContent(job(shown, LocalJobState::failed, 0));
    const QRectF rect(0, 0, 260, 60);
    const auto geometry = app::jobRowGeometry(content, rect);
    EXPECT_TRUE(geometry.shownId.endsWith(QChar(0x2026))) << geometry.shownId.toStdString();
    EXPECT_TRUE(geometry.shownId.startsWith(QStringLiteral("job-")));
    EXPECT_FALSE(geometry.shownId.contains(QLatin1Char('\n')));
    // Measured in the same face and weight the id is expected in; another font would give another
    // width. The half pixel allows for fractional metrics.
    EXPECT_LE(QFontMetricsF(app::ReelkeepFont::mono(13, app::ReelkeepFont::Weight::medium)).horizontalAdvance(geometry.shownId),
              geometry.id.width() + 0.5);
    // The badge keeps its place at the right edge and the id takes what is left, so a long id is
    // cut and never pushes the badge out.
    EXPECT_LE(geometry.id.right(), geometry.badge.left());
    EXPECT_DOUBLE_EQ(geometry.badge.right(), rect.right());
    EXPECT_DOUBLE_EQ(geometry.bar.width(), rect.width());
    // Y grows downwards: the bar ends above the line with the phase.
    EXPECT_LT(geometry.bar.bottom(), geometry.phase.top());
  }
}

// The delegate keeps what rows share between paints: what it paints must stay what a look made
// afresh paints, across widths and a switch between dark and light.
TEST(JobViews, TheDelegatesKeptLookPaintsAsAFreshOneAcrossWidthsAndAppearances) {
  // The theme keeps a pointer to this local, so it is taken back on the last line of the test. The
  // checks on the way are EXPECTs, so a difference in the images doesn't skip that line.
  platform::TestAppearance appearance(platform::ColorScheme::light);
  app::ReelkeepTheme::useAppearance(&appearance);
  ModelHolder holder;
  holder.model.setJobs({job("job-" + std::string(60, 'k'), LocalJobState::running, 5'000, LocalJobPhase::combinedScan),
                        job("job-b", LocalJobState::failed, 10'000, LocalJobPhase::finished)});
  app::JobListModel list(holder.model);
  // One delegate for all twelve paints, two schemes by three widths by two rows, so whatever it
  // keeps from one paint is there to go wrong in the next.
  app::JobRowDelegate delegate;
  QStyleOptionViewItem option;
  option.palette = QApplication::palette();
  option.state = QStyle::State_Enabled;
  const int height = delegate.sizeHint(option, list.index(0)).height();
  for (const auto scheme : {platform::ColorScheme::light, platform::ColorScheme::dark}) {
    appearance.set(scheme);
    // 260 comes back after 700: a look kept for one width must not be used for another, nor come
    // back stale when the first width returns.
    for (const int width : {260, 700, 260}) {
      for (int row = 0; row < list.rowCount(); ++row) {
        QImage kept(width, height, QImage::Format_ARGB32_Premultiplied);
        QImage fresh = kept;
        // A new QImage has undefined pixels. Both get the same ground first, or the parts that no
        // row paints could differ by chance.
        kept.fill(Qt::white);
        fresh.fill(Qt::white);
        option.rect = QRect(0, 0, width, height);
        {
          // The inner scope ends the painter before its image is compared.
          QPainter painter(&kept);
          delegate.paint(&painter, option, list.index(row));
        }
        {
          QPainter painter(&fresh);
          // The delegate insets its row by 8 at both sides, whereas paintJobRow fills the
          // rectangle it is given, so the inset is made here by hand: at 260 wide the row runs
          // from 8 to 252.
          app::paintJobRow(painter, *app::jobRowContent(list.index(row)), QRectF(option.rect).adjusted(8, 0, -8, 0),
                           option.palette);
        }
        EXPECT_EQ(kept, fresh) << "row " << row << " at " << width << (scheme == platform::ColorScheme::dark ? " dark" : " light");
      }
    }
  }
  app::ReelkeepTheme::useAppearance(nullptr);
}

TEST(JobViews, StateBadgesNameEachStateInItsColour) {
  struct Row {
    LocalJobState state;
    const char* text;
    // A reference, because the test below compares addresses: the state must use this very theme
    // colour with its light and dark values, not one that happens to look alike. Cancelled and
    // failed share red, created and queued share secondary.
    const app::ThemeColour& colour;
  };
  const Row rows[] = {{LocalJobState::created, "Aangemaakt", app::StandardColours::secondary()},
                      {LocalJobState::queued, "In wachtrij", app::StandardColours::secondary()},
                      {LocalJobState::running, "Bezig", app::StandardColours::blue()},
                      {LocalJobState::paused, "Gepauzeerd", app::StandardColours::orange()},
                      {LocalJobState::completed, "Voltooid", app::StandardColours::green()},
                      {LocalJobState::cancelled, "Geannuleerd", app::StandardColours::red()},
                      {LocalJobState::failed, "Mislukt", app::StandardColours::red()}};
  for (const Row& row : rows) {
    app::StateBadge badge(row.state);
    EXPECT_EQ(badge.text().toStdString(), row.text);
    EXPECT_EQ(&app::stateColour(row.state), &row.colour) << row.text;
    // The text padded 8 left and right, 4 above and below.
    const QFontMetricsF metrics(app::stateBadgeFont());
    // The width comes from the text in the badge's own font, so a change of font moves both sides
    // of the comparison together and only the padding is fixed here.
    EXPECT_DOUBLE_EQ(app::stateBadgeSize(row.state).width(), metrics.horizontalAdvance(badge.text()) + 16);
    EXPECT_DOUBLE_EQ(app::stateBadgeSize(row.state).height(), metrics.height() + 8);
  }
  EXPECT_EQ(app::stateBadgeFont().weight(), QFont::DemiBold);
}

TEST(JobViews, StepBadgesKeepTheirCircleAndWeightTheActiveTitle) {
  // Two digits and a minus sign are wider than a single digit, and the circle must stay 22 by 22
  // for them too. Only the title's weight follows the active flag; its size stays 11 either way.
  for (const auto& [number, active] : {std::pair{1, true}, std::pair{2, false}, std::pair{12, false}, std::pair{-3, true}}) {
    app::WorkflowStepBadge badge(number, QStringLiteral("Bron kiezen"), active);
    EXPECT_EQ(badge.circle()->size(), QSize(22, 22)) << number;
    EXPECT_EQ(badge.title()->text(), QStringLiteral("Bron kiezen"));
    EXPECT_EQ(badge.title()->font().weight(), active ? QFont::DemiBold : QFont::Normal);
    EXPECT_EQ(badge.title()->font().pointSizeF(), 11.0);
  }
}

TEST(JobViews, DetailRowsFillTwoColumnsAndDifferOnlyInTheValuesFace) {
  QWidget host;
  // The grid belongs to the host, which also becomes the parent of the labels added to it, so all
  // of them go when the host does.
  auto* grid = new QGridLayout(&host);
  const auto [plainName, plainValue] = app::addDetailRow(*grid, QStringLiteral("Status"), QStringLiteral("Voltooid"));
  // The value looks like markup on purpose. A QLabel left at its automatic format would show a
  // bold "ab12" and lose the tags.
  const auto [monoName, monoValue] =
      app::addDetailRow(*grid, QStringLiteral("SHA-256"), QStringLiteral("<b>ab12</b>"), true);
  // Each call fills the next free row, the name in column 0 and the value in column 1.
  EXPECT_EQ(grid->itemAtPosition(0, 0)->widget(), plainName);
  EXPECT_EQ(grid->itemAtPosition(0, 1)->widget(), plainValue);
  EXPECT_EQ(grid->itemAtPosition(1, 0)->widget(), monoName);
  EXPECT_EQ(grid->itemAtPosition(1, 1)->widget(), monoValue);
  // Values can be selected, to copy a hash or a path; the names beside them cannot.
  for (QLabel* value : {plainValue, monoValue}) EXPECT_TRUE(value->textInteractionFlags() & Qt::TextSelectableByMouse);
  for (QLabel* name : {plainName, monoName}) EXPECT_FALSE(name->textInteractionFlags() & Qt::TextSelectableByMouse);
  // A value from a report is shown as written, never as markup.
  EXPECT_EQ(monoValue->textFormat(), Qt::PlainText);
  EXPECT_EQ(monoValue->font(), app::ReelkeepFont::mono(13));
  EXPECT_EQ(plainValue->font(), app::ReelkeepFont::ui(13));
  EXPECT_EQ(plainName->font(), monoName->font());
}

TEST(JobViews, TheEngineeringWarningShowsOnlyInAnEngineeringBuildAndTakesNoRoomOtherwise) {
  for (const bool engineering : {false, true}) {
    SCOPED_TRACE(engineering);
    app::TrustSummaryView view(helperService(engineering));
    view.resize(300, view.sizeHint().height());
    // The warning is made in both builds and merely hidden in the ordinary one, so it must be
    // found either way.
    auto* warning = view.findChild<app::EngineeringBuildWarning*>(QStringLiteral("engineering-build-warning"));
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->shown(), engineering);
    EXPECT_EQ(warning->isHidden(), !engineering);
    if (!engineering) {
      EXPECT_EQ(warning->sizeHint(), QSize(0, 0));
      // No gap below the header for the absent warning.
      EXPECT_EQ(view.sizeHint().height(), view.header()->sizeHint().height());
    } else {
      auto* text = warning->findChild<QLabel*>(QStringLiteral("engineering-build-warning-text"));
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->text().toStdString(),
                "Engineering-build: niet geschikt voor distributie. De systeemhelper is geregistreerd via een "
                "ontwikkelaarsinstelling.");
      EXPECT_TRUE(text->wordWrap());
      // More than the header plus 8, so the warning's text adds height of its own and not just a
      // gap.
      EXPECT_GT(view.sizeHint().height(), view.header()->sizeHint().height() + 8);
    }
    // The header is one element: symbol, title and subtitle together.
    EXPECT_EQ(view.header()->accessibleName().toStdString(), "Beveiligd, Veilig lokaal herstel, Je bron blijft ongewijzigd");
    // Qt's accessibility cache owns this interface, so the test doesn't delete it.
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(view.header());
    ASSERT_NE(element, nullptr);
    // No children means that a screen reader doesn't read the symbol and the two lines a second
    // time, one by one, after the header's joined name.
    EXPECT_EQ(element->childCount(), 0);
    EXPECT_EQ(element->text(QAccessible::Name), view.header()->accessibleName());
  }
}

TEST(JobViews, TheAudioSummaryShowsOneOfFourThingsInOrder) {
  using S = app::ReferenceAudioSummaryState;
  struct Case {
    const char* name;
    bool profiling;
    std::optional<app::ReferenceAudioProfileReport> profile;
    S state;
    const char* text;  // the first line, when there is one
  };
  // The cases follow the order of the decision: profiling wins even over a report already there;
  // then no report gives none; then a deterministic profile with audio is confirmed; what remains
  // is unsuitable. So a deterministic report without a track is unsuitable. Values a track doesn't
  // state are written as 0.
  const Case cases[] = {
      {"checking over a report", true, audioReport(true, track(2, 24, 48'000)), S::checking,
       "Audio van gezonde referentie controleren…"},
      {"checking without", true, std::nullopt, S::checking, "Audio van gezonde referentie controleren…"},
      {"nothing", false, std::nullopt, S::none, nullptr},
      {"confirmed", false, audioReport(true, track(2, 24, 48'000)), S::confirmed,
       "Audio-profiel bevestigd: 2 kanalen · 24-bit PCM · 48000 Hz"},
      {"largest values", false, audioReport(true, track(65'535, 65'535, 4'294'967'295u)), S::confirmed,
       "Audio-profiel bevestigd: 65535 kanalen · 65535-bit PCM · 4294967295 Hz"},
      {"no rate", false, audioReport(true, track(2, 24, std::nullopt)), S::confirmed,
       "Audio-profiel bevestigd: 2 kanalen · 24-bit PCM · 0 Hz"},
      {"nothing stated", false, audioReport(true, track(std::nullopt, std::nullopt, std::nullopt)), S::confirmed,
       "Audio-profiel bevestigd: 0 kanalen · 0-bit PCM · 0 Hz"},
      {"deterministic without audio", false, audioReport(true, std::nullopt), S::unsuitable,
       "Referentie-audio is niet geschikt voor de huidige PCM24-analyse."},
      {"not deterministic", false, audioReport(false, track(2, 24, 48'000)), S::unsuitable,
       "Referentie-audio is niet geschikt voor de huidige PCM24-analyse."},
  };
  ModelHolder holder;
  // One summary goes through all the cases, so the changes from one state to the next are tested
  // along with the states themselves.
  app::ReferenceAudioProfileSummary summary(holder.model);
  EXPECT_EQ(summary.state(), S::none);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::referenceAudioSummaryState(c.profiling, c.profile), c.state);
    // The summary follows the model's rows.
    holder.model.setReferenceAudioProfile(c.profile);
    holder.model.setIsProfilingReferenceAudio(c.profiling);
    // Widgets given to deleteLater() go when a DeferredDelete event is delivered, and no event
    // loop runs here. Delivering those events now keeps findChild from returning a label left from
    // the case before.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(summary.state(), c.state);
    auto* text = summary.findChild<QLabel*>(QStringLiteral("reference-audio-text"));
    if (c.text == nullptr) {
      EXPECT_EQ(text, nullptr);
      // With nothing to say the summary takes no room in the layout it stands in.
      EXPECT_EQ(summary.sizeHint(), QSize(0, 0));
      continue;
    }
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text().toStdString(), c.text);
    // The note goes with a confirmed profile alone, the busy sign with checking alone; in the
    // other states neither may linger.
    EXPECT_EQ(summary.findChild<QLabel*>(QStringLiteral("reference-audio-note")) != nullptr, c.state == S::confirmed);
    EXPECT_EQ(summary.findChild<QWidget*>(QStringLiteral("reference-audio-busy")) != nullptr, c.state == S::checking);
  }
}

TEST(JobViews, TheDiskDetailJoinsNamesLinkAndClampedSize) {
  const QString dot = QStringLiteral(" · ");
  struct Case {
    const char* name;
    app::PhysicalDeviceDescriptor device;
    std::optional<app::DriveConnection> connection;
    QString expected;
  };
  // An absent volume name is skipped but an empty one still joins: "", absent and "B" give ", B".
  // With no names at all the detail begins at the link. A known connection replaces the bus name,
  // so 480'000'000 bits a second gives "USB 2 (480 Mb/s)" in place of "USB".
  const Case cases[] = {
      {"two named volumes", disk("Card", 64'000'000'000, {volume("sdb1", "A001"), volume("sdb2", "A002")}), std::nullopt,
       "A001, A002" + dot + "USB" + dot + app::byteCountText(64'000'000'000)},
      {"no named volume", disk("Card", 64'000'000'000, {volume("sdb1", std::nullopt)}), std::nullopt,
       "USB" + dot + app::byteCountText(64'000'000'000)},
      {"empty and absent names", disk("Card", 1'000, {volume("sdb1", ""), volume("sdb2", std::nullopt), volume("sdb3", "B")}),
       std::nullopt, ", B" + dot + "USB" + dot + app::byteCountText(1'000)},
      {"a 480 Mb/s link", disk("Card", 1'000, {}), app::DriveConnection{480'000'000},
       "USB 2 (480 Mb/s)" + dot + app::byteCountText(1'000)},
      {"2^63 bytes", disk("Card", uint64_t(1) << 63, {}), std::nullopt, "USB" + dot + app::byteCountText(kLargestSigned)},
      {"2^64 - 1 bytes", disk("Card", std::numeric_limits<uint64_t>::max(), {}), std::nullopt,
       "USB" + dot + app::byteCountText(kLargestSigned)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::physicalDeviceDetail(c.device, c.connection).toStdString(), c.expected.toStdString()) << c.name;
  }
  // 2^63 is one more than the largest signed value, the first size that the clamp changes.
  EXPECT_EQ(app::byteCountText(uint64_t(1) << 63), app::byteCountText(kLargestSigned));
}

TEST(JobViews, ADiskRowIsOneButtonReadAsOneElement) {
  struct Case {
    bool selected;
    std::optional<bool> solid;
    bool unmounted;
    const char* disk;
    const char* mark;
    const char* mount;
  };
  // The second and third cases show that an unknown solid state is drawn with the same symbols as
  // a known false one.
  const Case cases[] = {{true, true, true, "externaldrive.fill", "checkmark.circle.fill", "Ontkoppeld"},
                        {false, false, false, "externaldrive", "circle", "Nog gekoppeld"},
                        {false, std::nullopt, true, "externaldrive", "circle", "Ontkoppeld"}};
  for (const Case& c : cases) {
    // Counts how often the action runs. The row's callback holds it by reference, so it is
    // declared before the row.
    int runs = 0;
    const auto device = disk("<b>SanDisk</b> Extreme", 64'000'000'000, {volume("sdb1", "A001")}, c.solid, c.unmounted);
    app::PhysicalDeviceRow row(device, c.selected, std::nullopt, [&] { ++runs; });
    EXPECT_EQ(row.diskSymbol().toStdString(), c.disk);
    EXPECT_EQ(row.markSymbol().toStdString(), c.mark);
    EXPECT_EQ(row.mountText().toStdString(), c.mount);
    auto* name = row.findChild<app::WrappingText*>(QStringLiteral("device-name"));
    ASSERT_NE(name, nullptr);
    // The inventory's name as is, never markup.
    EXPECT_EQ(name->text(), QStringLiteral("<b>SanDisk</b> Extreme"));
    EXPECT_EQ(name->toPlainText(), QStringLiteral("<b>SanDisk</b> Extreme"));
    // The whole row has one name, joined from the three texts a sighted user reads, which is why
    // the element below has no children.
    EXPECT_EQ(row.accessibleName(), QStringList({name->text(), row.detail(), row.mountText()}).join(", "));
    EXPECT_EQ(row.accessibleDescription().toStdString(), "Selecteer deze schijf als bron voor een read-only scan.");
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&row);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Button);
    EXPECT_EQ(element->childCount(), 0);
    EXPECT_EQ(element->text(QAccessible::Value).toStdString(), c.selected ? "Geselecteerd" : "");
    // The flag is a one-bit field, so it is turned into a bool before being compared.
    EXPECT_EQ(bool(element->state().selected), c.selected);
    EXPECT_EQ(element->text(QAccessible::Name), row.accessibleName());
    // The whole row is the button: a press anywhere on it runs the action once.
    row.resize(row.sizeHint());
    // The row is never shown, so its layout has not run by itself; without this the parts would
    // have no useful geometry and the centres below would be wrong.
    row.layout()->activate();
    int presses = 0;
    for (QWidget* part : row.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      const QPoint centre = part->geometry().center();
      // mouseClick sends the press to the row whatever lies under the point, so it can't tell
      // whether a part would have caught it. childAt can: it passes over widgets that let the
      // mouse through, and null means a real press reaches the row.
      EXPECT_EQ(row.childAt(centre), nullptr) << part->objectName().toStdString();  // the press lands on the row
      QTest::mouseClick(&row, Qt::LeftButton, {}, centre);
      ++presses;
    }
    // A point near the top right corner, for the room around the parts.
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(row.width() - 2, 2));
    // Guards the loop above: had it found no parts, the count of runs would match without anything
    // being tested.
    EXPECT_GE(presses, 4);
    // One run for each part pressed and one for the corner, so a press that ran the action twice
    // would show.
    EXPECT_EQ(runs, presses + 1);
  }
}

TEST(JobViews, AFileRowShowsTheChoiceOrThatNoneIsMadeAndRunsTheOwnersAction) {
  int runs = 0;
  // The owner's action here only counts. The row doesn't pick a file or change its own text on a
  // click; the path shown changes when the owner calls setPath.
  app::FileSelectionRow empty(QStringLiteral("Gezonde BRAW-referentie"), std::nullopt, false, [&] { ++runs; });
  EXPECT_EQ(empty.requiredMark(), nullptr);  // no mark and no room for one
  EXPECT_EQ(empty.pathText()->toPlainText().toStdString(), "Niet geselecteerd");
  EXPECT_EQ(empty.chooseButton()->text().toStdString(), "Kies\u2026");
  QTest::mouseClick(empty.chooseButton(), Qt::LeftButton);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(empty.shownText().toStdString(), "Niet geselecteerd");  // the owner's action chose nothing

  // The path holds tags, so the comparison with toPlainText below fails if the row takes it as
  // markup.
  const QString path = QStringLiteral("/media/<i>card</i>/A001_0101XY_C001.braw");
  app::FileSelectionRow chosen(QStringLiteral("Beschadigd BRAW-bestand"), path, true, {});
  ASSERT_NE(chosen.requiredMark(), nullptr);
  EXPECT_EQ(chosen.requiredMark()->text().toStdString(), "vereist");
  EXPECT_EQ(chosen.pathText()->toPlainText(), path);
  EXPECT_TRUE(chosen.pathText()->textInteractionFlags() & Qt::TextSelectableByMouse);
  EXPECT_TRUE(chosen.pathText()->isReadOnly());
  // Taking the choice away brings the first text back, so a row can be emptied as well as filled.
  chosen.setPath(std::nullopt);
  EXPECT_EQ(chosen.pathText()->toPlainText().toStdString(), "Niet geselecteerd");
}

TEST(JobViews, TheirColouredTextsFollowASwitchBetweenDarkAndLight) {
  platform::TestAppearance appearance(platform::ColorScheme::light);
  app::ReelkeepTheme::useAppearance(&appearance);
  ModelHolder holder;
  // A report that isn't deterministic, which gives the unsuitable text, the one in the warning
  // colour.
  holder.model.setReferenceAudioProfile(audioReport(false, std::nullopt));
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  // Made as an engineering build, because the warning text is among the colours read below.
  auto* trust = new app::TrustSummaryView(true);
  auto* audio = new app::ReferenceAudioProfileSummary(holder.model);
  auto* row = new app::PhysicalDeviceRow(disk("Card", 1'000, {}), false, std::nullopt, {});
  layout->addWidget(trust);
  layout->addWidget(audio);
  layout->addWidget(row);
  // Looks up the labels and reads their palettes anew on each call, so it can be used before and
  // after the switch. The order here is the order of the two expected lists.
  const auto colours = [&] {
    return std::vector<QColor>{
        trust->findChild<QLabel*>(QStringLiteral("trust-subtitle"))->palette().color(QPalette::WindowText),
        trust->findChild<QLabel*>(QStringLiteral("engineering-build-warning-text"))->palette().color(QPalette::WindowText),
        audio->findChild<QLabel*>(QStringLiteral("reference-audio-text"))->palette().color(QPalette::WindowText),
        row->findChild<QLabel*>(QStringLiteral("device-detail"))->palette().color(QPalette::WindowText),
        row->findChild<QLabel*>(QStringLiteral("device-mount-text"))->palette().color(QPalette::WindowText)};
  };
  const std::vector<QColor> expectedLight = {app::StandardColours::secondary().light, app::ReelkeepTheme::warning().light,
                                             app::ReelkeepTheme::warning().light, app::ReelkeepTheme::ink3().light,
                                             app::ReelkeepTheme::success().light};
  EXPECT_EQ(colours(), expectedLight);
  // The same widgets go through the switch. Were they made again, they would have the dark colours
  // from the start and the test would say nothing about following a change.
  appearance.set(platform::ColorScheme::dark);
  app::repaintForAppearance();
  const std::vector<QColor> expectedDark = {app::StandardColours::secondary().dark, app::ReelkeepTheme::warning().dark,
                                            app::ReelkeepTheme::warning().dark, app::ReelkeepTheme::ink3().dark,
                                            app::ReelkeepTheme::success().dark};
  EXPECT_EQ(colours(), expectedDark);
  // The theme must let go of the local appearance before that is destroyed, or the next test would
  // read through a dangling pointer.
  app::ReelkeepTheme::useAppearance(nullptr);
}

// Real windows on a display.
struct OnDisplayJobViews : ::testing::Test {
  // Gives an empty window, not yet shown. The width is fixed, so long texts have to wrap and only
  // the height follows the content. The caller fills the layout and then calls keep().
  std::unique_ptr<QWidget> window(int width) {
    auto made = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(made.get());
    layout->setSpacing(10);
    app::reelkeepWindow(*made);
    made->setFixedWidth(width);
    return made;
  }
  // Sizes the window, shows it and saves its picture, so all parts must be in the layout before
  // the call; checks on real geometry come after it. A failing ASSERT returns from this function
  // only, and the calling test goes on.
  void keep(QWidget& shown, const QString& name) {
    shown.adjustSize();
    // Wrapped texts get the height they need at the window's width.
    if (shown.hasHeightForWidth())
      shown.resize(shown.width(), std::max(shown.height(), shown.heightForWidth(shown.width())));
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    // Gives paints and layout changes still waiting after the window appeared time to finish
    // before the picture is taken.
    QTest::qWait(30);
    EXPECT_FALSE(saveScreenshot(shown, name).empty()) << name.toStdString();
  }
};

TEST_F(OnDisplayJobViews, JobRowsAndStepBadges) {
  ModelHolder holder;
  std::vector<app::LocalJobStatusReport> jobs;
  const uint32_t points[] = {0, 5'000, 10'000, 4'294'967'295u};
  int i = 0;
  for (LocalJobState state : kStates) {
    // Runs the states against edge values of progress: i = 3 is paused at 4,294,967,295 points, i
    // = 5 cancelled at 5'000. The third job gets 280 extra characters, so the picture includes an
    // id that is cut.
    jobs.push_back(job("job-" + std::to_string(i) + (i == 2 ? std::string(280, 'x') : ""), state, points[i % 4],
                       LocalJobPhase(i % 9)));
    ++i;
  }
  holder.model.setJobs(jobs);
  app::JobListModel list(holder.model);
  // Declared after the list model, so the window and the view inside it go first. A view doesn't
  // own its model or its delegate.
  auto shown = window(300);
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(&list);
  app::JobRowDelegate delegate;
  view->setItemDelegate(&delegate);
  const int rowHeight = delegate.sizeHint(QStyleOptionViewItem(), list.index(0)).height();
  // Room for all the rows at once, so the picture needs no scrolling: the number of the last state
  // times the row height, one row more, and 4 pixels to spare.
  view->setFixedHeight(rowHeight * int(kStates[6]) + rowHeight + 4);
  shown->layout()->addWidget(view);
  keep(*shown, QStringLiteral("job-rows"));
  EXPECT_EQ(view->visualRect(list.index(1)).height(), rowHeight);

  auto badges = window(300);
  badges->layout()->addWidget(new app::WorkflowStepBadge(1, QStringLiteral("Bron kiezen"), true));
  badges->layout()->addWidget(new app::WorkflowStepBadge(2, QStringLiteral("Referentie"), false));
  badges->layout()->addWidget(new app::WorkflowStepBadge(12, QStringLiteral("Werkmap"), false));
  for (LocalJobState state : kStates) badges->layout()->addWidget(new app::StateBadge(state));
  keep(*badges, QStringLiteral("step-badges"));
  for (auto* badge : badges->findChildren<app::WorkflowStepBadge*>()) EXPECT_EQ(badge->circle()->size(), QSize(22, 22));
}

TEST_F(OnDisplayJobViews, TrustHeaderWithAndWithoutTheWarning) {
  for (const bool engineering : {false, true}) {
    auto shown = window(260);
    // The flag goes in directly here; the test of the engineering warning takes the other way,
    // through the helper service.
    auto* summary = new app::TrustSummaryView(engineering);
    shown->layout()->addWidget(summary);
    keep(*shown, engineering ? QStringLiteral("trust-header-engineering") : QStringLiteral("trust-header"));
    if (!engineering) {
      EXPECT_EQ(summary->height(), summary->header()->height());
      continue;
    }
    // Wrapped within 260 and left-aligned under the header.
    auto* text = summary->findChild<QLabel*>(QStringLiteral("engineering-build-warning-text"));
    ASSERT_NE(text, nullptr);
    EXPECT_LE(summary->warning()->geometry().right(), shown->width());
    // At least the height the text needs at the width it got, so no line is cut off.
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    // Taller than two lines, so the text did wrap at this width and the check above tests
    // something.
    EXPECT_GT(text->height(), 2 * QFontMetrics(text->font()).height());
    EXPECT_EQ(summary->warning()->x(), summary->header()->x());
  }
}

TEST_F(OnDisplayJobViews, DiskRowsFileRowsAndAudioSummaries) {
  auto rows = window(620);
  const auto usb2 = app::DriveConnection{480'000'000};
  rows->layout()->addWidget(new app::PhysicalDeviceRow(
      disk("SanDisk Extreme PRO", 128'000'000'000, {volume("sdb1", "A001"), volume("sdb2", "A002")}, true, true), true,
      std::nullopt, {}));
  // Several edges in one row: a name too long for one line, a volume without a name, an unknown
  // solid state, a disk still mounted and a known link speed.
  rows->layout()->addWidget(new app::PhysicalDeviceRow(
      disk("Generic Card Reader with a rather long name that wraps onto a second line", 64'000'000'000,
           {volume("sdc1", std::nullopt)}, std::nullopt, false),
      false, usb2, {}));
  rows->layout()->addWidget(new app::PhysicalDeviceRow(
      disk("Big disk", std::numeric_limits<uint64_t>::max(), {volume("sdd1", "")}, false, true), false, std::nullopt, {}));
  keep(*rows, QStringLiteral("device-rows"));
  // The details stay on one line even beside a name that wraps; 2 pixels are allowed over the
  // font's height.
  for (auto* detail : rows->findChildren<app::OneLineLabel*>()) {
    EXPECT_LE(detail->height(), QFontMetrics(detail->font()).height() + 2);
  }

  auto files = window(480);
  // Long runs without a space, so the path can fit within 480 only by breaking inside a name.
  const QString longPath = QStringLiteral("/media/operator/") + QString(40, QLatin1Char('A')) + QStringLiteral("/") +
                           QString(120, QLatin1Char('b')) + QStringLiteral("/A001_C001.braw");
  files->layout()->addWidget(new app::FileSelectionRow(QStringLiteral("Beschadigd BRAW-bestand"), longPath, true, {}));
  files->layout()->addWidget(new app::FileSelectionRow(QStringLiteral("Beschadigd BRAW-bestand"),
                                                       QStringLiteral("/media/card/A001.braw"), true, {}));
  files->layout()->addWidget(new app::FileSelectionRow(QStringLiteral("Gezonde BRAW-referentie"), std::nullopt, false, {}));
  keep(*files, QStringLiteral("file-rows"));
  const auto fileRows = files->findChildren<app::FileSelectionRow*>();
  ASSERT_EQ(fileRows.size(), 3);
  // Heights are rounded up after multiplying: a line spacing of 15.4 gives ceil(30.8) + 2 = 33 for
  // two lines and ceil(15.4) + 2 = 18 for one. Rounding each line first would give 34.
  const double line = QFontMetricsF(fileRows[0]->pathText()->font()).lineSpacing();
  // The long path wraps, to two lines at most; the short one keeps one.
  EXPECT_EQ(fileRows[0]->pathText()->height(), int(std::ceil(2 * line)) + 2);
  EXPECT_EQ(fileRows[1]->pathText()->height(), int(std::ceil(line)) + 2);
  EXPECT_EQ(fileRows[2]->pathText()->height(), int(std::ceil(line)) + 2);

  ModelHolder holder;
  struct Shot {
    const char* name;
    bool profiling;
    std::optional<app::ReferenceAudioProfileReport> profile;
  };
  const Shot shots[] = {{"audio-summary-checking", true, std::nullopt},
                        {"audio-summary-none", false, std::nullopt},
                        {"audio-summary-confirmed", false, audioReport(true, track(2, 24, 48'000))},
                        {"audio-summary-unsuitable", false, audioReport(true, std::nullopt)}};
  for (const Shot& shot : shots) {
    holder.model.setReferenceAudioProfile(shot.profile);
    holder.model.setIsProfilingReferenceAudio(shot.profiling);
    // A new window for each shot, with a file row above the summary, so the pictures show how much
    // room the summary takes under a neighbour, or that it takes none.
    auto shown = window(420);
    shown->layout()->addWidget(new app::FileSelectionRow(QStringLiteral("Gezonde BRAW-referentie"),
                                                         QStringLiteral("/media/card/A002_C004.braw"), false, {}));
    auto* summary = new app::ReferenceAudioProfileSummary(holder.model);
    shown->layout()->addWidget(summary);
    keep(*shown, QString::fromLatin1(shot.name));
    // isVisible() can be used here because keep() has shown the window. Of the four shots only the
    // second, with neither profiling nor a report, stays hidden.
    EXPECT_EQ(summary->isVisible(), shot.profiling || shot.profile.has_value()) << shot.name;
  }
}

// Ten thousand jobs in a list drawn by the row delegate, scrolled from top to bottom three
// pages at a time (each step paints a whole new page of rows); gives the longest time the
// event loop went unserved.
std::chrono::milliseconds scrollTenThousandJobRows() {
  ModelHolder holder;
  std::vector<app::LocalJobStatusReport> jobs;
  jobs.reserve(10'000);
  // Mixes states, phases and progress from row to row. Job 5'000 is "job-105000", running since
  // 5'000 % 7 = 2, in phase 5, with 35'000 % 12'000 = 11'000 points, so some rows are above full
  // and clamped. Starting at 100'000 gives all ids the same length.
  for (int i = 0; i < 10'000; ++i)
    jobs.push_back(job("job-" + std::to_string(100'000 + i), kStates[i % 7], uint32_t(i * 7 % 12'000), LocalJobPhase(i % 9)));
  holder.model.setJobs(jobs);
  app::JobListModel list(holder.model);
  QWidget shown;
  auto* layout = new QVBoxLayout(&shown);
  app::reelkeepWindow(shown);
  shown.setFixedWidth(300);
  auto* view = new QListView;
  // Lets the view measure one row and use that height for all, instead of asking the delegate for
  // ten thousand sizes.
  view->setUniformItemSizes(true);
  view->setModel(&list);
  app::JobRowDelegate delegate;
  view->setItemDelegate(&delegate);
  view->setFixedHeight(600);
  // The bar then counts in pixels and a page step is about the viewport's height, so the three
  // page steps below jump clear over the rows now shown.
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  layout->addWidget(view);
  shown.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&shown));
  // Started once the window is up, so making the jobs and opening the window don't count towards
  // the longest gap.
  StallProbe probe;
  QScrollBar* bar = view->verticalScrollBar();
  EXPECT_GT(bar->maximum(), 0);
  while (bar->value() < bar->maximum()) {
    // Held to the maximum, so the last, shorter step lands exactly on the end and the loop stops.
    bar->setValue(std::min(bar->maximum(), bar->value() + 3 * bar->pageStep()));
    // Back to the event loop after each step. Without this the repaints would be merged, and a
    // single one at the end would be all that is measured.
    QTest::qWait(1);
  }
  QTest::qWait(20);
  EXPECT_EQ(bar->value(), bar->maximum());
  // Looks at what is really at the bottom of the viewport: one of the last ten rows. A point
  // without a row would give -1 and fail.
  EXPECT_GE(view->indexAt(QPoint(5, view->viewport()->height() - 5)).row(), 9'990);
  return probe.longestGap();
}

// Ten thousand rows scrolled on a real display, held to the stall limit; the longest stall is
// also recorded with the test's results.
TEST_F(OnDisplayJobViews, TenThousandJobRowsScrollOnADisplay) {
  const auto gap = scrollTenThousandJobRows();
  // Recorded before the comparison, so the number is in the results whether the limit holds or
  // not.
  RecordProperty("longest_stall_ms", int(gap.count()));
  EXPECT_LE(gap, testStallLimit);
}

}  // namespace job_views_cases
}  // namespace
}  // namespace app_test
