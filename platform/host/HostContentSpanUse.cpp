/*
 * Lexes the bytes of a span again to tell, from its operators alone, how it affects the graphics
 * or text state around it. Each query walks the tokens in order, skips operands and stops at the
 * first operator that settles the answer. Nothing found is kept between calls, so the queries may
 * run in any order.
 */
#include "platform/host/HostContentSpanUse.h"

#include <set>
#include <string>

#include "platform/host/HostContentLexer.h"

namespace {
// The end is exclusive; begin must not lie past the source's bytes, or substr throws.
std::string SpanBytes(const HostSpan& span) { return span.source->bytes.substr(span.begin, span.end - span.begin); }
}  // namespace

unsigned HostSpanSetsFirst(const HostSpan& span) {
  const std::string bytes = SpanBytes(span);
  HostContentLexer lexer(bytes, nullptr);
  HostContentLexer::Token t;
  unsigned sets = 0;
  for (lexer.Next(t); t.kind != HostContentLexer::kEnd; lexer.Next(t)) {
    if (t.kind != HostContentLexer::kKeyword) continue;
    // An operator not listed below ends the scan, so "0 g 2 w S 1 J" gives fill and width but not
    // cap.
    const std::string& op = t.text;
    if (op == "g" || op == "rg" || op == "k" || op == "cs") sets |= kSetsFill;
    else if (op == "G" || op == "RG" || op == "K" || op == "CS") sets |= kSetsStroke;
    else if (op == "w") sets |= kSetsWidth;
    else if (op == "J") sets |= kSetsCap;
    else if (op == "j") sets |= kSetsJoin;
    else if (op == "M") sets |= kSetsMiter;
    else if (op == "d") sets |= kSetsDash;
    else if (op == "i") sets |= kSetsFlatness;
    else if (op == "sc" || op == "scn" || op == "SC" || op == "SCN" || op == "ri" || op == "m" || op == "l" ||
             op == "c" || op == "v" || op == "y" || op == "h" || op == "re")
      continue;  // a colour in a space set before or in force, the path being built
    else break;
  }
  return sets;
}

HostTextStateUse HostSpanTextStateUse(const HostSpan& span) {
  static const std::set<std::string> kTextUsers = {"BT", "ET", "Tj", "TJ", "'",  "\"", "Tf", "Tc", "Tw", "Tz",
                                                   "TL", "Ts", "Tr", "Td", "TD", "Tm", "T*", "gs", "Do", "d0", "d1"};
  const std::string bytes = SpanBytes(span);
  HostContentLexer lexer(bytes, nullptr);
  HostContentLexer::Token t;
  int depth = 0;
  for (lexer.Next(t); t.kind != HostContentLexer::kEnd; lexer.Next(t)) {
    if (t.kind != HostContentLexer::kKeyword) continue;
    // Whichever comes first decides: "BT Q" needs the text state, "Q BT" restores it.
    if (kTextUsers.count(t.text)) return HostTextStateUse::kNeeds;
    // Only a Q without its q in the span counts: "q Q" keeps, "q Q Q" restores.
    if (t.text == "q") ++depth;
    else if (t.text == "Q" && --depth < 0) return HostTextStateUse::kRestores;
  }
  return HostTextStateUse::kKeeps;
}

bool HostSpanSetsFontFirst(const HostSpan& span) {
  static const std::set<std::string> kUsers = {"Tj", "TJ", "'", "\"", "gs", "Do", "d0", "d1", "q", "Q"};
  const std::string bytes = SpanBytes(span);
  HostContentLexer lexer(bytes, nullptr);
  HostContentLexer::Token t;
  for (lexer.Next(t); t.kind != HostContentLexer::kEnd; lexer.Next(t)) {
    if (t.kind != HostContentLexer::kKeyword) continue;
    if (t.text == "Tf") return true;
    // A q stops the search too, as a font set after it lasts only until its Q.
    if (kUsers.count(t.text)) return false;
  }
  return false;
}
