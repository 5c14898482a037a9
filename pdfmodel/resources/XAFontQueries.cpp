// The questions checks and fixes ask of a font through its handle.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/resources/XAFont.h"
#include "pdfmodel/resources/XAFontFacts.h"
#include "pdfmodel/resources/XAFontName.h"

namespace {

// The numbers given here are the ones the methods below compare with: 3 means Type0, 2 means
// Type3, 4 means MMType1. A null atom or a name outside the table gives 0.
int32_t TypeOfAtom(ASAtom atom) {
  static const struct {
    const char* name;
    int32_t code;
  } kTypes[] = {{"Type1", 1}, {"TrueType", 5}, {"Type0", 3}, {"MMType1", 4}, {"Type3", 2}};
  if (atom == ASAtomNull) return 0;
  const char* text = ASAtomGetString(atom);
  for (const auto& t : kTypes)
    if (std::strcmp(t.name, text) == 0) return t.code;
  return 0;
}

GBytes HostName(PDFont host) {
  char buffer[65] = {0};
  PDFontGetName(host, buffer, sizeof buffer);
  // The text ends here even when the host fills the whole buffer, so at most 64 bytes of a name
  // are seen.
  buffer[64] = 0;
  return GBytes(buffer);
}

// The host's records of a system font: the short one (name, type) and the
// full attribute record.
PDSysFontInfo ShortRecord(PDSysFont font) {
  PDSysFontInfo info;
  PDSysFontGetInfo(font, &info, sizeof info);
  return info;
}
PDEFontAttrs FullRecord(PDSysFont font) {
  PDEFontAttrs attrs;
  PDSysFontGetAttrs(font, &attrs, sizeof attrs);
  return attrs;
}
// A null atom gives a null pointer, which callers test before they compare or copy the text.
const char* AtomText(ASAtom atom) { return atom == ASAtomNull ? nullptr : ASAtomGetString(atom); }

// Gives the Cos null object when the entry is no array or an empty one; of several descendants the
// first is taken.
CosObj FirstDescendant(CosObj dict) {
  const CosObj list = CosDictGet(dict, ASAtomFromString("DescendantFonts"));
  if (CosObjGetType(list) != CosArray || CosArrayLength(list) < 1) return CosNewNull();
  return CosArrayGet(list, 0);
}

// The kept fact of a document font when facts are shared and it was asked
// before; else asks and keeps the answer.
template <class T, class Ask>
T Shared(PDEFont font, uint32_t bit, T XAFontFacts::*member, Ask ask) {
  // The bit, not the value, tells whether the question was answered, so a kept false, 0 or empty
  // name counts as an answer. Without sharing there is no record and the question is asked each
  // time.
  if (const XAFontFacts* kept = KeptFontFacts(font); kept != nullptr && (kept->held & bit) != 0)
    return kept->*member;
  T answer = ask();
  // Found again: asking may have kept or forgotten facts meanwhile.
  if (XAFontFacts* kept = KeptFontFacts(font)) {
    kept->*member = answer;
    // Marked after the value is stored; the bits of the other questions stay as they are, since
    // one record serves them all.
    kept->held |= bit;
  }
  return answer;
}

// The key under which a resource dictionary holds the font, looking also
// into the resources of the forms, patterns and Type 3 fonts it names; each
// indirect object is looked into once, so that cycles end.
bool FindResourceKey(CosObj resources, CosObj font, std::vector<ASInt32>& seen, GBytes& out) {
  if (CosObjGetType(resources) != CosDict) return false;
  const CosObj fonts = CosDictGet(resources, ASAtomFromString("Font"));
  const std::vector<CosDictEntry> fontEntries =
      CosObjGetType(fonts) == CosDict ? CosDictEntriesOf(fonts) : std::vector<CosDictEntry>();
  // The fonts named at this level come first, so a direct match wins over one in nested resources.
  for (const CosDictEntry& e : fontEntries)
    if (CosObjEqual(e.value, font)) {
      out = GBytes(ASAtomGetString(e.key));
      return true;
    }
  std::vector<CosObj> inner;
  for (const char* kind : {"XObject", "Pattern"}) {
    const CosObj named = CosDictGet(resources, ASAtomFromString(kind));
    if (CosObjGetType(named) != CosDict) continue;
    for (const CosDictEntry& e : CosDictEntriesOf(named)) inner.push_back(e.value);
  }
  for (const CosDictEntry& e : fontEntries) inner.push_back(e.value);
  for (const CosObj& obj : inner) {
    // Only an indirect object has a number to remember, and a cycle must pass through one. If form
    // 12 names form 15 and that names form 12 again, the second visit to 12 is skipped. The list
    // is shared by the whole recursion, so a form reached by two paths is searched once.
    if (CosObjIsIndirect(obj)) {
      const ASInt32 id = CosObjGetID(obj);
      if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
      seen.push_back(id);
    }
    const CosType type = CosObjGetType(obj);
    const CosObj dict = type == CosStream ? CosStreamDict(obj) : obj;
    if (type != CosStream && type != CosDict) continue;
    // The first hit ends the search. Its key belongs to the nested dictionary and need not be a
    // key of the page's own resources.
    if (FindResourceKey(CosDictGet(dict, ASAtomFromString("Resources")), font, seen, out)) return true;
  }
  return false;
}

}  // namespace

// The length and the plus sign at index 6 decide; the six characters before it are not looked at.
// "ABCDEF+Body" passes, "ABC+Body" does not.
bool HasSubsetPrefix(const char* name) { return name != nullptr && std::strlen(name) > 6 && name[6] == '+'; }

void StripSubsetPrefix(GBytes& name) {
  // Six characters and the plus sign make seven: "ABCDEF+Body" becomes "Body".
  if (HasSubsetPrefix(name.CStr())) name.Erase(0, 7);
}

// Asks the host on each call, past the shared facts; XAFont::GetFontType is the way that keeps the
// answer.
int32_t GetPDEFontType(PDEFont font) {
  if (font == nullptr) return 0;
  return TypeOfAtom(PDFontGetSubtype(PDFontFromCosObj(FontDict(font))));
}

// Kind 1 is a font held by its PDEFont, kind 2 a system font; other kinds give 0. Facts are keyed
// by PDEFont, so the answers of system fonts are not kept.
int32_t XAFont::GetFontType() const {
  if (fKind == 1)
    return Shared(HeldPDEFont(), XAFontFacts::kType, &XAFontFacts::type, [&] { return GetPDEFontType(HeldPDEFont()); });
  if (fKind == 2) return TypeOfAtom(ShortRecord(GetSysFont()).type);
  return 0;
}

void XAFont::GetName(GText& out) const {
  if (fKind == 1) {
    out = Shared(HeldPDEFont(), XAFontFacts::kName, &XAFontFacts::name, [&] {
      GBytes name = HostName(PDFontFromCosObj(FontDict(HeldPDEFont())));
      // The prefix is cut before the name is kept, so a kept name no longer tells whether the font
      // is a subset. AskSubset therefore reads the host's name itself.
      StripSubsetPrefix(name);
      return GText(name.CStr() != nullptr ? name.CStr() : "");
    });
    return;
  }
  out.Clear();
  GBytes name;
  if (fKind == 2) {
    const char* text = AtomText(ShortRecord(GetSysFont()).name);
    if (text == nullptr) return;
    name = GBytes(text);
  } else {
    return;
  }
  StripSubsetPrefix(name);
  out = GText(name.CStr() != nullptr ? name.CStr() : "");
}

// A document font without a name is described by its resource key and object number instead: key
// F1 and object 12 give "F1 (12 0 R)". Other kinds of font keep the empty name.
void XAFont::GetReportName(int32_t pageIndex, GText& out) const {
  GetName(out);
  if (out.Length() > 0 || fKind != 1) return;
  std::string name;
  RunInHostFrame([&] {
    const CosObj dict = FontDict(HeldPDEFont());
    if (CosObjGetType(dict) != CosDict) return;
    GBytes key;
    const PDDoc doc = CosDocGetPDDoc(CosObjGetDoc(dict));
    // A page index outside the document, such as -1, skips the search for the key and leaves the
    // object number alone to describe the font.
    if (doc != nullptr && pageIndex >= 0 && pageIndex < PDDocGetNumPages(doc)) {
      const PDPage page = PDDocAcquirePage(doc, pageIndex);
      std::vector<ASInt32> seen;
      FindResourceKey(PDPageGetCosResources(page), dict, seen, key);
      PDPageRelease(page);
    }
    if (key.CStr() != nullptr) name = key.CStr();
    // A direct dictionary has no object number, so it adds nothing; if no key was found either,
    // the result is empty.
    if (CosObjIsIndirect(dict)) {
      if (!name.empty()) name += ' ';
      name += "(" + std::to_string(CosObjGetID(dict)) + " " + std::to_string(CosObjGetGeneration(dict)) + " R)";
    }
  });
  out = GText(name.c_str());
}

bool XAFont::IsEmbedded() const {
  if (fKind == 1)
    return Shared(HeldPDEFont(), XAFontFacts::kEmbedded, &XAFontFacts::embedded, [&] { return AskEmbedded(); });
  return AskEmbedded();
}

bool XAFont::AskEmbedded() const {
  // A font made here from a system font is never a Type 3 font, and its
  // request answers before its dictionary is in any document.
  if (fKind == 1)
    if (const FontRequest* request = FontRequestCache().FindValue(*this)) return request->embed;
  // The glyphs of a Type 3 font are content streams in its own dictionary, so it counts as
  // embedded without a font file. This comes before the test of the kind and so holds for system
  // fonts too.
  if (GetFontType() == 2) return true;
  if (fKind != 1) return false;
  bool embedded = false;
  // An error in the host counts as not embedded.
  if (RunInHostFrame([&] { embedded = PDFontIsEmbedded(PDFontFromCosObj(FontDict(HeldPDEFont()))) != 0; }) != 0)
    return false;
  return embedded;
}

bool XAFont::IsSameDocumentFont(const XAFont& other) const {
  if (*this == other) return true;
  if (fKind != 1 || other.fKind != 1) return false;
  const CosObj dict = FontDict(HeldPDEFont());
  // Two handles can stand for one font dictionary, which its object identity shows. Direct
  // dictionaries are not compared: they count as different unless the handles already matched
  // above.
  return CosObjIsIndirect(dict) && CosObjEqual(dict, FontDict(other.HeldPDEFont()));
}

bool XAFont::IsSubset() const {
  // A font that is not embedded is no subset, even if its name carries a prefix.
  if (!IsEmbedded() || fKind != 1) return false;
  return Shared(HeldPDEFont(), XAFontFacts::kSubset, &XAFontFacts::subset, [&] { return AskSubset(); });
}

bool XAFont::AskSubset() const {
  // A font made here from a system font answers from its request, before its dictionary or name is
  // read.
  if (const FontRequest* request = FontRequestCache().FindValue(*this)) return request->subset;
  const CosObj dict = FontDict(HeldPDEFont());
  // A composite font is judged by the BaseFont of its descendant, which names the CID font; the
  // other types by the host's name with the prefix still on. A missing BaseFont gives false.
  if (GetFontType() == 3) {
    const CosObj base = CosDictGet(FirstDescendant(dict), ASAtomFromString("BaseFont"));
    return CosObjGetType(base) == CosName && HasSubsetPrefix(ASAtomGetString(CosNameValue(base)));
  }
  return HasSubsetPrefix(HostName(PDFontFromCosObj(dict)).CStr());
}

// The states are 4 for a system font, 3 for not embedded, 2 for an embedded subset and 1 for a
// font embedded whole. The system font must be asked first, as the later questions would sort it
// among the other three.
int32_t XAFont::GetEmbeddingState() const {
  if (IsSystemFont()) return 4;
  if (!IsEmbedded()) return 3;
  return IsSubset() ? 2 : 1;
}

bool XAFont::IsOpenType() const {
  if (fKind == 1)
    return Shared(HeldPDEFont(), XAFontFacts::kOpenType, &XAFontFacts::openType, [&] { return AskOpenType(); });
  return AskOpenType();
}

bool XAFont::AskOpenType() const {
  const int32_t type = GetFontType();
  if (fKind == 2 && (type == 1 || type == 3 || type == 5)) {
    const ASInt32 package = FullRecord(GetSysFont()).packageType;
    return package == 6 || package == 7 || package == 8;
  }
  // Type 3 and multiple master fonts end here, and so does a font without an embedded program,
  // since the test below reads that program's stream.
  if (fKind != 1 || (type != 1 && type != 3 && type != 5) || !IsEmbedded()) return false;
  CosObj dict = FontDict(HeldPDEFont());
  if (type == 3) {
    // In a composite font the descriptor belongs to the descendant, so the search goes on there.
    dict = FirstDescendant(dict);
    if (CosObjGetType(dict) != CosDict) return false;
  }
  const CosObj descriptor = CosDictGet(dict, ASAtomFromString("FontDescriptor"));
  if (CosObjGetType(descriptor) != CosDict) return false;
  // Only a program under FontFile3 whose stream has the Subtype OpenType counts. A FontFile2
  // program gives false, and so does a FontFile3 one with the Subtype Type1C.
  const CosObj file = CosDictGet(descriptor, ASAtomFromString("FontFile3"));
  if (CosObjGetType(file) != CosStream) return false;
  const CosObj subtype = CosDictGet(CosStreamDict(file), ASAtomFromString("Subtype"));
  return CosObjGetType(subtype) == CosName && std::strcmp(ASAtomGetString(CosNameValue(subtype)), "OpenType") == 0;
}

// Gives the kind of glyph program in the numbers of GetFontType: CIDFontType0 answers as Type1
// (1), CIDFontType2 as TrueType (5), and a simple font gives its own type. What cannot be told
// gives 0.
int32_t XAFont::GetDescendantSubtype() const {
  const int32_t type = GetFontType();
  if (type != 3) return type;
  if (fKind == 2) {
    const char* subtype = AtomText(FullRecord(GetSysFont()).cidFontType);
    if (subtype == nullptr) return 0;
    if (std::strcmp(subtype, "CIDFontType0") == 0) return 1;
    if (std::strcmp(subtype, "CIDFontType2") == 0) return 5;
    return 0;
  }
  const CosObj list = CosDictGet(FontDict(HeldPDEFont()), ASAtomFromString("DescendantFonts"));
  // Exactly one descendant is required here, unlike in FirstDescendant: a list of two gives 0.
  if (CosObjGetType(list) != CosArray || CosArrayLength(list) != 1) return 0;
  const CosObj subtype = CosDictGet(CosArrayGet(list, 0), ASAtomFromString("Subtype"));
  if (CosObjGetType(subtype) != CosName) return 0;
  const char* text = ASAtomGetString(CosNameValue(subtype));
  if (std::strcmp(text, "CIDFontType0") == 0) return 1;
  if (std::strcmp(text, "CIDFontType2") == 0) return 5;
  return 0;
}

bool XAFont::IsMultiByte() const {
  if (fKind == 1) return PDEFontIsMultiByte(HeldPDEFont()) != 0;
  // Without a PDEFont to ask the host about, being composite decides; a font of kind 0 has type 0
  // and gives false.
  return GetFontType() == 3;
}

bool XAFont::IsVertical() const {
  // Only composite fonts have a writing mode here, so simple fonts answer without their attribute
  // record being read.
  if (fKind == 0 || GetFontType() != 3) return false;
  if (fKind == 2) return FullRecord(GetSysFont()).wMode != 0;
  PDEFontAttrs attrs;
  PDEFontGetAttrs(HeldPDEFont(), &attrs, sizeof attrs);
  return attrs.wMode != 0;
}

bool XAFont::IsStandard14() const {
  if (fKind == 0 || GetFontType() == 3) return false;
  GText name;
  // The name comes without its subset prefix, and embedding is not asked, so an embedded subset
  // under a standard name answers true as well.
  GetName(name);
  GBytes bytes;
  name.ConvertTo(bytes, name.Encoding());
  if (bytes.CStr() != nullptr && IsStandardFontName(bytes.CStr())) return true;
  if (fKind != 1) return false;
  const CosObj dict = FontDict(HeldPDEFont());
  // A document font under another name still counts when it has no descriptor dictionary, since
  // the PDF format traditionally lets a Type 1 font leave it out only if it is a standard one.
  return CosObjGetType(dict) == CosDict &&
         CosObjGetType(CosDictGet(dict, ASAtomFromString("FontDescriptor"))) != CosDict;
}

uint32_t XAFont::GetFlags() const {
  if (fKind == 2) return FullRecord(GetSysFont()).flags;
  if (fKind != 1) return 0;
  return Shared(HeldPDEFont(), XAFontFacts::kFlags, &XAFontFacts::flags, [&] {
    // Zeroed first, so that flags the host does not fill in read as 0.
    ASUns32 record[13] = {0};  // the host font's attribute record, flags first
    PDFontGetAttrs(PDFontFromCosObj(FontDict(HeldPDEFont())), record, sizeof record);
    return static_cast<uint32_t>(record[0]);
  });
}

// A listed encoding name decides first; only without one do the Encoding entry and the flags
// count. A font of kind 0 gives 8.
int32_t XAFont::GetEncodingKind() const {
  if (fKind == 0) return 8;
  const char* encoding = nullptr;
  uint32_t flags = 0;
  if (fKind == 1) {
    encoding = PDFontGetEncodingName(PDFontFromCosObj(FontDict(HeldPDEFont())));
    flags = GetFlags();
  } else {
    const PDEFontAttrs attrs = FullRecord(GetSysFont());
    encoding = AtomText(attrs.encoding);
    flags = attrs.flags;
  }
  if (encoding != nullptr && *encoding != 0) {
    static const struct {
      const char* name;
      int32_t kind;
    } kKinds[] = {{"MacRomanEncoding", 2}, {"MacExpertEncoding", 3}, {"WinAnsiEncoding", 4}, {"StandardEncoding", 5},
                  {"90ms-RKSJ-H", 9},     {"90msp-RKSJ-H", 10},     {"83pv-RKSJ-H", 11},     {"90pv-RKSJ-H", 12},
                  {"Identity-H", 13},     {"90ms-RKSJ-V", 14},      {"90msp-RKSJ-V", 15},    {"83pv-RKSJ-V", 16},
                  {"90pv-RKSJ-V", 17},    {"Identity-V", 18}};
    for (const auto& k : kKinds)
      if (std::strcmp(k.name, encoding) == 0) return k.kind;
  }
  if (fKind == 1) {
    const CosObj dict = FontDict(HeldPDEFont());
    // An Encoding entry without a listed name, for example a dictionary of differences for which
    // the host gives no name, is 6 whatever the flags say.
    if (CosObjGetType(dict) == CosDict && CosDictKnown(dict, ASAtomFromString("Encoding"))) return 6;
    if (flags & 32) return 5;
  }
  // Bit 32 is tested before bit 4, and for document fonts only: with flags 36 and no encoding a
  // document font gives 5, a system font 7. With neither bit set the kind is 1.
  return (flags & 4) ? 7 : 1;
}

// Gives the name as the host has it, without the fallbacks of GetEncodingKind; a font without an
// encoding name leaves the text empty.
void XAFont::GetEncodingName(GText& out) const {
  out.Clear();
  if (fKind == 2) {
    if (const char* name = AtomText(FullRecord(GetSysFont()).encoding)) out = GText(name);
    return;
  }
  if (fKind != 1) return;
  const char* encoding = PDFontGetEncodingName(PDFontFromCosObj(FontDict(HeldPDEFont())));
  if (encoding != nullptr) out = GText(encoding);
}

// Reads the design values out of the font's name: "BodyMM_367_585" gives 367 and 585. At most two
// values are taken; a third in the name is left out. Fonts of other types and names without "MM_"
// give an empty list.
void XAFont::GetMMDesignVector(GArray<int32_t>& out) const {
  out.RemoveAll();
  if (GetFontType() != 4) return;
  GText name;
  GetName(name);
  GBytes bytes;
  name.ConvertTo(bytes, name.Encoding());
  const char* text = bytes.CStr();
  if (text == nullptr) return;
  const char* mm = std::strstr(text, "MM_");
  // Something must stand before "MM_"; a name that begins with it is not read as holding design
  // values.
  if (mm == nullptr || mm == text) return;
  out.Append(static_cast<int32_t>(std::strtol(mm + 3, nullptr, 10)));
  // The search starts behind "MM_", so it finds the underscore after the first value and not the
  // one in the mark itself. "BodyMM_400" has none and gives the single value 400.
  const char* underscore = std::strchr(mm + 3, '_');
  if (underscore != nullptr && underscore > text) out.Append(static_cast<int32_t>(std::strtol(underscore + 1, nullptr, 10)));
}

// Goes through GetName, so the bytes carry no subset prefix and a document font can answer from
// the shared facts.
GBytes FontNameBytes(const XAFont& font) {
  GText name;
  font.GetName(name);
  GBytes bytes;
  name.ConvertTo(bytes, GetSystemEncoding());
  return bytes;
}
