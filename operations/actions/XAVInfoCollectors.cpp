/*
 * Collects spot colorants and size figures from the elements it visits, for the caller to read
 * afterwards. In the colour collector both visit methods pass their colours through CollectColor
 * to CollectSpace, which follows nested colour spaces down to Separation spaces and lists them by
 * name. In the statistics class a visit method first asks Skips and then updates its own counter.
 * The order of visits decides the order of the colorant list and which space is kept for a name.
 */
#include "operations/actions/XAVInfoCollectors.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "color/XAColor.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAImage.h"
#include "pdfmodel/elements/XASubPath.h"
#include "pdfmodel/elements/XATextRun.h"

namespace {
constexpr int32_t kCollectorCode = 3107;
// Colour spaces lead to others only through Indexed bases and Colorants
// dictionaries; a crafted file cannot make the walk deeper than this.
constexpr int kMaxSpaceDepth = 8;

class CollectorTexts : public GModule {
 public:
  CollectorTexts() { RegisterEditModuleHook(this); }
  void Init() override {
    static const GStringTableEntry kTexts[] = {{113107, "Gathered spot color information"}};
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, 1);
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
CollectorTexts gTexts;

// The family name of a colour space: the name itself or element 0 of the
// array; empty for anything else.
std::string FamilyName(CosObj space) {
  CosObj name = space;
  // An empty array yields a null object, which fails the name test below and so gives an empty
  // family.
  if (CosObjGetType(space) == CosArray) name = CosArrayLength(space) > 0 ? CosArrayGet(space, 0) : CosNewNull();
  if (CosObjGetType(name) != CosName) return "";
  const char* text = ASAtomGetString(CosNameValue(name));
  // Building a std::string from a null pointer is undefined, hence the test.
  return text != nullptr ? text : "";
}

bool IsArrayOf(CosObj obj, ASInt32 length) {
  return CosObjGetType(obj) == CosArray && CosArrayLength(obj) == length;
}
}  // namespace

XAVSpotColorInfoCollector::XAVSpotColorInfoCollector(XAVColorantList* list) : fList(list) {
  SetTypeCode(kCollectorCode);
}

void XAVSpotColorInfoCollector::VisitImage(XAElement& image) {
  XAColor color;
  image.GetFillColor(color);
  CollectColor(color);
}

void XAVSpotColorInfoCollector::VisitGraphicObject(XAElement& element) {
  if (element.HasFill()) {
    XAColor fill;
    element.GetFillColor(fill);
    CollectColor(fill);
  }
  if (element.HasStroke()) {
    XAColor stroke;
    element.GetStrokeColor(stroke);
    CollectColor(stroke);
  }
}

void XAVSpotColorInfoCollector::CollectColor(const XAColor& color) {
  // ValidOrBlack changes the colour it is called on, so it works on a copy and the caller's colour
  // stays as it is.
  XAColor valid(color);
  valid.ValidOrBlack();
  CollectSpace(valid.GetCosColorSpace(), 0);
}

void XAVSpotColorInfoCollector::CollectSpace(CosObj space, int depth) {
  // Depth starts at 0 and grows by one per nested space, so depths 0 to 8 are examined. Without
  // the limit a DeviceN space whose Colorants lead back to itself would recurse without end.
  if (fList == nullptr || depth > kMaxSpaceDepth) return;
  const std::string family = FamilyName(space);
  if (family == "Separation") {
    // A Separation array holds the family, the name, the alternate space and the tint transform,
    // so fewer than four elements are refused.
    if (CosObjGetType(space) != CosArray || CosArrayLength(space) <= 3) return;
    CosObj name = CosArrayGet(space, 1);
    if (CosObjGetType(name) != CosName) return;
    const ASAtom atom = CosNameValue(name);
    // Equal names share one atom, so comparing atoms is enough. The first space found for a name
    // stays in the list.
    const bool known = std::any_of(fList->begin(), fList->end(), [&](const XAVColorantEntry& e) { return e.name == atom; });
    if (!known) fList->push_back({atom, space});
  } else if (family == "Indexed" || family == "I") {
    if (!IsArrayOf(space, 4)) return;
    CosObj base = CosArrayGet(space, 1);
    if (FamilyName(base) == "DeviceN") CollectSpace(base, depth + 1);
  } else if (family == "DeviceN") {
    // The fifth element, the attributes dictionary, is optional in PDF; a DeviceN space of four
    // elements has no Colorants to follow and adds nothing.
    if (!IsArrayOf(space, 5)) return;
    CosObj attributes = CosArrayGet(space, 4);
    if (CosObjGetType(attributes) != CosDict) return;
    CosObj colorants = CosDictGet(attributes, ASAtomFromString("Colorants"));
    if (CosObjGetType(colorants) != CosDict) return;
    GArray<CosDictEntry> entries;
    CollectSortedDictEntries(colorants, entries);
    for (int32_t i = 0; i < entries.Count(); ++i) CollectSpace(entries[i].value, depth + 1);
  }
}

void XAVElementStatistics::Tally::Add(int64_t value) {
  constexpr int64_t kMost = std::numeric_limits<int32_t>::max();
  // Negative values count as 0. Capping the value before the 64-bit sum keeps the casts below in
  // range: a total of 2147483000 plus 1000 stops at 2147483647.
  value = std::clamp<int64_t>(value, 0, kMost);
  if (count < kMost) ++count;
  total = static_cast<int32_t>(std::min<int64_t>(int64_t{total} + value, kMost));
  if (value > maximum) maximum = static_cast<int32_t>(value);
}

bool XAVElementStatistics::Skips(const XAElement& element) const { return fSelectedOnly && !element.TopBit(); }

void XAVElementStatistics::VisitSubPath(XAElement& element) {
  if (Skips(element)) return;
  auto* subPath = dynamic_cast<XASubPath*>(&element);
  // An element that is not an XASubPath still raises the count, with 0 nodes.
  fSubPaths.Add(subPath != nullptr ? subPath->CountNodes() : 0);
}

void XAVElementStatistics::VisitText(XAElement& element) {
  if (Skips(element)) return;
  auto* run = dynamic_cast<XATextRun*>(&element);
  fTextRuns.Add(run != nullptr ? run->GetTextLength() : 0);
}

void XAVElementStatistics::VisitImage(XAElement& element) {
  if (Skips(element)) return;
  auto* image = dynamic_cast<XAImage*>(&element);
  int64_t bytes = 0;
  if (image != nullptr) {
    int32_t size[2] = {0, 0};
    image->GetSize(size);
    // A mask has one component, so it needs no colour. For other images the number comes from the
    // colour; an invalid one gives 0 bytes, but the image is still counted.
    int32_t components = 1;
    if (!image->IsImageMask()) {
      XAColor color;
      image->GetFillColor(color);
      components = color.IsValid() ? color.GetComponentCount() : 0;
    }
    // Widening the first factor makes the whole product 64-bit. This is the unpacked size without
    // row padding: 1000 by 500 pixels with 3 components of 8 bits give 1500000 bytes. Dividing
    // last keeps small depths exact until the end: a 10 by 10 mask of 1 bit gives 100 / 8 = 12.
    bytes = int64_t{size[0]} * size[1] * components * image->GetBitsPerComponent() / 8;
  }
  fImages.Add(bytes);
}

void XAVElementStatistics::VisitShading(XAElement& element) {
  if (Skips(element)) return;
  // Stops at the largest value, because overflow of a signed integer is undefined.
  if (fShadingCount < std::numeric_limits<int32_t>::max()) ++fShadingCount;
}
