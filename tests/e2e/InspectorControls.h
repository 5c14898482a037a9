// Reading the control trees that `dialogs controls` prints for the
// Inspector's panels.
#pragma once

#include <sstream>
#include <string>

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
