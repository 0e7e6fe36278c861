/*
 * Builds recordings in memory and lays them on an exFAT card image for tests. recording() and
 * cameraFile() each keep the whole file and, cut from it, the frames alone, so a test can compare
 * recovered frames with what was laid. writeCard() takes such a list and a size, which
 * cardBytesFor() can work out from the same list.
 */
#include "support/camera_card.h"

#include <algorithm>

#include "support/braw_builder.h"
#include "support/exfat_image_builder.h"
#include "support/movie_builder.h"

namespace helper_test {

Recording recording(std::u16string name, bool deleted, size_t frameCount, uint16_t width) {
  Recording r{std::move(name), deleted, frameCount, width, {}, {}};
  braw_builder::Image image;
  braw_builder::FrameSpec spec;
  spec.picture.width = r.width;
  uint64_t firstFrame = 0;
  for (size_t k = 0; k < r.frameCount; ++k) {
    spec.picture.pixels = braw_builder::sample_gradient(k);
    // The first frame comes with the movie's start. Taking the marker's offset within a frame from
    // the returned position steps back to where the frame begins; since nothing follows the last
    // frame, the frames run from there to the end.
    if (k == 0)
      firstFrame = braw_builder::append_movie_start(image, braw_builder::ftyp_atom("qt  ", {"qt  "}), spec) -
                   braw_builder::build_frame(spec).marker_offset;
    else
      braw_builder::append_frame(image, spec);
  }
  r.bytes.assign(image.bytes.begin(), image.bytes.end());
  r.frames = r.bytes.substr(firstFrame);
  return r;
}

std::vector<Recording> recordings() {
  return {recording(u"A001_C001.braw", false, 6, 64), recording(u"A001_C002.braw", true, 4, 128)};
}

Recording cameraFile(std::u16string name, bool deleted, size_t frameCount, uint16_t width, uint64_t firstNumber) {
  Recording r{std::move(name), deleted, frameCount, width, {}, {}};
  braw_builder::Image image;
  // The builder asks for a spec by frame index, and firstNumber shifts the picture number: with
  // firstNumber 48, index 2 shows picture 50.
  const movie_builder::CameraMovie movie = movie_builder::append_camera_movie(image, frameCount, [&](uint64_t k) {
    braw_builder::FrameSpec spec;
    spec.picture.width = width;
    spec.picture.pixels = braw_builder::sample_gradient(firstNumber + k);
    return spec;
  });
  r.bytes.assign(image.bytes.begin(), image.bytes.end());
  // The index follows the frames here, so the cut needs an end as well as a start.
  r.frames = r.bytes.substr(movie.first_frame, movie.frames_end - movie.first_frame);
  return r;
}

std::vector<Recording> threeCameraFiles() {
  return {cameraFile(u"A001_C001.braw", false, 48), cameraFile(u"A001_C002.braw", true, 2400),
          cameraFile(u"A001_C003.braw", true, 72)};
}

uint64_t cardBytesFor(const std::vector<Recording>& all) {
  uint64_t laid = 0;
  for (const Recording& r : all) laid += r.bytes.size();
  // The division rounds down, so 7 to 8 MiB remain beyond the recordings: 3,500,000 bytes give 3 +
  // 8 = 11 MiB. An empty list gives 8 MiB.
  return (laid / (1u << 20) + 8) << 20;
}

std::string writeCard(const test_support::ScratchDir& dir, const std::vector<Recording>& all, uint64_t cardBytes) {
  exfat_test::ExfatImageSpec spec;
  spec.volume_length_sectors = cardBytes / 512;
  exfat_test::ExfatImage card = exfat_test::make_exfat_image(spec);
  exfat_test::ExfatTree tree(card);
  std::vector<int> nodes;
  for (const auto& r : all) {
    nodes.push_back(tree.file(-1, r.name, r.bytes.size()));
    tree.node(nodes.back()).deleted = r.deleted;
  }
  // Clusters are read only after the layout, which needs all files and their deleted flags entered
  // first.
  tree.layout();
  for (size_t k = 0; k < all.size(); ++k) {
    const uint64_t at = exfat_test::cluster_offset(card, tree.node(nodes[k]).clusters.at(0));
    // Only the first cluster's offset is used, so each file must be contiguous and cardBytes must
    // leave room for it: the copy checks no bounds.
    std::copy(all[k].bytes.begin(), all[k].bytes.end(), card.bytes.begin() + static_cast<ptrdiff_t>(at));
  }
  return dir.write("card.img", card.bytes);
}

}  // namespace helper_test
