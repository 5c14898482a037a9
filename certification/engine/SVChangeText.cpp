/*
 * Converts change descriptions between their in-memory form and the Cos dictionaries of a change
 * record. Writing goes through temporary SVChangeText and SVChangeRegion objects, one for a
 * dictionary, and reading builds the same objects from the dictionaries and copies their values
 * out. Entries are checked for their type first, so a damaged record gives default values instead
 * of a failure. Two helpers choose a text by language and gather page numbers.
 */
#include "certification/engine/SVChangeText.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "foundation/base/UnicodeEncoding.h"
#include "pdfmodel/cos/DocumentInfo.h"

namespace {
ASAtom Key(const char* name) { return ASAtomFromString(name); }

// Answers a null object for anything but a dictionary, so callers need only test the type of the
// result.
CosObj Entry(CosObj dict, const char* key) {
  return CosObjGetType(dict) == CosDict ? CosDictGet(dict, Key(key)) : CosNewNull();
}

ASAtom LanguageAtom(const GText& code) {
  GBytes ascii;
  code.ConvertTo(ascii, ASCIIEncoding::Instance());
  // CStr may be null, and then the atom of an empty name is used.
  return ASAtomFromString(ascii.CStr() ? ascii.CStr() : "");
}
}  // namespace

SVChangeText::SVChangeText(CosObj dict) {
  if (CosObjGetType(dict) != CosDict) return;
  const CosObj desc = Entry(dict, "Desc");
  if (CosObjGetType(desc) == CosString) {
    // The length is taken from the string object because a PDF text string in UTF-16 can hold zero
    // bytes.
    ASInt32 length = 0;
    const char* bytes = CosStringValue(desc, &length);
    DecodePdfTextString(reinterpret_cast<const uint8_t*>(bytes), length, fText);
  }
  const CosObj language = Entry(dict, "Language");
  if (CosObjGetType(language) == CosName) fLanguage = GText(ASAtomGetString(CosNameValue(language)));
}

CosObj SVChangeText::Write(CosDoc doc) const {
  const CosObj dict = CosNewDict(doc, false, 2);
  GBytes text;
  EncodePdfTextString(fText, text);
  CosDictPut(dict, Key("Desc"), CosNewString(doc, false, reinterpret_cast<const char*>(text.Data()), text.Length()));
  CosDictPut(dict, Key("Language"), CosNewName(doc, false, LanguageAtom(fLanguage)));
  return dict;
}

SVChangeRegion::SVChangeRegion(CosObj dict) {
  if (CosObjGetType(dict) != CosDict) return;
  const CosObj page = Entry(dict, "Page");
  if (CosObjGetType(page) == CosInteger) fPage = CosIntegerValue(page);
  const CosObj rects = Entry(dict, "Rects");
  if (CosObjGetType(rects) != CosArray) return;
  for (ASInt32 i = 0; i < CosArrayLength(rects); ++i) {
    const CosObj element = CosArrayGet(rects, i);
    if (CosObjGetType(element) != CosArray) continue;
    ASFixedRect rect{};
    CosArrayToFixedRect(element, rect);
    fRects.push_back(rect);
  }
}

CosObj SVChangeRegion::Write(CosDoc doc) const {
  const CosObj dict = CosNewDict(doc, false, 2);
  CosDictPut(dict, Key("Page"), CosNewInteger(doc, false, fPage));
  if (fRects.empty()) return dict;
  const CosObj rects = CosNewArray(doc, false, static_cast<ASInt32>(fRects.size()));
  // Inserting at the current length appends, which keeps the order of the rectangles.
  for (const ASFixedRect& r : fRects) CosArrayInsert(rects, CosArrayLength(rects), FixedRectToCosArray(r, doc));
  CosDictPut(dict, Key("Rects"), rects);
  return dict;
}

// Uses two passes so that an "enUS" pair early in the list cannot win over an exact match further
// on. With texts in deDE and enUS, asking for frFR gives the enUS text.
void FindTextForLanguage(const std::vector<XAEditText>& texts, const GText& language, GText& out) {
  for (const XAEditText& pair : texts)
    if (pair.languageCode == language) {
      out = pair.text;
      return;
    }
  for (const XAEditText& pair : texts)
    if (pair.languageCode == GText("enUS")) {
      out = pair.text;
      return;
    }
  out = GText();
}

int32_t CollectEntryIds(const XAChangeDescription& description, std::vector<int32_t>& pages) {
  pages.clear();
  // Duplicates stay: two items on page 3 give 3 twice, and the count returned is 2.
  for (const SVChangeItem& item : description.items) pages.push_back(item.GetPageNumber());
  return static_cast<int32_t>(pages.size());
}

void WriteChangeDescription(CosDoc doc, const XAChangeDescription& description, CosObj record) {
  const CosObj texts = CosNewArray(doc, false, 4);
  for (const XAEditText& pair : description.texts)
    CosArrayInsert(texts, CosArrayLength(texts), SVChangeText(pair.languageCode, pair.text).Write(doc));
  CosDictPut(record, Key("Description"), texts);
  // Leaving out "Regions" loses nothing, as ReadChangeDescription takes a missing array for an
  // empty one.
  if (description.items.empty()) return;
  const CosObj regions = CosNewArray(doc, false, 4);
  for (const SVChangeItem& item : description.items)
    CosArrayInsert(regions, CosArrayLength(regions), SVChangeRegion(item.GetPageNumber(), item.GetRectangles()).Write(doc));
  CosDictPut(record, Key("Regions"), regions);
}

// Appends to the description without clearing it, so pass an empty one to get just what the record
// holds.
void ReadChangeDescription(CosObj record, XAChangeDescription& description) {
  const CosObj texts = Entry(record, "Description");
  for (ASInt32 i = 0; CosObjGetType(texts) == CosArray && i < CosArrayLength(texts); ++i) {
    const SVChangeText text(CosArrayGet(texts, i));
    // An element that is no dictionary still adds a pair, "enUS" with an empty text, so the pairs
    // keep the positions of the array.
    description.texts.push_back({text.Language(), text.Text()});
  }
  const CosObj regions = Entry(record, "Regions");
  for (ASInt32 i = 0; CosObjGetType(regions) == CosArray && i < CosArrayLength(regions); ++i) {
    const SVChangeRegion region(CosArrayGet(regions, i));
    SVChangeItem item(region.Page());
    for (const ASFixedRect& r : region.Rects()) item.AddRectangle(r);
    description.items.push_back(item);
  }
}
