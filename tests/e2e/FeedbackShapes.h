// Reading what plughost's `feedback` command printed: the block of shapes
// after a marker line, and the shapes in it counted by how often each was
// drawn.
#pragma once

#include <map>
#include <sstream>
#include <string>

// The shapes one feedback command printed, from the marker line up to its
// count line; empty when either is missing.
inline std::string FeedbackAfter(const std::string& out, const std::string& marker) {
  const size_t start = out.find(marker);
  if (start == std::string::npos) return "";
  const size_t end = out.find("shapes drawn over the page\n", start);
  return end == std::string::npos ? "" : out.substr(start, end - start);
}

// The lines of the block after the marker that the filter keeps, each with
// how often it was drawn.
template <typename Keep>
std::map<std::string, int> CountedShapesAfter(const std::string& out, const std::string& marker, Keep keep) {
  std::map<std::string, int> shapes;
  std::istringstream lines(FeedbackAfter(out, marker));
  for (std::string line; std::getline(lines, line);)
    if (keep(line)) ++shapes[line];
  return shapes;
}

// The exclusive-or shapes of the block after the marker.
inline std::map<std::string, int> XorShapesAfter(const std::string& out, const std::string& marker) {
  return CountedShapesAfter(out, marker, [](const std::string& line) {
    return line.size() > 4 && line.compare(line.size() - 4, 4, " xor") == 0;
  });
}
