// What the seeded sweeps read from outside the program under test: the
// seeds a long run asks for, and the selection boxes the Inspector showed.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace sweep_inputs {
// The seeds `variable` names ("FIRST:COUNT" or "S1,S2,..."), or `fallback`
// when it is not set.
inline std::vector<uint64_t> SeedsFromEnvironment(const char* variable, std::vector<uint64_t> fallback) {
  const char* given = std::getenv(variable);
  if (!given || !*given) return fallback;
  const std::string text = given;
  std::vector<uint64_t> seeds;
  if (const size_t colon = text.find(':'); colon != std::string::npos) {
    const uint64_t first = std::stoull(text.substr(0, colon)), count = std::stoull(text.substr(colon + 1));
    for (uint64_t s = first; s < first + count; ++s) seeds.push_back(s);
  } else {
    std::istringstream in(text);
    for (std::string s; std::getline(in, s, ',');)
      if (!s.empty()) seeds.push_back(std::stoull(s));
  }
  return seeds;
}

// The boxes (left, bottom, right, top in page space) that the Inspector's
// Position page showed, one a printout; a printout with nothing selected
// gives none of its sides (right and top stay below left and bottom).
inline std::vector<std::array<double, 4>> ShownSelectionBoxes(const std::string& out) {
  std::vector<std::array<double, 4>> boxes;
  const std::string start = "panel dialog \"Tarlemo Dorvane Inspector\" -> \"71002=5\"\n";
  static const std::regex side(R"(^  717(22|24|32|34): (-?[0-9.]+)$)");
  for (size_t at = out.find(start); at != std::string::npos; at = out.find(start, at + 1)) {
    std::array<double, 4> box{0, 0, -1, -1};
    std::istringstream in(out.substr(at + start.size()));
    for (std::string line; std::getline(in, line) && line.rfind("  ", 0) == 0;)
      if (std::smatch m; std::regex_match(line, m, side))
        box[m[1] == "22" ? 0 : m[1] == "32" ? 1 : m[1] == "24" ? 2 : 3] = std::stod(m[2].str());
    boxes.push_back(box);
  }
  return boxes;
}
}  // namespace sweep_inputs
