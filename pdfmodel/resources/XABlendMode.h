// Blend modes of extended graphics states ("BM": one name or an array of
// names) and the table of the names the system knows, in the order the
// lists and actions index into; and four sort orders of the Inspector's and
// colour pickers' lists (dictionary entries by key, fonts by name, type and
// embedding).
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GModule.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "platform/hostapi/Cos.h"

class XAFontArray;

using XABlendModeList = GArray<ASAtom>;

// Table places.
enum XABlendModeIndex : int32_t {
  kBlendCompatible = 0,
  kBlendNormal = 1,
  kBlendHardLight = 10,
  kBlendSoftLight = 12,
  kBlendModeCount = 17,
};

// The blend-mode names in table order, spelt as PDF spells them
// ("HardLight", "SoftLight"): a name a viewer does not know blends as Normal.
extern const char* const kBlendModeNames[kBlendModeCount];

class XABlendModeModule : public GModule {
 public:
  void Init() override;
  void Exit() override;
  static XABlendModeModule& Instance();
  bool IsInitialised() const { return IsStarted(); }

 private:
};

// The table of blend-mode atoms, filled by the module's start.
XABlendModeList& BlendModeTable();

// The "BM" entry as a list: absent reads Normal, a name as it is, an array
// name by name with Compatible read as Normal, anything else nothing. Names
// are read as the document spells them.
void GetBlendModes(CosObj extGState, XABlendModeList& out);
// An empty list writes Normal, one atom a name, more an array; each name as
// the list holds it.
void SetBlendModes(CosObj extGState, const XABlendModeList& modes);
// Collapses runs of equal neighbours.
void RemoveDuplicateAtoms(XABlendModeList& modes);

int32_t FindAtomEntry(const GArray<CosDictEntry>& entries, ASAtom key);
// By the keys' texts, case ignored first, then by bytes.
void SortAtomEntries(GArray<CosDictEntry>& entries);
void SortFontsByName(XAFontArray& fonts);
void SortFontsByType(XAFontArray& fonts);
void SortFontsByEmbedding(XAFontArray& fonts);
