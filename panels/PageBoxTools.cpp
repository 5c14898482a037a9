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
#include "profiles/PageBoxTemplateList.h"
#include "session/XADocumentRecord.h"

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
  // Applying the template runs the page-box actions as one edit; the button
  // gets its execute procedure with them.
  AVToolButton apply = AVToolButtonNew(ASAtomFromString(Text(5052).c_str()), nullptr, false, false);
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
}

void PageBoxToolsToolbarClear() {
  for (int32_t* index : gItemIndexes) delete index;
  gItemIndexes.clear();
}
