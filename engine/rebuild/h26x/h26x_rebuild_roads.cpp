// Which road a rebuild of a damaged H.264/H.265 (or MPEG-2 in MXF) recording takes: the MXF
// packets, the recording's own index, or its pictures found by their units with the parameter
// sets of its own damaged index or of a reference recording. When nothing at all is found, the
// rebuild tells whether a reference would help.
#include "engine/rebuild/h26x/h26x_rebuild.h"
#include "engine/rebuild/mxf/mxf_pictures.h"

namespace h26x_rebuild {
namespace {

using Summary = std::optional<RebuildSummary>;

FoundArguments found_arguments(const RebuildArguments& arguments, std::optional<std::vector<uint64_t>> known_gaps,
                               bool only_if_damaged) {
  FoundArguments found;
  found.stretch_end = arguments.end;
  found.max_fill_pictures = arguments.max_fill_pictures;
  found.frame_rate = arguments.frame_rate;
  found.only_if_damaged = only_if_damaged;
  found.max_output_bytes = arguments.max_output_bytes;
  found.known_gaps = std::move(known_gaps);
  return found;
}

// What a reference recording lends the MXF road: an MXF reference through its own reading, a
// QuickTime one through its H.264 track with 4-byte lengths; nothing otherwise.
common::Result<std::optional<mxf_pictures::Lent>> lent_by_reference(const source::ReadAt& reference) {
  if (mxf_pictures::begins(reference, 0, reference.len())) return mxf_pictures::lent_by(reference);
  auto track = read_picture_track(reference);
  if (!track.ok() || !*track) return std::optional<mxf_pictures::Lent>();
  const PictureTrack& t = **track;
  if (t.configuration.codec != h26x::Codec::h264 || t.configuration.unit_length_size != 4)
    return std::optional<mxf_pictures::Lent>();
  mxf_pictures::Lent lent;
  lent.configuration = t.configuration;
  lent.sample_description = t.entry;
  lent.frame_rate = mxf_pictures::FrameRate{t.timescale, t.common_duration};
  return std::optional<mxf_pictures::Lent>(std::move(lent));
}

// The pictures of [start, end) found with `track`'s parameter sets and layout, rebuilt; nothing
// when none is found.
common::Result<Summary, Failure> search_with(const source::ReadAt& source, const PictureTrack& track,
                                             const Layout& layout, DescriptionBasis basis,
                                             const RebuildArguments& arguments, bool only_if_damaged,
                                             output::Sink& output, const prores_rebuild::Progress& progress) {
  const auto pictures = TRY(find_pictures(source, arguments.start, arguments.end, track.configuration, layout,
                                          arguments.max_pictures, false, progress));
  if (pictures.empty()) return Summary();
  const PictureDescription description = description_of_track(track, basis);
  return Summary(TRY(rebuild_found(source, pictures, description, nullptr,
                                   found_arguments(arguments, known_gaps_of(layout, track.samples), only_if_damaged),
                                   output, progress)));
}

}  // namespace

common::Result<std::optional<RebuildSummary>, Failure> rebuild_packets(const source::ReadAt& source,
                                                                       const RebuildArguments& arguments,
                                                                       output::Sink& output,
                                                                       const prores_rebuild::Progress& progress) {
  std::optional<mxf_pictures::Lent> lent;
  if (arguments.reference) lent = TRY(lent_by_reference(*arguments.reference));
  const mxf_pictures::Reading reading = TRY(mxf_pictures::read(source, arguments.start, arguments.end,
                                                               arguments.max_pictures, lent ? &*lent : nullptr,
                                                               progress));
  if (std::holds_alternative<mxf_pictures::NeedsReference>(reading)) return Failure(NothingToRebuild::needs_reference);
  const auto* recording = std::get_if<mxf_pictures::Recording>(&reading);
  if (!recording) return Summary();
  const PictureDescription description = mxf_pictures::described(*recording);
  // The flag spares only a recording the reader found nothing wrong with.
  const bool only_if_damaged = arguments.only_if_damaged && recording->damaged == 0;
  RebuildSummary summary = TRY(rebuild_found(source, recording->pictures, description,
                                             recording->sound ? &*recording->sound : nullptr,
                                             found_arguments(arguments, std::nullopt, only_if_damaged), output,
                                             progress));
  summary.pictures.found += recording->damaged;
  summary.pictures.damaged += recording->damaged;
  return Summary(std::move(summary));
}

common::Result<RebuildSummary, Failure> rebuild(const source::ReadAt& source, const RebuildArguments& arguments,
                                                output::Sink& output, const prores_rebuild::Progress& progress) {
  // 1. A stretch that begins with an MXF partition pack is never read as QuickTime.
  if (mxf_pictures::begins(source, arguments.start, arguments.end)) {
    auto summary = TRY(rebuild_packets(source, arguments, output, progress));
    if (!summary) return Failure(NothingToRebuild::no_pictures);
    return std::move(*summary);
  }

  // 2, 3. The recording's own index.
  const prores_rebuild::Region region(source, arguments.start, arguments.end - arguments.start);
  std::optional<PictureTrack> own;
  if (auto track = read_picture_track(region); track.ok()) own = std::move(*track);
  if (own && !own->samples.empty()) {
    auto summary = TRY(rebuild_own_index(source, *own, arguments, output, progress));
    if (summary) return std::move(*summary);
  }
  // 4. Only what the index says is damaged is rebuilt with the flag; without an index of its
  // own, nothing says the recording is damaged.
  if (arguments.only_if_damaged && !own) return Failure(NothingToRebuild::no_pictures);

  // 5. The reference's picture track.
  std::optional<PictureTrack> lender;
  if (arguments.reference) {
    auto track = read_picture_track(*arguments.reference);
    if (!track.ok()) return Failure(std::move(track).error().context("reading the reference recording's index"));
    lender = std::move(*track);
  }

  // 6. Pictures found with the recording's own parameter sets and layout.
  if (own) {
    const Layout layout = Layout::of(own->samples);
    auto summary = TRY(search_with(source, *own, layout, DescriptionBasis::own_index, arguments,
                                   arguments.only_if_damaged, output, progress));
    if (summary) return std::move(*summary);
  }
  // 7. With the reference's.
  if (lender) {
    const Layout layout = Layout::of(lender->samples, arguments.reference);
    auto summary = TRY(search_with(source, *lender, layout, DescriptionBasis::reference, arguments,
                                   arguments.only_if_damaged, output, progress));
    if (summary) return std::move(*summary);
  }
  // 8. The MXF packets once more, then whether a reference would help.
  auto summary = TRY(rebuild_packets(source, arguments, output, progress));
  if (summary) return std::move(*summary);
  if (!own && !lender) {
    const bool unread = TRY(holds_unread_pictures(source, arguments.start, arguments.end));
    if (unread) return Failure(NothingToRebuild::needs_reference);
  }
  return Failure(NothingToRebuild::no_pictures);
}

common::Result<RebuildReport> rebuild_file(const rebuild_run::Request& request, const RebuildArguments& limits) {
  return rebuild_run::rebuild_file<RebuildOutcome, RebuildSummary>(
      request, RebuildOutcome::rebuilt,
      [&](const rebuild_run::Opened& opened) {
        RebuildArguments arguments = limits;
        arguments.start = opened.start;
        arguments.end = opened.end;
        arguments.reference = opened.reference;
        return rebuild(opened.source, arguments, opened.output);
      },
      [](NothingToRebuild reason) { return outcome_of(reason); });
}

}  // namespace h26x_rebuild
