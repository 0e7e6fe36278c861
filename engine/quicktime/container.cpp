#include "engine/quicktime/container.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "common/bounded.h"
#include "engine/quicktime/prores.h"
#include "engine/sources/source.h"

namespace container {

namespace {

using common::Error;
using common::ErrorKind;
using common::Result;

constexpr uint64_t kNoChildren = UINT64_MAX;

constexpr uint32_t code(const char (&name)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(name[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(name[2])) << 8 | static_cast<uint8_t>(name[3]);
}
uint32_t code(const FourCC& type) {
  return uint32_t{type[0]} << 24 | uint32_t{type[1]} << 16 | uint32_t{type[2]} << 8 | uint32_t{type[3]};
}

// Bytes between a container's header and its first child, by type. `meta` is decided from
// its payload; every type not listed has no children.
struct PrefixRule {
  uint32_t type;
  uint64_t prefix;
};
constexpr PrefixRule kChildPrefixes[] = {
    {code("moov"), 0}, {code("moof"), 0}, {code("trak"), 0}, {code("traf"), 0}, {code("mdia"), 0},
    {code("minf"), 0}, {code("dinf"), 0}, {code("stbl"), 0}, {code("edts"), 0}, {code("mvex"), 0},
    {code("mfra"), 0}, {code("udta"), 0}, {code("tref"), 0}, {code("ilst"), 0}, {code("sinf"), 0},
    {code("schi"), 0}, {code("wave"), 0},
    // version, flags and entry count
    {code("dref"), 8}, {code("stsd"), 8},
    // visual sample entries: 8 bytes of sample entry and 70 of visual fields
    {code("apch"), 78}, {code("apcn"), 78}, {code("apco"), 78}, {code("apcs"), 78}, {code("ap4h"), 78},
    {code("ap4x"), 78}, {code("avc1"), 78}, {code("avc3"), 78}, {code("hvc1"), 78}, {code("hev1"), 78},
    {code("jpeg"), 78}, {code("png "), 78}, {code("brhq"), 78}, {code("brxq"), 78}, {code("brst"), 78},
    {code("brlt"), 78}, {code("brvl"), 78}, {code("brvm"), 78},
};

bool type_is(const FourCC& type, const char (&name)[5]) { return code(type) == code(name); }

uint64_t table_prefix(const FourCC& type) { return child_prefix(type).value_or(kNoChildren); }

bool printable(uint8_t c) { return c >= 0x20 && c <= 0x7E; }

// Types of atoms after a candidate moov: a space, a digit or an ASCII letter.
bool plain_type_byte(uint8_t c) {
  return c == ' ' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}


// The file's last bytes, read a window at a time from the end, so the search for a final
// `moov` holds one window however long the tail it searches. Small reads that fall inside the
// window are served from it; others go to the source.
class TailWindows {
 public:
  explicit TailWindows(const source::ReadAt& source) : source_(&source) {}

  // Reads [start, end) into the window.
  Result<std::span<const uint8_t>> load(uint64_t start, uint64_t end) {
    bytes_.resize(static_cast<size_t>(end - start));
    TRY(source_->read_exact_at(start, bytes_));
    start_ = start;
    return std::span<const uint8_t>(bytes_);
  }

  // `out.size()` bytes at `position`, which the caller has bounded by the source's length.
  Result<std::span<const uint8_t>> small(uint64_t position, std::span<uint8_t> out) const {
    if (position >= start_ && bounded::fits(position - start_, out.size(), bytes_.size()))
      return std::span<const uint8_t>(bytes_).subspan(static_cast<size_t>(position - start_), out.size());
    TRY(source_->read_exact_at(position, out));
    return std::span<const uint8_t>(out);
  }

 private:
  const source::ReadAt* source_;
  std::vector<uint8_t> bytes_;
  uint64_t start_ = 0;
};

// Large enough that the per-window read costs nothing beside the search, small enough to hold.
constexpr uint64_t kTailWindowBytes = 1 << 20;

// Whether the file's end is met exactly after the atoms that follow a candidate moov: at most
// 16 headers are examined, and the end must come after at most 15 of them.
Result<bool> followed_to_file_end(const TailWindows& tail, uint64_t candidate_end, uint64_t file_length) {
  uint64_t position = candidate_end;
  for (int examined = 0; examined < 16; ++examined) {
    if (position == file_length) return true;
    const uint64_t left = file_length - position;
    if (left < 8) return false;
    std::array<uint8_t, 16> buffer{};
    const std::span<const uint8_t> header =
        TRY(tail.small(position, std::span(buffer).first(left < 16 ? 8 : 16)));
    const uint32_t size32 = bounded::be32(header, 0);
    uint64_t size = size32;
    if (size32 == 1) {
      if (left < 16) return false;
      size = bounded::be64(header, 8);
    }
    if (size < 8) return false;
    for (size_t k = 4; k < 8; ++k)
      if (!plain_type_byte(header[k])) return false;
    if (!bounded::fits(position, size, file_length)) return false;
    position += size;
  }
  return false;
}

void member(json::PrettyWriter& out, std::string_view key, const json::Value& value) {
  out.key(key);
  out.value(value);
}

}  // namespace

std::string_view status_name(AtomStatus status) { return kAtomStatuses.name(status); }

constinit const std::array<child_prefixes::Slot, child_prefixes::kSlots> child_prefixes::kByType = [] {
  std::array<Slot, kSlots> slots{};
  for (const PrefixRule& rule : kChildPrefixes) {
    size_t k = slot_of(rule.type);
    while (slots[k].used) k = (k + 1) % kSlots;
    slots[k] = {rule.type, static_cast<uint8_t>(rule.prefix), true};
  }
  return slots;
}();
static_assert(std::size(kChildPrefixes) <= child_prefixes::kSlots / 2, "the table keeps half its slots free");
static_assert(std::all_of(std::begin(kChildPrefixes), std::end(kChildPrefixes),
                          [](const PrefixRule& r) { return r.prefix <= UINT8_MAX; }));

// A QuickTime `meta` holds its children directly; an ISO one puts version and flags first.
// The first 8 payload bytes are taken as a child header when they look like one.
bool meta_payload_starts_with_child(std::span<const uint8_t, 8> head, uint64_t payload_bytes) {
  for (size_t k = 4; k < 8; ++k)
    if (!printable(head[k])) return false;
  const uint32_t size = bounded::be32(head, 0);
  return size == 0 || size == 1 || (size >= 8 && size <= payload_bytes);
}

std::string atom_type(const Atom& atom) { return prores::printable_fourcc(atom.type); }

std::string atom_type_hex(const Atom& atom) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t c : atom.type) {
    text.push_back(digits[c >> 4]);
    text.push_back(digits[c & 15]);
  }
  return text;
}

bool has_type(const Atom& atom, std::string_view type) {
  // A four-character text equals the printable form exactly when every type byte is
  // printable and equal to it; any other text needs the form itself.
  if (type.size() == 4) {
    for (size_t k = 0; k < 4; ++k)
      if (!printable(atom.type[k]) || atom.type[k] != static_cast<uint8_t>(type[k])) return false;
    return true;
  }
  return atom_type(atom) == type;
}

Parser::Parser(const source::ReadAt& src, uint64_t depth_limit, uint64_t atom_limit)
    : source(&src), max_depth(std::min(depth_limit, kMaxSupportedDepth)), max_atoms(atom_limit) {}

void Parser::issue(uint64_t offset, std::string message) { issues.push_back({offset, std::move(message)}); }

AtomReport Parser::into_report(std::vector<Atom> atoms) && {
  AtomReport report;
  report.atoms = std::move(atoms);
  report.issues = std::move(issues);
  report.atom_count = atom_count;
  report.limit_reached = limit_reached;
  return report;
}

Result<std::vector<Atom>> Parser::parse_region(uint64_t start, uint64_t end, uint64_t depth) {
  std::vector<Atom> atoms;
  uint64_t p = start;
  while (p < end) {
    if (atom_count >= max_atoms) {
      limit_reached = true;
      issue(p, "atom limit (" + std::to_string(max_atoms) + ") reached");
      break;
    }
    const uint64_t r = end - p;
    if (r < 8) {
      issue(p, std::to_string(r) + " trailing byte(s) cannot form an atom header");
      break;
    }
    uint8_t header[16];
    TRY(source->read_exact_at(p, std::span<uint8_t>(header, 8)));
    Atom atom;
    atom.offset = p;
    std::memcpy(atom.type.data(), header + 4, 4);
    const uint32_t s = bounded::be32(std::span<const uint8_t>(header, 8), 0);
    if (s == 0) {
      atom.declared_size = r;
      atom.status = AtomStatus::extends_to_region_end;
    } else if (s == 1) {
      if (r < 16) {
        issue(p, "truncated extended-size atom header");
        break;
      }
      TRY(source->read_exact_at(p + 8, std::span<uint8_t>(header + 8, 8)));
      const uint64_t big = bounded::be64(std::span<const uint8_t>(header, 16), 8);
      if (big < 16) {
        issue(p, "invalid extended atom size " + std::to_string(big) + "; minimum is 16");
        break;
      }
      atom.declared_size = big;
      atom.header_size = 16;
    } else if (s < 8) {
      issue(p, "invalid atom size " + std::to_string(s) + "; minimum header is 8 bytes");
      break;
    } else {
      atom.declared_size = s;
    }

    atom.observed_size = atom.declared_size;
    if (!bounded::checked_add(p, atom.declared_size)) {
      issue(p, "atom end offset overflows u64");
      atom.status = AtomStatus::truncated;
      atom.observed_size = r;
    } else if (atom.declared_size > r) {
      issue(p, "atom " + atom_type(atom) + " declares end 0x" + source::hex_offset(p + atom.declared_size) +
                   " beyond containing region 0x" + source::hex_offset(end));
      atom.status = AtomStatus::truncated;
      atom.observed_size = r;
    }
    ++atom_count;

    if (atom.status != AtomStatus::truncated && depth < max_depth) {
      uint64_t prefix = table_prefix(atom.type);
      const uint64_t payload = atom.observed_size - atom.header_size;
      if (type_is(atom.type, "meta")) {
        prefix = 4;
        if (payload >= 8) {
          uint8_t head[8];
          TRY(source->read_exact_at(p + atom.header_size, std::span<uint8_t>(head, 8)));
          if (meta_payload_starts_with_child(std::span<const uint8_t, 8>(head, 8), payload)) prefix = 0;
        }
      }
      if (prefix != kNoChildren) {
        if (prefix > payload) {
          issue(p, "atom " + atom_type(atom) + " is too small for its " + std::to_string(prefix) +
                       "-byte child prefix");
        } else {
          atom.children =
              TRY(parse_region(p + atom.header_size + prefix, p + atom.observed_size, depth + 1));
        }
      }
    }

    const uint64_t advance = atom.observed_size;
    atoms.push_back(std::move(atom));
    // An atom that reaches the region's end (size 0, truncated, or exactly filling it) ends
    // the region.
    if (advance == 0 || advance >= r) break;
    p += advance;
  }
  return atoms;
}

namespace {

// The complete `moov` whose header starts at `start` and that is followed to the file's end by
// at most 15 atoms, when the bytes there hold one.
Result<std::optional<Atom>> final_moov_at(Parser& parser, const TailWindows& tail, uint64_t start,
                                          uint64_t length) {
  std::array<uint8_t, 16> buffer{};
  const std::span<const uint8_t> header =
      TRY(tail.small(start, std::span(buffer).first(std::min<uint64_t>(16, length - start))));
  const uint32_t size32 = bounded::be32(header, 0);
  uint64_t size = size32;
  if (size32 == 1) {
    if (header.size() < 16) return std::optional<Atom>();
    size = bounded::be64(header, 8);
    if (size < 16) return std::optional<Atom>();
  } else if (size32 < 8) {
    return std::optional<Atom>();
  }
  if (!bounded::fits(start, size, length)) return std::optional<Atom>();
  const uint64_t candidate_end = start + size;
  if (candidate_end != length && !TRY(followed_to_file_end(tail, candidate_end, length))) return std::optional<Atom>();
  std::vector<Atom> found = TRY(parser.parse_region(start, candidate_end, 0));
  if (found.size() != 1 || !type_is(found[0].type, "moov") || found[0].status != AtomStatus::complete)
    return std::optional<Atom>();
  return std::optional<Atom>(std::move(found[0]));
}

}  // namespace

Result<AtomReport> parse_atoms(const source::ReadAt& source, uint64_t max_depth, uint64_t max_atoms) {
  Parser parser(source, max_depth, max_atoms);
  const uint64_t length = source.len();
  std::vector<Atom> atoms = TRY(parser.parse_region(0, length, 0));
  for (const auto& atom : atoms)
    if (type_is(atom.type, "moov")) return std::move(parser).into_report(std::move(atoms));
  if (length < 8 || parser.atom_count >= parser.max_atoms) return std::move(parser).into_report(std::move(atoms));

  // A type at `at` is searched from the end, in windows that overlap by three bytes so that
  // no type is split between two. A type counts from 4 bytes into the tail (its size lies in
  // the tail too) to the file's last four bytes.
  const uint64_t tail_start = length - std::min(length, kResyncTailBytes);
  TailWindows tail(source);
  uint64_t window_end = length;
  while (window_end >= tail_start + 8) {
    const uint64_t window_start = window_end - std::min(window_end - tail_start, kTailWindowBytes);
    const std::span<const uint8_t> window = TRY(tail.load(window_start, window_end));
    const uint64_t lowest = std::max(window_start, tail_start + 4);
    for (uint64_t at = window_end - 4;; --at) {
      const size_t w = static_cast<size_t>(at - window_start);
      if (window[w] == 'm' && window[w + 1] == 'o' && window[w + 2] == 'o' && window[w + 3] == 'v') {
        std::optional<Atom> moov = TRY(final_moov_at(parser, tail, at - 4, length));
        if (moov) {
          const uint64_t moov_offset = moov->offset;
          atoms.push_back(std::move(*moov));
          std::stable_sort(atoms.begin(), atoms.end(),
                           [](const Atom& a, const Atom& b) { return a.offset < b.offset; });
          parser.issue(moov_offset, "resynchronized a complete final moov after unparsed or shifted bytes");
          return std::move(parser).into_report(std::move(atoms));
        }
      }
      if (at == lowest) break;
    }
    if (window_start <= tail_start + 4) break;
    window_end = window_start + 3;
  }
  return std::move(parser).into_report(std::move(atoms));
}

Result<AtomReport> parse_single_region(const source::ReadAt& source, uint64_t start, uint64_t end,
                                       uint64_t max_depth, uint64_t max_atoms) {
  if (end > source.len()) return Error("atom region is outside the source", ErrorKind::invalid_input);
  Parser parser(source, max_depth, max_atoms);
  std::vector<Atom> atoms = TRY(parser.parse_region(start, end, 0));
  return std::move(parser).into_report(std::move(atoms));
}

bool contains_atom_type(std::span<const Atom> atoms, std::string_view type) {
  for (const auto& atom : atoms)
    if (has_type(atom, type) || contains_atom_type(atom.children, type)) return true;
  return false;
}

// Written by hand: an atom's two type keys are both drawn from its four type bytes (the
// printable form and the hex form), which a field list of one key per member does not give,
// and nothing reads this document back.
void write_json(json::PrettyWriter& out, const Atom& atom) {
  out.begin_object();
  member(out, "offset", atom.offset);
  member(out, "declared_size", atom.declared_size);
  member(out, "observed_size", atom.observed_size);
  member(out, "header_size", atom.header_size);
  member(out, "atom_type", atom_type(atom));
  member(out, "atom_type_hex", atom_type_hex(atom));
  member(out, "status", status_name(atom.status));
  out.key("children");
  out.begin_array();
  for (const auto& child : atom.children) write_json(out, child);
  out.end_array();
  out.end_object();
}

void write_json(json::PrettyWriter& out, const AtomReport& report) {
  out.begin_object();
  out.key("atoms");
  out.begin_array();
  for (const auto& atom : report.atoms) write_json(out, atom);
  out.end_array();
  out.key("issues");
  out.begin_array();
  for (const auto& issue : report.issues) {
    out.begin_object();
    member(out, "offset", issue.offset);
    member(out, "message", issue.message);
    out.end_object();
  }
  out.end_array();
  member(out, "atom_count", report.atom_count);
  member(out, "limit_reached", report.limit_reached);
  out.end_object();
}

}  // namespace container
