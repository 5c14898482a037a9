// Reading the control trees that `dialogs controls` prints for the
// Inspector's panels.
#pragma once

#include <sstream>
#include <string>
#include <vector>

// The line of a control in `dialogs controls`' tree of the last step
// ("71116 TextButton 16,240 56x23 value=0 disabled "Save""); empty when the
// control is not there.
inline std::string ControlLine(const std::string& tree, int id) {
  const std::string key = std::to_string(id) + " ";
  std::string found;
  std::istringstream lines(tree);
  for (std::string line; std::getline(lines, line);) {
    const size_t start = line.find_first_not_of(' ');
    if (start != std::string::npos && line.compare(start, key.size(), key) == 0) found = line;
  }
  return found;
}

// A control line's quoted text; empty without one.
inline std::string ControlText(const std::string& tree, int id) {
  const std::string line = ControlLine(tree, id);
  const size_t quote = line.find('"');
  return quote == std::string::npos ? std::string() : line.substr(quote + 1, line.size() - quote - 2);
}

// The control trees that `dialogs controls` printed, one for each step on a
// panel.
inline std::vector<std::string> PanelTrees(const std::string& out) {
  std::vector<std::string> trees;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("panel dialog ", 0) == 0)
      trees.emplace_back();
    else if (!trees.empty() && line.rfind("  ", 0) == 0)
      trees.back() += line + "\n";
  }
  return trees;
}
