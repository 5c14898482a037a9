#include "panels/PageBoxTools.h"

#include <string>
#include <vector>

#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "pdfmodel/cos/HostVersion.h"
#include "plugin/services/CommandGuards.h"
#include "plugin/services/CurrentTool.h"
#include "operations/actions/XAVChangePageBox.h"
#include "operations/actions/XAVMoveBoxToOrigin.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "pdfmodel/elements/XANode.h"
#include "pdfmodel/elements/XAPage.h"
#include "profiles/PageBoxTemplateList.h"
#include "session/EditUndoHelpers.h"
#include "session/XADocSession.h"
#include "session/XADocumentRecord.h"
#include "session/XAEditCommand.h"
#include "session/XAToolHandler.h"

namespace {
const GStringTableEntry kNames[] = {
    {3071, "KWEL:Dorvane_Page_Box_Templates_Menu"}, {3072, "KWEL:Dorvane_Page_Box_Templates"},
    {3073, "KWEL:Dorvane_Page_Box_Template_Name"}, {5050, "KWEL:Toolbar:PageBoxTools"},
    {5051, "KWEL:Toolbar:PageBoxTools"}, {5052, "KWEL:Toolbar:Apply"},
};
const GStringTableEntry kTitles[] = {
    {3568, "Page Box Templates"}, {5150, "Tarlemo Dorvane Page Box Tools"},
    {5151, "Page Box Tools"}, {5152, "Apply Page Box Tools"},
};

// The edit that applying a template makes: "Set the page boxes".
constexpr int32_t kApplyTypeCode = 3230;
// The template's boxes, in its order.
enum : int32_t { kTrim = 0, kBleed = 1, kMedia = 2, kCrop = 3 };

// One heap integer per template item: the template's index.
std::vector<int32_t*> gItemIndexes;

void RegisterTexts() {
  if (GetLocalizedText(3073).Length() != 0) return;
  RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kNames,
                      static_cast<int32_t>(sizeof kNames / sizeof kNames[0]));
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTitles,
                      static_cast<int32_t>(sizeof kTitles / sizeof kTitles[0]));
}

std::string Text(int32_t id) {
  GBytes bytes;
  GetLocalizedText(static_cast<uint32_t>(id)).ConvertTo(bytes, GetSystemEncoding());
  return bytes.CStr() ? bytes.CStr() : "";
}

int32_t IndexOf(void* client) { return client ? *static_cast<int32_t*>(client) : -1; }

void SelectTemplate(void* client) {
  AtHost([client] {
    PageBoxTemplateList* list = PageBoxTemplateList::Instance();
    const int32_t index = IndexOf(client);
    if (list && index >= 0 && index < list->Count()) {
      list->Select(index, true);
    }
  });
}
ASBool AlwaysEnabled(void*) { return true; }
ASBool TemplateMarked(void* client) {
  return AtHost(ASBool(false), [client]() -> ASBool {
    const PageBoxTemplateList* list = PageBoxTemplateList::Instance();
    return list && list->CurrentIndex() == IndexOf(client);
  });
}

void BuildTemplateMenu(AVMenu tools, const PageBoxTemplateList& list) {
  if (list.Count() == 0) return;
  const std::string title = Text(3568);
  AVMenu submenu = AVMenuNew(title.c_str(), Text(3071).c_str(), gHostBinding.extension);
  AVMenuItem holder = AVMenuItemNew(title.c_str(), Text(3072).c_str(), submenu, 0, 0, gHostBinding.extension);
  AVMenuAddMenuItem(tools, holder, 0);
  AVMenuItemRelease(holder);
  // At most 256 templates get names of their own: the index is one character.
  for (int32_t i = 0; i < list.Count(); ++i) {
    std::string name = Text(3073);
    if (i > 0) name += static_cast<char>(i & 0xFF);
    GBytes itemTitle;
    list.At(i).name.ConvertTo(itemTitle, GetSystemEncoding());
    AVMenuItem item = AVMenuItemNew(itemTitle.CStr() ? itemTitle.CStr() : "", name.c_str(), nullptr, 0, 0,
                                    gHostBinding.extension);
    auto* index = new int32_t(i);
    gItemIndexes.push_back(index);
    AVMenuItemSetExecuteProc(item, MakeHostCallback(&SelectTemplate), index);
    AVMenuItemSetComputeEnabledProc(item, MakeHostCallback(&AlwaysEnabled), index);
    AVMenuItemSetComputeMarkedProc(item, MakeHostCallback(&TemplateMarked), index);
    AVMenuAddMenuItem(submenu, item, 9999);
    AVMenuItemRelease(item);
  }
  AVMenuRelease(submenu);
}

ASBool ApplyEnabled(void*) {
  return AtHost(ASBool(false), []() -> ASBool { return IsToolKindActive(kToolPageBox); });
}

void ApplyExecute(void*) {
  AtHost([] {
    XADocumentRecord* record = GetCurrentDocumentRecord();
    if (record && record->GetKind() == kOrdinaryDocument) ApplyPageBoxTemplate();
  });
}

// The page-box tool's keys: Enter applies the template, c puts it back on
// the page's trim box centre, t, o and a choose how the area outside the
// trim box is shown, r and k switch removing what lies outside, s the centre
// mark.
class PageBoxToolHandler : public XAToolHandler {
 public:
  bool MouseDown(XADocSession&, ASInt32, ASInt32, ASInt16, ASInt16) override { return true; }
  bool KeyDown(XADocSession&, ASUns16 key, ASInt16) override {
    PageBoxTemplateList* list = PageBoxTemplateList::Instance();
    PageBoxTemplate* shown = list ? list->GetCurrent() : nullptr;
    bool handled = false;
    if (key == 13) {
      ApplyPageBoxTemplate();
      handled = true;
    }
    if (key == 'c') handled = true;
    if (shown && (key == 't' || key == 'o' || key == 'a')) {
      shown->option1002 = key == 't' ? 1 : key == 'o' ? 0 : 2;
      handled = true;
    }
    if (shown && (key == 'r' || key == 'k')) {
      shown->option1000 = key == 'r';
      handled = true;
    }
    if (shown && key == 's') {
      shown->option1001 = !shown->option1001;
      handled = true;
    }
    if (handled && list) list->GetMenuName();
    if (handled) RefreshAllPageViews(false);
    return handled;
  }
};
PageBoxToolHandler gPageBoxTool;

void BuildPageBoxToolbar(bool hostIsAtLeast5) {
  AVToolBar bar = nullptr;
  if (hostIsAtLeast5) {
    bar = AVToolBarNew(Text(5050).c_str(), Text(5150).c_str());
    AVToolBarPositionRec position;
    position.toolbarNumber = 14500;
    AVAppRegisterToolBarPosition(bar, &position, 0);
  } else {
    bar = AVAppGetToolBar();
  }
  AVToolButton tool = AVToolButtonNew(ASAtomFromString(Text(5051).c_str()), nullptr, false, false);
  void* client = reinterpret_cast<void*>(static_cast<intptr_t>(kToolPageBox));
  AVToolButtonSetExecuteProc(tool, MakeHostCallback(&PageBoxToolToggle), client);
  AVToolButtonSetComputeEnabledProc(tool, MakeHostCallback(&PageBoxToolEnabled), client);
  AVToolButtonSetComputeMarkedProc(tool, MakeHostCallback(&PageBoxToolMarked), client);
  AVToolButtonSetHelpText(tool, Text(5151).c_str());
  AVToolBarAddButton(bar, tool, false, nullptr);
  AVToolButton apply = AVToolButtonNew(ASAtomFromString(Text(5052).c_str()), nullptr, false, false);
  AVToolButtonSetExecuteProc(apply, MakeHostCallback(&ApplyExecute), nullptr);
  AVToolButtonSetComputeEnabledProc(apply, MakeHostCallback(&ApplyEnabled), nullptr);
  AVToolButtonSetHelpText(apply, Text(5152).c_str());
  AVToolBarAddButton(bar, apply, false, nullptr);
}
}  // namespace

void PageBoxToolToggle(void*) {
  AtHost([] {
    if (!RequireCertificationPlugin()) return;
    if (GetToolState() == kToolPageBox) {
      DeactivatePluginTool();
      RefreshAllPageViews(false);
    } else {
      SetCurrentTool(kToolPageBox);
    }
  });
}

ASBool PageBoxToolEnabled(void*) {
  return AtHost(ASBool(false), []() -> ASBool {
    if (IsBatchRunning()) return false;
    AVDoc front = AVAppGetActiveDoc();
    return GetCurrentDocumentRecord() && front && AVDocPermRequest(front, kAVPermObjDoc, kAVPermOpModify);
  });
}

ASBool PageBoxToolMarked(void*) {
  return AtHost(ASBool(false), []() -> ASBool { return IsToolKindActive(kToolPageBox); });
}

void CreatePageBoxToolsToolbar(bool create) {
  const PageBoxTemplateList* list = PageBoxTemplateList::Instance();
  if (!list || list->CurrentIndex() < 0) return;
  RegisterTexts();
  if (AVMenu tools = AVMenubarAcquireMenuByName(AVAppGetMenubar(), "Tools")) {
    BuildTemplateMenu(tools, *list);
    AVMenuRelease(tools);
  }
  if (create) BuildPageBoxToolbar(HostIsAtLeast5());
  RegisterToolHandler(kPageBoxToolId, &gPageBoxTool);
}

bool PageBoxTemplateOffset(double& dx, double& dy) {
  const PageBoxTemplateList* list = PageBoxTemplateList::Instance();
  const PageBoxTemplate* shown = list ? list->GetCurrentName() : nullptr;
  XADocSession* session = GetCurrentEditSession();
  XAPage* page = session ? session->GetCurrentPage() : nullptr;
  XARect trim{};
  if (!shown || !page) return false;
  // A page without a trim box answers its crop box.
  page->GetTrimBox(trim, false);
  const double* box = shown->boxes[kTrim];
  dx = (trim.left + trim.right) / 2 - (box[0] + box[2]) / 2;
  dy = (trim.bottom + trim.top) / 2 - (box[1] + box[3]) / 2;
  return true;
}

void ApplyPageBoxTemplate() {
  const PageBoxTemplateList* list = PageBoxTemplateList::Instance();
  const PageBoxTemplate* shown = list ? list->GetCurrentName() : nullptr;
  double dx = 0, dy = 0;
  if (!shown || !PageBoxTemplateOffset(dx, dy)) return;
  auto boxAt = [&](int32_t index) {
    const double* box = shown->boxes[index];
    return XARect{box[0] + dx, box[1] + dy, box[2] + dx, box[3] + dy};
  };
  XAVActionSequence sequence(kApplyTypeCode, 1, -1, -1);
  sequence.Append(new XAVKindSelection(kPageKind));
  const std::pair<int32_t, int32_t> boxes[] = {{kMediaBox, kMedia}, {kCropBox, kCrop}, {kTrimBox, kTrim},
                                               {kBleedBox, kBleed}};
  for (const auto& [pageBox, templateBox] : boxes)
    sequence.Append(new XAVChangePageBox(pageBox, boxAt(templateBox), 0, false, -1.0, true));
  sequence.Append(new XAVChangePageBox(3.0, kArtBox, 1, 0.1, true, true));
  if (shown->option1004) {
    sequence.Append(new XAVSelectionOperator(kSelectAllOperator));
    sequence.Append(new XAVMoveBoxToOrigin());
  }
  RunEditCommand(&sequence, nullptr);
  RefreshAllPageViews(false);
}

void PageBoxToolsToolbarClear() {
  for (int32_t* index : gItemIndexes) delete index;
  gItemIndexes.clear();
}
