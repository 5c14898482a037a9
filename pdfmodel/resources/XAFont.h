// The font handle: an editing-layer font of the host (holding one reference)
// or an installed system font (holding none); its queries, the fonts made
// from system fonts (embedding, subsets, un-embedding) with the records and
// caches of those creations, and text through fonts.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/PDSysFontCalls.h"
#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GHashTable.h"
#include "foundation/base/GModule.h"
#include "foundation/base/GText.h"
#include "pdfmodel/resources/XAFontWidths.h"
#include "platform/hostapi/AcroView.h"

class FontCreateArgs;
class GFCMap;
class GFCMapEncoding;
class XAFontArray;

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
  // The editing-layer font (borrowed); a system-font handle becomes a
  // handle on the font created from it (empty when that fails).
  PDEFont GetPDEFont();
  // The editing-layer font held, without conversion (null for kind 0 and 2).
  PDEFont HeldPDEFont() const { return fKind == 1 ? static_cast<PDEFont>(fObject) : nullptr; }
  PDSysFont GetSysFont() const { return fKind == 2 ? static_cast<PDSysFont>(fObject) : nullptr; }
  bool operator==(const XAFont& other) const;
  uint32_t Hash() const;
  // Whether the two handles stand for one font of the document: the same
  // handle, or editing-layer fonts over the same font dictionary of the
  // file (a page read again holds new handles on the fonts it showed).
  bool IsSameDocumentFont(const XAFont& other) const;

  // Queries (font type codes: 0 other, 1 Type1, 2 Type3, 3 Type0, 4 MMType1,
  // 5 TrueType). Editing-layer fonts answer from their dictionary and host
  // font, system fonts from the host's attribute records.
  int32_t GetFontType() const;
  void GetName(GText& out) const;
  // The name a report line gives the font: its name; for a document font
  // that has none (a Type 3 font need not), the key under which the
  // resources of the page with that index (or of a form, pattern or Type 3
  // font they name) hold it, with its object reference, as "F5 (12 0 R)".
  void GetReportName(int32_t pageIndex, GText& out) const;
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

  // Matching system fonts and making fonts from them.
  PDSysFont FindSystemFont() const;
  bool HasSystemFont() const;
  void GetBaseName(GText& out) const;
  void GetCreateAttrs(FontCreateArgs& out) const;
  // Appends the 256 glyph names of the encoding's differences (empty names
  // for codes without one), or nothing.
  void GetEncodingDelta(std::vector<GBytes>& out) const;
  void GetWidths(RefHolder& out) const;
  static void FromFontName(XAFont& out, const GText& name, const FontCreateArgs& args, const RefHolder& widths);
  bool Embed();
  bool EmbedSubset();
  bool Unembed();
  bool CreatePDEFontLike(const XAFont& other);
  // A system-font handle becomes a handle on a document font made from it
  // for text now set in `current` (a composite font takes the encoding of
  // `current`), or an empty handle when none can be made; a document font
  // stays as it is.
  void RealizeFor(const XAFont& current);
  // 0 a system font of that name is installed, 1 embedded and editable (or
  // no "OS/2" table), 2 embedded TrueType that forbids editable embedding,
  // 3 embedded but no readable TrueType program, 4 not embedded.
  int32_t GetEmbeddingPermission() const;
  // Whether text in the font may be edited: 0 installed (the standard 14
  // count as installed: every reader supplies them), 1 embedded whole and
  // editable, 2 embedded with a licence that forbids editing, 3 embedded as
  // a subset and not installed (editable when the user has the vendor's
  // permission), 4 neither embedded nor installed (not editable).
  int32_t GetEditability() const;

  // Text through fonts. EncodeText answers false when a character of a
  // non-empty text has no code: single-byte fonts still put the space code
  // 32 in its place, so callers that accept the substitution can use the
  // codes, but the loss is reported.
  static bool EncodeText(PDEFont font, const GText& text, GBytes& codes);
  static bool DecodeText(PDEFont font, const GBytes& codes, GText& text);
  // For one character the font has no code for: a code that reads as that
  // character in a copy of the font made in its document (out, with the
  // code). The copy shares the font program, and its code is one no glyph
  // answers (for a simple font, one that `drawsNothing` says the font draws
  // nothing for): the glyph is missing, as the subset notice warns, but the
  // text says what was typed. The front document keeps one copy per font
  // for every character typed so: a character met before gets its code
  // again, a new one a code of its own in that copy. False for a text of
  // more than one UTF-16 unit, a Type 3 font, a CID font under another CMap
  // than Identity, or a simple font without a free code.
  static bool MakeCodeFor(PDEFont font, const GText& character, const std::function<bool(uint8_t)>& drawsNothing,
                          XAFont& out, GBytes& codes);
  // The font a copy made by MakeCodeFor stands in for; the font itself when
  // it is no such copy of the front document.
  static XAFont LetterCopyOriginal(PDEFont font);
  // True when the codes decode to one space character: U+0020, U+00A0,
  // U+1680, U+2000 to U+200A, U+202F, U+205F or U+3000.
  static bool IsSpaceCode(const GBytes& codes, PDEFont font);
  // The advance of the font's space in thousandths of text space, as the
  // host measures the code of the space character; 0 for a font without one.
  static int32_t SpaceWidth(PDEFont font);

 private:
  void ReleaseHeld();
  // The host's answers, without the facts shared between checks.
  bool AskEmbedded() const;
  bool AskSubset() const;
  bool AskOpenType() const;
  // Replaces the held font by one made anew from its installed font,
  // embedded whole or as a subset.
  bool RecreateFromSystemFont(bool subset);
  void GetCreateAttrsLike(const XAFont& other, FontCreateArgs& out) const;
  int32_t fKind = 0;
  void* fObject = nullptr;
};

// The foundation's growable array of handles; its destructor releases them
// last first.
class XAFontArray : public GArray<XAFont> {};

// A copy of a font for the letters typed that the font has no code for: the
// font's dictionary, the copy's, and each character the copy reads with its
// code.
struct XALetterCopy {
  CosDoc document = nullptr;
  CosObj font;
  CosObj copy;
  std::vector<std::pair<uint16_t, uint32_t>> codes;
};

// What the font handles keep in the model of the document being edited:
// the fonts made for it, the fonts its pages use, the un-embedded
// replacements of embedded fonts and the copies made for typed letters. The
// page model's document node is one.
class XAFontDocument {
 public:
  virtual ~XAFontDocument() = default;
  // The fonts the page model created for this document, made empty on first
  // use.
  virtual XAFontArray& GetCreatedFonts() = 0;
  // The fonts used on the document's pages, enumerated again at every call.
  virtual XAFontArray& GetDocumentFonts() = 0;
  // The un-embedded replacement kept for an embedded font (a cleared handle
  // when there is none).
  virtual void GetUnembeddedFont(const XAFont& font, XAFont& out) const = 0;
  virtual void PutUnembeddedFont(const XAFont& font, const XAFont& replacement) = 0;
  // The copies made for letters typed that their fonts have no code for
  // (XAFont::MakeCodeFor), one per font.
  virtual std::vector<XALetterCopy>& GetLetterCopies() = 0;
};
// The model of the front document, which the document sessions know: they
// install the lookup; without one, no document takes part.
void SetCurrentFontDocumentLookup(XAFontDocument* (*lookup)());
XAFontDocument* GetCurrentFontDocument();

// Gives the font its Cos object in the document and does the embedding and
// subsetting that the editing layer deferred for a font made to be embedded
// or subset (its create flags say so; only hosts of version 5 or later
// defer it). False when the host failed, the font then left as it is.
bool CompleteDeferredEmbedding(XAFont& font, CosDoc doc);

// Codes of one font as codes of another: code -> CID -> code between two
// CID fonts of one character collection without ToUnicode CMaps, else
// through Unicode.
bool TranscodeText(const GBytes& codes, XAFont from, XAFont to, GBytes& out);

// The CMaps of multi-byte fonts (one reference for the caller, or null).
GFCMapEncoding* GetToUnicodeEncoding(PDEFont font);
bool GetCIDSystemInfo(PDEFont font, GBytes& registry, GBytes& ordering, int32_t& supplement);
GFCMap* GetEncodingCMap(PDEFont font);
GFCMapEncoding* GetCMapEncoding(PDEFont font);

// Points of a page through a matrix and a page view to device space.
void PagePointToDevice(int32_t& x, int32_t& y, const ASFixedPoint& point, const ASFixedMatrix& matrix,
                       AVPageView view);
// As PagePointToDevice; the transformed point seeds the rectangle (first
// set: then cleared) or extends it.
void ExtendDeviceBounds(ASFixedRect& rect, int32_t& x, int32_t& y, const ASFixedPoint& point,
                        const ASFixedMatrix& matrix, AVPageView view, bool& first);
// The point stored at the offset of the data (x then y, 16.16); the offset
// advances by 8.
void ExtendDeviceBoundsAt(ASFixedRect& rect, int32_t& x, int32_t& y, const uint8_t* data, int32_t& offset,
                          const ASFixedMatrix& matrix, AVPageView view, bool& first);

int32_t GetPDEFontType(PDEFont font);
// A name without its subset prefix (six characters and a plus sign).
void StripSubsetPrefix(GBytes& name);
bool HasSubsetPrefix(const char* name);

// The fourteen standard font names, each with the value 1.
using XAFontNameSet = GHashTable<GBytes, uint8_t>;
const XAFontNameSet& StandardFontSet();
bool IsStandardFontName(const char* name);

// System fonts, the fonts of documents and pages.
XAFontArray& GetSystemFontList();
// The host callback that appends each document font to the XAFontArray
// given as client data.
PDFontEnumProc DocumentFontCallback();
void EnumDocumentFonts(PDDoc doc, XAFontArray& out, bool withProgress);
void CollectPageFonts(PDPage page, XAFontArray& out);
// A font made from a system font (one reference for the caller), from the
// creation cache when the same request was made before (for the same
// document, when one is given); null on failure.
PDEFont CreatePDEFontFromSysFont(PDSysFont font, bool embed, bool subset, const FontCreateArgs& args,
                                 const RefHolder& widths, const GArray<int32_t>& designVector,
                                 CosDoc document = nullptr);
// Replaces a name entry of a dictionary by the name without its subset prefix.
void StripSubsetPrefixEntry(CosObj dict, ASAtom key);
// The table with the four-character tag in a TrueType program: its offset and
// length, checked against the data; false when absent or out of bounds.
bool FindTrueTypeTable(const uint8_t* data, size_t length, const char* tag, size_t& offset, size_t& tableLength);

class FontCreateArgs {
 public:
  FontCreateArgs() = default;
  void Clear();
  void SetEncodingName(const GBytes& name) { fEncodingName = name; }
  const GBytes& EncodingName() const { return fEncodingName; }
  void SetDifferences(const std::vector<GBytes>& names) { fDifferences = names; }
  const std::vector<GBytes>& GetDifferences() const { return fDifferences; }
  bool operator==(const FontCreateArgs& other) const;
  uint32_t Hash() const { return fEncodingName.Hash(); }
  // The "Encoding" value of the attributes in a document: null, the base
  // encoding's name, or a dictionary with the differences.
  CosObj MakeEncoding(CosDoc doc) const;

 private:
  GBytes fEncodingName;
  std::vector<GBytes> fDifferences;  // empty, or 256 names by code
};

struct FontRequest {
  FontRequest(PDSysFont font, bool embed, bool subset, const FontCreateArgs& args, const RefHolder& widths,
              CosDoc document = nullptr)
      : systemFont(font), embed(embed), subset(subset), attributes(args), widths(widths), document(document) {}
  bool operator==(const FontRequest& other) const;
  uint32_t Hash() const;

  PDSysFont systemFont;
  bool embed;
  bool subset;
  FontCreateArgs attributes;
  RefHolder widths;
  // The document an embedded font is made for (none when not known): a font
  // shared by two documents would carry the glyphs both show in its subset.
  CosDoc document;
};

// The creation caches: which font was made for a request, and the request a
// created font was made for. Filled only by font creation; emptied when the
// font module stops.
using XAFontCreationCache = GHashTable<FontRequest, XAFont>;
using XAFontRequestCache = GHashTable<XAFont, FontRequest>;
XAFontCreationCache& FontCreationCache();
XAFontRequestCache& FontRequestCache();
void ClearFontCaches();

// The font module: standard names, callbacks, the system-font list and
// the caches live from its Init to its Exit.
class XAFontHandleModule : public GModule {
 public:
  void Init() override;
  void Exit() override;
  static XAFontHandleModule& Instance();
};

// The font dictionary a host font stands for.
CosObj FontDict(PDEFont font);
