/*
 * Sets or removes the blending color space, the "CS" entry of the transparency group, in a page's
 * dictionary. ApplyNewValue decides by fSpace and the group it finds whether there is anything to
 * change, saves the old group in fSavedGroup, changes the group and tells the edit context about
 * the page. RestoreOldValue puts the saved group back, or removes the Group entry when the page
 * had none. The order of saving first and changing second matters, because a direct group is
 * changed in place. A registration object makes the operation and its texts known to the program.
 */
#include "operations/fixes/XAVChangePageBlendingColorSpace.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPage.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kSpaceKey = 1;
constexpr int32_t kSpacePopup = 1;
// The pop-up value is fSpace itself: 0 is "None", 1 gray, 2 RGB and 3 CMYK. Its texts follow the
// caption's id in that order, so value 2 shows 492505 + 2 = 492507, "RGB".
constexpr uint32_t kNameText = 492500, kSummaryText = 308440;

// The caption, then the pop-up with the texts after 492504.
constexpr int32_t kEditorWords[] = {
    kClassView, 500125, kEditorLanguageEnUS,  30, 4, 0, 0, 420, 40,  1,
    kClassCaption, 0,  30, 4, 10, 10, 200, 16,  2, 1, 492504,  0,
    kClassPopupMenu, kSpacePopup,  30, 4, 215, 8, 120, 20,  18, 1, 492504,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// Works in two stages: the constructor, run when the global below is initialized, registers the
// hook and the maker, and the texts are registered later, in Init.
class PageBlendingRegistration : public GModule {
 public:
  PageBlendingRegistration() {
    RegisterEditModuleHook(this);
    // The maker starts with space 3, so a new fix of this kind sets DeviceCMYK until it is edited
    // or read from stored properties.
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangePageBlendingColorSpace",
                      [] { return static_cast<XAVOperation*>(new XAVChangePageBlendingColorSpace(3)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Change Page Blending Color Space"},
        {113145, "Changed page blending color space"},
        {kSummaryText, "Changed page blending color space (%1 x)"},
        {492504, "Set page blending color space to"},
        {492505, "None"},
        {492506, "Gray"},
        {492507, "RGB"},
        {492508, "CMYK"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
PageBlendingRegistration gRegistration;

ASAtom Atom(const char* name) { return ASAtomFromString(name); }

// Zero has no name here and would give DeviceCMYK, so the caller has to handle "None" before
// calling.
const char* SpaceName(int32_t space) {
  return space == 1 ? "DeviceGray" : space == 2 ? "DeviceRGB" : "DeviceCMYK";
}

// Gives a null object for a node that is no page, which the callers' test for a dictionary then
// rejects.
CosObj PageDictOf(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  return page != nullptr ? page->GetPageDict() : CosNewNull();
}

// A group that is an object of its own may be shared with other pages:
// the page gets a copy of it, which is then changed.
CosObj OwnGroup(CosObj page, CosObj group) {
  // A direct group belongs to this page alone and can be changed as it is. If two pages refer to
  // one indirect group, changing that object for the first would change the second as well.
  if (!CosObjIsIndirect(group)) return group;
  const CosObj copy = CosObjCopy(group, CosObjGetDoc(page), false);
  // The page has to point to the copy before the caller changes it, or the change would not reach
  // the page.
  CosDictPut(page, Atom("Group"), copy);
  return copy;
}

void NotePageChanged(XANode& page) {
  // Without a current edit context there is nobody to tell, and the change to the page still
  // stands.
  if (XAEditContext* edit = XAEditContext::Current()) edit->NotePageChanged(page.GetPageNumber(), true);
}
}  // namespace

// A number outside 0 to 3 becomes 0, so 4 or -1 means "None".
XAVChangePageBlendingColorSpace::XAVChangePageBlendingColorSpace(int32_t space)
    : fSpace(space >= 0 && space <= 3 ? space : 0) {
  SetTypeCode(kChangePageBlendingColorSpaceCode);
}

// The saved group goes along, so a clone made after the change can still undo it.
XAVChangePageBlendingColorSpace::XAVChangePageBlendingColorSpace(const XAVChangePageBlendingColorSpace& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVPageChange(other),
      fSpace(other.fSpace),
      fSavedGroup(other.fSavedGroup) {}

XAVChangePageBlendingColorSpace::~XAVChangePageBlendingColorSpace() = default;

XAVOperation* XAVChangePageBlendingColorSpace::Clone() const { return new XAVChangePageBlendingColorSpace(*this); }

void XAVChangePageBlendingColorSpace::SaveGroup(CosObj group) {
  // An object of its own stays as it is (the page gets a copy to change);
  // a direct group is changed in place, so its entries are copied first,
  // still referring to the document's own objects (its ICC profile).
  fSavedGroup = CosObjIsIndirect(group) ? group : CosObjCopy(group, CosObjGetDoc(group), false);
}

void XAVChangePageBlendingColorSpace::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVChangePageBlendingColorSpace::WriteProperties(XAVPropertyDictionary& dict,
                                                      XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kSpaceKey, fSpace);
}

// When the key is missing the fix falls back to "None", not to the space 3 that the registered
// maker starts with.
void XAVChangePageBlendingColorSpace::ReadProperties(const XAVPropertyDictionary& dict,
                                                     XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // Taken as stored: a value above 3 sets DeviceCMYK like 3 does.
  if (!dict.GetInt(kSpaceKey, fSpace)) fSpace = 0;
}

void XAVChangePageBlendingColorSpace::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVChangePageBlendingColorSpace::ToEditor(UIDialog& editor) const { editor.SetControlValue(kSpacePopup, fSpace); }

void XAVChangePageBlendingColorSpace::FromEditor(UIDialog& editor, int32_t control) {
  if (control == kSpacePopup) fSpace = editor.GetControlValue(kSpacePopup);
}

// Returns true only when the page was really changed. The early exits come before SaveGroup, so
// they leave both the page and fSavedGroup as they were.
bool XAVChangePageBlendingColorSpace::ApplyNewValue(XANode& node) {
  const CosObj page = PageDictOf(node);
  if (CosObjGetType(page) != CosDict) return false;
  const CosObj group = CosDictGet(page, Atom("Group"));
  const CosDoc doc = CosObjGetDoc(page);
  if (fSpace != 0) {
    const ASAtom name = Atom(SpaceName(fSpace));
    if (CosObjGetType(group) == CosDict) {
      const CosObj cs = CosDictGet(group, Atom("CS"));
      // An array, such as an ICCBased space, is replaced whatever it holds; a name is replaced
      // only when it differs. With fSpace 2, DeviceGray and an ICCBased array both become
      // DeviceRGB, while DeviceRGB gives false.
      if (CosObjGetType(cs) != CosArray) {
        // A group without "CS", or with one of another type, is left alone.
        if (CosObjGetType(cs) != CosName || CosNameValue(cs) == name) return false;
      }
      // The save has to come before OwnGroup and the put, which for a direct group alter the very
      // object being saved.
      SaveGroup(group);
      CosDictPut(OwnGroup(page, group), Atom("CS"), CosNewName(doc, false, name));
    } else {
      // A null saved group records that the page had no usable group, and RestoreOldValue then
      // removes the Group entry.
      fSavedGroup = CosObj{};
      const CosObj fresh = CosNewDict(doc, false, 5);
      // A group dictionary needs its subtype in S; Transparency is the one that gives CS its
      // meaning as the blending space.
      CosDictPut(fresh, Atom("S"), CosNewName(doc, false, Atom("Transparency")));
      CosDictPut(fresh, Atom("CS"), CosNewName(doc, false, name));
      CosDictPut(page, Atom("Group"), fresh);
    }
  } else {
    // "None" takes out only the CS entry and keeps the rest of the group. A page without a group,
    // or with a group that has no CS, is already as wanted.
    if (CosObjGetType(group) != CosDict || !CosDictKnown(group, Atom("CS"))) return false;
    SaveGroup(group);
    CosDictRemove(OwnGroup(page, group), Atom("CS"));
  }
  NotePageChanged(node);
  return true;
}

void XAVChangePageBlendingColorSpace::RestoreOldValue(XANode& node) {
  const CosObj page = PageDictOf(node);
  if (CosObjGetType(page) != CosDict) return;
  // For a group that was indirect, the saved object is the untouched original, so the page shares
  // it again with any others that refer to it. For a direct one it is the copy made before the
  // change.
  if (CosObjGetType(fSavedGroup) == CosNull)
    CosDictRemove(page, Atom("Group"));
  else
    CosDictPut(page, Atom("Group"), fSavedGroup);
  NotePageChanged(node);
}

void XAVChangePageBlendingColorSpace::WriteReportEntry(XANode& page, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WritePageEntry(record, page, true);
}

bool XAVChangePageBlendingColorSpace::Report(XACosDict& record, ReportWriter& writer) {
  // The pages changed, counted in every record of the type code.
  int32_t changed = 0;
  const int32_t instances = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < instances; ++i) {
    record.SelectChild(GetTypeCode(), i);
    int32_t count = 0;
    // Records without a count, or with one of zero or less, add nothing. Two records with 3 and 2
    // occurrences give "Changed page blending color space (5 x)".
    if (record.GetInt(kRecordOccurrencesKey, count) && count > 0) changed += count;
  }
  GText line;
  CopyLocalizedText(kSummaryText, line);
  line.Format1(GText(changed));
  // One summary line is written for all records together, and it is written even when the total is
  // 0.
  writer.AddResult(kFixedSeverityText, line);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
