// Reading what plughost prints about a palette: the texts of its shown
// controls after each `panel` step, the control trees of `dialogs controls`,
// and the size of a PNG it drew.
#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The texts of the palette's shown controls after each step, as `dialogs`
// prints them ("ID: text" lines): one block per step.
inline std::vector<std::string> PanelRecords(const std::string& out) {
  std::vector<std::string> records;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("panel dialog ", 0) == 0)
      records.emplace_back();
    else if (!records.empty() && line.rfind("  ", 0) == 0)
      records.back() += line.substr(2) + "\n";
  }
  return records;
}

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

// The width and height in a PNG file's header; 0, 0 when it is no PNG.
inline std::pair<int, int> PngSize(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto word = [&](size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
  };
  return {word(16), word(20)};
}
