// A PDF file in qpdf's normal form (qpdf --qdf --object-streams=disable),
// without what says nothing of its content: the trailer's /ID and the
// information dictionary's /ModDate with the XMP metadata's dates, which every
// save that writes makes anew, qpdf's notes of the object numbers the file used and the
// byte offsets that follow from them (the cross-reference table).
// Two saves hold the same objects and values when their normal forms agree.
#pragma once

#include <cctype>
#include <sstream>
#include <string>

#include "tests/support/ToolOutput.h"

// The XMP metadata's xmp:ModifyDate and xmp:MetadataDate taken out whole,
// as elements or attributes: a save that writes the document stamps them
// with /ModDate (adding one the packet lacked), a save that appends nothing
// leaves the packet as it was.
inline void EraseXmpSaveDates(std::string& text) {
  const auto isNameChar = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
  };
  for (const char* name : {"ModifyDate", "MetadataDate"}) {
    const std::string key = std::string(":") + name;
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
      size_t prefix = at;
      while (prefix > 0 && isNameChar(text[prefix - 1])) --prefix;
      size_t after = at + key.size();
      while (after < text.size() && (text[after] == ' ' || text[after] == '\t')) ++after;
      if (prefix > 0 && text[prefix - 1] == '<' && after < text.size() && text[after] == '>') {
        // <p:Name>value</p:Name>
        const std::string close = "</" + text.substr(prefix, at + key.size() - prefix);
        const size_t end = text.find(close, after);
        if (end != std::string::npos && end - after <= 60) {
          const size_t closeEnd = text.find('>', end);
          text.erase(prefix - 1, closeEnd + 1 - (prefix - 1));
          at = prefix - 1;
          continue;
        }
      } else if (prefix > 0 && std::isspace(static_cast<unsigned char>(text[prefix - 1])) && after < text.size() &&
                 text[after] == '=') {
        // p:Name="value"
        size_t value = after + 1;
        while (value < text.size() && text[value] == ' ') ++value;
        if (value < text.size() && (text[value] == '"' || text[value] == '\'')) {
          const size_t end = text.find(text[value], value + 1);
          if (end != std::string::npos && end - value <= 60) {
            text.erase(prefix - 1, end + 1 - (prefix - 1));
            at = prefix - 1;
            continue;
          }
        }
      }
      at += key.size();
    }
  }
}

// qpdf's fixed form writes each stream's length as an object of its own,
// an integer alone; the stream's data, compared line by line, says the same,
// and a length would tell apart two packets that differ only in the dates
// taken out above.
inline std::string WithoutLengthValues(const std::string& form) {
  std::istringstream in(form);
  std::string line, out, previous;
  while (std::getline(in, line)) {
    const bool lone = !line.empty() && line.find_first_not_of("0123456789") == std::string::npos;
    const bool afterStart = previous.size() > 6 && previous.compare(previous.size() - 6, 6, " 0 obj") == 0;
    out += (lone && afterStart ? std::string("#") : line) + "\n";
    previous = line;
  }
  return out;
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
  return WithoutLengthValues(out);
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
