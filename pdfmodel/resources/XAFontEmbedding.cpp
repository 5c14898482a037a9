// Fonts found and made: the fonts of documents, pages and the system; the
// system font that matches a document font; fonts created from system fonts
// (remembered in the creation caches), embedded in full or as a subset,
// un-embedded; and the editing permission of embedded TrueType programs.
#include <cstring>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PagePDEContentCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/resources/XAFont.h"
#include "pdfmodel/resources/XAFontFacts.h"

namespace {

ASAtom Atom(const char* name) { return ASAtomFromString(name); }

// The text is converted to the encoding it already has, so names compared through this helper are
// compared byte by byte, not character by character.
std::string Bytes(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, text.Encoding());
  return std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Length());
}

std::string NameOf(const XAFont& font) {
  GText name;
  font.GetName(name);
  return Bytes(name);
}

std::string BaseNameOf(const XAFont& font) {
  GText name;
  font.GetBaseName(name);
  return Bytes(name);
}

const char* AtomText(ASAtom atom) { return atom == ASAtomNull ? "" : ASAtomGetString(atom); }

// Font programs store numbers with the high byte first: the bytes 01 02 with n = 2 give 0x0102 =
// 258. n may be at most 4, as the result holds 32 bits.
uint32_t BigEndian(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// The whole decoded program of a font file stream, 16384 bytes per read; at
// most 256 MB are kept.
std::vector<uint8_t> ReadProgram(CosObj stream) {
  std::vector<uint8_t> data;
  ASStm stm = CosStreamOpenStm(stream, cosOpenFiltered);
  // A stream that does not open gives an empty program, which callers have to tell from a real one
  // by its size.
  if (stm == nullptr) return data;
  try {
    char buffer[16384];
    for (;;) {
      const ASInt32 n = ASStmRead(buffer, 1, sizeof buffer, stm);
      if (n > 0) data.insert(data.end(), buffer, buffer + n);
      // A read that does not fill the buffer marks the end of the stream, and so does one that
      // returns nothing.
      if (n < static_cast<ASInt32>(sizeof buffer) || data.size() > (256u << 20)) break;
    }
  } catch (...) {
    // The host's stream has no owner object here, so it is closed by hand on this path as well
    // before the exception goes on.
    ASStmClose(stm);
    throw;
  }
  ASStmClose(stm);
  return data;
}

// The descriptor of a font dictionary (or of a descendant) loses its subset
// prefix and its font files; true when it held a font file.
bool StripDescriptor(CosObj fontDict) {
  const CosObj descriptor = CosDictGet(fontDict, Atom("FontDescriptor"));
  if (CosObjGetType(descriptor) != CosDict) return false;
  StripSubsetPrefixEntry(descriptor, Atom("FontName"));
  const char* const kFiles[] = {"FontFile", "FontFile2", "FontFile3"};
  bool hadFile = false;
  for (const char* key : kFiles) hadFile = hadFile || CosDictKnown(descriptor, Atom(key));
  // The name entry has already lost its prefix by now, even though false is returned: false only
  // says that there was no font file to take away.
  if (!hadFile) return false;
  for (const char* key : kFiles) CosDictRemove(descriptor, Atom(key));
  return true;
}

// Imposes a width table on a created font, in its dictionary's document; a
// font without a dictionary keeps the widths of its program.
void WriteWidths(const RefHolder& widths, PDEFont font) {
  const CosObj dict = FontDict(font);
  CosDoc doc = nullptr;
  // Asking for the document can fail in the host when the font has no dictionary. The frame turns
  // that into a nonzero result, so the widths are skipped and the caller's creation goes on.
  if (RunInHostFrame([&] { doc = CosObjGetDoc(dict); }) != 0 || doc == nullptr) return;
  widths.WriteTo(dict);
}

// Null until a lookup is installed; GetCurrentFontDocument then answers null, and the functions
// below work without created-font lists or kept replacements.
XAFontDocument* (*gCurrentFontDocument)() = nullptr;

// Fills both caches with a created font; each handle holds its reference.
void Remember(const FontRequest& request, PDEFont font) {
  // The handle acquires its own reference and its copies in the caches keep the font alive, so the
  // reference that came from creation still belongs to the caller.
  const XAFont handle(font);
  FontCreationCache().Set(request, handle);
  FontRequestCache().Set(handle, request);
}

}  // namespace

void SetCurrentFontDocumentLookup(XAFontDocument* (*lookup)()) { gCurrentFontDocument = lookup; }
XAFontDocument* GetCurrentFontDocument() { return gCurrentFontDocument ? gCurrentFontDocument() : nullptr; }

// ---- lists of fonts ------------------------------------------------------------

void EnumDocumentFonts(PDDoc doc, XAFontArray& out, bool withProgress) {
  void* clientData = nullptr;
  AVDocProgressMonitor* monitor = withProgress ? AVAppGetDocProgressMonitor(&clientData) : nullptr;
  if (monitor != nullptr && monitor->beginOperation != nullptr) monitor->beginOperation(clientData);
  // The callback only appends, so the array is emptied first to hold the fonts of this enumeration
  // alone.
  out.RemoveAll();
  // Pages are counted from zero, so a document of 10 pages is enumerated from 0 to 9.
  PDDocEnumFonts(doc, 0, PDDocGetNumPages(doc) - 1, DocumentFontCallback(), &out, monitor,
                 monitor != nullptr ? clientData : nullptr);
  if (monitor != nullptr && monitor->endOperation != nullptr) monitor->endOperation(clientData);
}

void CollectPageFonts(PDPage page, XAFontArray& out) {
  out.RemoveAll();
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  if (content == nullptr) return;
  try {
    // The first call, without a buffer, only asks for the number; the second fills an array of
    // exactly that size.
    const ASInt32 count = PDEContentGetResources(content, 0, nullptr);
    if (count > 0) {
      std::vector<PDEObject> fonts(static_cast<size_t>(count));
      PDEContentGetResources(content, 0, fonts.data());
      // Each handle acquires its font, so the array stays valid after the page content is released
      // below.
      for (PDEObject font : fonts) out.Append(XAFont(static_cast<PDEFont>(font)));
    }
  } catch (...) {
    // The content must be released under the same client identifier it was acquired with, also
    // when building the list throws.
    PDPageReleasePDEContent(page, gHostBinding.extension);
    throw;
  }
  PDPageReleasePDEContent(page, gHostBinding.extension);
}

// ---- matching system fonts -----------------------------------------------------

void XAFont::GetBaseName(GText& out) const {
  std::string name = NameOf(*this);
  GText encodingText;
  GetEncodingName(encodingText);
  const std::string encoding = Bytes(encodingText);
  // Cuts the name where the encoding name begins, then drops the hyphens left at the end:
  // "Minion-Identity-H" with the encoding "Identity-H" becomes "Minion-" and then "Minion". A name
  // that does not contain its encoding stays whole.
  if (!encoding.empty()) {
    const size_t at = name.find(encoding);
    if (at != std::string::npos) {
      name.resize(at);
      while (!name.empty() && name.back() == '-') name.pop_back();
    }
  }
  if (GetFontType() == 4) {
    const size_t at = name.find("MM_");
    // For multiple master fonts the design coordinates after "MM_" go and the "MM" stays: in
    // "MinionMM_400_600_" the match is at 6, so 8 characters remain, "MinionMM". A name that
    // starts with "MM_" is left alone.
    if (at != std::string::npos && at > 0) name.resize(at + 2);
  }
  out = GText(name.c_str());
}

// A system-font handle answers with itself. For a document font the installed list is searched
// from its end, so the last entry with the same base name and the same writing direction wins;
// only when none fits is a host of version 5 or later asked for its own match.
PDSysFont XAFont::FindSystemFont() const {
  if (fKind == 2) return GetSysFont();
  if (fKind != 1) return nullptr;
  const std::string base = BaseNameOf(*this);
  const bool vertical = IsVertical();
  XAFontArray& list = GetSystemFontList();
  for (int i = list.Count() - 1; i >= 0; --i)
    if (NameOf(list[i]) == base && list[i].IsVertical() == vertical) return list[i].GetSysFont();
  if (!HostIsAtLeast5()) return nullptr;
  return PDFindSysFontForPDEFont(HeldPDEFont(), 1);
}

// Looser and narrower than FindSystemFont: the writing direction is not compared, but the host's
// own matching is not asked either. The two can therefore disagree for one font, and a true here
// does not promise that FindSystemFont returns a font.
bool XAFont::HasSystemFont() const {
  if (fKind == 0) return false;
  const std::string base = BaseNameOf(*this);
  XAFontArray& list = GetSystemFontList();
  for (int i = 0; i < list.Count(); ++i)
    if (NameOf(list[i]) == base) return true;
  return false;
}

void XAFont::GetEncodingDelta(std::vector<GBytes>& out) const {
  PDEFont font = HeldPDEFont();
  // Type0 fonts (code 3) are left out: their codes go through a CMap, not through a table of 256
  // glyph names.
  if (font == nullptr || GetPDEFontType(font) == 3) return;
  ASAtom names[256];
  ASBool hasDifferences = false;
  if (!PDEFontGetEncodingDiffs(font, names, &hasDifferences)) return;
  // The position in the list is the character code, so a code without a name must still add an
  // empty entry. The names are appended, hence callers start with an empty vector.
  for (ASAtom name : names) out.push_back(name == ASAtomNull ? GBytes() : GBytes(ASAtomGetString(name)));
}

void XAFont::GetCreateAttrs(FontCreateArgs& out) const {
  // When the font has no differences the list stays empty, which the attributes read as "base
  // encoding only".
  std::vector<GBytes> delta;
  GetEncodingDelta(delta);
  out.SetDifferences(delta);
  GText encoding;
  GetEncodingName(encoding);
  out.SetEncodingName(GBytes(Bytes(encoding).c_str()));
}

void XAFont::GetWidths(RefHolder& out) const {
  PDEFont font = HeldPDEFont();
  if (font == nullptr) return;
  out.SetFromFontDict(FontDict(font), IsMultiByte() ? 2 : 1);
}

// ---- creation from system fonts -----------------------------------------------------

PDEFont CreatePDEFontFromSysFont(PDSysFont font, bool embed, bool subset, const FontCreateArgs& args,
                                 const RefHolder& widths, const GArray<int32_t>& designVector, CosDoc document) {
  if (font == nullptr) return nullptr;
  const FontRequest request(font, embed, subset, args, widths, document);
  if (const XAFont* cached = FontCreationCache().FindValue(request)) {
    // The cache keeps its own reference, so the caller gets a further one to release, just as for
    // a new font.
    PDEFont created = cached->HeldPDEFont();
    PDEAcquire(created);
    return created;
  }
  ForgetFontFacts();
  PDEFont created = nullptr;
  // The result of the frame is not looked at: success is read from `created`, which is still null
  // when the host raises an error before the font exists.
  RunInHostFrame([&] {
    PDEFontAttrs attrs;
    PDSysFontGetAttrs(font, &attrs, sizeof attrs);
    // A font whose attributes forbid embedding is refused outright instead of being made without
    // embedding, so the caller sees null.
    if (embed && attrs.cantEmbed) return;
    PDSysFontInfo info;
    PDSysFontGetInfo(font, &info, sizeof info);
    const char* type = AtomText(info.type);
    const bool type0 = std::strcmp(type, "Type0") == 0;
    const GBytes& encodingName = args.EncodingName();
    if (HostIsAtLeast5()) {
      PDSysEncoding encoding = nullptr;
      if (type0) {
        // A composite font needs some CMap to map its codes; without a name it gets horizontal
        // Identity.
        encoding = PDSysEncodingCreateFromCMapName(Atom(encodingName.IsEmpty() ? "Identity-H" : encodingName.CStr()));
      } else {
        const std::vector<GBytes>& differences = args.GetDifferences();
        std::vector<const char*> names;
        for (const GBytes& n : differences) names.push_back(n.IsEmpty() ? nullptr : n.CStr());
        // The host gets either no table or one of exactly 256 entries, where null leaves the base
        // encoding's glyph in place. The pointers lead into the strings of `args`, which outlive
        // the call.
        names.resize(differences.empty() ? 0 : 256, nullptr);
        encoding = PDSysEncodingCreateFromBaseName(encodingName.IsEmpty() ? ASAtomNull : Atom(encodingName.CStr()),
                                                   names.empty() ? nullptr : names.data());
      }
      ASInt32 flags = PDSysFontGetCreateFlags(font, encoding);
      // Embedding adds bit 1 and subsetting bit 2 to the flags the host proposes for this font and
      // encoding; an answer of -1 is passed on as it is.
      if (flags != -1) flags |= (embed ? 1 : 0) | (subset ? 2 : 0);
      // Creation runs in a frame of its own so that an error in it still reaches the release of
      // the encoding below.
      RunInHostFrame([&] {
        if (std::strcmp(type, "MMType1") == 0 && designVector.Count() == 2) {
          // An instance is named after its design: "MinionMM" with the vector 400, 600 becomes
          // "MinionMM_400_600_", the form that GetBaseName cuts back to "MinionMM".
          const std::string snapshot = std::string(AtomText(info.name)) + "_" + std::to_string(designVector[0]) + "_" +
                                       std::to_string(designVector[1]) + "_";
          ASFixed coordinates[2];
          for (int i = 0; i < 2; ++i) {
            const int32_t v = designVector[i];
            // Design values become 16.16 fixed point, so 400 is stored as 400 * 65536 = 26214400.
            // Values outside -32767 to 32767 are clamped to the ends of the range, since the
            // multiplication could overflow.
            coordinates[i] = v < -32767 ? INT32_MIN : v > 32767 ? INT32_MAX : static_cast<ASFixed>(v * 65536);
          }
          created = PDEFontCreateFromSysFontEx(font, encoding, flags, Atom(snapshot.c_str()), coordinates, 2);
        } else {
          created = PDEFontCreateFromSysFontAndEncoding(font, encoding, info.name, flags);
        }
        if (created == nullptr) return;
        // Widths of kind 2 are written to composite fonts only and those of kind 1 to the others
        // only; any other combination keeps the widths the font was created with.
        if ((widths.Kind() == 2 && type0) || (widths.Kind() == 1 && !type0)) WriteWidths(widths, created);
        Remember(request, created);
      });
      if (encoding != nullptr) PDERelease(reinterpret_cast<PDEObject>(encoding));
    } else {
      // On older hosts composite fonts are not made at all, and the caller gets null.
      if (type0) return;
      created = PDEFontCreateFromSysFont(font, (embed ? 1u : 0u) | (subset ? 2u : 0u));
      if (created == nullptr) return;
      const CosObj dict = FontDict(created);
      CosDoc doc = nullptr;
      // The creation call used here takes no encoding, so the requested one is put into the
      // finished dictionary.
      if (RunInHostFrame([&] { doc = CosObjGetDoc(dict); }) == 0 && doc != nullptr)
        CosDictPut(dict, Atom("Encoding"), args.MakeEncoding(doc));
      if (widths.Kind() == 1) WriteWidths(widths, created);
      Remember(request, created);
    }
  });
  return created;
}

void XAFont::FromFontName(XAFont& out, const GText& name, const FontCreateArgs& args, const RefHolder& widths) {
  out.Clear();
  const std::string wanted = Bytes(name);
  if (XAFontDocument* model = GetCurrentFontDocument()) {
    // Fonts already in the document come first, so text set under a name goes on using the
    // document's own font; only then is one made from an installed font, not embedded. In both
    // lists the last match wins.
    XAFontArray& fonts = model->GetDocumentFonts();
    for (int i = fonts.Count() - 1; i >= 0; --i) {
      if (NameOf(fonts[i]) != wanted) continue;
      out = fonts[i];
      return;
    }
  }
  XAFontArray& list = GetSystemFontList();
  for (int i = list.Count() - 1; i >= 0; --i) {
    if (NameOf(list[i]) != wanted) continue;
    PDEFont created = CreatePDEFontFromSysFont(list[i].GetSysFont(), false, false, args, widths, GArray<int32_t>());
    // The fields are set directly because the PDEFont constructor would acquire a second
    // reference, which nobody would release.
    if (created != nullptr) out.fKind = 1, out.fObject = created;  // the creation's reference
    // The first system font with the name ends the search even when no font could be made from it;
    // `out` is then empty.
    return;
  }
}

bool XAFont::RecreateFromSystemFont(bool subset) {
  PDSysFont system = FindSystemFont();
  if (system == nullptr) return false;
  // Encoding, widths and design vector are all read from the held font, so they must be collected
  // before ReleaseHeld gives it up.
  FontCreateArgs args;
  GetCreateAttrs(args);
  RefHolder widths;
  GetWidths(widths);
  GArray<int32_t> design;
  GetMMDesignVector(design);
  // Made for the document of the font it replaces: its subset is to hold
  // the glyphs of that document only.
  CosDoc document = nullptr;
  if (PDEFont held = HeldPDEFont()) {
    const CosObj dict = FontDict(held);
    RunInHostFrame([&] { document = CosObjGetDoc(dict); });
  }
  PDEFont created = CreatePDEFontFromSysFont(system, true, subset, args, widths, design, document);
  // The old font is released only once its replacement exists, so a failure leaves the handle as
  // it was.
  if (created == nullptr) return false;
  ReleaseHeld();
  fKind = 1, fObject = created;
  return true;
}

bool XAFont::Embed() {
  if (fKind != 1) return false;
  // Only a whole embedded program counts as done; a font embedded as a subset is made anew from
  // its installed font with all its glyphs.
  if (IsEmbedded() && !IsSubset()) return true;
  return RecreateFromSystemFont(false);
}

bool XAFont::EmbedSubset() {
  if (fKind != 1) return false;
  // The reverse of Embed: a font embedded whole is made anew as a subset, while an existing subset
  // is kept.
  if (IsEmbedded() && IsSubset()) return true;
  if (!RecreateFromSystemFont(true)) return false;
  // The document embeds and subsets the fonts of its list when its edits end.
  if (XAFontDocument* model = GetCurrentFontDocument()) {
    XAFontArray& list = model->GetCreatedFonts();
    bool listed = false;
    // The creation cache can return the same font for a repeated request, so the list is searched
    // for the held font before it is added.
    for (int i = list.Count() - 1; i >= 0 && !listed; --i) listed = list[i].HeldPDEFont() == fObject;
    if (!listed) list.Append(*this);
  }
  return true;
}

bool XAFont::Unembed() {
  if (!IsEmbedded()) return true;
  if (fKind != 1) return false;
  ForgetFontFacts();
  PDEFont replacement = nullptr;
  bool made = false;
  XAFontDocument* model = GetCurrentFontDocument();
  const ASInt32 error = RunInHostFrame([&] {
    // A replacement made earlier for this font is used again, so un-embedding it repeatedly leads
    // to one font and not to several copies. It is acquired here to match the release at the end.
    if (model != nullptr) {
      XAFont known;
      model->GetUnembeddedFont(*this, known);
      if (known.IsSet()) {
        replacement = known.HeldPDEFont();
        PDEAcquire(replacement);
        return;
      }
    }
    made = true;
    const CosObj dict = FontDict(HeldPDEFont());
    // The changes are made to a copy in the same document, so other users of the original
    // dictionary keep their embedded font.
    CosObj copy = CopyCosObjToDoc(dict, CosObjGetDoc(dict), true);
    if (CosObjGetType(copy) != CosDict) return;
    StripSubsetPrefixEntry(copy, Atom("BaseFont"));
    // A simple font has its descriptor in its own dictionary and is finished here. A composite
    // font has it in its descendants, so the loop below handles that case.
    if (StripDescriptor(copy)) replacement = PDEFontCreateFromCosObj(&copy);
    if (replacement != nullptr) return;
    const CosObj descendants = CosDictGet(copy, Atom("DescendantFonts"));
    if (CosObjGetType(descendants) != CosArray) return;
    for (ASInt32 i = 0; i < CosArrayLength(descendants); ++i) {
      const CosObj descendant = CosArrayGet(descendants, i);
      if (CosObjGetType(descendant) != CosDict) continue;
      StripSubsetPrefixEntry(descendant, Atom("BaseFont"));
      if (!StripDescriptor(descendant)) continue;
      if (replacement != nullptr) PDERelease(replacement);
      // Cleared before the next creation: if that raises an error, the cleanup after the frame
      // must not release the old font a second time.
      replacement = nullptr;
      // The font is built from the whole copy each time a descendant loses its files, so the one
      // that remains reflects all the stripping done.
      replacement = PDEFontCreateFromCosObj(&copy);
    }
  });
  if (error != 0 || replacement == nullptr) {
    if (replacement != nullptr) PDERelease(replacement);
    return false;
  }
  // Only a replacement made in this call is recorded. If recording fails, the font is dropped and
  // the handle still holds the embedded one.
  if (made && model != nullptr && RunInHostFrame([&] { model->PutUnembeddedFont(*this, XAFont(replacement)); }) != 0) {
    PDERelease(replacement);
    return false;
  }
  Attach(replacement);
  PDERelease(replacement);  // the handle keeps its own reference
  return true;
}

// A composite system font takes the encoding of the font it stands in for;
// a simple one gets the platform's text encoding.
void XAFont::GetCreateAttrsLike(const XAFont& other, FontCreateArgs& out) const {
  if (GetFontType() == 3) {
    other.GetCreateAttrs(out);
  } else {
    out.SetEncodingName(GBytes("WinAnsiEncoding"));
  }
}

void XAFont::RealizeFor(const XAFont& current) {
  if (fKind != 2) return;
  FontCreateArgs args;
  GetCreateAttrsLike(current, args);
  // No widths are passed and embedding is off: the new font measures text by its own program. A
  // handle without a system font ends up empty.
  PDEFont created =
      fObject != nullptr ? CreatePDEFontFromSysFont(GetSysFont(), false, false, args, RefHolder(), GArray<int32_t>())
                         : nullptr;
  // The old value can be overwritten without a release because a system-font handle holds no
  // reference.
  fKind = created != nullptr ? 1 : 0;
  fObject = created;  // the creation's reference is the handle's
}

bool XAFont::CreatePDEFontLike(const XAFont& other) {
  if (fKind != 2 || fObject == nullptr) return false;
  FontCreateArgs args;
  GetCreateAttrsLike(other, args);
  const bool embed = IsEmbedded();
  // Only multi-byte fonts are subset; an embedded single-byte font is embedded whole.
  const bool subset = embed && IsMultiByte();
  PDEFont created = CreatePDEFontFromSysFont(GetSysFont(), embed, subset, args, RefHolder(), GArray<int32_t>());
  if (created == nullptr) {
    // The handle changes on failure too: this call turns it into a handle on the font made from
    // the system font with default settings, or into an empty one. Callers must not expect the
    // system font to be there still after false.
    GetPDEFont();
    return false;
  }
  fKind = 1, fObject = created;
  return true;
}

bool CompleteDeferredEmbedding(XAFont& font, CosDoc doc) {
  ForgetFontFacts();
  return RunInHostFrame([&] {
           PDEFont held = font.GetPDEFont();
           // Leaving the frame early counts as success, so a handle that yields no font also gives
           // true.
           if (held == nullptr) return;
           // The font needs its Cos object in the document first, since embedding and subsetting
           // work on that document; embedding then comes before subsetting.
           PDEFontCreateCosObj(held, doc);
           if (!HostIsAtLeast5()) return;
           const ASInt32 flags = PDEFontGetCreateFlags(held);
           if ((flags & kPDEFontCreateEmbedded) != 0) PDEFontEmbedNow(held, doc);
           if ((flags & kPDEFontCreateSubset) != 0) PDEFontSubsetNow(held, doc);
         }) == 0;
}

// ---- embedding permission -------------------------------------------------------

bool FindTrueTypeTable(const uint8_t* data, size_t length, const char* tag, size_t& offset, size_t& tableLength) {
  // The header takes 12 bytes, with the number of tables at byte 4. Records of 16 bytes follow,
  // holding the tag, a checksum, the offset at 8 and the length at 12; the fourth record thus
  // starts at 12 + 16 * 3 = 60. The outputs are written only on success.
  if (data == nullptr || length < 12) return false;
  const uint32_t tables = BigEndian(data + 4, 2);
  for (uint32_t i = 0; i < tables; ++i) {
    const size_t record = 12 + 16 * static_cast<size_t>(i);
    if (record + 16 > length) return false;  // a directory cut short
    if (std::memcmp(data + record, tag, 4) != 0) continue;
    const size_t at = BigEndian(data + record + 8, 4), size = BigEndian(data + record + 12, 4);
    // The size is compared with what is left after the offset, so no sum can overflow: in 1000
    // bytes, a table at 900 with a size of 200 exceeds the remaining 100 and is refused.
    if (at > length || size > length - at) return false;
    offset = at;
    tableLength = size;
    return true;
  }
  return false;
}

int32_t XAFont::GetEmbeddingPermission() const {
  // An installed font of the same base name decides before anything is read from the file, so the
  // program of an embedded font is not examined in that case.
  if (HasSystemFont()) return 0;
  if (!IsEmbedded()) return 4;
  if (fKind != 1) return 3;
  const CosObj dict = FontDict(HeldPDEFont());
  CosObj holder = CosNewNull();
  const int32_t type = GetFontType();
  if (type == 5) {
    holder = dict;
  } else if (type == 3) {
    const CosObj list = CosDictGet(dict, Atom("DescendantFonts"));
    // A composite font has its TrueType program in its descendant, which must be the only one and
    // of the subtype CIDFontType2; otherwise `holder` stays null and the answer is 3.
    if (CosObjGetType(list) == CosArray && CosArrayLength(list) == 1) {
      const CosObj descendant = CosArrayGet(list, 0);
      const CosObj subtype = CosObjGetType(descendant) == CosDict ? CosDictGet(descendant, Atom("Subtype")) : CosNewNull();
      if (CosObjGetType(subtype) == CosName && CosNameValue(subtype) == Atom("CIDFontType2")) holder = descendant;
    }
  }
  if (CosObjGetType(holder) != CosDict) return 3;
  const CosObj descriptor = CosDictGet(holder, Atom("FontDescriptor"));
  if (CosObjGetType(descriptor) != CosDict || !CosDictKnown(descriptor, Atom("FontFile2"))) return 3;
  const CosObj file = CosDictGet(descriptor, Atom("FontFile2"));
  if (CosObjGetType(file) != CosStream) return 3;
  const std::vector<uint8_t> program = ReadProgram(file);
  size_t offset = 0, length = 0;
  // The permission field is the two bytes at offset 8 of the table, so the table must have at
  // least 10.
  if (!program.empty() && FindTrueTypeTable(program.data(), program.size(), "OS/2", offset, length) && length >= 10) {
    const uint32_t fsType = BigEndian(program.data() + offset + 8, 2);
    // Bit 8 allows editable embedding and outweighs the restrictive bits 2 and 4: a value of 4
    // gives 2, while 12 (4 + 8) and 0 both give 1.
    if ((fsType & 8) == 0 && (fsType & 6) != 0) return 2;
  }
  return 1;
}

int32_t XAFont::GetEditability() const {
  if (fKind == 2) return 0;
  GText name;
  GetName(name);
  GBytes bytes;
  name.ConvertTo(bytes, name.Encoding());
  // Standard names are accepted before the embedding is examined, but not for Type0 fonts, where
  // the name alone does not count.
  if (GetFontType() != 3 && IsStandardFontName(bytes.CStr())) return 0;
  switch (GetEmbeddingPermission()) {
    case 0: return 0;
    case 2: return 2;
    case 4: return 4;
    // Codes 1 and 3 both mean embedded and not installed; here only whether the program is a
    // subset matters.
    default: return IsSubset() ? 3 : 1;
  }
}

void StripSubsetPrefixEntry(CosObj dict, ASAtom key) {
  const CosObj value = CosDictGet(dict, key);
  if (CosObjGetType(value) != CosName) return;
  const char* name = ASAtomGetString(CosNameValue(value));
  if (!HasSubsetPrefix(name)) return;
  // Facts remembered about fonts may rest on the old name, so they are dropped just before the
  // entry changes, and only when it does change.
  ForgetFontFacts();
  // The prefix is seven characters long with its plus sign, so "ABCDEF+Minion" is stored as
  // "Minion".
  CosDictPut(dict, key, CosNewName(CosObjGetDoc(dict), 0, Atom(name + 7)));
}
