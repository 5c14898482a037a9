// Compact Font Format fonts: the INDEX views, the DICT decoder (with the
// Type 2 programs a DICT may embed), the Top and Private DICTs with their
// defaults, charsets, the FDArray of CID-keyed fonts, and one charstring
// source per font DICT. Every INDEX, offset and DICT is checked against the
// font data; what lies outside it makes GFInvalidCompactFont.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/base/GBytes.h"
#include "foundation/base/GHashTable.h"
#include "foundation/base/GText.h"
#include "fonts/GFCharstring.h"

class GStream;
class GFCFFFont;

// A view of one INDEX inside the font data.
class GFCFFIndex {
 public:
  // Reads the INDEX at p; throws GFInvalidCompactFont when any part of it
  // lies at or past end.
  void Read(const uint8_t* p, const uint8_t* end);
  int32_t Count() const { return fCount; }
  const uint8_t* ItemData(int32_t i) const { return fDataBase + Offset(i); }
  int32_t ItemLength(int32_t i) const { return static_cast<int32_t>(Offset(i + 1) - Offset(i)); }
  const uint8_t* End() const { return fEnd; }

 private:
  uint32_t Offset(int32_t i) const;
  int32_t fCount = 0;
  int32_t fOffSize = 1;
  const uint8_t* fOffsets = nullptr;
  const uint8_t* fDataBase = nullptr;
  const uint8_t* fEnd = nullptr;
};

// An embedded program of a DICT (operator byte 31): a Type 2 charstring run
// with no operands over an isolated charstring source, whose store and load
// use the DICT's registry.
class GFCFFDictProgram {
 public:
  explicit GFCFFDictProgram(float* registry) : fRegistry(registry) {}
  // Runs the program that starts at start and may extend to end; the values
  // it left go to values. Answers the bytes the run used.
  int64_t Run(const uint8_t* start, const uint8_t* end, std::vector<float>& values);

 private:
  float* fRegistry;
};

class GFCFFDictReader {
 public:
  static constexpr int kMaxOperands = 48;
  // registry: the 48 words that embedded programs store into and load from.
  GFCFFDictReader(const uint8_t* start, const uint8_t* end, float* registry)
      : fPos(start), fEnd(end), fRegistry(registry) {}
  // The next operator (3072 + b for 12 b), or -1 at the end.
  int32_t NextOperator();
  int32_t Int() const;
  float Real() const;
  std::vector<int32_t> IntArray(int minimum) const;
  std::vector<float> RealArray(int minimum) const;
  // The first n operands into destination.
  void CopyInts(int32_t* destination, int n) const;
  void CopyReals(float* destination, int n) const;
  void DeltaToAbsolute();
  int Count() const { return fCount; }
  void Need(int n) const;

 private:
  void ReadReal();
  void RunProgram();
  const uint8_t* fPos;
  const uint8_t* fEnd;
  float* fRegistry;
  int32_t fInts[kMaxOperands] = {};
  float fReals[kMaxOperands] = {};
  int fCount = 0;
  int32_t fOperator = -1;
};

struct GFCFFTopDict {
  int32_t version = -1, notice = -1, copyright = -1, fullName = -1, familyName = -1, weight = -1;
  bool isFixedPitch = false;
  float italicAngle = 0, underlinePosition = -100, underlineThickness = 50;
  int32_t paintType = 0, charstringType = 2;
  float fontMatrix[6] = {0.001f, 0, 0, 0.001f, 0, 0};
  int32_t uniqueID = -1;
  float fontBBox[4] = {0, 0, 0, 0};
  float strokeWidth = 0;
  std::vector<int32_t> xuid;
  int32_t charset = 0, encoding = 0, charStrings = -1;
  int32_t privateSize = 0, privateOffset = 0;
  int32_t syntheticBase = -1, postScript = -1, baseFontName = -1;
  std::vector<float> baseFontBlend;
  int32_t masters = 0;
  std::vector<int32_t> userDesignVector;
  int32_t lenBuildCharArray = 0, ndv = 0, cdv = 0;
  std::vector<int32_t> blendAxisTypes;
  std::vector<int32_t> ros;
  int32_t cidFontVersion = 0, cidFontRevision = 0, cidFontType = 0, cidCount = 8720, uidBase = -1;
  int32_t fdArray = -1, fdSelect = -1, fontName = -1, chameleon = -1;

  void Parse(const uint8_t* start, const uint8_t* end);
};

struct GFCFFPrivateDict {
  std::vector<float> blueValues, otherBlues, familyBlues, familyOtherBlues, stemSnapH, stemSnapV;
  float stdHW = 0, stdVW = 0, blueScale = 0.039625f;
  int32_t blueShift = 7, blueFuzz = 1;
  bool forceBold = false;
  float forceBoldThreshold = 0;
  int32_t lenIV = -1, languageGroup = 0;
  float expansionFactor = 0.06f;
  int32_t initialRandomSeed = 0;
  int32_t subrs = 0;
  const uint8_t* subrsPointer = nullptr;
  float defaultWidthX = 0, nominalWidthX = 0;

  void Parse(const uint8_t* start, const uint8_t* end, float* registry);
};

class GFCFFCharstringSource : public GFCharstringSource {
 public:
  GFCFFCharstringSource(const GFCFFTopDict& dict, const GFCFFPrivateDict* priv, const GFCFFIndex& globals,
                        const GFCFFIndex& charStrings, float* registry, GFCFFFont* font, const uint8_t* dataEnd);
  GFSubrRef LocalSubr(int32_t n, GFCharstringContext& context) override;
  GFSubrRef GlobalSubr(int32_t n, GFCharstringContext& context) override;
  GFSubrRef AccentComponent(int32_t code) override;
  GFSubrRef LocalSubrRecorded(int32_t n, GFCharstringContext& c) override { return LocalSubr(n, c); }
  GFSubrRef GlobalSubrRecorded(int32_t n, GFCharstringContext& c) override { return GlobalSubr(n, c); }
  GFSubrRef AccentComponentRecorded(int32_t code) override { return AccentComponent(code); }
  void Store(int32_t r, int32_t i, int32_t j, int32_t n, std::vector<float>& transient) override;
  void Load(int32_t r, int32_t j, int32_t n, std::vector<float>& transient) override;
  void SetHintData(const GFCFFPrivateDict& priv);
  int32_t LocalBias() const { return fLocalBias; }
  int32_t GlobalBias() const { return fGlobalBias; }

 private:
  GFCFFIndex fGlobals, fLocals, fCharStrings;
  int32_t fGlobalBias = 0, fLocalBias = 0;
  float* fRegistry;
  GFCFFFont* fFont;
};

// The source of DICT programs: no subroutines, no components.
class GFIsolatedCharstringSource : public GFCharstringSource {
 public:
  explicit GFIsolatedCharstringSource(float* registry) : fRegistry(registry) {}
  GFSubrRef LocalSubr(int32_t, GFCharstringContext&) override;
  GFSubrRef GlobalSubr(int32_t, GFCharstringContext&) override;
  GFSubrRef AccentComponent(int32_t) override;
  GFSubrRef LocalSubrRecorded(int32_t, GFCharstringContext&) override;
  GFSubrRef GlobalSubrRecorded(int32_t, GFCharstringContext&) override;
  GFSubrRef AccentComponentRecorded(int32_t) override;
  void Store(int32_t r, int32_t i, int32_t j, int32_t n, std::vector<float>& transient) override;
  void Load(int32_t r, int32_t j, int32_t n, std::vector<float>& transient) override;

 private:
  float* fRegistry;
};

class GFCFFFont {
 public:
  static constexpr int kRegistryWords = 48;
  GFCFFFont();
  GFCFFFont(const GFCFFFont&) = delete;
  GFCFFFont& operator=(const GFCFFFont&) = delete;
  ~GFCFFFont();

  // Reads the stream whole (at most 64 MB) and parses it for the named font
  // (an empty name selects the first).
  void Load(GStream* stream, const GBytes& fontName);
  void Parse(const GBytes& fontName);
  bool IsCIDKeyed() const { return fCIDKeyed; }
  bool IsSynthetic() const { return fSynthetic; }
  bool IsChameleon() const { return fChameleon; }
  int32_t FontCount() const { return fFontCount; }
  int32_t SelectedFont() const { return fSelected; }
  int32_t GlyphCount() const { return fCharStrings.Count(); }
  int32_t CharsetAt(int32_t glyph) const;
  const GFCFFTopDict& TopDict() const { return *fTop; }
  const GFCFFPrivateDict* PrivateDict() const { return fPrivate.get(); }
  int32_t FontDictCount() const { return static_cast<int32_t>(fFontDicts.size()); }
  GFCFFCharstringSource* Source(int32_t i) const { return fSources[i].get(); }
  // The string of a SID: a standard string (0 to 390) or a custom one;
  // empty for a SID beyond both.
  GBytes StringOf(int32_t sid) const;
  // Glyph name to glyph index; throws GFInvalidCompactFont for CID fonts.
  void BuildGlyphNameMap(GHashTable<GText, int32_t>& map) const;

 private:
  void SelectFont(const GBytes& name);
  void ReadCharset();
  const uint8_t* At(int64_t offset) const;  // throws outside the data

  GBytes fData;
  const uint8_t* fPos = nullptr;
  uint8_t fMajor = 0, fMinor = 0, fHeaderSize = 0, fOffSize = 0;
  int32_t fFontCount = 0;
  int32_t fSelected = 1;
  bool fSynthetic = false, fCIDKeyed = false, fChameleon = false;
  std::unique_ptr<GFCFFTopDict> fTop;
  std::unique_ptr<GFCFFPrivateDict> fPrivate;
  GFCFFIndex fGlobalSubrs, fStrings, fCharStrings;
  int32_t fPredefinedCharset = -1;
  std::vector<int32_t> fCharset;
  float fRegistry[kRegistryWords] = {};
  std::vector<std::unique_ptr<GFCFFTopDict>> fFontDicts;
  std::vector<std::unique_ptr<GFCFFPrivateDict>> fFontPrivates;
  std::vector<std::unique_ptr<GFCFFCharstringSource>> fSources;
};
