// A PDF file in qpdf's normal form (qpdf --qdf --object-streams=disable),
// without what says nothing of its content: the trailer's /ID and the
// information dictionary's /ModDate with the XMP metadata's dates, which every
// save that writes makes anew, qpdf's notes of the object numbers the file used and the
// byte offsets that follow from them (the cross-reference table).
// Two saves hold the same objects and values when their normal forms agree.
#pragma once

#include <sstream>
#include <string>

#include "tests/support/ToolOutput.h"

// The values of the XMP metadata's xmp:ModifyDate and xmp:MetadataDate, as
// elements or attributes, taken out: a save sets them with /ModDate.
inline void EraseXmpSaveDates(std::string& text) {
  for (const char* name : {"ModifyDate", "MetadataDate"}) {
    const std::string key = std::string(":") + name;
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
      size_t value = at + key.size();
      while (value < text.size() && (text[value] == ' ' || text[value] == '=')) ++value;
      if (value >= text.size()) break;
      const char open = text[value];
      if (open != '>' && open != '"' && open != '\'') continue;
      const size_t end = text.find(open == '>' ? '<' : open, value + 1);
      if (end == std::string::npos || end - value > 40) continue;
      text.erase(value + 1, end - value - 1);
    }
  }
}

// The normal form of what `qpdf --qdf --object-streams=disable FILE -` wrote
// and its exit status; empty when qpdf could not read the file.
inline std::string NormalFormOfQdf(const std::string& raw, int status) {
  // Exit status 3: qpdf wrote the file with warnings.
  if (status != 0 && status != 3) return {};
  std::istringstream in(raw);
  std::string line, out;
  bool offsets = false;
  while (std::getline(in, line)) {
    if (line == "xref" || line == "startxref") offsets = true;
    if (line.rfind("trailer <<", 0) == 0) offsets = false;
    if (offsets || line.rfind("  /ID [", 0) == 0 || line.rfind("  /ModDate (", 0) == 0 ||
        line.rfind("%% Original object ID:", 0) == 0)
      continue;
    out += line + "\n";
  }
  EraseXmpSaveDates(out);
  return out;
}

// Empty when qpdf cannot read the file.
inline std::string QpdfNormalForm(const std::string& pdf) {
  int status = -1;
  const std::string raw = ToolOutput("qpdf --qdf --object-streams=disable '" + pdf + "' - 2>/dev/null", &status);
  return NormalFormOfQdf(raw, status);
}

// A normal form without the dates a save stamps (a page's /LastModified,
// the document's modification date): two saves made at other moments
// compare by what they hold.
inline std::string NormalFormWithoutDates(std::string form) {
  for (size_t at = form.find("(D:"); at != std::string::npos; at = form.find("(D:", at + 3)) {
    const size_t end = form.find(')', at);
    if (end == std::string::npos || end - at > 40) continue;
    form.erase(at + 3, end - at - 3);
  }
  return form;
}

// The first line where two normal forms differ, with a few lines around it,
// for a failure message; empty when they agree.
inline std::string FirstNormalFormDifference(const std::string& a, const std::string& b) {
  if (a == b) return {};
  std::istringstream ia(a), ib(b);
  std::string la, lb, context;
  for (int line = 1;; ++line) {
    const bool ha = static_cast<bool>(std::getline(ia, la)), hb = static_cast<bool>(std::getline(ib, lb));
    if (!ha && !hb) return "(the same lines, in another order)";
    if (!ha || !hb || la != lb) {
      std::string text = "line " + std::to_string(line) + ":\n" + context + "  < " + (ha ? la : "(end)") + "\n";
      for (int i = 0; i < 6 && std::getline(ia, la); ++i) text += "  < " + la + "\n";
      text += "  > " + (hb ? lb : "(end)") + "\n";
      for (int i = 0; i < 6 && std::getline(ib, lb); ++i) text += "  > " + lb + "\n";
      return text;
    }
    context = "    " + la + "\n";
  }
}
