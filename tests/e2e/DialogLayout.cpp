/*
 * Turns the printed control listing back into trees and reports the layout faults found in them.
 * Each dialog header line first checks and drops the trees gathered so far, then starts a new
 * dialog; the control lines after it are nested by their indent. Check walks a tree from parent to
 * child and compares frames directly, which works because all of them use the same window
 * coordinates. A fault that reads exactly like an earlier one is reported once, even when the
 * dialog is printed again.
 */
#include "tests/e2e/DialogLayout.h"

#include <memory>
#include <regex>
#include <set>
#include <sstream>

namespace {
struct Control {
  int id = 0;
  std::string kind;
  int x = 0, y = 0, w = 0, h = 0;
  bool hidden = false;
  bool cut = false;  // its label is wider, or taller, than its frame gives it
  std::string line;
  std::vector<std::unique_ptr<Control>> children;
};

// Shared edges count as inside, so a control may fill its parent completely.
bool Inside(const Control& a, const Control& b) {
  return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
}
// The comparisons are strict, so neighbours that only touch do not overlap: x = 0 with width 10
// and x = 10 are apart.
bool Overlap(const Control& a, const Control& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
bool Frames(const Control& c) {
  return c.kind == "DialogWindow" || c.kind == "Window" || c.kind == "View" || c.kind == "GroupBox" ||
         c.kind == "TabPages";
}
bool SeparatorLine(const Control& c) { return c.kind == "GroupBox" && (c.w <= 2 || c.h <= 2); }

// The text of the first control of the id in the tree, or empty.
std::string TextOf(const Control& c, int id) {
  if (c.id == id) {
    // The returned text keeps its opening quote and whatever follows it on the line.
    const size_t quote = c.line.find('"');
    return quote == std::string::npos ? std::string() : c.line.substr(quote);
  }
  for (const auto& child : c.children)
    if (std::string text = TextOf(*child, id); !text.empty()) return text;
  return {};
}

void Check(const Control& parent, const std::string& where, std::vector<std::string>& faults) {
  std::vector<const Control*> shown;
  for (const auto& child : parent.children) {
    if (child->cut) faults.push_back(where + "label cut by its frame: " + child->line);
    // An empty frame cannot be misplaced or cover anything, but its label was checked above and
    // its children still are below.
    if (child->w <= 0 || child->h <= 0) continue;
    if (!Inside(*child, parent)) faults.push_back(where + "outside " + parent.line + ": " + child->line);
    // Hidden controls have to lie inside the parent, yet may share a place with others, so they
    // stay out of the pairwise test.
    if (!child->hidden) shown.push_back(child.get());
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const Control& a = *shown[i];
      const Control& b = *shown[j];
      if (!Overlap(a, b)) continue;
      // A frame may surround its sibling only completely; a partial overlap is still a fault.
      if ((Frames(a) && Inside(b, a)) || (Frames(b) && Inside(a, b))) continue;
      if (SeparatorLine(a) && SeparatorLine(b)) continue;
      faults.push_back(where + "over each other: " + a.line + " / " + b.line);
    }
  for (const auto& child : parent.children) Check(*child, where, faults);
}
}  // namespace

std::vector<std::string> DialogLayoutFaults(const std::string& controlsOutput) {
  static const std::regex kControl(R"(^( *)(-?\d+) (\S+) (-?\d+),(-?\d+) (-?\d+)x(-?\d+) value=\S+(.*)$)");
  std::vector<std::string> faults;
  std::set<std::string> seen;
  std::string dialog;
  std::vector<std::unique_ptr<Control>> roots;
  auto finish = [&] {
    for (const auto& root : roots) {
      // The Action List editor names the operation whose settings it shows.
      const std::string shows = TextOf(*root, 14510);
      std::vector<std::string> found;
      Check(*root, dialog + " | " + (shows.empty() ? std::string() : shows + " | "), found);
      for (const std::string& fault : found)
        if (seen.insert(fault).second) faults.push_back(fault);
    }
    // This frees the controls that the open stack points to, so the stack has to be cleared before
    // another control line is read.
    roots.clear();
  };
  std::istringstream lines(controlsOutput);
  std::vector<std::pair<size_t, Control*>> open;  // indent, control
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("modal dialog ", 0) == 0 || line.rfind("panel dialog ", 0) == 0) {
      finish();
      dialog = line;
      open.clear();
      continue;
    }
    std::smatch m;
    // Lines before the first dialog header, and lines of any other form, are skipped.
    if (dialog.empty() || !std::regex_match(line, m, kControl)) continue;
    auto control = std::make_unique<Control>();
    control->id = std::stoi(m[2].str());
    control->kind = m[3].str();
    control->x = std::stoi(m[4].str());
    control->y = std::stoi(m[5].str());
    control->w = std::stoi(m[6].str());
    control->h = std::stoi(m[7].str());
    // The marks stand before the text, which may hold the same words.
    const std::string marks = m[8].str().substr(0, m[8].str().find('"'));
    control->hidden = marks.find(" hidden") != std::string::npos;
    control->cut = marks.find(" cut") != std::string::npos;
    control->line = line.substr(m[1].length());
    // Controls at the same or a deeper indent cannot be the parent and are popped. With indents 0,
    // 2, 2 the third line drops the second and becomes another child of the first.
    const size_t indent = m[1].length();
    while (!open.empty() && open.back().first >= indent) open.pop_back();
    // The plain pointer is taken before ownership moves into the tree; it stays valid because the
    // control itself does not move.
    Control* raw = control.get();
    if (open.empty())
      roots.push_back(std::move(control));
    else
      open.back().second->children.push_back(std::move(control));
    open.emplace_back(indent, raw);
  }
  // No header follows the last dialog, so it is checked here.
  finish();
  return faults;
}
