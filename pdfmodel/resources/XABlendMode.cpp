/*
 * Converts the "BM" entry of a graphics state to and from a list of atoms, and keeps the table of
 * known names as atoms. The table is filled when the engine starts the module, which registers
 * itself during static initialisation; reading and writing "BM" does not need the table. The sort
 * functions work on copies with a stable sort and write the result back into the caller's array.
 */
#include "pdfmodel/resources/XABlendMode.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/GText.h"
#include "pdfmodel/cos/XAEngine.h"
#include "pdfmodel/resources/XAFont.h"

// The order is fixed by XABlendModeIndex: "HardLight" must stay at place 10 and "SoftLight" at 12.
// A new name needs kBlendModeCount raised as well.
const char* const kBlendModeNames[kBlendModeCount] = {
    "Compatible", "Normal",    "Multiply",  "Screen",  "Difference", "Darken",
    "Lighten",    "ColorDodge", "ColorBurn", "Exclusion", "HardLight", "Overlay",
    "SoftLight",  "Luminosity", "Hue",       "Saturation", "Color"};

namespace {

struct BlendModeRegistration {
  BlendModeRegistration() { RegisterEngineModule(&XABlendModeModule::Instance()); }
} gBlendModeRegistration;

ASAtom gBM = 0;

// Made on first use, so "BM" can be read before the module has started.
ASAtom BM() {
  if (gBM == 0) gBM = ASAtomFromString("BM");
  return gBM;
}

// Folds ASCII letters only, whatever the locale.
int Lower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Compares the common length as unsigned bytes; on a tie the shorter comes first, so "Arial"
// precedes "Arial-Bold". Case counts: "Z" sorts before "a".
int CompareBytes(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  const int c = std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::string FontName(const XAFont& font) {
  GText name;
  font.GetName(name);
  return std::string(reinterpret_cast<const char*>(name.Data()), static_cast<size_t>(name.Length()));
}

// Sorts the fonts by a key made once per font, then by name.
template <class Key>
void SortFonts(XAFontArray& fonts, Key key) {
  struct Item {
    int32_t key;
    std::string name;
    XAFont font;
  };
  // Key and name are fetched once per font here, not at every comparison.
  std::vector<Item> items;
  for (const XAFont& font : fonts) items.push_back({key(font), FontName(font), font});
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.key != b.key) return a.key < b.key;
    return CompareBytes(a.name, b.name) < 0;
  });
  for (size_t i = 0; i < items.size(); ++i) fonts[static_cast<int>(i)] = items[i].font;
}

}  // namespace

XABlendModeModule& XABlendModeModule::Instance() {
  static XABlendModeModule module;
  return module;
}

XABlendModeList& BlendModeTable() {
  static XABlendModeList table;
  return table;
}

void XABlendModeModule::Init() {
  gBM = ASAtomFromString("BM");
  XABlendModeList& table = BlendModeTable();
  // A second start would otherwise append the names again and shift nothing but double the table.
  table.RemoveAll();
  for (const char* name : kBlendModeNames) table.Append(ASAtomFromString(name));
  SetStarted(true);
}

void XABlendModeModule::Exit() { SetStarted(false); }

void GetBlendModes(CosObj extGState, XABlendModeList& out) {
  out.RemoveAll();
  if (CosObjGetType(extGState) != CosDict) return;
  CosObj bm = CosDictGet(extGState, BM());
  switch (CosObjGetType(bm)) {
    case CosNull:
      out.Append(ASAtomFromString("Normal"));
      break;
    case CosName:
      out.Append(CosNameValue(bm));
      break;
    case CosArray: {
      const ASAtom compatible = ASAtomFromString("Compatible");
      const ASAtom normal = ASAtomFromString("Normal");
      const ASInt32 n = CosArrayLength(bm);
      for (ASInt32 i = 0; i < n; ++i) {
        const ASAtom atom = CosNameValue(CosArrayGet(bm, i));
        // Only array members are mapped; a lone Compatible name is returned unchanged.
        out.Append(atom == compatible ? normal : atom);
      }
      break;
    }
    default:
      break;
  }
}

// Reading and writing back can change the form: an array with one name returns as a plain name,
// and an absent entry becomes an explicit Normal.
void SetBlendModes(CosObj extGState, const XABlendModeList& modes) {
  CosDoc doc = CosObjGetDoc(extGState);
  if (modes.IsEmpty()) {
    CosDictPut(extGState, BM(), CosNewName(doc, false, ASAtomFromString("Normal")));
  } else if (modes.Count() == 1) {
    CosDictPut(extGState, BM(), CosNewName(doc, false, modes[0]));
  } else {
    CosObj array = CosNewArray(doc, false, modes.Count());
    for (int i = 0; i < modes.Count(); ++i) CosArrayPut(array, i, CosNewName(doc, false, modes[i]));
    CosDictPut(extGState, BM(), array);
  }
}

void RemoveDuplicateAtoms(XABlendModeList& modes) {
  // Walks backwards so that a removal does not move entries still to be checked. Multiply,
  // Multiply, Screen, Multiply becomes Multiply, Screen, Multiply: equal names that are not
  // neighbours stay.
  for (int i = modes.Count() - 1; i >= 1; --i) {
    if (modes[i] == modes[i - 1]) modes.RemoveAt(i);
  }
}

// A linear search, so the entries need not be sorted.
int32_t FindAtomEntry(const GArray<CosDictEntry>& entries, ASAtom key) {
  for (int i = 0; i < entries.Count(); ++i) {
    if (static_cast<ASAtom>(entries[i].key) == key) return i;
  }
  return -1;
}

void SortAtomEntries(GArray<CosDictEntry>& entries) {
  // Folded letters decide first, then length, then raw bytes. "BM" and "bm" tie on the first two
  // and the bytes put "BM" first, so different spellings never compare equal. An atom without a
  // string counts as empty.
  auto compare = [](const CosDictEntry& a, const CosDictEntry& b) {
    const char* sa = ASAtomGetString(static_cast<ASAtom>(a.key));
    const char* sb = ASAtomGetString(static_cast<ASAtom>(b.key));
    const std::string x = sa ? sa : "", y = sb ? sb : "";
    const size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i) {
      const int cx = Lower(static_cast<unsigned char>(x[i]));
      const int cy = Lower(static_cast<unsigned char>(y[i]));
      if (cx != cy) return cx - cy;
    }
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    return CompareBytes(x, y);
  };
  std::vector<CosDictEntry> items(entries.begin(), entries.end());
  std::stable_sort(items.begin(), items.end(),
                   [&](const CosDictEntry& a, const CosDictEntry& b) { return compare(a, b) < 0; });
  for (size_t i = 0; i < items.size(); ++i) entries[static_cast<int>(i)] = items[i];
}

void SortFontsByName(XAFontArray& fonts) {
  // The constant key leaves the order to the names alone.
  SortFonts(fonts, [](const XAFont&) { return 0; });
}

void SortFontsByType(XAFontArray& fonts) {
  // Groups by ascending type value, with names ordering each group.
  SortFonts(fonts, [](const XAFont& f) { return f.GetFontType(); });
}

void SortFontsByEmbedding(XAFontArray& fonts) {
  SortFonts(fonts, [](const XAFont& f) { return f.GetEmbeddingState(); });
}
