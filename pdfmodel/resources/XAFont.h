// The font handle: an editing-layer font of the host (holding one reference)
// or an installed system font (holding none), with the encoding and decoding
// of text through simple fonts, and the records of fonts created from system
// fonts that key the creation caches.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"
#include "pdfmodel/resources/XAFontWidths.h"
#include "plugin/PDFEditCalls.h"
#include "plugin/PDModelCalls.h"

using PDSysFont = struct _t_PDSysFont*;

class XAFont {
 public:
  XAFont() = default;
  explicit XAFont(PDEFont font);      // kind 1, acquires
  explicit XAFont(PDFont font);       // kind 1 on a new editing-layer font
  explicit XAFont(PDSysFont font);    // kind 2, no reference
  XAFont(const XAFont& other);
  XAFont& operator=(const XAFont& other);
  ~XAFont();

  void Clear();
  void Attach(PDEFont font);
  bool IsSet() const { return fKind != 0; }
  bool IsSystemFont() const { return fKind == 2; }
  int32_t Kind() const { return fKind; }
  PDEFont GetPDEFont() const { return fKind == 1 ? static_cast<PDEFont>(fObject) : nullptr; }
  PDSysFont GetSysFont() const { return fKind == 2 ? static_cast<PDSysFont>(fObject) : nullptr; }
  bool operator==(const XAFont& other) const;
  uint32_t Hash() const;

  // Queries (font type codes: 0 other, 1 Type1, 2 Type3, 3 Type0, 4 MMType1,
  // 5 TrueType). System fonts answer only what needs no system-font table:
  // their embedding state and the multi-byte test.
  int32_t GetFontType() const;
  void GetName(GText& out) const;
  bool IsEmbedded() const;
  bool IsSubset() const;
  int32_t GetEmbeddingState() const;  // 1 full, 2 subset, 3 not embedded, 4 system font
  bool IsOpenType() const;
  int32_t GetDescendantSubtype() const;
  bool IsMultiByte() const;
  bool IsVertical() const;
  bool IsStandard14() const;
  uint32_t GetFlags() const;
  bool IsNonSymbolic() const { return (GetFlags() & 32) != 0; }
  int32_t GetEncodingKind() const;
  void GetEncodingName(GText& out) const;
  void GetMMDesignVector(GArray<int32_t>& out) const;

  // Text through a simple (single-byte) font. EncodeText answers false when
  // a character of a non-empty text has no code: such characters still get
  // the space code 32 in the output, so callers that accept the
  // substitution can use it, but the loss is reported. Multi-byte fonts are
  // not encoded here (false).
  static bool EncodeText(PDEFont font, const GText& text, GBytes& codes);
  static bool DecodeText(PDEFont font, const GBytes& codes, GText& text);
  // True when the codes decode to one space character: U+0020, U+00A0,
  // U+1680, U+2000 to U+200A, U+202F, U+205F or U+3000.
  static bool IsSpaceCode(const GBytes& codes, PDEFont font);

 private:
  void ReleaseHeld();
  int32_t fKind = 0;
  void* fObject = nullptr;
};

struct XAFontHash {
  size_t operator()(const XAFont& f) const { return f.Hash(); }
};

// Codes of one font as codes of another, through Unicode.
bool TranscodeText(const GBytes& codes, const XAFont& from, const XAFont& to, GBytes& out);

int32_t GetPDEFontType(PDEFont font);
// A name without its subset prefix (six characters and a plus sign).
void StripSubsetPrefix(GBytes& name);
bool HasSubsetPrefix(const char* name);

// The fourteen standard font names.
bool IsStandardFontName(const char* name);

class FontCreateArgs {
 public:
  void Clear();
  void SetEncodingName(const GBytes& name) { fEncodingName = name; }
  const GBytes& EncodingName() const { return fEncodingName; }
  void SetDifferences(const std::vector<GBytes>& names) { fDifferences = names; }
  const std::vector<GBytes>& GetDifferences() const { return fDifferences; }
  bool operator==(const FontCreateArgs& other) const;
  uint32_t Hash() const { return fEncodingName.Hash(); }

 private:
  GBytes fEncodingName;
  std::vector<GBytes> fDifferences;  // empty, or 256 names by code
};

struct FontRequest {
  FontRequest(PDSysFont font, bool embed, bool subset, const FontCreateArgs& args, const RefHolder& widths)
      : systemFont(font), embed(embed), subset(subset), attributes(args), widths(widths) {}
  bool operator==(const FontRequest& other) const;
  uint32_t Hash() const;

  PDSysFont systemFont;
  bool embed;
  bool subset;
  FontCreateArgs attributes;
  RefHolder widths;
};

struct FontRequestHash {
  size_t operator()(const FontRequest& r) const { return r.Hash(); }
};

// The creation caches: which font was made for a request, and the request a
// created font was made for. Filled only by font creation; emptied at stop.
std::unordered_map<FontRequest, XAFont, FontRequestHash>& FontCreationCache();
std::unordered_map<XAFont, FontRequest, XAFontHash>& FontRequestCache();
void ClearFontCaches();
