/*
 * Holds the build's team identifier, builds the three signing requirement texts from it, and looks
 * up operation rows by number. Two static_asserts test the identifier and the operation table at
 * compile time, so a malformed identifier or a row out of place stops the build. Each requirement
 * text is built on the first call and then kept.
 */
#include "helper-protocol/constants.h"

#include <string>

namespace helper_protocol {

namespace {

constexpr std::string_view kTeamIdentifier = DOVRIN_TEAM_IDENTIFIER;

constexpr bool is_team_identifier(std::string_view team) {
  if (team.size() != 10) return false;
  for (char c : team)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}
static_assert(is_team_identifier(kTeamIdentifier),
              "DOVRIN_TEAM_IDENTIFIER must be ten upper-case letters or digits");

// The table is data that other code indexes by number: each row sits at its own number, and
// every name of supportedOperations belongs to exactly one row.
constexpr bool table_is_consistent() {
  size_t named = 0;
  for (uint32_t k = 0; k < operations.size(); ++k) {
    if (static_cast<uint32_t>(operations[k].number) != k) return false;
    if (!operations[k].name) continue;
    ++named;
    size_t found = 0;
    // Each match adds 1, so found is 0 for a name the list lacks and 2 for one it holds twice;
    // both fail.
    for (auto name : DovrinHelperConstants::supportedOperations) found += name == *operations[k].name;
    if (found != 1) return false;
  }
  return named == DovrinHelperConstants::supportedOperations.size();
}
static_assert(table_is_consistent(), "the operation table and supportedOperations disagree");

std::string requirement(std::string_view identifier) {
  return "anchor apple generic and identifier \"" + std::string(identifier) +
         "\" and certificate leaf[subject.OU] = \"" + std::string(kTeamIdentifier) + "\"";
}

}  // namespace

namespace DovrinHelperConstants {

std::string_view teamIdentifier() { return kTeamIdentifier; }

std::string_view clientCodeSigningRequirement() {
  // The returned view points into this static string; a plain local would be destroyed on return
  // and leave the view dangling.
  static const std::string text = requirement(applicationBundleIdentifier);
  return text;
}

std::string_view engineCodeSigningRequirement() {
  static const std::string text = requirement("com.dovrin.engine");
  return text;
}

std::string_view helperCodeSigningRequirement() {
  static const std::string text = requirement("com.dovrin.privileged-helper");
  return text;
}

}  // namespace DovrinHelperConstants

const OperationInfo* operationInfo(uint32_t number) {
  // A raw number needs this test: 26 gives the last row, 27 gives nullptr. The overload taking an
  // Operation indexes without it.
  if (number >= operations.size()) return nullptr;
  return &operations[number];
}

}  // namespace helper_protocol
