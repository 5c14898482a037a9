// Codes for letters a font cannot show: a copy of the font whose text map
// reads codes that no glyph of the font answers as the letters typed. The
// front document keeps one copy per font, so that letters typed one after
// another share it instead of each adding a font to the file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/UnicodeEncoding.h"
#include "pdfmodel/resources/XAFont.h"
#include "pdfmodel/resources/XAFontWidths.h"

namespace {
// The advance a missing glyph takes: half an em.
constexpr ASInt32 kMissingGlyphWidth = 500;
// The first CID a copy of a composite font gives a letter; the next ones
// count down from it. Glyphs that high lie past those of any font program:
// they draw nothing.
constexpr uint32_t kFirstFreeCID = 0xFFFE;
// A text map holds at most a hundred entries in one block.
constexpr size_t kEntriesPerBlock = 100;

enum class CopyKind { kNone, kComposite, kSimple };

ASAtom Key(const char* name) { return ASAtomFromString(name); }

std::string NameOf(CosObj dict, const char* key) {
  const CosObj value = CosDictGet(dict, Key(key));
  return CosObjGetType(value) == CosName ? ASAtomGetString(CosNameValue(value)) : std::string();
}

// Composite fonts under the Identity CMaps (the code is the CID) and simple
// fonts other than Type 3 can take a copy.
CopyKind KindOf(CosObj dict) {
  const std::string subtype = NameOf(dict, "Subtype");
  if (subtype == "Type0") {
    const std::string encoding = NameOf(dict, "Encoding");
    const CosObj descendants = CosDictGet(dict, Key("DescendantFonts"));
    if ((encoding == "Identity-H" || encoding == "Identity-V") && CosObjGetType(descendants) == CosArray &&
        CosArrayLength(descendants) >= 1 && CosObjGetType(CosArrayGet(descendants, 0)) == CosDict)
      return CopyKind::kComposite;
    return CopyKind::kNone;
  }
  return subtype == "Type1" || subtype == "TrueType" || subtype == "MMType1" ? CopyKind::kSimple : CopyKind::kNone;
}

bool Uses(const XALetterCopy& copy, uint32_t code) {
  return std::any_of(copy.codes.begin(), copy.codes.end(), [&](const auto& entry) { return entry.second == code; });
}

// The next code of the copy. Composite: the CID below the lowest one given
// yet. Simple: a code the copy has not given and the font draws nothing
// for, from 255 down: one outside the codes the font gives widths to first,
// then one it gives no width, then any other (a subset lacks most glyphs of
// its encoding); never the space's code 32.
bool NextCode(CosObj font, CopyKind kind, const XALetterCopy& copy, const std::function<bool(uint8_t)>& drawsNothing,
              uint32_t& code) {
  if (kind == CopyKind::kComposite) {
    code = kFirstFreeCID;
    for (const auto& entry : copy.codes) code = std::min(code, entry.second - 1);
    return code > 0xFF00;
  }
  const XASimpleFontWidths widths(font);
  const auto width = [&](int c) {
    const int at = c - widths.firstChar;
    return at >= 0 && at < static_cast<int>(widths.widths.size()) ? widths.widths[static_cast<size_t>(at)] : -1;
  };
  const std::function<bool(int)> passes[] = {[&](int c) { return width(c) < 0; },
                                             [&](int c) { return width(c) == 0; },
                                             [&](int c) { return width(c) > 0; }};
  for (const auto& pass : passes)
    for (int c = 255; c >= 1; --c) {
      if (c == 32 || !pass(c) || Uses(copy, static_cast<uint32_t>(c))) continue;
      if (drawsNothing && drawsNothing(static_cast<uint8_t>(c))) {
        code = static_cast<uint32_t>(c);
        return true;
      }
    }
  return false;
}

// The copy's text map: each of its codes to its character.
std::string ToUnicodeCMap(const XALetterCopy& copy, int bytes) {
  std::string text =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n";
  text += bytes == 1 ? "<00> <FF>" : "<0000> <FFFF>";
  text += "\nendcodespacerange\n";
  for (size_t at = 0; at < copy.codes.size(); at += kEntriesPerBlock) {
    const size_t end = std::min(copy.codes.size(), at + kEntriesPerBlock);
    text += std::to_string(end - at) + " beginbfchar\n";
    for (size_t i = at; i < end; ++i) {
      char entry[32];
      std::snprintf(entry, sizeof entry, "<%0*X> <%04X>\n", bytes * 2, copy.codes[i].second, copy.codes[i].first);
      text += entry;
    }
    text += "endbfchar\n";
  }
  text += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return text;
}

CosObj NewStream(CosDoc doc, const std::string& data) {
  ASStm stm = ASMemStmRdOpen(data.data(), static_cast<ASUns32>(data.size()));
  const CosObj stream = CosNewStream(doc, true, stm, 0, true, CosNewNull(), CosNewNull(), -1);
  ASStmClose(stm);
  return stream;
}

// A copy of the font's dictionary (of a composite font with a copy of its
// descendant) that shares the font program. Every code of the copy takes a
// missing glyph's advance, whether it reads a letter yet or not: its
// widths stay as they are when a letter is added, so that the letters
// typed before measure as they did.
CosObj NewCopy(CosObj font, CopyKind kind, CosDoc doc) {
  const CosObj copy = CosObjCopy(font, doc, false);
  if (kind == CopyKind::kComposite) {
    const CosObj descendant = CosObjCopy(CosArrayGet(CosDictGet(font, Key("DescendantFonts")), 0), doc, false);
    CosDictRemove(descendant, Key("W"));
    CosDictPut(descendant, Key("DW"), CosNewInteger(doc, false, kMissingGlyphWidth));
    const CosObj list = CosNewArray(doc, false, 1);
    CosArrayPut(list, 0, descendant);
    CosDictPut(copy, Key("DescendantFonts"), list);
  } else {
    const CosObj widths = CosNewArray(doc, false, kMaxSimpleWidths);
    for (ASInt32 c = 0; c < kMaxSimpleWidths; ++c) CosArrayPut(widths, c, CosNewInteger(doc, false, kMissingGlyphWidth));
    CosDictPut(copy, Key("FirstChar"), CosNewInteger(doc, false, 0));
    CosDictPut(copy, Key("LastChar"), CosNewInteger(doc, false, kMaxSimpleWidths - 1));
    CosDictPut(copy, Key("Widths"), widths);
  }
  return copy;
}

// The copy's text map for its codes.
void WriteCodes(const XALetterCopy& copy, CopyKind kind) {
  CosDictPut(copy.copy, Key("ToUnicode"),
             NewStream(copy.document, ToUnicodeCMap(copy, kind == CopyKind::kComposite ? 2 : 1)));
}

// The front document's copies (for a font of another document, or without
// a front document, a list of this call's own).
std::vector<XALetterCopy>& CopiesFor(std::vector<XALetterCopy>& own) {
  XAFontDocument* model = GetCurrentFontDocument();
  return model != nullptr ? model->GetLetterCopies() : own;
}

// The copy made for the font, or the entry of the copy itself; a copy that
// its document no longer holds is forgotten.
std::vector<XALetterCopy>::iterator FindCopy(std::vector<XALetterCopy>& copies, CosObj dict) {
  const CosDoc doc = CosObjGetDoc(dict);
  for (auto it = copies.begin(); it != copies.end(); ++it) {
    if (it->document != doc || !(CosObjEqual(it->copy, dict) || CosObjEqual(it->font, dict))) continue;
    if (CosObjGetType(it->copy) == CosDict && CosObjGetType(it->font) == CosDict) return it;
    copies.erase(it);
    break;
  }
  return copies.end();
}

XAFont FontOver(CosObj dict) {
  PDEFont made = PDEFontCreateFromCosObj(&dict);
  if (made == nullptr) return XAFont();
  XAFont font(made);
  PDERelease(reinterpret_cast<PDEObject>(made));
  return font;
}
}  // namespace

bool XAFont::MakeCodeFor(PDEFont font, const GText& character, const std::function<bool(uint8_t)>& drawsNothing,
                         XAFont& out, GBytes& codes) {
  if (font == nullptr) return false;
  GBytes units;
  character.ConvertTo(units, UnicodeEncoding::Instance());
  if (units.Length() != 2) return false;
  uint16_t unit = 0;
  std::memcpy(&unit, units.Data(), 2);
  std::vector<XALetterCopy> own;
  std::vector<XALetterCopy>& copies = CopiesFor(own);
  bool made = false;
  const ASInt32 error = RunInHostFrame([&] {
    const CosObj dict = FontDict(font);
    const auto found = FindCopy(copies, dict);
    const bool isNew = found == copies.end();
    const CosObj original = isNew ? dict : found->font;
    const CopyKind kind = KindOf(original);
    if (kind == CopyKind::kNone) return;
    XALetterCopy fresh;
    fresh.document = CosObjGetDoc(original);
    fresh.font = original;
    XALetterCopy& copy = isNew ? fresh : *found;
    uint32_t code = 0;
    const auto known = std::find_if(copy.codes.begin(), copy.codes.end(), [&](const auto& e) { return e.first == unit; });
    if (known != copy.codes.end()) {
      code = known->second;
    } else {
      if (!NextCode(original, kind, copy, drawsNothing, code)) return;
      if (isNew) fresh.copy = NewCopy(original, kind, fresh.document);
      copy.codes.emplace_back(unit, code);
      WriteCodes(copy, kind);
    }
    const CosObj copyDict = copy.copy;
    if (isNew) copies.push_back(fresh);
    out = FontOver(copyDict);
    if (!out.IsSet()) return;
    if (kind == CopyKind::kComposite) {
      const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
      codes = GBytes(bytes, 2);
    } else {
      const char byte = static_cast<char>(code);
      codes = GBytes(&byte, 1);
    }
    made = true;
  });
  return error == 0 && made;
}

XAFont XAFont::LetterCopyOriginal(PDEFont font) {
  XAFont original(font);
  if (font == nullptr) return original;
  std::vector<XALetterCopy> own;
  std::vector<XALetterCopy>& copies = CopiesFor(own);
  if (copies.empty()) return original;
  RunInHostFrame([&] {
    const CosObj dict = FontDict(font);
    const auto found = FindCopy(copies, dict);
    if (found == copies.end() || !CosObjEqual(found->copy, dict)) return;
    const XAFont made = FontOver(found->font);
    if (made.IsSet()) original = made;
  });
  return original;
}
