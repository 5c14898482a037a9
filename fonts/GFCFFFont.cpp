/*
 * Reads a Compact Font Format font from memory and hands its charstrings, subroutines and hint
 * data to the charstring interpreter. Loading copies the stream into fData, and parsing then walks
 * the name, top DICT, string and global subroutine tables in file order through fPos before
 * following the offsets held in the top DICT. DICT bytes pass through one reader that gathers
 * operands until an operator ends them. The charstring sources are built last, because they refer
 * to the DICTs, the INDEXes and the registry that the font owns. INDEXes keep raw pointers into
 * fData, so those bytes must stay in place while they are used.
 */
#include "fonts/GFCFFFont.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/base/StandardEncoding.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GStream.h"
#include "fonts/GFCFFStandardData.h"
#include "fonts/GFException.h"
#include "fonts/GFFontRecord.h"
#include "fonts/GFSfnt.h"

namespace {
constexpr int64_t kMaxFontBytes = 64 << 20;
// Counts characters of the expanded text, not nibbles, so the nibble that stands for "E-" uses two
// of them.
constexpr int kMaxRealChars = 63;
constexpr int kMaxPrivateArray = 48;

// Type 2 charstrings store subroutine numbers shifted down by this amount, so that short operands
// reach more of them. 1239 subroutines give 107, 1240 give 1131 and 33900 give 32768; other
// charstring types use the number as it stands.
int32_t Bias(int32_t count, int32_t charstringType) {
  if (charstringType != 2) return 0;
  return count < 1240 ? 107 : count < 33900 ? 1131 : 32768;
}

// The k of 0 <= k < n for which both to + k and from + k lie inside their
// arrays; a count of two thousand million walks nothing outside them.
void Overlap(int64_t to, int64_t toSize, int64_t from, int64_t fromSize, int64_t n, int64_t& first, int64_t& end) {
  // A negative start on either side skips the leading words. With to = -2, from = 0, n = 5 and
  // both sizes 4, first is 2 and end is 4, so only k = 2 and 3 are copied. When end is not above
  // first, the callers' loops do nothing.
  first = std::max<int64_t>({0, -to, -from});
  end = std::min<int64_t>({n, toSize - to, fromSize - from});
}

// Words that fall outside the registry or the transient array are dropped silently instead of
// failing the charstring.
void StoreWords(float* registry, int32_t r, int32_t i, int32_t j, int32_t n, std::vector<float>& transient) {
  // Each r starts 16 words after the one before, so r = 1 and i = 2 address word 18. The product
  // is widened first because r comes from font data and could overflow 32 bits.
  const int64_t to = int64_t{r} * 16 + i;
  int64_t first, end;
  Overlap(to, GFCFFFont::kRegistryWords, j, static_cast<int64_t>(transient.size()), n, first, end);
  for (int64_t k = first; k < end; ++k) registry[to + k] = transient[j + k];
}

// The counterpart of StoreWords, but without an i: it copies from the first word of row r. The
// transient array is not grown, so words beyond its size are lost.
void LoadWords(const float* registry, int32_t r, int32_t j, int32_t n, std::vector<float>& transient) {
  const int64_t from = int64_t{r} * 16;
  int64_t first, end;
  Overlap(j, static_cast<int64_t>(transient.size()), from, GFCFFFont::kRegistryWords, n, first, end);
  for (int64_t k = first; k < end; ++k) transient[j + k] = registry[from + k];
}
}  // namespace

// INDEX

void GFCFFIndex::Read(const uint8_t* p, const uint8_t* end) {
  *this = GFCFFIndex();
  // The object was reset just before, so no field of a table read earlier survives into this one.
  if (!p || end - p < 2) throw GFInvalidCompactFont();
  fCount = static_cast<int32_t>(GFBigEndian(p, 2));
  // An empty INDEX is only its two count bytes, with no offset size or offsets after them, so the
  // next table starts at p + 2.
  if (fCount == 0) {
    fEnd = p + 2;
    return;
  }
  if (end - p < 3) throw GFInvalidCompactFont();
  fOffSize = p[2];
  if (fOffSize < 1 || fOffSize > 4) throw GFInvalidCompactFont();
  fOffsets = p + 3;
  // There is one offset more than there are items; the last one marks the end of the final item.
  const int64_t table = int64_t{fCount + 1} * fOffSize;
  if (end - fOffsets < table) throw GFInvalidCompactFont();
  // Offset 1 means the first data byte, so the base lies one byte before it. With two items and
  // one-byte offsets, the offsets fill bytes 3 to 5, the base is byte 5 and the data starts at
  // byte 6.
  fDataBase = fOffsets + table - 1;
  const int64_t available = end - fDataBase;  // offsets count from 1
  uint32_t previous = 1;
  // All offsets are checked once here. None may fall below its predecessor or pass the end of the
  // data, so an item length taken as a difference cannot be negative. Equal neighbours are allowed
  // and give an empty item.
  for (int32_t i = 0; i <= fCount; ++i) {
    const uint32_t o = Offset(i);
    if (o < previous || o > available) throw GFInvalidCompactFont();
    previous = o;
  }
  // The loop accepts any first offset from 1 upwards; this narrows it to exactly 1.
  if (Offset(0) != 1) throw GFInvalidCompactFont();
  fEnd = fDataBase + Offset(fCount);
}

// i may equal fCount, which gives the end of the last item.
uint32_t GFCFFIndex::Offset(int32_t i) const { return GFBigEndian(fOffsets + int64_t{i} * fOffSize, fOffSize); }

// DICT reader

void GFCFFDictReader::Need(int n) const {
  // Only a shortage is an error; surplus operands are accepted. fOperator is already set when the
  // getters run, so the exception can name the operator concerned.
  if (fCount < n) throw GFNotEnoughArgsException(fOperator);
}

// Returns the next operator, or -1 at the end of the DICT. Its operands stay readable through the
// getters only until the next call, which sets the count back to zero.
int32_t GFCFFDictReader::NextOperator() {
  fCount = 0;
  while (fPos < fEnd) {
    const int b = *fPos++;
    if (b < 28 && b != 12) return fOperator = b;
    if (b == 12) {
      if (fPos >= fEnd) throw GFInvalidCompactFont();
      // Two-byte operators become 12 * 256 plus the second byte, which keeps them apart from the
      // one-byte ones: 12 followed by 7 gives 3079, the font matrix.
      return fOperator = 3072 + *fPos++;
    }
    // The bytes after 31 are a charstring program whose results become operands. It is tested
    // before the operand limit because RunProgram makes its own check for several values at once.
    if (b == 31) {
      RunProgram();
      continue;
    }
    // Tested before anything is stored, so each branch below, ReadReal included, has room for one
    // operand.
    if (fCount >= kMaxOperands) throw GFTooManyArgsException();
    if (b == 30) {
      ReadReal();
      continue;
    }
    int32_t v;
    if (b >= 32 && b <= 246) {
      // Gives -107 to 107 in a single byte.
      v = b - 139;
    } else if (b >= 247) {
      // 255 reads as the negative forms 251 to 254 do.
      if (fPos >= fEnd) throw GFInvalidCompactFont();
      const int w = *fPos++;
      // 247 0 gives 108 and 250 255 gives 1131; 251 0 gives -108 and 254 255 gives -1131.
      v = b <= 250 ? (b - 247) * 256 + w + 108 : -(b - 251) * 256 - w - 108;
    } else if (b == 28) {
      if (fEnd - fPos < 2) throw GFInvalidCompactFont();
      // The cast to 16 bits restores the sign: FF FE reads as -2, not 65534.
      v = static_cast<int16_t>(GFBigEndian(fPos, 2));
      fPos += 2;
    } else {  // 29
      if (fEnd - fPos < 4) throw GFInvalidCompactFont();
      v = static_cast<int32_t>(GFBigEndian(fPos, 4));
      fPos += 4;
    }
    // Each operand is kept both as an integer and as a real, so the getter decides the type, not
    // the encoding in the font.
    fInts[fCount] = v;
    fReals[fCount++] = static_cast<float>(v);
  }
  return fOperator = -1;
}

// Expands packed nibbles into text and converts that. The bytes E2 A2 5F spell "-2.25": the high
// nibble comes first and 15 ends the number.
void GFCFFDictReader::ReadReal() {
  // Nibble 13 adds nothing to the text; 15 never reaches the table because the loop returns on it.
  static const char* const kNibbles[16] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                           "8", "9", ".", "E", "E-", "", "-", ""};
  std::string text;
  for (;;) {
    if (fPos >= fEnd) throw GFInvalidCompactFont();
    const int b = *fPos++;
    for (int nibble : {b >> 4, b & 15}) {
      if (nibble == 15) {
        const double value = std::atof(text.c_str());
        // A number too large for a double, such as 1E999, becomes infinite and is stored as 0.
        const float f = std::isfinite(value) ? static_cast<float>(value) : 0.0f;
        fReals[fCount] = f;
        fInts[fCount++] = GFTruncate(f);
        return;
      }
      text += kNibbles[nibble];
      if (static_cast<int>(text.size()) > kMaxRealChars) throw GFInvalidCompactFont();
    }
  }
}

// Runs a program embedded in a DICT and returns how many bytes it used. The result is clamped to
// the range given, so the reader's position cannot move backwards or past the end of the DICT.
int64_t GFCFFDictProgram::Run(const uint8_t* start, const uint8_t* end, std::vector<float>& values) {
  // This source refuses subroutine and accent calls, so such a program can use nothing outside its
  // own bytes but the registry.
  GFIsolatedCharstringSource source(fRegistry);
  GFCharstringInterpreter interpreter(&source);
  GFSubrRef program{start, static_cast<int32_t>(std::min<int64_t>(end - start, INT32_MAX)), 0};
  return std::clamp<int64_t>(interpreter.RunProgram(program, values), 0, end - start);
}

void GFCFFDictReader::RunProgram() {
  std::vector<float> values;
  fPos += GFCFFDictProgram(fRegistry).Run(fPos, fEnd, values);
  // The new values are added to operands already waiting, so the sum is tested before any is
  // stored.
  if (fCount + static_cast<int64_t>(values.size()) > kMaxOperands) throw GFTooManyArgsException();
  for (float v : values) {
    fInts[fCount] = GFTruncate(v);
    // The real is taken from the integer, so a program result loses its fraction in both forms,
    // unlike a number read by ReadReal.
    fReals[fCount] = static_cast<float>(fInts[fCount]);
    ++fCount;
  }
}

// Takes the first operand, not the last, when the DICT supplies more than one.
int32_t GFCFFDictReader::Int() const {
  Need(1);
  return fInts[0];
}

float GFCFFDictReader::Real() const {
  Need(1);
  return fReals[0];
}

// Returns all operands present, however many, once there are at least minimum.
std::vector<int32_t> GFCFFDictReader::IntArray(int minimum) const {
  Need(minimum);
  return std::vector<int32_t>(fInts, fInts + fCount);
}

std::vector<float> GFCFFDictReader::RealArray(int minimum) const {
  Need(minimum);
  return std::vector<float>(fReals, fReals + fCount);
}

void GFCFFDictReader::CopyInts(int32_t* destination, int n) const {
  Need(n);
  std::copy(fInts, fInts + n, destination);
}

void GFCFFDictReader::CopyReals(float* destination, int n) const {
  Need(n);
  std::copy(fReals, fReals + n, destination);
}

// Turns stored differences into running sums in place: 10, 5, 20 becomes 10, 15, 35. A second call
// on the same operands would add them up again.
void GFCFFDictReader::DeltaToAbsolute() {
  for (int i = 1; i < fCount; ++i) {
    // The sum is made unsigned so that extreme values wrap instead of overflowing a signed
    // integer.
    fInts[i] = static_cast<int32_t>(static_cast<uint32_t>(fInts[i]) + static_cast<uint32_t>(fInts[i - 1]));
    fReals[i] += fReals[i - 1];
  }
}

// DICTs

void GFCFFTopDict::Parse(const uint8_t* start, const uint8_t* end) {
  // Programs in a top or font DICT start from a zeroed registry of their own, and what they store
  // is gone when Parse returns.
  float registry[GFCFFFont::kRegistryWords] = {};
  GFCFFDictReader r(start, end, registry);
  for (int32_t op; (op = r.NextOperator()) != -1;) {
    switch (op) {
      case 0: version = r.Int(); break;
      case 1: notice = r.Int(); break;
      case 3072: copyright = r.Int(); break;
      case 2: fullName = r.Int(); break;
      case 3: familyName = r.Int(); break;
      case 4: weight = r.Int(); break;
      case 3073: isFixedPitch = r.Int() != 0; break;
      case 3074: italicAngle = r.Real(); break;
      case 3075: underlinePosition = r.Real(); break;
      case 3076: underlineThickness = r.Real(); break;
      case 3077: paintType = r.Int(); break;
      case 3078: charstringType = r.Int(); break;
      case 3079: r.CopyReals(fontMatrix, 6); break;
      case 13: uniqueID = r.Int(); break;
      case 5: r.CopyReals(fontBBox, 4); break;
      case 3080: strokeWidth = r.Real(); break;
      case 14: xuid = r.IntArray(1); break;
      case 15: charset = r.Int(); break;
      case 16: encoding = r.Int(); break;
      case 17: charStrings = r.Int(); break;
      // The size comes before the offset.
      case 18: {
        int32_t v[2];
        r.CopyInts(v, 2);
        privateSize = v[0];
        privateOffset = v[1];
        break;
      }
      case 3092: syntheticBase = r.Int(); break;
      case 3093: postScript = r.Int(); break;
      case 3094: baseFontName = r.Int(); break;
      // The weights are stored as differences, so they are summed before being kept; the
      // charstring source later uses them as master weights.
      case 3095: r.DeltaToAbsolute(); baseFontBlend = r.RealArray(1); break;
      case 3096:
        // The first operand is the master count, the last three are fixed fields and those between
        // form the design vector. With eight operands the vector is operands 1 to 4 and the fields
        // are 5 to 7. Fewer than five operands are ignored without an error.
        if (r.Count() >= 5) {
          auto ints = r.IntArray(5);
          auto reals = r.RealArray(5);
          masters = ints[0];
          userDesignVector.clear();
          for (size_t i = 1; i + 3 < reals.size(); ++i) userDesignVector.push_back(GFTruncate(reals[i]));
          lenBuildCharArray = ints[ints.size() - 3];
          ndv = ints[ints.size() - 2];
          cdv = ints[ints.size() - 1];
        }
        break;
      case 3098: blendAxisTypes = r.IntArray(1); break;
      // A non-empty ros is what makes the font CID-keyed in GFCFFFont::Parse.
      case 3102: ros = r.IntArray(3); break;
      case 3103: cidFontVersion = r.Int(); break;
      case 3104: cidFontRevision = r.Int(); break;
      case 3105: cidFontType = r.Int(); break;
      case 3106: cidCount = r.Int(); break;
      case 3107: uidBase = r.Int(); break;
      case 3108: fdArray = r.Int(); break;
      case 3109: fdSelect = r.Int(); break;
      case 3110: fontName = r.Int(); break;
      case 3111: chameleon = r.Int(); break;
      default: break;
    }
  }
}

void GFCFFPrivateDict::Parse(const uint8_t* start, const uint8_t* end, float* registry) {
  GFCFFDictReader r(start, end, registry);
  // The hint arrays are stored as differences and kept as absolute values. An operator without
  // operands is legal here and leaves an empty array.
  auto array = [&](int32_t op, std::vector<float>& out) {
    if (r.Count() > kMaxPrivateArray) throw GFTooManyPDArgsException(op);
    r.DeltaToAbsolute();
    out = r.RealArray(0);
  };
  for (int32_t op; (op = r.NextOperator()) != -1;) {
    switch (op) {
      case 6: array(op, blueValues); break;
      case 7: array(op, otherBlues); break;
      case 8: array(op, familyBlues); break;
      case 9: array(op, familyOtherBlues); break;
      case 10: stdHW = r.Real(); break;
      case 11: stdVW = r.Real(); break;
      case 3081: blueScale = r.Real(); break;
      case 3082: blueShift = r.Int(); break;
      case 3083: blueFuzz = r.Int(); break;
      case 3084: array(op, stemSnapH); break;
      case 3085: array(op, stemSnapV); break;
      case 3086: forceBold = r.Int() != 0; break;
      case 3087: forceBoldThreshold = r.Real(); break;
      case 3088: lenIV = r.Int(); break;
      case 3089: languageGroup = r.Int(); break;
      case 3090: expansionFactor = r.Real(); break;
      case 3091: initialRandomSeed = r.Int(); break;
      case 19: subrs = r.Int(); break;
      case 20: defaultWidthX = r.Real(); break;
      case 21: nominalWidthX = r.Real(); break;
      default: break;
    }
  }
  subrsPointer = nullptr;  // the font places it: the offset counts from this DICT's start
}

// Charstring sources

GFCFFCharstringSource::GFCFFCharstringSource(const GFCFFTopDict& dict, const GFCFFPrivateDict* priv,
                                             const GFCFFIndex& globals, const GFCFFIndex& charStrings,
                                             float* registry, GFCFFFont* font, const uint8_t* dataEnd)
    : fGlobals(globals), fCharStrings(charStrings), fRegistry(registry), fFont(font) {
  const GFCFFPrivateDict defaults;
  if (!priv) priv = &defaults;  // a font DICT without a Private DICT runs with the defaults
  SetHintData(*priv);
  // In a CID-keyed font dict is the font DICT, so its charstring type, not that of the top DICT,
  // selects the bias and the kind.
  fGlobalBias = Bias(globals.Count(), dict.charstringType);
  // Without a subroutine offset fLocals is never read.
  if (priv->subrsPointer) {
    fLocals.Read(priv->subrsPointer, dataEnd);
    fLocalBias = Bias(fLocals.Count(), dict.charstringType);
  }
  fKind = dict.charstringType;
  fDefaultWidth = priv->defaultWidthX;
  fNominalWidth = priv->nominalWidthX;
  if (dict.masters > 0 && !dict.userDesignVector.empty() && !dict.baseFontBlend.empty()) {
    // Never more masters than there are weights.
    fMasters = std::min<int32_t>(dict.masters, static_cast<int32_t>(dict.baseFontBlend.size()));
    // This points into the DICT's own vector, so the DICT must outlive the source and its weights
    // must not be changed.
    fWeights = dict.baseFontBlend.data();
  }
}

void GFCFFCharstringSource::SetHintData(const GFCFFPrivateDict& p) {
  // Appends pairs after the zones already counted, with the lower edge first whatever their order
  // in the font. Pairs beyond 48 zones are dropped.
  auto zones = [](const std::vector<float>& v, float (*out)[2], int32_t& count) {
    if (v.size() % 2) throw GFInvalidCFFHintData();
    for (size_t i = 0; i + 1 < v.size() && count < 48; i += 2, ++count) {
      out[count][0] = std::min(v[i], v[i + 1]);
      out[count][1] = std::max(v[i], v[i + 1]);
    }
  };
  fHints = GFHintData();
  // Must come before the split below: with a single value, begin() + 2 would pass the end of the
  // vector.
  if (p.blueValues.size() % 2) throw GFInvalidCFFHintData();
  if (!p.blueValues.empty()) {
    // The first pair is the baseline zone and goes to the bottom; the remaining pairs are top
    // zones. Values -15, 0, 480, 495 give bottom (-15, 0) and top (480, 495). The pairs of
    // otherBlues are then added to the bottom zones.
    std::vector<float> bottom(p.blueValues.begin(), p.blueValues.begin() + 2);
    std::vector<float> top(p.blueValues.begin() + 2, p.blueValues.end());
    zones(bottom, fHints.bottom, fHints.bottomZones);
    zones(top, fHints.top, fHints.topZones);
    zones(p.otherBlues, fHints.bottom, fHints.bottomZones);
  }
  // The family zones are split in the same way; familyOtherBlues counts only when familyBlues has
  // values.
  if (p.familyBlues.size() % 2) throw GFInvalidCFFHintData();
  if (!p.familyBlues.empty()) {
    std::vector<float> bottom(p.familyBlues.begin(), p.familyBlues.begin() + 2);
    std::vector<float> top(p.familyBlues.begin() + 2, p.familyBlues.end());
    zones(bottom, fHints.familyBottom, fHints.familyBottomZones);
    zones(top, fHints.familyTop, fHints.familyTopZones);
    zones(p.familyOtherBlues, fHints.familyBottom, fHints.familyBottomZones);
  }
  fHints.blueScale = p.blueScale;
  fHints.blueShift = p.blueShift;
  fHints.blueFuzz = p.blueFuzz;
  fHints.stdHW = p.stdHW;
  fHints.stdVW = p.stdVW;
  fHints.stemSnapHCount = static_cast<int32_t>(std::min<size_t>(p.stemSnapH.size(), 48));
  std::copy(p.stemSnapH.begin(), p.stemSnapH.begin() + fHints.stemSnapHCount, fHints.stemSnapH);
  fHints.stemSnapVCount = static_cast<int32_t>(std::min<size_t>(p.stemSnapV.size(), 48));
  std::copy(p.stemSnapV.begin(), p.stemSnapV.begin() + fHints.stemSnapVCount, fHints.stemSnapV);
  fHints.forceBold = p.forceBold;
  fHints.present = true;
}

GFSubrRef GFCFFCharstringSource::LocalSubr(int32_t n, GFCharstringContext&) {
  // The sum is made in 64 bits so that an extreme operand cannot wrap into range. With 100
  // subroutines the bias is 107: -107 is the first, -8 the last, and -7 throws.
  const int64_t m = int64_t{n} + fLocalBias;
  if (m < 0 || m >= fLocals.Count()) throw GFCFFUnknownSubr(false, static_cast<int32_t>(m));
  const int32_t i = static_cast<int32_t>(m);
  return {fLocals.ItemData(i), fLocals.ItemLength(i), 0};
}

// Works as LocalSubr does, but with the global INDEX and its own bias, as the two counts may
// differ.
GFSubrRef GFCFFCharstringSource::GlobalSubr(int32_t n, GFCharstringContext&) {
  const int64_t m = int64_t{n} + fGlobalBias;
  if (m < 0 || m >= fGlobals.Count()) throw GFCFFUnknownSubr(true, static_cast<int32_t>(m));
  const int32_t i = static_cast<int32_t>(m);
  return {fGlobals.ItemData(i), fGlobals.ItemLength(i), 0};
}

// Finds an accent or base glyph by name: the code is looked up in the standard encoding, then the
// name in this font's charset. The name map is rebuilt on each call, and a CID-keyed font throws
// while building it.
GFSubrRef GFCFFCharstringSource::AccentComponent(int32_t code) {
  if (code < 0 || code > 255) throw GFCFFIllegalSEAC(code);
  GEncoding* standard = StandardEncoding::Instance();
  GBytes name;
  if (standard) standard->CodeToName(GCharCode(static_cast<uint8_t>(code)), name);
  // An empty name means that the standard encoding has no character at this code or was not
  // available.
  if (name.IsEmpty()) throw GFCFFIllegalSEAC(code);
  GHashTable<GText, int32_t> map;
  fFont->BuildGlyphNameMap(map);
  const int32_t* glyph = map.FindValue(GText(name, ASCIIEncoding::Instance()));
  if (!glyph || *glyph >= fCharStrings.Count()) throw GFCFFIllegalSEAC(code);
  return {fCharStrings.ItemData(*glyph), fCharStrings.ItemLength(*glyph), 0};
}

// Writes to the font's registry, which all its charstring sources share, so values stored by one
// glyph can be seen by the next.
void GFCFFCharstringSource::Store(int32_t r, int32_t i, int32_t j, int32_t n, std::vector<float>& t) {
  StoreWords(fRegistry, r, i, j, n, t);
}

void GFCFFCharstringSource::Load(int32_t r, int32_t j, int32_t n, std::vector<float>& t) {
  LoadWords(fRegistry, r, j, n, t);
}

// A program in a DICT has no subroutines or glyphs to call, so each such request ends it with an
// exception.
GFSubrRef GFIsolatedCharstringSource::LocalSubr(int32_t, GFCharstringContext&) { throw GFIllegalType2Exception(); }
GFSubrRef GFIsolatedCharstringSource::GlobalSubr(int32_t, GFCharstringContext&) { throw GFIllegalType2Exception(); }
GFSubrRef GFIsolatedCharstringSource::AccentComponent(int32_t) { throw GFIllegalType2Exception(); }
GFSubrRef GFIsolatedCharstringSource::LocalSubrRecorded(int32_t, GFCharstringContext&) {
  throw GFIllegalType2Exception();
}
GFSubrRef GFIsolatedCharstringSource::GlobalSubrRecorded(int32_t, GFCharstringContext&) {
  throw GFIllegalType2Exception();
}
GFSubrRef GFIsolatedCharstringSource::AccentComponentRecorded(int32_t) { throw GFIllegalType2Exception(); }
void GFIsolatedCharstringSource::Store(int32_t r, int32_t i, int32_t j, int32_t n, std::vector<float>& t) {
  StoreWords(fRegistry, r, i, j, n, t);
}
void GFIsolatedCharstringSource::Load(int32_t r, int32_t j, int32_t n, std::vector<float>& t) {
  LoadWords(fRegistry, r, j, n, t);
}

// Font

GFCFFFont::GFCFFFont() = default;
GFCFFFont::~GFCFFFont() = default;

// Turns a file offset into a pointer to a byte that exists; an offset equal to the data length is
// refused too.
const uint8_t* GFCFFFont::At(int64_t offset) const {
  if (offset < 0 || offset >= fData.Length()) throw GFInvalidCompactFont();
  return fData.Data() + offset;
}

void GFCFFFont::Load(GStream* stream, const GBytes& fontName) {
  if (!stream) throw GFInvalidCompactFont();
  // Reading starts at the beginning of the stream wherever the caller left it, since offsets in
  // the font count from its first byte.
  stream->Rewind();
  GFReadBytes(*stream, kMaxFontBytes, fData);
  Parse(fontName);
}

// Leaves fPos after the name INDEX, where the top DICTs begin, and sets fSelected, which counts
// from 1. An empty name selects the first font.
void GFCFFFont::SelectFont(const GBytes& name) {
  const uint8_t* end = fData.Data() + fData.Length();
  GFCFFIndex names;
  names.Read(fPos, end);
  if (names.Count() == 0) throw GFInvalidCompactFont();
  fFontCount = names.Count();
  fPos = names.End();
  if (name.IsEmpty()) {
    fSelected = 1;
    return;
  }
  auto entry = [&](int32_t i) { return GBytes(names.ItemData(i), names.ItemLength(i)); };
  for (int32_t i = 0; i < names.Count(); ++i) {
    const GBytes e = entry(i);
    // A leading zero byte marks a deleted font, so such an entry never matches a name.
    if (!e.IsEmpty() && e[0] != 0 && e == name) {
      fSelected = i + 1;
      return;
    }
  }
  // The second pass runs only when no exact match exists, so an exact name wins over an earlier
  // entry that differs by its subset prefix. Both sides are stripped, so either may carry one.
  const GText wanted = GFStripSubsetPrefix(GText(name, ASCIIEncoding::Instance()));
  for (int32_t i = 0; i < names.Count(); ++i) {
    const GBytes e = entry(i);
    if (e.IsEmpty() || e[0] == 0) continue;
    const GText stripped = GFStripSubsetPrefix(GText(e, ASCIIEncoding::Instance()));
    if (static_cast<const GBytes&>(stripped) == static_cast<const GBytes&>(wanted)) {
      fSelected = i + 1;
      return;
    }
  }
  throw GFCFFFontNameNotFound(GText(name, ASCIIEncoding::Instance()));
}

void GFCFFFont::Parse(const GBytes& fontName) {
  fTop.reset();
  fPrivate.reset();
  fFontDicts.clear();
  fFontPrivates.clear();
  fSources.clear();
  fCharset.clear();
  // -1 means that glyph identifiers come from fCharset; ReadCharset sets 0 to 2 for a predefined
  // table.
  fPredefinedCharset = -1;
  const uint8_t* base = fData.Data();
  const uint8_t* end = base + fData.Length();
  if (fData.Length() < 4) throw GFInvalidCompactFont();
  fMajor = base[0];
  fMinor = base[1];
  fHeaderSize = base[2];
  fOffSize = base[3];
  // The header states its own size, so a longer one is skipped correctly. A size beyond the data
  // leaves fPos at the end, where reading the names throws.
  fPos = base + std::min<int64_t>(fHeaderSize, fData.Length());
  SelectFont(fontName);

  GFCFFIndex dicts;
  dicts.Read(fPos, end);
  // Each name has one top DICT; the equality also keeps fSelected - 1 a valid item.
  if (dicts.Count() != fFontCount) throw GFInvalidCompactFont();
  fTop = std::make_unique<GFCFFTopDict>();
  fTop->Parse(dicts.ItemData(fSelected - 1), dicts.ItemData(fSelected - 1) + dicts.ItemLength(fSelected - 1));
  fSynthetic = fTop->syntheticBase != -1;
  fCIDKeyed = !fTop->ros.empty();
  fChameleon = fTop->chameleon != -1;
  fPos = dicts.End();

  fStrings.Read(fPos, end);
  fPos = fStrings.End();
  if (fTop->charstringType == 2) fGlobalSubrs.Read(fPos, end);

  // Returns null for a DICT without a Private DICT, which the charstring source replaces with
  // defaults. The offset and size are added in 64 bits so their sum cannot overflow.
  auto parsePrivate = [&](const GFCFFTopDict& dict) -> std::unique_ptr<GFCFFPrivateDict> {
    if (dict.privateOffset == 0) return nullptr;
    const int64_t offset = dict.privateOffset, size = dict.privateSize;
    if (offset < 0 || size < 0 || offset + size > fData.Length()) throw GFInvalidCompactFont();
    auto priv = std::make_unique<GFCFFPrivateDict>();
    float registry[kRegistryWords];
    // Programs in the Private DICT start from the font's registry values but write to this copy,
    // so parsing one DICT cannot affect another or the glyphs.
    std::copy(fRegistry, fRegistry + kRegistryWords, registry);
    priv->Parse(base + offset, base + offset + size, registry);
    if (priv->subrs != 0) {
      // A Private DICT at 1000 with a subroutine offset of 50 has its subroutines at 1050.
      const int64_t at = offset + priv->subrs;
      if (at < 0 || at >= fData.Length()) throw GFInvalidCompactFont();
      priv->subrsPointer = base + at;
    } else {
      priv->subrsPointer = nullptr;
    }
    return priv;
  };
  fPrivate = parsePrivate(*fTop);

  // Must precede ReadCharset, which takes the number of glyphs from this INDEX.
  if (fTop->charStrings != 0 && fTop->charStrings != -1) fCharStrings.Read(At(fTop->charStrings), end);
  ReadCharset();

  if (fCIDKeyed) {
    if (fTop->fdArray == 0 || fTop->fdArray == -1) throw GFInvalidCompactFont();
    GFCFFIndex fds;
    fds.Read(At(fTop->fdArray), end);
    for (int32_t i = 0; i < fds.Count(); ++i) {
      auto dict = std::make_unique<GFCFFTopDict>();
      dict->Parse(fds.ItemData(i), fds.ItemData(i) + fds.ItemLength(i));
      // A null is stored as well, so that fFontPrivates and fFontDicts keep the same index for the
      // same font DICT.
      fFontPrivates.push_back(parsePrivate(*dict));
      fFontDicts.push_back(std::move(dict));
    }
    // Sources follow the order of the font DICTs, so a font DICT index also selects its source.
    // The DICTs are held by unique_ptr, so growth of the vector did not move them.
    for (size_t i = 0; i < fFontDicts.size(); ++i) {
      fSources.push_back(std::make_unique<GFCFFCharstringSource>(*fFontDicts[i], fFontPrivates[i].get(), fGlobalSubrs,
                                                                 fCharStrings, fRegistry, this, end));
    }
  } else {
    fSources.push_back(std::make_unique<GFCFFCharstringSource>(*fTop, fPrivate.get(), fGlobalSubrs, fCharStrings,
                                                               fRegistry, this, end));
  }
}

void GFCFFFont::ReadCharset() {
  const int32_t c = fTop->charset;
  // 0 to 2 name predefined charsets and are not offsets.
  if (c >= 0 && c <= 2) {
    fPredefinedCharset = c;
    return;
  }
  const int32_t glyphs = fCharStrings.Count();
  fCharset.assign(static_cast<size_t>(glyphs), 0);
  const uint8_t* p = At(c);
  const uint8_t* end = fData.Data() + fData.Length();
  const int format = *p++;
  auto need = [&](int n) {
    if (end - p < n) throw GFInvalidCompactFont();
  };
  // Glyph 0 is not stored in the font; it keeps the 0 assigned above.
  int32_t g = 1;
  if (format == 0) {
    for (; g < glyphs; ++g) {
      need(2);
      fCharset[g] = static_cast<int32_t>(GFBigEndian(p, 2));
      p += 2;
    }
  } else if (format == 1 || format == 2) {
    // The two range formats differ only in the width of the count. The count excludes the first
    // glyph: first 100 with 3 left covers four glyphs, 100 to 103.
    const int leftBytes = format == 1 ? 1 : 2;
    while (g < glyphs) {
      need(2 + leftBytes);
      const int32_t first = static_cast<int32_t>(GFBigEndian(p, 2));
      const int32_t left = static_cast<int32_t>(GFBigEndian(p + 2, leftBytes));
      p += 2 + leftBytes;
      for (int32_t k = 0; k <= left && g < glyphs; ++k) fCharset[g++] = first + k;  // stops at the last glyph
    }
  }
}

// Gives 0 for glyph 0, for a glyph out of range and for one beyond the end of a predefined table.
int32_t GFCFFFont::CharsetAt(int32_t glyph) const {
  if (glyph <= 0 || glyph >= GlyphCount()) return 0;
  if (fPredefinedCharset == 0) return glyph < kGFCFFISOAdobeCharsetCount ? glyph : 0;  // ISOAdobe: SID = glyph
  if (fPredefinedCharset == 1) return glyph < kGFCFFExpertCharsetCount ? kGFCFFExpertCharset[glyph] : 0;
  if (fPredefinedCharset == 2) {
    return glyph < kGFCFFExpertSubsetCharsetCount ? kGFCFFExpertSubsetCharset[glyph] : 0;
  }
  return fCharset[glyph];
}

// Identifiers below the standard count name built-in strings, and the next one is item 0 of the
// font's own INDEX. A negative or unknown identifier gives empty bytes.
GBytes GFCFFFont::StringOf(int32_t sid) const {
  if (sid >= 0 && sid < kGFCFFStandardStringCount) {
    const char* text = kGFCFFStandardStrings[sid];
    return GBytes(text, static_cast<int32_t>(std::strlen(text)));
  }
  const int32_t i = sid - kGFCFFStandardStringCount;
  if (i < 0 || i >= fStrings.Count()) return GBytes();
  return GBytes(fStrings.ItemData(i), fStrings.ItemLength(i));
}

void GFCFFFont::BuildGlyphNameMap(GHashTable<GText, int32_t>& map) const {
  // In a CID-keyed font the charset holds CIDs, not string identifiers, so there are no names to
  // map.
  if (fCIDKeyed) throw GFInvalidCompactFont();
  for (int32_t g = 0; g < GlyphCount(); ++g) {
    const int32_t sid = CharsetAt(g);
    // StringOf would answer an unknown identifier with an empty name; here it is an error, so that
    // no glyph is entered under one.
    if (sid - kGFCFFStandardStringCount >= fStrings.Count()) throw GFInvalidCompactFont();
    map.Set(GText(StringOf(sid), ASCIIEncoding::Instance()), g);
  }
}
