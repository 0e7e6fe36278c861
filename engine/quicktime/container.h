// The atom ("box") tree of a QuickTime or ISO base media file, read through the read-only
// source. Damaged structure never fails a parse: a header that cannot be trusted becomes an
// issue (its offset and an English message) and ends the region it was found in, keeping what
// was read before it. Only a failed read of the source is an error, and then no report is
// returned. The work is bounded by a nesting depth and an atom count that the caller gives.
//
// Only headers are read (8 or 16 bytes each, and the first 8 payload bytes of a `meta` atom);
// payloads are never loaded, except the last 64 MiB of the file once, when the top level holds
// no `moov` and a complete final one is searched for from the end of the file.
//
// Records are plain and small: an atom keeps its four type bytes, and its printable and
// hexadecimal names are made when asked for or written.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_record.h"
#include "common/json_stream.h"
#include "common/result.h"
#include "engine/sources/read_at.h"

namespace container {

// The deepest nesting any caller may ask for; a deeper limit is taken as this one, so that
// the recursion stays small whatever a caller passes.
inline constexpr uint64_t kMaxSupportedDepth = 64;
// The most atoms a subcommand lets a parse read.
inline constexpr uint64_t kMaxSupportedAtoms = 1'000'000;
// The bytes of the file's end searched for a final `moov` (64 MiB).
inline constexpr uint64_t kResyncTailBytes = 67'108'864;

using FourCC = std::array<uint8_t, 4>;

enum class AtomStatus : uint8_t {
  complete,               // the header was sound and the atom lies inside its region
  extends_to_region_end,  // the 32-bit size was 0
  truncated,              // the end overflows 64 bits or lies beyond the region
};
inline constexpr auto kAtomStatuses = json::enum_table<AtomStatus>({
    {AtomStatus::complete, "complete"},
    {AtomStatus::extends_to_region_end, "extends_to_region_end"},
    {AtomStatus::truncated, "truncated"},
});
constexpr auto json_form(json::tag<AtomStatus>) { return kAtomStatuses; }
std::string_view status_name(AtomStatus status);

struct Atom {
  uint64_t offset = 0;         // first header byte, absolute in the source
  uint64_t declared_size = 0;  // as the header says; for size 0 the bytes to the region's end
  uint64_t observed_size = 0;  // the declared size, or for a truncated atom the bytes to the region's end
  uint8_t header_size = 8;     // 8, or 16 with an extended size
  AtomStatus status = AtomStatus::complete;
  FourCC type{};               // the four type bytes in file order
  std::vector<Atom> children;  // in file order; empty for leaves, truncated atoms and atoms at the depth limit
};

// The printable type: bytes 0x20-0x7E as themselves, others as "\x" and two hex digits.
std::string atom_type(const Atom& atom);
// The type bytes as eight lower-case hexadecimal digits ("6d6f6f76" for moov).
std::string atom_type_hex(const Atom& atom);
// Whether the printable type equals `type` ("moov"), without building the text when it has
// four characters.
bool has_type(const Atom& atom, std::string_view type);

struct AtomIssue {
  uint64_t offset = 0;  // the header where it was found; for the resynchronisation, the moov's
  std::string message;
};

struct AtomReport {
  std::vector<Atom> atoms;  // the top level, by ascending offset
  std::vector<AtomIssue> issues;  // in the order found
  // Headers accepted in the whole parse at every depth, including those of final-moov
  // candidates that were examined and dropped; a truncated atom counts, a refused header not.
  uint64_t atom_count = 0;
  bool limit_reached = false;
};

// The state of one parse. One parser serves a whole parse (every recursion and the
// resynchronisation), so the count, the limit flag and the issues accumulate across them.
// The source must outlive the parser.
struct Parser {
  const source::ReadAt* source = nullptr;
  uint64_t max_depth = 0;
  uint64_t max_atoms = 0;
  uint64_t atom_count = 0;
  bool limit_reached = false;
  std::vector<AtomIssue> issues;

  Parser(const source::ReadAt& source, uint64_t max_depth, uint64_t max_atoms);

  // The atoms that follow one another in [start, end), each container parsed into its
  // children at `depth` + 1. Fails only when a read of the source fails.
  common::Result<std::vector<Atom>> parse_region(uint64_t start, uint64_t end, uint64_t depth);
  void issue(uint64_t offset, std::string message);
  // The report of what was parsed: `atoms` with the parser's issues, count and limit flag.
  AtomReport into_report(std::vector<Atom> atoms) &&;
};

// The whole source from offset 0 at depth 0; when the top level holds no `moov` (the index
// written last was cut off, or bytes were inserted or shifted in front of it), the last 64 MiB
// are searched from the end for a complete final `moov`, which then joins the top level.
common::Result<AtomReport> parse_atoms(const source::ReadAt& source, uint64_t max_depth,
                                       uint64_t max_atoms);

// One region on a fresh parser with the caller's limits, without resynchronisation. A region
// that ends beyond the source fails with "atom region is outside the source" before anything
// is read.
common::Result<AtomReport> parse_single_region(const source::ReadAt& source, uint64_t start,
                                               uint64_t end, uint64_t max_depth,
                                               uint64_t max_atoms);

// The bytes between a container's header and its first child, by type (version, flags and an
// entry count for `dref` and `stsd`, the visual fields of a picture sample entry), or
// nothing for a type without children. `meta` is not in the table: its prefix is decided from
// its first 8 payload bytes by `meta_payload_starts_with_child`. Asked of every atom a parse
// meets, so it is looked up inline, in an open-addressed table of a few times as many slots as
// rules, where a type is found or refused in a probe or two.
namespace child_prefixes {
struct Slot {
  uint32_t type = 0;
  uint8_t prefix = 0;
  bool used = false;
};
inline constexpr size_t kSlots = 128;
constexpr size_t slot_of(uint32_t type) { return static_cast<size_t>((type * 0x9E3779B1u) >> 25); }
extern const std::array<Slot, kSlots> kByType;
}  // namespace child_prefixes

inline std::optional<uint64_t> child_prefix(const FourCC& type) {
  using namespace child_prefixes;
  const uint32_t wanted = uint32_t{type[0]} << 24 | uint32_t{type[1]} << 16 | uint32_t{type[2]} << 8 | type[3];
  for (size_t k = slot_of(wanted);; k = (k + 1) % kSlots) {
    if (!kByType[k].used) return std::nullopt;
    if (kByType[k].type == wanted) return kByType[k].prefix;
  }
}

// Whether a `meta` payload of `payload_bytes` starts with a child header (QuickTime) rather
// than with version and flags (ISO), judged from its first 8 bytes.
bool meta_payload_starts_with_child(std::span<const uint8_t, 8> head, uint64_t payload_bytes);

// Whether any atom of the trees, searched depth-first, has the printable type `type`.
bool contains_atom_type(std::span<const Atom> atoms, std::string_view type);

// The JSON forms, written as they are produced (a tree may hold a million atoms): an atom is
// {"offset", "declared_size", "observed_size", "header_size", "atom_type", "atom_type_hex",
// "status", "children"}; a report is {"atoms", "issues" [{"offset", "message"}],
// "atom_count", "limit_reached"}.
void write_json(json::PrettyWriter& out, const Atom& atom);
void write_json(json::PrettyWriter& out, const AtomReport& report);

}  // namespace container
