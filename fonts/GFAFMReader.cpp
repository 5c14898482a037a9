/*
 * Reads a whole metrics file into memory, then takes it apart line by line. The first word of a
 * line is turned into a keyword code through a shared hash table, and the code picks the setter
 * that receives the rest of the line. Between StartCharMetrics and EndCharMetrics the lines go to
 * CharLine instead, which cuts them at semicolons and looks up each piece the same way.
 * Registration runs this reader on a fork but keeps only the font name, as the key in the
 * process-wide list.
 */
#include "fonts/GFAFMReader.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/base/GHashTable.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GForkSpec.h"
#include "foundation/system/GStream.h"
#include "fonts/GFFontMetrics.h"
#include "fonts/GFFontRecord.h"

namespace {
constexpr int32_t kMaxAFMBytes = 16 << 20;

// The values index kWords, so both must keep the same order; 0 is left free to mean an unknown
// word.
enum Keyword {
  kFontName = 1, kFamilyName, kWeight, kItalicAngle, kIsFixedPitch, kCharacterSet, kFontBBox,
  kUnderlinePosition, kUnderlineThickness, kCapHeight, kXHeight, kAscender, kDescender, kStdHW,
  kStdVW, kStartCharMetrics, kC, kWX, kN, kB, kEndCharMetrics,
};

const char* const kWords[] = {nullptr, "FontName", "FamilyName", "Weight", "ItalicAngle",
                              "IsFixedPitch", "CharacterSet", "FontBBox", "UnderlinePosition",
                              "UnderlineThickness", "CapHeight", "XHeight", "Ascender", "Descender",
                              "StdHW", "StdVW", "StartCharMetrics", "C", "WX", "N", "B",
                              "EndCharMetrics"};

GHashTable<GBytes, int32_t>* gKeywords = nullptr;

int Lookup(const std::string& word) {
  // Fills the table on first use and again after GFAFMKeywordsFree, which empties it but keeps the
  // object.
  if (!gKeywords || gKeywords->IsEmpty()) GFAFMKeywordsInit();
  const int32_t* code = gKeywords->FindValue(GBytes(word.data(), static_cast<int32_t>(word.size())));
  return code ? *code : 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    size_t j = i;
    while (j < s.size() && !IsBlank(s[j])) ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// The longest numeric prefix, as GText::ToDouble reads it; 0 without one.
double Number(const std::vector<std::string>& w, size_t i) {
  // A missing operand reads as 0, so callers may ask for words the line does not have.
  if (i >= w.size()) return 0;
  const char* s = w[i].c_str();
  // The check keeps strtod from taking words such as "inf" or "nan" as numbers; "-inf" passes it
  // and is caught by isfinite below.
  if (!(*s == '-' || *s == '+' || *s == '.' || (*s >= '0' && *s <= '9'))) return 0;
  const double v = std::strtod(s, nullptr);
  return std::isfinite(v) ? v : 0;
}

// A code as an integer; values outside the 32-bit range give -1 (no code).
int32_t Code(double v) { return v >= -2147483648.0 && v <= 2147483647.0 ? static_cast<int32_t>(v) : -1; }

// The keyword must be the line's first word, so that find meets it there. Inner blanks stay:
// "FontName  Foo Bar " gives "Foo Bar".
std::string Rest(const std::string& line, const std::string& keyword) {
  size_t i = line.find(keyword) + keyword.size();
  while (i < line.size() && IsBlank(line[i])) ++i;
  size_t end = line.size();
  while (end > i && IsBlank(line[end - 1])) --end;
  return line.substr(i, end - i);
}

GText Text(const std::string& s) { return GText(s.data(), static_cast<int32_t>(s.size()), ASCIIEncoding::Instance()); }

// Builds one character from a line. In "C 32 ; WX 250 ; N space" the pieces set the code to 32,
// the width to 250 and the name to "space"; their order does not matter and unknown pieces are
// ignored. A line without a known piece adds no character.
void CharLine(GFFontMetrics& metrics, const std::string& line) {
  auto metric = std::make_unique<GFCharMetric>();
  bool any = false;
  size_t start = 0;
  // After the last piece start becomes size + 1, which ends the loop. A line ending in a semicolon
  // yields one more, empty piece, which has no words and is skipped.
  while (start <= line.size()) {
    size_t end = line.find(';', start);
    if (end == std::string::npos) end = line.size();
    const auto w = Words(line.substr(start, end - start));
    if (!w.empty()) {
      switch (Lookup(w[0])) {
        case kC: metric->fCode = Code(Number(w, 1)); any = true; break;
        case kWX: metric->fWX = Number(w, 1); any = true; break;
        case kN: if (w.size() > 1) metric->fName = Text(w[1]); any = true; break;
        case kB: for (int k = 0; k < 4; ++k) metric->fBBox[k] = Number(w, 1 + k); any = true; break;
        default: break;
      }
    }
    start = end + 1;
  }
  if (any) metrics.AddCharMetric(metric.release());
}
}  // namespace

void GFAFMKeywordsInit() {
  if (!gKeywords) gKeywords = new GHashTable<GBytes, int32_t>();
  for (int i = 1; i <= kEndCharMetrics; ++i) {
    gKeywords->Set(GBytes(kWords[i], static_cast<int32_t>(std::strlen(kWords[i]))), i);
  }
}

void GFAFMKeywordsFree() {
  if (gKeywords) gKeywords->Clear();
}

GFFontMetrics* GFReadAFM(GStream* stream) {
  auto metrics = std::make_unique<GFFontMetrics>();
  std::string data;
  GBytes block;
  // The limit is tested before each block is read. A null stream reads nothing, and the caller
  // then gets a record with no fields set from a file.
  while (stream && data.size() < static_cast<size_t>(kMaxAFMBytes) && stream->Read(block, 4096) > 0) {
    data.append(reinterpret_cast<const char*>(block.Data()), static_cast<size_t>(block.Length()));
  }
  bool inside = false;
  size_t pos = 0;
  while (pos < data.size()) {
    // Either character ends a line, so a CR LF pair produces an extra empty line that the test for
    // no words drops.
    size_t end = data.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = data.size();
    const std::string line = data.substr(pos, end - pos);
    pos = end + 1;
    const auto w = Words(line);
    if (w.empty() || w[0] == "Comment") continue;
    const int keyword = Lookup(w[0]);
    // Inside the section header keywords lose their meaning: only EndCharMetrics gets through to
    // the switch, and other lines are taken as characters.
    if (inside && keyword != kEndCharMetrics) {
      CharLine(*metrics, line);
      continue;
    }
    switch (keyword) {
      case kFontName: metrics->SetFontName(Text(Rest(line, w[0]))); break;
      case kFamilyName: metrics->SetFamilyName(Text(Rest(line, w[0]))); break;
      case kWeight: metrics->SetWeight(Text(Rest(line, w[0]))); break;
      case kCharacterSet: metrics->SetCharacterSet(Text(Rest(line, w[0]))); break;
      case kItalicAngle: metrics->SetItalicAngle(Number(w, 1)); break;
      case kIsFixedPitch:
        // Only the exact word "true" sets the flag; another word or a missing one clears it.
        if (w.size() > 1 && w[1] == "true") metrics->SetFlags(1);
        else metrics->ClearFlags(1);
        break;
      case kFontBBox: {
        const double box[4] = {Number(w, 1), Number(w, 2), Number(w, 3), Number(w, 4)};
        metrics->SetFontBBox(box);
        break;
      }
      case kUnderlinePosition: metrics->SetUnderlinePosition(Number(w, 1)); break;
      case kUnderlineThickness: metrics->SetUnderlineThickness(Number(w, 1)); break;
      case kCapHeight: metrics->SetCapHeight(Number(w, 1)); break;
      case kXHeight: metrics->SetXHeight(Number(w, 1)); break;
      case kAscender: metrics->SetAscender(Number(w, 1)); break;
      case kDescender: metrics->SetDescender(Number(w, 1)); break;
      case kStdHW: metrics->SetStdHW(Number(w, 1)); break;
      case kStdVW: metrics->SetStdVW(Number(w, 1)); break;
      case kStartCharMetrics: inside = true; break;
      case kEndCharMetrics: inside = false; break;
      default: break;
    }
  }
  return metrics.release();
}

GFFontRecordTable& GFMetricsList() {
  static GFFontRecordTable list;
  return list;
}

bool GFRegisterAFMFile(const GForkSpec& fork, bool inSystemFolder) {
  std::unique_ptr<GStream> stream(fork.OpenStream(fork.File()));
  if (!stream) return false;
  std::unique_ptr<GFFontMetrics> metrics(GFReadAFM(stream.get()));
  // Without a font name there is no key to list the file under. The parsed metrics are dropped on
  // return; the record made below holds the fork and the name.
  if (metrics->fFontName.IsEmpty()) return false;
  auto* record = new GFFontMetricsFileInfo(fork, metrics->fFontName, inSystemFolder);
  return GFMetricsList().Add(record, GFNormalizeName(metrics->fFontName));
}

void GFMetricsListSetActiveInFolder(const GFile& folder, bool active) { GFMetricsList().SetActiveAt(folder, active); }

void GFMetricsListClear() { GFMetricsList().Clear(); }
