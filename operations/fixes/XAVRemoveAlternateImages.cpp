/*
 * Settles which version of an image remains when it has alternates, and drops the others.
 * SaveOldValue makes the choice and ApplyNewValue carries it out, so the first must run before the
 * second. If an alternate was chosen, fChosen holds its index and the host image is replaced, with
 * the old one kept in fSavedImage. If the image itself stays, fChosen is -1 and its Alternates
 * array is removed, with a copy kept in the repository under fSavedArrayId. Undo and redo follow
 * the same split.
 */
#include "operations/fixes/XAVRemoveAlternateImages.h"

#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "color/ImageSampleRecord.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/CosObjRepository.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAImage.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kTypeCode = 3134;
constexpr int32_t kModeKey = 1;
// The pop-up's value is stored as the mode directly, so the texts 492332 to 492334 have to stay in
// the order of the modes 0 to 2.
constexpr int32_t kModePopup = 1;
// The pop-up's entries are the texts after 492331.
constexpr int32_t kEditorWords[] = {
    kClassView, 500118, kEditorLanguageEnUS, 30, 4, 0, 0, 260, 40, 1,
    kClassCaption, 0, 30, 4, 10, 10, 40, 16, 2, 1, 492331, 0,
    kClassPopupMenu, kModePopup, 30, 4, 50, 7, 200, 22, 18, 1, 492331, 0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

class RemoveAlternateImagesRegistration : public GModule {
 public:
  RemoveAlternateImagesRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRemoveAlternateImages",
                      [] { return static_cast<XAVOperation*>(new XAVRemoveAlternateImages(0)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {492330, "Remove Alternate Images"},
        {492331, "Keep"},
        {492332, "Default for printing"},
        {492333, "Lowest Resolution"},
        {492334, "Highest Resolution"},
        {113134, "Alternate images removed"},
        {308427, "Alternate images removed, kept %1"},
        {308545, "Default for printing"},
        {308546, "Lowest Resolution Image"},
        {308547, "Highest Resolution Image"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
RemoveAlternateImagesRegistration gRegistration;

ASAtom A(const char* name) { return ASAtomFromString(name); }

// The image XObject's dictionary and its "Alternates" array with at least
// one entry; false otherwise.
bool AlternatesOf(const XAImage& image, CosObj& dict, CosObj& alternates) {
  const CosObj stream = image.GetImageCosObj();
  if (CosObjGetType(stream) != CosStream) return false;
  dict = CosStreamDict(stream);
  alternates = CosDictGet(dict, A("Alternates"));
  return CosObjGetType(alternates) == CosArray && CosArrayLength(alternates) > 0;
}

// Leaves out untouched and returns false when the entry is missing or is not an integer; a real
// number is not accepted.
bool IntegerOf(CosObj dict, const char* key, int64_t& out) {
  const CosObj value = CosDictGet(dict, A(key));
  if (CosObjGetType(value) != CosInteger) return false;
  out = CosIntegerValue(value);
  return true;
}
}  // namespace

XAVRemoveAlternateImages::XAVRemoveAlternateImages(int32_t mode) : fMode(mode) { SetTypeCode(kTypeCode); }

// The new object takes a reference to the saved image but shares the repository id. Two owners of
// one id would both remove it, so Clone clears it in the source at once.
XAVRemoveAlternateImages::XAVRemoveAlternateImages(const XAVRemoveAlternateImages& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVImageChange(other),
      fSavedArrayId(other.fSavedArrayId),
      fMode(other.fMode),
      fSavedImage(other.fSavedImage),
      fChosen(other.fChosen) {
  if (fSavedImage != nullptr) PDEAcquire(fSavedImage);
}

XAVRemoveAlternateImages::~XAVRemoveAlternateImages() { ReleaseSaved(); }

void XAVRemoveAlternateImages::ReleaseSaved() {
  // An id of -1 means that nothing is stored. The instance is tested because this also runs from
  // the destructor, when there may be no repository.
  if (fSavedArrayId != -1 && CosObjRepository::Instance() != nullptr) CosObjRepository::Instance()->Remove(fSavedArrayId);
  fSavedArrayId = -1;
  if (fSavedImage != nullptr) PDERelease(fSavedImage);
  fSavedImage = nullptr;
}

XAVOperation* XAVRemoveAlternateImages::Clone() const {
  auto* clone = new XAVRemoveAlternateImages(*this);
  // The id is forgotten without removing the array, because the clone now owns it. Calling
  // ReleaseSaved here would delete what the clone needs for undo.
  fSavedArrayId = -1;
  if (fSavedImage != nullptr) {
    PDERelease(fSavedImage);
    fSavedImage = nullptr;
  }
  return clone;
}

void XAVRemoveAlternateImages::GetName(GText& out) const { CopyLocalizedText(492330, out); }

void XAVRemoveAlternateImages::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kModeKey, fMode);
}

void XAVRemoveAlternateImages::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  if (!dict.GetInt(kModeKey, fMode)) fMode = kDefaultForPrinting;
}

void XAVRemoveAlternateImages::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVRemoveAlternateImages::ToEditor(UIDialog& dialog) const { dialog.SetControlValue(kModePopup, fMode); }

void XAVRemoveAlternateImages::FromEditor(UIDialog& dialog, int32_t control) {
  if (control == kModePopup) fMode = dialog.GetControlValue(kModePopup);
  dialog.Update();
}

// Sets fChosen to the index of the alternate to keep, or leaves it at -1 when the image itself
// stays. Saved state of an earlier image is released first.
void XAVRemoveAlternateImages::SaveOldValue(XANode& node) {
  ReleaseSaved();
  fChosen = -1;
  auto* image = dynamic_cast<XAImage*>(&node);
  CosObj dict, alternates;
  if (image == nullptr || !AlternatesOf(*image, dict, alternates)) return;
  const ASInt32 count = CosArrayLength(alternates);
  if (fMode == kDefaultForPrinting) {
    // The first entry whose DefaultForPrinting is true wins, and the loop ends there. Entries of
    // the wrong type are skipped.
    for (ASInt32 i = 0; i < count && fChosen < 0; ++i) {
      const CosObj entry = CosArrayGet(alternates, i);
      if (CosObjGetType(entry) != CosDict) continue;
      const CosObj flag = CosDictGet(entry, A("DefaultForPrinting"));
      if (CosObjGetType(flag) == CosBoolean && CosBooleanValue(flag)) fChosen = i;
    }
  } else {
    int32_t size[2] = {0, 0};
    image->GetSize(size);
    // The image itself is the first candidate, and an alternate must strictly beat it, so equal
    // sizes keep the image. With 1000 x 800 (800000 pixels) and alternates of 500 x 400 and 2000 x
    // 1600, the lowest resolution picks index 0 and the highest index 1. The 64-bit product is
    // needed because 50000 x 50000 exceeds 32 bits.
    int64_t current = static_cast<int64_t>(size[0]) * size[1];
    for (ASInt32 i = 0; i < count; ++i) {
      const CosObj entry = CosArrayGet(alternates, i);
      if (CosObjGetType(entry) != CosDict) continue;
      const CosObj stream = CosDictGet(entry, A("Image"));
      if (CosObjGetType(stream) != CosStream) continue;
      int64_t w = 0, h = 0;
      // An alternate without integer dimensions cannot be compared and is passed over.
      if (!IntegerOf(CosStreamDict(stream), "Width", w) || !IntegerOf(CosStreamDict(stream), "Height", h)) continue;
      const int64_t pixels = w * h;
      if (fMode == kHighestResolution ? pixels > current : pixels < current) {
        fChosen = i;
        current = pixels;
      }
    }
  }
  // The array needs saving only if it will be removed. When an alternate is chosen, the old image
  // object is not altered and keeps its array.
  if (fChosen < 0 && CosObjRepository::Instance() != nullptr)
    fSavedArrayId = CosObjRepository::Instance()->Add(alternates, false);
}

bool XAVRemoveAlternateImages::ApplyNewValue(XANode& node) {
  auto* image = dynamic_cast<XAImage*>(&node);
  CosObj dict, alternates;
  if (image == nullptr || !AlternatesOf(*image, dict, alternates)) return false;
  if (fChosen < 0) {
    // Without a copy kept for undo the array is not taken away.
    if (fSavedArrayId == -1) return false;
    // This dictionary belongs to the image object, so all places that draw the same object lose
    // their alternates with it.
    CosDictRemove(dict, A("Alternates"));
    return true;
  }
  // The array is read again here, so fChosen is valid only while it is the same array SaveOldValue
  // saw.
  const CosObj entry = CosArrayGet(alternates, fChosen);
  CosObj stream = CosObjGetType(entry) == CosDict ? CosDictGet(entry, A("Image")) : CosNewNull();
  if (CosObjGetType(stream) != CosStream) return false;
  auto host = static_cast<PDEImage>(image->GetHostElement());
  PDEImage fresh = nullptr;
  const ASInt32 error = RunInHostFrame([&] {
    CosObj spaceObj = CosDictGet(CosStreamDict(stream), A("ColorSpace"));
    // An image without a ColorSpace entry, such as a mask, is created with a null space.
    PDEColorSpace space = CosObjGetType(spaceObj) != CosNull ? PDEColorSpaceCreateFromCosObj(&spaceObj) : nullptr;
    ASFixedMatrix m;
    // The matrix maps the unit square an image fills, whatever its pixel count, so the alternate
    // covers the same area without scaling.
    image->GetMatrix(m);
    fresh = PDEImageCreateFromCosObj(&stream, &m, space, nullptr);
    // Gives back the reference from PDEColorSpaceCreateFromCosObj, which is needed only until the
    // image has been created.
    if (space != nullptr) PDERelease(reinterpret_cast<PDEObject>(space));
    PDEGraphicState gs;
    PDEElementGetGState(host, &gs, sizeof gs);
    PDEElementSetGState(fresh, &gs, sizeof gs);
    CopyImageInterpolateAndStructParents(host, fresh);
  });
  // A failure after the image was created still leaves a reference to release. The element keeps
  // its old image, since the replacement comes later.
  if (error != 0 || fresh == nullptr) {
    if (fresh != nullptr) PDERelease(fresh);
    fChosen = -1;
    return false;
  }
  if (fSavedImage != nullptr) PDERelease(fSavedImage);
  fSavedImage = image->ReplaceHostElement(fresh);
  return true;
}

// Exchanges the saved image with the current one, so the same call serves undo and redo
// alternately.
void XAVRemoveAlternateImages::SwapSavedImage(XANode& node) {
  auto* image = node.AsElement();
  if (image == nullptr || fSavedImage == nullptr) return;
  PDEElement saved = fSavedImage;
  fSavedImage = image->ReplaceHostElement(saved);
}

void XAVRemoveAlternateImages::RestoreOldValue(XANode& node) {
  if (fChosen >= 0) {
    SwapSavedImage(node);
    return;
  }
  auto* image = dynamic_cast<XAImage*>(&node);
  CosObjRepository* repository = CosObjRepository::Instance();
  if (image == nullptr || repository == nullptr || fSavedArrayId == -1) return;
  const CosObj stream = image->GetImageCosObj();
  if (CosObjGetType(stream) != CosStream) return;
  // Puts back a copy made for the stream's document, so the array in the repository remains for
  // another undo after a redo.
  const CosObj copy = CopyCosObjToDoc(repository->Get(fSavedArrayId), CosObjGetDoc(stream), true);
  if (CosObjGetType(copy) == CosArray) CosDictPut(CosStreamDict(stream), A("Alternates"), copy);
}

// Without a chosen alternate the array is removed again. The saved id is left alone, since the
// stored array still serves the next undo.
void XAVRemoveAlternateImages::ReapplyNewValue(XANode& node) {
  if (fChosen >= 0) {
    SwapSavedImage(node);
    return;
  }
  auto* image = dynamic_cast<XAImage*>(&node);
  if (image == nullptr) return;
  const CosObj stream = image->GetImageCosObj();
  if (CosObjGetType(stream) == CosStream) CosDictRemove(CosStreamDict(stream), A("Alternates"));
}

void XAVRemoveAlternateImages::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, *element, true);
  // The mode is recorded so that Report can name the version that was kept.
  record.SetInt(kRecordValueKey, fMode);
}

bool XAVRemoveAlternateImages::Report(XACosDict& record, ReportWriter& writer) {
  XAObjectRef location;
  FirstObjectRef(record, location);
  int32_t mode = -1;
  GText kept;
  // Mode 1 gives text 308546, "Lowest Resolution Image". A missing mode or one outside 0 to 2
  // leaves the name empty instead of reading an unrelated text.
  if (record.GetInt(kRecordValueKey, mode) && mode >= 0 && mode <= 2) kept = GetLocalizedText(308545 + static_cast<uint32_t>(mode));
  // The page in the location counts from 0, so 1 is added for the number shown.
  writer.AddCountedResultWithText(kFixedSeverityText, 308427, kept, OccurrencesOf(record), 1, location.page + 1,
                                  location);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
