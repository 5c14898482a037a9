/*
 * Reads font metrics text line by line into a HostAfm. Header lines fill single fields until
 * StartCharMetrics, then each character line becomes a Char until EndCharMetrics, after which
 * header keys are recognised again. Metrics() works on the finished result, measuring letters
 * through Find where the file gave no value.
 */
#include "platform/host/HostAfm.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {
// Matches a whole key only: it must be followed by a space, a tab or the line's end, so "Weight"
// does not match "WeightVector". rest is the value without its one separator and without trailing
// spaces or carriage returns.
bool Starts(const std::string& line, const char* key, std::string& rest) {
  size_t n = std::char_traits<char>::length(key);
  if (line.compare(0, n, key) != 0 || (line.size() > n && line[n] != ' ' && line[n] != '\t')) return false;
  rest = line.size() > n ? line.substr(n + 1) : std::string();
  while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ')) rest.pop_back();
  return true;
}
// Text that is not a number gives 0, which Metrics() treats as not given.
double Number(const std::string& text) {
  std::istringstream in(text);
  double v = 0;
  in >> v;
  return v;
}

// "C 32 ; WX 278 ; N space ; B 0 0 0 0 ;"
HostAfm::Char ReadChar(const std::string& line) {
  HostAfm::Char c;
  std::istringstream s(line);
  std::string item;
  // Each piece between semicolons is a key with its values, so their order does not matter and
  // unknown keys are skipped.
  while (std::getline(s, item, ';')) {
    std::istringstream f(item);
    std::string key;
    f >> key;
    if (key == "C") f >> c.code;
    else if (key == "CH") {
      std::string hex;
      f >> hex;  // <20>
      // Steps over the "<"; strtol stops at the ">", so "<20>" gives 32. An empty text has nothing
      // to step over and gives 0.
      c.code = static_cast<int>(std::strtol(hex.c_str() + (hex.empty() ? 0 : 1), nullptr, 16));
    } else if (key == "WX" || key == "W0X") f >> c.width;
    else if (key == "N") f >> c.name;
    else if (key == "B") f >> c.box[0] >> c.box[1] >> c.box[2] >> c.box[3];
  }
  return c;
}
}  // namespace

// Nothing in out is reset first: characters are appended and fields missing from the text keep
// their values, so pass a fresh HostAfm.
bool HostReadAfm(const std::string& text, HostAfm& out) {
  std::istringstream in(text);
  std::string line, rest;
  bool inChars = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (inChars) {
      if (line.compare(0, 14, "EndCharMetrics") == 0) {
        inChars = false;
      } else if (line.compare(0, 2, "C ") == 0 || line.compare(0, 3, "CH ") == 0) {
        HostAfm::Char c = ReadChar(line);
        // An unencoded character, code -1, is kept for its name; one with neither name nor code is
        // dropped.
        if (!c.name.empty() || c.code >= 0) out.chars.push_back(c);
      }
      continue;
    }
    if (Starts(line, "StartCharMetrics", rest)) inChars = true;
    else if (Starts(line, "FontName", rest)) out.fontName = rest;
    else if (Starts(line, "FamilyName", rest)) out.familyName = rest;
    else if (Starts(line, "Weight", rest)) out.weight = rest;
    else if (Starts(line, "ItalicAngle", rest)) out.italicAngle = Number(rest);
    else if (Starts(line, "IsFixedPitch", rest)) out.fixedPitch = rest.rfind("true", 0) == 0;
    else if (Starts(line, "Ascender", rest)) out.ascender = Number(rest);
    else if (Starts(line, "Descender", rest)) out.descender = Number(rest);
    else if (Starts(line, "CapHeight", rest)) out.capHeight = Number(rest);
    else if (Starts(line, "XHeight", rest)) out.xHeight = Number(rest);
    else if (Starts(line, "StdVW", rest)) out.stdVW = Number(rest);
    else if (Starts(line, "FontBBox", rest)) {
      std::istringstream b(rest);
      b >> out.bbox[0] >> out.bbox[1] >> out.bbox[2] >> out.bbox[3];
    }
  }
  return !out.chars.empty();
}

bool HostReadAfmFile(const std::string& path, HostAfm& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  return HostReadAfm(text.str(), out);
}

// The first of several equal names wins. The pointer goes into chars and is invalid once that
// vector grows or is destroyed.
const HostAfm::Char* HostAfm::Find(const std::string& name) const {
  for (const Char& c : chars)
    if (c.name == name) return &c;
  return nullptr;
}

HostAfm::Descriptor HostAfm::Metrics() const {
  // k picks the box edge, 3 for top and 1 for bottom. A given value wins; otherwise the outermost
  // edge of the letters found is taken, so bottoms of -207 and -218 give -218. With none of the
  // letters present, the font's own box answers.
  auto top = [&](std::initializer_list<const char*> names, int k, double given) {
    if (given != 0) return given;
    double best = 0;
    bool found = false;
    for (const char* n : names)
      if (const Char* c = Find(n)) {
        best = found ? (k == 3 ? std::max(best, c->box[k]) : std::min(best, c->box[k])) : c->box[k];
        found = true;
      }
    return found ? best : (k == 3 ? bbox[3] : bbox[1]);
  };
  Descriptor d;
  d.ascent = top({"d", "h", "k", "l"}, 3, ascender);
  d.descent = top({"p", "q", "g", "y"}, 1, descender);
  d.capHeight = top({"H", "I"}, 3, capHeight);
  d.xHeight = top({"x"}, 3, xHeight);
  return d;
}
