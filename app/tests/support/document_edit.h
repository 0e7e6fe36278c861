// Edits of a JSON document for tests of the application's readers: a valid document is parsed
// once, then one member is replaced, added or removed along a path of keys and array indices
// ("catalog", "groups", "0", "profile"), and the text is written again.
#pragma once

#include <string>
#include <vector>

#include "common/json.h"

namespace app_test {

using Path = std::vector<std::string>;

// The member at `path` set to `value` (added when missing). Aborts the test program on a path
// that does not lead through objects and arrays of the document.
std::string withMember(const std::string& document, const Path& path, const json::Value& value);
// The same with the value given as JSON text ("5.0", "null", "\"x\"").
std::string withMemberText(const std::string& document, const Path& path, const std::string& valueText);
// Every member of `membersText` (an object's members without its braces: "\"a\":1,\"b\":null")
// set in the object at `path` (an empty path for the document's own object), in their order.
std::string withMembers(const std::string& document, const Path& path, const std::string& membersText);
// The member at `path` removed.
std::string withoutMember(const std::string& document, const Path& path);

}  // namespace app_test
