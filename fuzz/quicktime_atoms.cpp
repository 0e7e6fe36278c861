// The QuickTime atom tree: the whole-file parse with its final-moov resynchronisation, and a
// single region on a fresh parser. Beyond crashes it checks that the tree stays inside the input
// and inside its parents, that the count and the limit hold, and that the JSON form reads back.
#include "common/json.h"
#include "common/json_stream.h"
#include "engine/quicktime/container.h"
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/movie_seeds.h"

namespace {

// Returns the number of atoms in this list and everything below it. The children's region starts
// after the parent's header and stops at its observed end: a parent at 100 with an 8-byte header
// and 50 observed bytes confines them to 108 up to 150.
uint64_t check_tree(const std::vector<container::Atom>& atoms, uint64_t start, uint64_t end, uint64_t depth) {
  uint64_t count = 0;
  for (const auto& atom : atoms) {
    // The offset is compared with end first, so that end - atom.offset can't wrap. Subtracting
    // also avoids the sum of offset and size, which could overflow on a hostile size.
    if (atom.offset < start || atom.offset > end || atom.observed_size > end - atom.offset)
      fuzz::fail("an atom outside its region");
    if (atom.header_size != 8 && atom.header_size != 16) fuzz::fail("a header that is neither 8 nor 16 bytes");
    // Top-level atoms have depth 0, so an atom at the depth limit may itself be listed but must
    // have no children.
    if (!atom.children.empty() && depth >= fuzz::kMaxAtomDepth) fuzz::fail("children below the depth limit");
    if (!atom.children.empty() && atom.status == container::AtomStatus::truncated)
      fuzz::fail("children of a truncated atom");
    count += 1 + check_tree(atom.children, atom.offset + atom.header_size, atom.offset + atom.observed_size, depth + 1);
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::SpanSource source(std::span<const uint8_t>(data, size));
  auto report = container::parse_atoms(source, fuzz::kMaxAtomDepth, fuzz::kMaxAtoms);
  if (!report.ok()) fuzz::fail("parse_atoms failed on a readable input: " + report.error().text());
  if (report->atom_count > fuzz::kMaxAtoms) fuzz::fail("more atoms than the limit");
  // The reverse isn't demanded: an input with exactly kMaxAtoms atoms may leave the flag unset.
  if (report->limit_reached && report->atom_count != fuzz::kMaxAtoms) fuzz::fail("limit reached below the limit");
  const uint64_t listed = check_tree(report->atoms, 0, size, 0);
  if (listed > report->atom_count) fuzz::fail("more atoms listed than counted");
  for (size_t k = 1; k < report->atoms.size(); ++k)
    if (report->atoms[k].offset <= report->atoms[k - 1].offset) fuzz::fail("top level out of order");
  (void)container::contains_atom_type(report->atoms, "moov");

  std::string text;
  // The callback accepts every piece, so an error from finish() can't come from the destination.
  json::PrettyWriter out([&](std::string_view piece) {
    text.append(piece);
    return common::ok();
  });
  container::write_json(out, *report);
  if (!out.finish().ok()) fuzz::fail("writing to a string failed");
  auto back = json::parse(text);
  // Compares text, not values: the streaming writer and write_pretty must agree on member order,
  // spacing and number form down to the byte.
  if (!back.ok() || json::write_pretty(*back) != text) fuzz::fail("the atom report does not read back");

  // Half-way in, the region often starts in the middle of an atom, and such bytes must still give
  // a result and not an error. An empty input asks for the empty region 0 to 0.
  auto region = container::parse_single_region(source, size / 2, size, fuzz::kMaxAtomDepth, 100);
  if (!region.ok()) fuzz::fail("a region inside the input failed: " + region.error().text());
  // One byte too many must be refused whatever the content, even for an empty input, where the
  // region is 0 to 1.
  if (container::parse_single_region(source, 0, uint64_t{size} + 1, 1, 1).ok())
    fuzz::fail("a region past the input was parsed");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) { fuzz::add_movie_seeds(seeds); }
