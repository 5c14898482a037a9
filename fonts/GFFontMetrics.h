// The metrics of one font as a font metrics (AFM) file gives them: names,
// global metrics and one GFCharMetric per character, indexed by code and by
// name. The bounding box grows to the union of the character boxes.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GHashTable.h"
#include "foundation/base/GText.h"

class GFCharMetric {
 public:
  GFCharMetric() = default;
  double fWX = 0;
  double fBBox[4] = {0, 0, 0, 0};
  int32_t fCode = -1;
  GText fName;
};

class GFFontMetricsBase {
 public:
  virtual ~GFFontMetricsBase() = default;
  GText fFontName, fFamilyName, fWeight, fCharacterSet;
  double fItalicAngle = 0;
  uint32_t fFlags = 0;  // bit 0: fixed pitch
  double fBBox[4] = {0, 0, 0, 0};
  double fUnderlinePosition = 0, fUnderlineThickness = 0;
  double fCapHeight = 0;
  double fXHeight = 0, fAscender = 0, fDescender = 0, fStdHW = 0, fStdVW = 0;
};

class GFFontMetrics : public GFFontMetricsBase {
 public:
  GFFontMetrics() = default;
  GFFontMetrics(const GFFontMetrics&) = delete;
  GFFontMetrics& operator=(const GFFontMetrics&) = delete;
  ~GFFontMetrics() override;

  void SetFontName(const GText& t) { fFontName = t; }
  void SetFamilyName(const GText& t) { fFamilyName = t; }
  void SetWeight(const GText& t) { fWeight = t; }
  void SetCharacterSet(const GText& t) { fCharacterSet = t; }
  void SetItalicAngle(double v) { fItalicAngle = v; }
  void SetUnderlinePosition(double v) { fUnderlinePosition = v; }
  void SetUnderlineThickness(double v) { fUnderlineThickness = v; }
  void SetCapHeight(double v) { fCapHeight = v; }
  void SetXHeight(double v) { fXHeight = v; }
  void SetAscender(double v) { fAscender = v; }
  void SetDescender(double v) { fDescender = v; }
  void SetStdHW(double v) { fStdHW = v; }
  void SetStdVW(double v) { fStdVW = v; }
  void SetFontBBox(const double box[4]);
  void SetFlags(uint32_t mask) { fFlags |= mask; }
  void ClearFlags(uint32_t mask) { fFlags &= ~mask; }

  // Takes the record. The last character of a code and the first of a name
  // win in the indexes.
  void AddCharMetric(GFCharMetric* metric);
  int32_t CharCount() const { return fChars.Count(); }
  const GFCharMetric* CharAt(int32_t i) const { return static_cast<const GFCharMetric*>(fChars[i]); }
  const GFCharMetric* FindCode(int32_t code) const;
  const GFCharMetric* FindName(const GText& name) const;

 private:
  GPtrArray fChars;
  GHashTable<int32_t, GFCharMetric*> fByCode;
  GHashTable<GText, GFCharMetric*> fByName;
};
