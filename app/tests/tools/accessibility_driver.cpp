// Drives a running application through its accessibility tree only, as a screen reader or a
// person's assistive tool would: AT-SPI over the session's accessibility bus (libatspi). Run as
// the application's user in its desktop session (DISPLAY, DBUS_SESSION_BUS_ADDRESS); it reads
// one command a line on standard input and answers each on standard output with a status line
// ("ok", or "missing"/"failed" and why), any further lines, and a line holding "." alone.
//
// Fields are separated by tabs. ROLE is an AT-SPI role name ("push button", "label", ...) or "*";
// NAME is an accessible name, matched whole, or, after "~", as a part of the name; "NAME@WITHIN"
// takes only a node whose ancestors' names hold WITHIN, "A||B" either name. Only what is
// showing is looked at. SECONDS is how long a command waits for its widget to appear.
//
//   wait ROLE NAME SECONDS       until it shows
//   gone ROLE NAME SECONDS       until it no longer shows
//   press ROLE NAME SECONDS      its first action that is not "SetFocus" (Press, Toggle,
//                                ShowMenu ...), once it shows and is enabled
//   click ROLE NAME SECONDS      as a keyboard user presses it: focused, then the space bar
//   type ROLE NAME SECONDS TEXT  its editable text replaced by TEXT; NAME "@focused" is the
//                                focused editable text of the active window
//   key KEY                      one key pressed and released: Return, Escape or Tab
//   dump                         every showing node: depth, role, name, states, actions and
//                                text contents (where they differ from the name), a line each
//   unnamed                      every pressable control (a press, toggle or menu action) seen showing so
//                                far in any walk without an accessible name: its role and the
//                                names of its ancestors
#include <atspi/atspi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string taken(gchar* text) {
  std::string out = text != nullptr ? text : "";
  g_free(text);
  return out;
}

void forget(GError*& error) {
  if (error != nullptr) g_error_free(error);
  error = nullptr;
}

struct Node {
  AtspiAccessible* object = nullptr;  // a reference held by the walk
  int depth = 0;
  std::string role;
  std::string name;
  std::string path;  // the names of its ancestors, " > " between them
  bool showing = false;
  bool enabled = false;
  bool focused = false;
  bool active = false;
  bool editable = false;
  std::string states;
  std::vector<std::string> actions;
  std::string text;  // its text contents, read in dumps only, where they differ from its name
};

// Every showing node of every application on the bus, depth first; the nodes hold references
// until the walk is dropped.
class Walk {
 public:
  explicit Walk(bool withText = false) : withText_(withText) {
    // Events already received (applications that came or went) are taken in first.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    AtspiAccessible* desktop = atspi_get_desktop(0);
    atspi_accessible_set_cache_mask(desktop, ATSPI_CACHE_NONE);
    atspi_accessible_clear_cache(desktop);
    GError* error = nullptr;
    const int applications = atspi_accessible_get_child_count(desktop, &error);
    forget(error);
    for (int i = 0; i < applications; ++i) {
      AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, &error);
      forget(error);
      if (application == nullptr) continue;
      // Read afresh on every walk: no events are listened to that would keep a cache true.
      atspi_accessible_set_cache_mask(application, ATSPI_CACHE_NONE);
      visit(application, 0, "", true);
    }
    g_object_unref(desktop);
  }
  ~Walk() {
    for (Node& node : nodes) g_object_unref(node.object);
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  std::vector<Node> nodes;

 private:
  bool withText_;
  void visit(AtspiAccessible* object, int depth, const std::string& path, bool application) {
    if (depth > 60) {
      g_object_unref(object);
      return;
    }
    GError* error = nullptr;
    Node node;
    node.object = object;
    node.depth = depth;
    node.role = taken(atspi_accessible_get_role_name(object, &error));
    forget(error);
    node.name = taken(atspi_accessible_get_name(object, &error));
    forget(error);
    node.path = path;
    AtspiStateSet* states = atspi_accessible_get_state_set(object);
    node.showing = application || atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
    node.enabled = atspi_state_set_contains(states, ATSPI_STATE_ENABLED) ||
                   atspi_state_set_contains(states, ATSPI_STATE_SENSITIVE);
    node.focused = atspi_state_set_contains(states, ATSPI_STATE_FOCUSED);
    node.active = atspi_state_set_contains(states, ATSPI_STATE_ACTIVE);
    node.editable = atspi_state_set_contains(states, ATSPI_STATE_EDITABLE);
    for (const auto& [state, word] : {std::pair{ATSPI_STATE_ENABLED, "enabled"}, {ATSPI_STATE_FOCUSED, "focused"},
                                      {ATSPI_STATE_CHECKED, "checked"}, {ATSPI_STATE_SELECTED, "selected"},
                                      {ATSPI_STATE_ACTIVE, "active"}, {ATSPI_STATE_EDITABLE, "editable"}})
      if (atspi_state_set_contains(states, state)) node.states += std::string(node.states.empty() ? "" : ",") + word;
    g_object_unref(states);
    if (!node.showing) {
      g_object_unref(object);
      return;
    }
    if (AtspiAction* action = atspi_accessible_get_action_iface(object)) {
      const int count = atspi_action_get_n_actions(action, &error);
      forget(error);
      for (int k = 0; k < count; ++k) {
        node.actions.push_back(taken(atspi_action_get_action_name(action, k, &error)));
        forget(error);
      }
      g_object_unref(action);
    }
    if (withText_)
      if (AtspiText* text = atspi_accessible_get_text_iface(object)) {
        const int length = atspi_text_get_character_count(text, &error);
        forget(error);
        node.text = taken(atspi_text_get_text(text, 0, std::min(length, 100000), &error));
        forget(error);
        if (node.text == node.name) node.text.clear();
        g_object_unref(text);
      }
    const int children = atspi_accessible_get_child_count(object, &error);
    forget(error);
    const std::string below = path.empty() ? node.role + " '" + node.name + "'" : path + " > " + node.role + " '" + node.name + "'";
    nodes.push_back(node);
    for (int i = 0; i < children && i < 5000; ++i) {
      AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, &error);
      forget(error);
      if (child != nullptr) visit(child, depth + 1, below, false);
    }
  }
};

// The action a press takes: the first that does more than focus (Press, Toggle, ShowMenu ...).
int pressAction(const Node& node) {
  for (size_t k = 0; k < node.actions.size(); ++k) {
    const std::string& name = node.actions[k];
    if (name != "SetFocus" && name != "setFocus") return static_cast<int>(k);
  }
  return -1;
}

// A control a person presses: a node with a press, toggle or menu action (a scroll bar's
// Increase and Decrease are not).
bool pressable(const Node& node) {
  for (const std::string& name : node.actions)
    if (name == "Press" || name == "Toggle" || name == "ShowMenu" || name == "press" || name == "click" ||
        name == "toggle")
      return true;
  return false;
}

bool matches(const Node& node, const std::string& role, const std::string& name) {
  if (role != "*" && node.role != role) return false;
  // "A||B": either.
  if (const size_t either = name.find("||"); either != std::string::npos)
    return matches(node, role, name.substr(0, either)) || matches(node, role, name.substr(either + 2));
  if (!name.empty() && name[0] == '~') return node.name.find(name.substr(1)) != std::string::npos;
  return node.name == name;
}

std::set<std::string> unnamedSeen;

void noteUnnamed(const Walk& walk) {
  for (const Node& node : walk.nodes)
    if (node.depth > 0 && pressable(node) && node.name.empty())
      unnamedSeen.insert(node.role + " in " + node.path);
}

std::string dumpOf(const Walk& walk) {
  std::string out;
  for (const Node& node : walk.nodes) {
    out += std::string(static_cast<size_t>(node.depth) * 2, ' ') + node.role + "\t" + node.name + "\t[" + node.states + "]";
    if (!node.actions.empty()) {
      out += "\t{";
      for (size_t k = 0; k < node.actions.size(); ++k) out += (k ? "," : "") + node.actions[k];
      out += "}";
    }
    if (!node.text.empty()) {
      std::string flat = node.text;
      for (char& c : flat)
        if (c == '\n' || c == '\t') c = ' ';
      out += "\ttext: " + flat;
    }
    out += "\n";
  }
  return out;
}

// Walks until `found` picks a node (or the time is up): the index, and the walk it is in.
template <typename Pick>
bool walkUntil(double seconds, Pick pick, std::unique_ptr<Walk>& walk, int& index) {
  const auto end = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  auto lastSeen = Clock::now();
  for (;;) {
    walk = std::make_unique<Walk>();
    noteUnnamed(*walk);
    index = pick(*walk);
    if (index >= 0) return true;
    // An application gone from the bus for 20 s will not show anything more.
    if (!walk->nodes.empty()) lastSeen = Clock::now();
    if (Clock::now() >= end || Clock::now() - lastSeen > std::chrono::seconds(20)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
}

void reply(const std::string& status, const std::string& body = {}) {
  std::cout << status << "\n" << body;
  if (!body.empty() && body.back() != '\n') std::cout << "\n";
  std::cout << ".\n" << std::flush;
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return out;
    start = tab + 1;
  }
}

void command(const std::vector<std::string>& f) {
  const std::string& verb = f[0];
  std::unique_ptr<Walk> walk;
  int index = -1;
  if (verb == "dump") {
    walk = std::make_unique<Walk>(true);
    noteUnnamed(*walk);
    return reply("ok", dumpOf(*walk));
  }
  if (verb == "unnamed") {
    std::string body;
    for (const std::string& seen : unnamedSeen) body += seen + "\n";
    return reply("ok", body);
  }
  if (verb == "key" && f.size() == 2) {
    // X keysyms of the keys a walk presses.
    const glong sym = f[1] == "Return" ? 0xff0d : f[1] == "Escape" ? 0xff1b : f[1] == "Tab" ? 0xff09 : 0;
    GError* error = nullptr;
    const bool sent = sym != 0 && atspi_generate_keyboard_event(sym, nullptr, ATSPI_KEY_SYM, &error);
    const std::string why = error != nullptr ? error->message : "";
    forget(error);
    return sent ? reply("ok") : reply("failed", "the key " + f[1] + " could not be sent " + why);
  }
  if (f.size() < 4) return reply("failed", "usage: " + verb + " ROLE NAME SECONDS ...");
  const std::string& role = f[1];
  // "NAME@WITHIN": only where the names of its ancestors hold WITHIN.
  const size_t at = f[2].rfind('@');
  const std::string name = at == std::string::npos || at == 0 ? f[2] : f[2].substr(0, at);
  const std::string within = at == std::string::npos || at == 0 ? std::string() : f[2].substr(at + 1);
  const auto matches = [&](const Node& node, const std::string& r, const std::string& n) {
    return ::matches(node, r, n) && node.path.find(within) != std::string::npos;
  };
  const double seconds = std::stod(f[3]);
  const auto named = [&](const Walk& w) {
    for (size_t i = 0; i < w.nodes.size(); ++i)
      if (w.nodes[i].depth > 0 && matches(w.nodes[i], role, name)) return static_cast<int>(i);
    return -1;
  };
  const std::string what = role + " '" + f[2] + "'";
  if (verb == "wait") {
    if (walkUntil(seconds, named, walk, index)) return reply("ok", walk->nodes[index].path);
    return reply("missing", "no " + what + " showed within " + f[3] + " s; what shows:\n" + dumpOf(*walk));
  }
  if (verb == "gone") {
    const auto absent = [&](const Walk& w) { return named(w) < 0 ? 0 : -1; };
    if (walkUntil(seconds, absent, walk, index)) return reply("ok");
    return reply("missing", what + " still shows after " + f[3] + " s; what shows:\n" + dumpOf(*walk));
  }
  if (verb == "press") {
    const auto enabled = [&](const Walk& w) {
      for (size_t i = 0; i < w.nodes.size(); ++i)
        if (w.nodes[i].depth > 0 && matches(w.nodes[i], role, name) && w.nodes[i].enabled && pressAction(w.nodes[i]) >= 0)
          return static_cast<int>(i);
      return -1;
    };
    // A control the application is just replacing refuses the press: it is found again and
    // pressed again until the time is up.
    const auto end = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
    for (;;) {
      const double left = std::chrono::duration<double>(end - Clock::now()).count();
      if (!walkUntil(std::max(left, 0.0), enabled, walk, index))
        return reply("missing", "no enabled " + what + " showed within " + f[3] + " s; what shows:\n" +
                                    dumpOf(*walk));
      const Node& node = walk->nodes[index];
      AtspiAction* action = atspi_accessible_get_action_iface(node.object);
      GError* error = nullptr;
      const bool done = action != nullptr && atspi_action_do_action(action, pressAction(node), &error);
      const std::string why = error != nullptr ? error->message : "";
      forget(error);
      if (action != nullptr) g_object_unref(action);
      if (done) return reply("ok", node.path);
      if (Clock::now() >= end) return reply("failed", "pressing " + what + " failed: " + why);
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
  }
  if (verb == "click") {
    // As a keyboard user presses it: focused through its SetFocus action, then the space bar.
    const auto focusable = [&](const Walk& w) {
      for (size_t i = 0; i < w.nodes.size(); ++i)
        for (const std::string& action : w.nodes[i].actions)
          if (w.nodes[i].depth > 0 && matches(w.nodes[i], role, name) && w.nodes[i].enabled && action == "SetFocus")
            return static_cast<int>(i);
      return -1;
    };
    if (!walkUntil(seconds, focusable, walk, index))
      return reply("missing", "no enabled, focusable " + what + " showed within " + f[3] + " s; what shows:\n" +
                                  dumpOf(*walk));
    const Node& node = walk->nodes[index];
    int focus = -1;
    for (size_t k = 0; k < node.actions.size(); ++k)
      if (node.actions[k] == "SetFocus") focus = static_cast<int>(k);
    AtspiAction* action = atspi_accessible_get_action_iface(node.object);
    GError* error = nullptr;
    bool done = action != nullptr && atspi_action_do_action(action, focus, &error);
    forget(error);
    if (action != nullptr) g_object_unref(action);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    done = done && atspi_generate_keyboard_event(0x20, nullptr, ATSPI_KEY_SYM, &error);
    const std::string why = error != nullptr ? error->message : "";
    forget(error);
    return done ? reply("ok", node.path) : reply("failed", "clicking " + what + " failed: " + why);
  }
  if (verb == "type" && f.size() == 5) {
    const auto field = [&](const Walk& w) {
      for (size_t i = 0; i < w.nodes.size(); ++i) {
        const Node& node = w.nodes[i];
        if (node.depth == 0 || !node.editable) continue;
        if (name == "@focused" ? node.focused : matches(node, role, name)) return static_cast<int>(i);
      }
      return -1;
    };
    if (!walkUntil(seconds, field, walk, index))
      return reply("missing", "no editable " + what + " showed within " + f[3] + " s; what shows:\n" + dumpOf(*walk));
    const Node& node = walk->nodes[index];
    AtspiEditableText* text = atspi_accessible_get_editable_text_iface(node.object);
    GError* error = nullptr;
    const bool done = text != nullptr && atspi_editable_text_set_text_contents(text, f[4].c_str(), &error);
    const std::string why = error != nullptr ? error->message : "";
    forget(error);
    if (text != nullptr) g_object_unref(text);
    return done ? reply("ok", node.path) : reply("failed", "typing into " + what + " failed: " + why);
  }
  reply("failed", "unknown command " + verb);
}

}  // namespace

int main() {
  if (atspi_init() < 0) {
    reply("failed", "the accessibility bus could not be reached");
    return 1;
  }
  reply("ok", "ready");
  for (std::string line; std::getline(std::cin, line);) {
    if (line.empty()) continue;
    command(fields(line));
  }
  return 0;
}
