/*
 * Edits JSON text by parsing it, walking to the container of the path's last step, changing that
 * one entry and pretty-printing the tree again. Text goes in and new text comes out, so edits
 * chain by passing one result to the next. Text that does not parse, or an object step that is
 * absent, aborts the test program after a line on stderr.
 */
#include "document_edit.h"

#include <cstdlib>
#include <iostream>

namespace app_test {

namespace {

json::Value parsed(const std::string& document) {
  auto v = json::parse(document);
  if (!v.ok()) {
    std::cerr << "document_edit: not JSON: " << v.error().text() << "\n";
    std::abort();
  }
  return std::move(*v);
}

// The container holding the last step of `path`.
json::Value& parentOf(json::Value& root, const Path& path) {
  // The walk stops one step early because the last step may not exist yet: for "groups", "0",
  // "profile" it returns element 0 of "groups", and for a one-step path the root itself.
  json::Value* at = &root;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    if (json::Array* a = at->as_array()) {
      at = &a->at(std::stoul(path[i]));
    } else if (json::Value* member = at->find(path[i])) {
      at = member;
    } else {
      std::cerr << "document_edit: no member " << path[i] << "\n";
      std::abort();
    }
  }
  return *at;
}

}  // namespace

std::string withMember(const std::string& document, const Path& path, const json::Value& value) {
  json::Value root = parsed(document);
  json::Value& parent = parentOf(root, path);
  if (json::Array* a = parent.as_array()) a->at(std::stoul(path.back())) = value;
  else parent.set(path.back(), value);
  return json::write_pretty(root);
}

std::string withMemberText(const std::string& document, const Path& path, const std::string& valueText) {
  // Numbers are spliced in as text, so that "5.0" and "1e3" reach the reader as written.
  static const std::string kMarker = "\"@@value@@\"";
  std::string text = withMember(document, path, json::Value("@@value@@"));
  // The marker includes its quotes, so they go too and "@@value@@" becomes a bare 5.0. The
  // inserted text is not parsed here.
  text.replace(text.find(kMarker), kMarker.size(), valueText);
  return text;
}

std::string withMembers(const std::string& document, const Path& path, const std::string& membersText) {
  std::string text = document;
  const json::Value members = parsed("{" + membersText + "}");
  for (const auto& [key, value] : *members.as_object()) {
    Path at = path;
    at.push_back(key);
    text = withMember(text, at, value);
  }
  return text;
}

std::string withoutMember(const std::string& document, const Path& path) {
  json::Value root = parsed(document);
  json::Value& parent = parentOf(root, path);
  if (json::Array* a = parent.as_array()) {
    // Later elements move down one, so indices used in a following edit must allow for it.
    a->erase(a->begin() + static_cast<long>(std::stoul(path.back())));
  } else if (json::Object* o = parent.as_object()) {
    std::erase_if(*o, [&](const json::Member& m) { return m.first == path.back(); });
  }
  return json::write_pretty(root);
}

}  // namespace app_test
