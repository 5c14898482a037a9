/*
 * Moves fill or stroke colours, and whole images, onto the spot colours of an entry list, as an
 * edit that can be undone, stored and read back. ApplyNewValue records the old colour, lets Remap
 * derive the new one and sets it, or passes an ordinary image to RemapImage, which rebuilds it and
 * keeps the replaced host element. RestoreOldValue and ReapplyNewValue work from what that call
 * recorded, so it has to come first. The saved image is a counted reference that Clone hands from
 * the working operation to its copy.
 */
#include "operations/actions/XAVRemapDeviceNColorSpace.h"

#include <string>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVElementColorMatch.h"
#include "operations/framework/XARepositoryColor.h"
#include "operations/framework/XARepositoryElements.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAImage.h"

namespace {
constexpr int32_t kTypeCode = 2051;
// The index key must stay the highest, because entry i is stored under 3 + i: with two entries
// keys 3 and 4 are taken, so a further fixed key at 4 would collide.
constexpr int32_t kFillsKey = 1, kCountKey = 2, kFirstIndexKey = 3;
constexpr const char* kRemapContainerTag = "ChangeDeviceNRemap";

class RemapDeviceNRegistration : public GModule {
 public:
  RemapDeviceNRegistration() {
    RegisterEditModuleHook(this);
    // The maker supplies no entries, and Remap refuses an empty list, so an operation made here
    // changes nothing until ReadProperties has filled it.
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRemapDeviceNColorSpace",
                      [] { return static_cast<XAVOperation*>(new XAVRemapDeviceNColorSpace(XARemapEntryArray(), true)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {410340, "Remap DeviceN Color Space"},
        {112051, "Remap DeviceN Color Space"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
// Constructing this global is what registers the module and the maker; the texts follow when Init
// runs.
RemapDeviceNRegistration gRegistration;

// The colour's values in another space.
XAColor InSpace(const XAColor& values, PDEColorSpace space) {
  // The numbers of the colour are carried over untouched and just the space is exchanged, so a
  // tint of 0.4 stays 0.4. Callers test IsValid on the result, since the new space may not accept
  // the spec.
  XAColorSpec spec = values.GetSpec();
  spec.space = space;
  XAColor out(-1.0);
  out.InitFrom(spec);
  return out;
}

// An Indexed space over another base: the lookup stays, so every index
// means the same values in the new base. Null when the host fails.
PDEColorSpace IndexedOver(PDEColorSpace indexed, PDEColorSpace base) {
  PDEColorSpace out = nullptr;
  RunInHostFrame([&] {
    CosObj array{}, baseCos{};
    PDEColorSpaceGetCosObj(reinterpret_cast<PDEObject>(indexed), &array);
    PDEColorSpaceGetCosObj(reinterpret_cast<PDEObject>(base), &baseCos);
    // An Indexed space is an array of four: the name, the base, the highest index and the lookup
    // table. Anything else leaves the result null, which Remap reports as not remapped.
    if (CosObjGetType(array) != CosArray || CosArrayLength(array) != 4) return;
    CosDoc doc = CosObjGetDoc(array);
    CosObj copy = CosNewArray(doc, false, 4);
    CosArrayPut(copy, 0, CosArrayGet(array, 0));
    // The base may live in another document (an entry's colour does).
    CosArrayPut(copy, 1, CopyCosObjToDoc(baseCos, doc, false));
    CosArrayPut(copy, 2, CosArrayGet(array, 2));
    CosArrayPut(copy, 3, CosArrayGet(array, 3));
    out = PDEColorSpaceCreateFromCosObj(&copy);
  });
  return out;
}

// The Decode of an image that moves from DeviceGray onto a spot colour:
// gray 0 is black but tint 0 is no ink, so the two ends change places.
void InvertGrayDecode(CosObj image, CosObj oldDecode) {
  if (CosObjGetType(image) != CosStream) return;
  CosDoc doc = CosObjGetDoc(image);
  CosObj decode = CosNewArray(doc, false, 2);
  // The ends are swapped whatever they were: [0 1] becomes [1 0] and [1 0] becomes [0 1]. A
  // missing Decode means [0 1] for gray, so the other branch writes [1 0], by which a black sample
  // of 0 decodes to tint 1, full ink.
  if (CosObjGetType(oldDecode) == CosArray && CosArrayLength(oldDecode) == 2) {
    CosArrayPut(decode, 0, CopyCosObjToDoc(CosArrayGet(oldDecode, 1), doc, false));
    CosArrayPut(decode, 1, CopyCosObjToDoc(CosArrayGet(oldDecode, 0), doc, false));
  } else {
    CosArrayPut(decode, 0, CosNewInteger(doc, false, 1));
    CosArrayPut(decode, 1, CosNewInteger(doc, false, 0));
  }
  CosDictPut(CosStreamDict(image), ASAtomFromString("Decode"), decode);
}
}  // namespace

XAVRemapDeviceNColorSpace::XAVRemapDeviceNColorSpace(const XARemapEntryArray& entries, bool remapFills)
    : fEntries(entries), fRemapFills(remapFills) {
  SetTypeCode(kTypeCode);
}

XAVRemapDeviceNColorSpace::XAVRemapDeviceNColorSpace(const XAVRemapDeviceNColorSpace& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVGraphicChange(other),
      fEntries(other.fEntries),
      fRemapFills(other.fRemapFills),
      fOld(other.fOld),
      fNew(other.fNew),
      fSaved(other.fSaved) {
  // Both objects now point at the same image and each destructor releases it, so the copy needs a
  // reference of its own.
  if (fSaved != nullptr) PDEAcquire(fSaved);
}

XAVRemapDeviceNColorSpace::~XAVRemapDeviceNColorSpace() { ReleaseSaved(); }

XAVOperation* XAVRemapDeviceNColorSpace::Clone() const {
  auto* clone = new XAVRemapDeviceNColorSpace(*this);
  // The recorded clone alone holds the saved image.
  const_cast<XAVRemapDeviceNColorSpace*>(this)->ReleaseSaved();
  return clone;
}

void XAVRemapDeviceNColorSpace::ReleaseSaved() {
  if (fSaved != nullptr) PDERelease(fSaved);
  fSaved = nullptr;
}

// Picks the new colour by the family of the old one and may call itself: CMYK goes on as DeviceN,
// Indexed goes on with its base. The value in out counts only when the result is true.
bool XAVRemapDeviceNColorSpace::Remap(const XAColor& old, XAColor& out) const {
  if (fEntries.empty() || !old.IsValid()) return false;
  switch (old.GetFamily()) {
    case kColorFamilyDeviceGray:
    case kColorFamilySeparation:
      // One component can go to just one spot colour, so a list of two or more entries is refused.
      // The index of the single entry plays no part here.
      if (fEntries.size() != 1) return false;
      out = InSpace(old, fEntries[0].color.GetColorSpace());
      return out.IsValid();
    case kColorFamilyDeviceCMYK: {
      // The conversion changes the colour in place, so it runs on a copy and the caller's colour
      // stays available for undo.
      XAColor process(old);
      if (!process.ConvertCMYKToDeviceN()) return false;
      return Remap(process, out);
    }
    case kColorFamilyDeviceN: {
      PDEColorSpace space = nullptr;
      const auto count = static_cast<int32_t>(fEntries.size());
      // Zero means success here. The space that comes back carries a reference, which is released
      // below once the colour has been built.
      if (RemapDeviceNColorants(old.GetColorSpace(), space, fEntries.data(), count) != 0) return false;
      out = InSpace(old, space);
      PDERelease(reinterpret_cast<PDEObject>(space));
      return out.IsValid();
    }
    case kColorFamilyIndexed: {
      XAColor base(old);
      base.ResolveToBase(false);
      XAColor remappedBase(-1.0);
      if (!Remap(base, remappedBase)) return false;
      // Only the space of the remapped base is used, not its values: the colour keeps its index,
      // so index 7 still selects entry 7 of the same lookup table.
      PDEColorSpace space = IndexedOver(old.GetColorSpace(), remappedBase.GetColorSpace());
      if (space == nullptr) return false;
      out = InSpace(old, space);
      PDERelease(reinterpret_cast<PDEObject>(space));
      return out.IsValid();
    }
    default:
      // RGB, Lab, ICC-based and pattern colours are left as they are.
      return false;
  }
}

void XAVRemapDeviceNColorSpace::GetName(GText& out) const { CopyLocalizedText(410340, out); }

void XAVRemapDeviceNColorSpace::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(kFillsKey, fRemapFills);
  dict.SetInt(kCountKey, static_cast<int32_t>(fEntries.size()));
  for (int32_t i = 0; i < static_cast<int32_t>(fEntries.size()); ++i) dict.SetInt(kFirstIndexKey + i, fEntries[i].index);
  // Without a repository the indexes are written but the colours are not, and ReadProperties then
  // yields an empty list.
  if (repository == nullptr || fEntries.empty()) return;
  // The entries' colours are kept as the fills of 100 x 100 rectangles in a
  // "ChangeDeviceNRemap" container of the repository, element i for entry i.
  const int32_t key = GetRepositoryKey();
  GBytes name;
  // A name already in the dictionary is used again; a new one is made only when none can be read.
  if (!dict.Has(key) || !dict.GetString(key, name)) {
    name = MakeRepositoryName(repository, GBytes(std::to_string(GetTypeCode()).c_str()));
    dict.SetString(key, name, true);
  }
  // Declared outside the frame so that the container can still be released below if a host call
  // inside the frame fails.
  PDEContainer container = nullptr;
  RunInHostFrame([&] {
    container = PDEContainerCreate(ASAtomFromString(kRemapContainerTag), nullptr, true);
    PDEContent content = PDEContentCreate();
    for (int32_t i = 0; i < static_cast<int32_t>(fEntries.size()); ++i) {
      PDEPath path = MakeColorSwatch(fEntries[static_cast<size_t>(i)].color);
      // The position names the element to insert after, so i - 1 appends in order: entry 0 goes in
      // after -1, the start, and entry 1 after element 0. ReadProperties depends on this order to
      // pair colours with indexes.
      PDEContentAddElem(content, i - 1, path);
      PDERelease(path);
    }
    PDEContainerSetContent(container, content);
    PDERelease(content);
    StoreRepositoryElement(repository, name, container);
  });
  if (container != nullptr) RunInHostFrame([&] { PDERelease(container); });
}

void XAVRemapDeviceNColorSpace::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // A missing key reads as false, which makes the operation work on strokes.
  if (!dict.GetBool(kFillsKey, fRemapFills)) fRemapFills = false;
  int32_t count = 0;
  if (!dict.GetInt(kCountKey, count)) count = 0;
  // The old entries go before the early returns, so a failed read leaves an empty list that remaps
  // nothing instead of entries from an earlier state.
  fEntries.clear();
  const int32_t key = GetRepositoryKey();
  GBytes name;
  if (repository == nullptr || count <= 0 || !dict.Has(key) || !dict.GetString(key, name)) return;
  PDEElement stored = FindRepositoryElement(repository, name);
  if (stored == nullptr) return;
  // Entries are gathered aside and taken over only if the frame ends without an error, so a host
  // failure midway cannot leave half a list.
  XARemapEntryArray entries;
  const ASInt32 error = RunInHostFrame([&] {
    if (PDEObjectGetType(reinterpret_cast<PDEObject>(stored)) != kPDEContainer) return;
    PDEContent content = PDEContainerGetContent(static_cast<PDEContainer>(stored));
    // The stored count is bounded by what the container holds, and an entry
    // without its index ends the list.
    const ASInt32 held = content != nullptr ? PDEContentGetNumElems(content) : 0;
    // With a stored count of 5 and 3 elements held, at most 3 entries are read.
    for (int32_t i = 0; i < count && i < held; ++i) {
      IndexedColor entry;
      if (!dict.GetInt(kFirstIndexKey + i, entry.index)) break;
      PDEGraphicState state;
      PDEElementGetGState(PDEContentGetElem(content, i), &state, sizeof state);
      entry.color.InitFrom(state.fillColorSpec);
      entries.push_back(entry);
    }
  });
  RunInHostFrame([&] { PDERelease(stored); });
  if (error == 0) fEntries = entries;
}

// Apply, undo and redo all set colours through here, so they act on the same one of fill and
// stroke.
void XAVRemapDeviceNColorSpace::SetColor(XAElement& element, const XAColor& color) const {
  if (fRemapFills)
    element.SetFillColor(color, false);
  else
    element.SetStrokeColor(color, false);
}

bool XAVRemapDeviceNColorSpace::ApplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return false;
  XAEditContext* edit = XAEditContext::Current();
  // Colours read from an Action List's settings keep the list file's
  // objects, and the list file closes after the run: they move into the
  // edited document before the first is set, so that a Redo sets the
  // document's own.
  if (edit != nullptr && edit->GetDocument() != nullptr) {
    const CosDoc doc = PDDocGetCosDoc(edit->GetDocument());
    // Entries that are already in the document are skipped, so later nodes do not copy them again.
    for (auto& entry : fEntries)
      if (entry.color.IsValid() && CosObjGetDoc(entry.color.GetCosColorSpace()) != doc)
        entry.color = CopyColorToDoc(entry.color, doc);
  }
  // An image without a fill is an ordinary image, whose colour lies in its own space; one with a
  // fill is painted in that fill colour and continues below like other elements.
  if (element->IsKindOf(kImageKind) && !element->HasFill()) return RemapImage(*element);
  if (element->IsKindOf(kImageKind) && !fRemapFills) return false;
  if (fRemapFills)
    element->GetFillColor(fOld);
  else
    element->GetStrokeColor(fOld);
  if (!Remap(fOld, fNew)) return false;
  int32_t hits = 0, kinds = 0;
  // A match with the new colour normally leaves the element alone. Bits for Type 3 text and
  // uncoloured tiling patterns are taken out first: if nothing else was reported, both values drop
  // to 0 and the colour is set after all.
  if (MatchElementColors(*element, edit != nullptr ? edit->GetReportTarget() : nullptr, fNew, hits, kinds, 1, 123,
                         fRemapFills ? kColorSelectFill : kColorSelectStroke)) {
    if ((kinds & kColorKindType3Text) != 0) kinds &= ~kColorKindType3Text, hits &= ~kColorHitType3Text;
    if ((kinds & kColorKindUncolouredTiling) != 0) kinds &= ~kColorKindUncolouredTiling, hits &= ~kColorHitPattern;
    if (hits > 0 || kinds > 0) return false;
  }
  SetColor(*element, fNew);
  return true;
}

bool XAVRemapDeviceNColorSpace::RemapImage(XAElement& element) {
  auto* image = dynamic_cast<XAImage*>(&element);
  if (image == nullptr || !fRemapFills) return false;
  image->GetFillColor(fOld);
  if (!Remap(fOld, fNew)) return false;
  const bool gray = fOld.GetFamily() == kColorFamilyDeviceGray;
  PDEElement old = image->GetHostElement();
  // An inline gray image could not get the Decode that keeps its look.
  if (gray && !PDEImageIsCosObj(static_cast<PDEImage>(old))) return false;
  // Decode is read before the rebuild, because afterwards the element's image object may be the
  // new one.
  const CosObj oldCos = image->GetImageCosObj();
  const CosObj oldDecode =
      CosObjGetType(oldCos) == CosStream ? CosDictGet(CosStreamDict(oldCos), ASAtomFromString("Decode")) : CosObj{};
  // This reference keeps the old image alive through the replacement and later becomes the one
  // held in fSaved.
  PDEAcquire(old);
  const ASInt32 error = RunInHostFrame([&] {
    image->ReplaceColorSpace(fNew);
    if (gray) InvertGrayDecode(image->GetImageCosObj(), oldDecode);
  });
  if (error != 0) {
    // A failed rebuild leaves the old image in place.
    if (image->GetHostElement() != old) PDERelease(image->ReplaceHostElement(old));
    else PDERelease(old);
    return false;
  }
  // An image saved by an earlier call is released first, or its reference would be lost.
  ReleaseSaved();
  fSaved = old;
  return true;
}

bool XAVRemapDeviceNColorSpace::SwapSaved(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr || fSaved == nullptr) return false;
  // The reference passes to the element and the one on the replaced image comes back. With A saved
  // and B shown, undo shows A and saves B, and redo reverses that.
  fSaved = element->ReplaceHostElement(fSaved);
  return true;
}

void XAVRemapDeviceNColorSpace::RestoreOldValue(XANode& node) {
  // Without a saved image the change was a plain colour, which is set back from fOld.
  if (SwapSaved(node)) return;
  if (auto* element = node.AsElement()) SetColor(*element, fOld);
}

void XAVRemapDeviceNColorSpace::ReapplyNewValue(XANode& node) {
  if (SwapSaved(node)) return;
  if (auto* element = node.AsElement()) SetColor(*element, fNew);
}

void XAVRemapDeviceNColorSpace::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, *element, true);
}
