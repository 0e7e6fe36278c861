// The engine client's single runs on files: syntheses, rebuilds, a clip's index and a healthy
// clip's profile, each one bounded engine run whose output is decoded as it arrives.
#include <stdlib.h>

#include <QString>
#include <memory>

#include "app/records/engine/clip_index.h"
#include "app/clients/engine/engine_client.h"
#include "app/clients/engine/streamed_output.h"

namespace app {

namespace {

using Raw = engine_commands::RebuildWithReference;

// Gives the decoder for a synthesis summary a name, because both synthesizeVideoOnly and
// synthesizeWithSound hand the same one to runDecoded.
common::Result<VideoOnlySynthesisSummary> readSummary(json::ByteSource& bytes) {
  return decodeEngineDocument<VideoOnlySynthesisSummary>(bytes);
}

// A path with every link resolved; nothing when it cannot be resolved.
std::optional<std::string> resolved(const std::string& path) {
  // With a null buffer realpath allocates the result with malloc, so the pointer must release it
  // with free and not with delete. It does so on both ways out.
  std::unique_ptr<char, decltype(&::free)> real(::realpath(path.c_str(), nullptr), &::free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

}  // namespace

// Runs one command and decodes its output while the engine is still printing. The command is
// checked and the descriptor fetched first, so a refused value or a failing descriptor ends the
// call before a process starts. Report cannot be deduced from a lambda given for the
// std::function, which is why callers name it.
template <typename Report>
EngineResult<Report> EngineClient::runDecoded(const EngineCommand& command,
                                              const std::function<common::Result<Report>(json::ByteSource&)>& decoder,
                                              const CancellationToken& token) {
  if (auto checked = command.check(); !checked.ok()) return std::move(checked).error();
  const EngineDescriptor verifiedDescriptor = TRY(descriptor());
  // boundedRun() is empty for commands without limits, and reading an empty optional is undefined.
  // A command may come this way only if EngineCommand::boundedRun() has an entry for its type.
  const BoundedRunLimits limits = *command.boundedRun();
  StreamedOutput<Report> stream(decoder);
  // A failed run returns from here with its own error, and whatever was decoded of its partial
  // output is dropped.
  TRY(runBounded(verifiedDescriptor.engine, command.arguments(), limits.timeout, limits.maximumOutputBytes, token,
                 stream.consumer()));
  // Asked for only after the run has ended, because the document is complete only once the last
  // bytes have been handed over.
  auto decoded = stream.finish();
  if (!decoded.ok()) return std::move(decoded).error();
  return std::move(decoded).value();
}

EngineResult<VideoOnlySynthesisSummary> EngineClient::synthesizeVideoOnly(
    const engine_commands::SynthesizeVideoOnly& command, const CancellationToken& token) {
  return runDecoded<VideoOnlySynthesisSummary>(command, readSummary, token);
}

EngineResult<VideoOnlySynthesisSummary> EngineClient::synthesizeVideoOnly(const std::filesystem::path& framePack,
                                                                          const std::filesystem::path& profileTemplate,
                                                                          const DecodeClip& output,
                                                                          const std::filesystem::path& report,
                                                                          const CancellationToken& token) {
  return synthesizeVideoOnly(engine_commands::SynthesizeVideoOnly{framePack, profileTemplate, output.named, report},
                             token);
}

EngineResult<VideoOnlySynthesisSummary> EngineClient::synthesizeWithSound(
    const engine_commands::SynthesizeWithSound& command, const CancellationToken& token) {
  return runDecoded<VideoOnlySynthesisSummary>(command, readSummary, token);
}

EngineResult<ProResRebuild> EngineClient::rebuildProRes(const engine_commands::RebuildProRes& command,
                                                        const CancellationToken& token) {
  return runDecoded<ProResRebuild>(command, [](json::ByteSource& bytes) { return readProResRebuild(bytes); }, token);
}

EngineResult<PictureRebuild> EngineClient::rebuildPictures(const std::filesystem::path& source,
                                                           const std::optional<std::filesystem::path>& reference,
                                                           const std::filesystem::path& output,
                                                           const std::filesystem::path& report, bool onlyIfDamaged,
                                                           const CancellationToken& token) {
  // The kind decides the engine's subcommand, here rebuild-h26x. A missing reference is allowed
  // and simply leaves out the --reference option.
  const Raw command{Raw::Kind::pictures, source, reference, output, report, onlyIfDamaged};
  return runDecoded<PictureRebuild>(command, [](json::ByteSource& bytes) { return readPictureRebuild(bytes); },
                                    token);
}

// Goes by the extension alone and never opens the file. Case does not matter: "A001.CRM" gives crm
// and "clip.Nev" gives nev. Anything else, even a name with no extension, counts as r3d.
Raw::Kind EngineClient::rawRebuildKind(const std::filesystem::path& source) {
  const QString extension = QString::fromStdString(source.extension().string()).toLower();
  if (extension == ".crm") return Raw::Kind::crm;
  if (extension == ".nev") return Raw::Kind::nev;
  return Raw::Kind::r3d;
}

EngineResult<RawRebuild> EngineClient::rebuildRaw(const std::filesystem::path& source,
                                                  const std::optional<std::filesystem::path>& reference,
                                                  const std::filesystem::path& output,
                                                  const std::filesystem::path& report, bool onlyIfDamaged,
                                                  const CancellationToken& token) {
  const Raw command{rawRebuildKind(source), source, reference, output, report, onlyIfDamaged};
  return runDecoded<RawRebuild>(command, [](json::ByteSource& bytes) { return readRawRebuild(bytes); }, token);
}

// Finds where the clip's first BRAW sample lies by running the index command. The steps are those
// of runDecoded, written out here because a filter has to sit between the runner and the decoder.
EngineResult<FirstVideoSample> EngineClient::firstVideoSample(const std::filesystem::path& file,
                                                              const CancellationToken& token) {
  const EngineCommand command = engine_commands::IndexClip{file};
  if (auto checked = command.check(); !checked.ok()) return std::move(checked).error();
  const EngineDescriptor verifiedDescriptor = TRY(descriptor());
  const BoundedRunLimits limits = *command.boundedRun();
  // The samples after each track's first are dropped as they arrive, on the runner's thread, so the
  // decoder's thread sees a few hundred bytes of a long clip's index rather than all of it.
  StreamedOutput<ClipIndexView> stream(readClipIndex);
  // Feeds the decoder. It is held apart from the run's own consumer so that only what the filter
  // keeps is passed on.
  const auto decoderInput = stream.consumer();
  ClipIndexFilter filter;
  // Set inside the consumer while the engine runs, and read by this method only after runBounded
  // has returned.
  common::Status filtered = common::ok();
  std::string kept;
  const OutputConsumer consumer = [&](std::string_view bytes) {
    // After the filter has failed, the remaining output is ignored. The consumer returns nothing,
    // so the failure waits here until the run is over.
    if (!filtered.ok()) return;
    // The buffer is used again for each piece, so it has to be emptied or bytes already passed on
    // could reach the decoder twice.
    kept.clear();
    filtered = filter.pass(bytes, kept);
    // A piece in the middle of a long sample list may leave nothing to keep, and then the decoder
    // is not called.
    if (filtered.ok() && !kept.empty()) decoderInput(kept);
  };
  TRY(runBounded(verifiedDescriptor.engine, command.arguments(), limits.timeout, limits.maximumOutputBytes, token,
                 consumer));
  auto decoded = stream.finish();
  // The filter's error is looked at first. Once the filter stops, the decoder gets a document that
  // breaks off, so its own error would only be a consequence.
  if (!filtered.ok()) return detail::decodingFailure(std::move(filtered).error(), "Index");
  if (!decoded.ok()) return std::move(decoded).error();
  const ClipIndexView index = std::move(decoded).value();
  // Takes only schema 1 with exactly one BRAW track and a first sample of 1 up to
  // largestFirstBrawSample bytes, both ends included. The test for a present sample must stay
  // ahead of the size tests, which read through it.
  if (index.schemaVersion != 1 || index.brawVideoTracks != 1 || !index.firstBrawSample ||
      index.firstBrawSample->size < 1 || index.firstBrawSample->size > largestFirstBrawSample)
    return EngineClientError::invalidJSON(brawClipIndexText);
  return FirstVideoSample{index.firstBrawSample->offset, index.firstBrawSample->size};
}

EngineResult<BrawProfileProbe> EngineClient::probeBrawProfile(const std::filesystem::path& file,
                                                              const CancellationToken& token) {
  // A decoded probe is not yet an accepted one: the contract and the path it reports are tested
  // below before it is returned.
  BrawProfileProbe probe = TRY(runDecoded<BrawProfileProbe>(engine_commands::ProbeBrawProfile{file},
                                                            readBrawProfileProbe, token));
  // Both paths are resolved so that different spellings of one file compare equal. If /a/link
  // leads to /b/clip.braw, asking for the first and being told the second is a match.
  const auto probed = resolved(probe.sourcePath);
  const auto asked = resolved(file.string());
  // A path that cannot be resolved, such as that of a file removed during the run, refuses the
  // probe as well. The two optionals are tested before they are read.
  if (!probe.contractValid() || !probed || !asked || *probed != *asked)
    return EngineClientError::invalidJSON(brawProfileProbeText);
  return probe;
}

// With the folder "/tmp/p" and the name "/x.braw" the result is "/tmp/p//x.braw", where the path
// operator would give "/x.braw".
DecodeClip EngineClient::previewClip(const std::filesystem::path& folder, const std::string& name) {
  // One component appended as text: a name never replaces the folder, as an absolute one
  // would with the path operator.
  return DecodeClip{std::filesystem::path(folder.native() + "/" + name)};
}

}  // namespace app
