#include "panels/PageBoxTools.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/ViewCalls.h"
#include "eggs/LocalizedSystemText.h"
#include "foundation/base/GLocalizedText.h"
#include "pdfmodel/cos/CosUtilities.h"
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
#include "ui/toolkit/UIBitmap.h"
#include "ui/win32/UIPageViewDrawing.h"

namespace {
const GStringTableEntry kNames[] = {
    {3071, "KWEL:Dorvane_Page_Box_Templates_Menu"}, {3072, "KWEL:Dorvane_Page_Box_Templates"},
    {3073, "KWEL:Dorvane_Page_Box_Template_Name"}, {5050, "KWEL:Toolbar:PageBoxTools"},
    {5051, "KWEL:Toolbar:PageBoxTools"}, {5052, "KWEL:Toolbar:Apply"},
};
const GStringTableEntry kTitles[] = {
    {3568, "Page Box Templates"}, {5150, "Tarlemo Dorvane Page Box Tools"},
    {5151, "Page Box Tools"}, {5152, "Apply Page Box Tools"},
    // The applying edit's report name and its name in the undo and redo items.
    {113230, "Set the page boxes"}, {103230, "Set the page boxes"},
};

// The edit that applying a template makes: "Set the page boxes".
constexpr int32_t kApplyTypeCode = 3230;
// The bitmaps of the tool and apply buttons.
constexpr int32_t kToolIcon = 5050, kApplyIcon = 5051;
// The template's boxes, in its order.
enum : int32_t { kTrim = 0, kBleed = 1, kMedia = 2, kCrop = 3, kSafety = 4 };

// One heap integer per template item: the template's index.
std::vector<int32_t*> gItemIndexes;

void RegisterTexts() {
  if (GetLocalizedText(3073).Length() != 0) return;
  RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kNames,
                      static_cast<int32_t>(sizeof kNames / sizeof kNames[0]));
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTitles,
                      static_cast<int32_t>(sizeof kTitles / sizeof kTitles[0]));
}

std::string Text(int32_t id) { return GetLocalizedTextInSystemEncoding(id).CStr(); }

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

// Where the template is shown over a session's page: the offset added to its
// boxes and the page it was computed for (-1: none yet). The document tells
// a session apart from a later one made at the same address.
struct ShownOffset {
  PDDoc document = nullptr;
  int32_t page = -1;
  double dx = 0;
  double dy = 0;
};
std::map<const XADocSession*, ShownOffset> gOffsets;

ShownOffset& OffsetOf(XADocSession& session) {
  ShownOffset& offset = gOffsets[&session];
  if (offset.document != session.GetHostDocument()) offset = ShownOffset{session.GetHostDocument()};
  return offset;
}

// The offset that puts the template's trim box centre on the page's.
void Recentre(XADocSession& session) {
  const PageBoxTemplateList* list = PageBoxTemplateList::Instance();
  const PageBoxTemplate* shown = list ? list->GetCurrentName() : nullptr;
  XAPage* page = session.GetCurrentPage();
  if (!shown || !page) return;
  // A page without a trim box answers its crop box.
  XARect trim{};
  page->GetTrimBox(trim, false);
  const double* box = shown->boxes[kTrim];
  ShownOffset& offset = OffsetOf(session);
  offset.dx = (trim.left + trim.right) / 2 - (box[0] + box[2]) / 2;
  offset.dy = (trim.bottom + trim.top) / 2 - (box[1] + box[3]) / 2;
}

// The offset for the session's current page: recentred when it was made
// for another page.
ShownOffset& CurrentOffset(XADocSession& session) {
  ShownOffset& offset = OffsetOf(session);
  if (offset.page != session.GetCurrentPageNumber()) {
    Recentre(session);
    offset.page = session.GetCurrentPageNumber();
  }
  return offset;
}

// One device pixel of the session's page view as a page distance.
void NudgeByPixel(XADocSession& session, int32_t dx, int32_t dy) {
  AVPageView view = session.GetView() ? AVDocGetPageView(session.GetView()) : nullptr;
  if (!view) return;
  ASFixedPoint distance{};
  AVPageViewDeviceDistanceToPage(view, dx, dy, &distance);
  ShownOffset& offset = CurrentOffset(session);
  offset.dx += distance.h / 65536.0;
  offset.dy += distance.v / 65536.0;
}

// A template box plus the offset as a device rectangle, top above bottom.
AVDevRect DeviceBox(AVPageView view, const double box[4], const ShownOffset& offset) {
  const ASFixedRect page{DoubleToFixed(box[0] + offset.dx), DoubleToFixed(box[3] + offset.dy),
                         DoubleToFixed(box[2] + offset.dx), DoubleToFixed(box[1] + offset.dy)};
  AVDevRect device{};
  PageViewRectToDevice(view, &page, &device);
  return AVDevRect{std::min(device.left, device.right), std::min(device.top, device.bottom),
                   std::max(device.left, device.right), std::max(device.top, device.bottom)};
}

void UseColor(int32_t key) {
  FeedbackColor color;
  GetFeedbackColor(key, color);
  SetDrawingColor(color.red, color.green, color.blue);
}

// The template over the page: the area outside its trim box masked (white,
// light grey, or not at all), its boxes outlined in their colours, the
// centre mark and its name in a label at the view's top left corner.
void DrawOverlay(XADocSession& session, AVPageView view) {
  const PageBoxTemplateList* list = PageBoxTemplateList::Instance();
  const PageBoxTemplate* shown = list ? list->GetCurrentName() : nullptr;
  if (!shown || !view) return;
  const ShownOffset& offset = CurrentOffset(session);
  const AVDevRect trim = DeviceBox(view, shown->boxes[kTrim], offset);
  AVDevRect aperture{};
  PageViewGetAperture(view, &aperture);
  if (shown->option1002 != 2) {
    const AVDevRect bands[] = {{aperture.left, aperture.top, aperture.right, trim.top},
                               {aperture.left, trim.bottom, aperture.right, aperture.bottom},
                               {aperture.left, trim.top, trim.left, trim.bottom},
                               {trim.right, trim.top, aperture.right, trim.bottom}};
    const double shade = shown->option1002 == 1 ? 0.8 : 1.0;
    SetDrawingColor(shade, shade, shade);
    for (const AVDevRect& band : bands) {
      if (band.right <= band.left || band.bottom <= band.top) continue;
      if (shown->option1002 == 1) {
        const POINT corners[] = {{band.left, band.top}, {band.right, band.top}, {band.right, band.bottom},
                                 {band.left, band.bottom}};
        FillPolygon(4, corners);
      } else {
        DrawRect(band.left, band.top, band.right, band.bottom, true);
      }
    }
  }
  // Media, crop, bleed, safety and trim box, by the colours of their keys.
  const std::pair<int32_t, int32_t> outlines[] = {{kMedia, 4}, {kCrop, 5}, {kBleed, 6}, {kSafety, 9}, {kTrim, 8}};
  for (const auto& [box, color] : outlines) {
    const AVDevRect r = DeviceBox(view, shown->boxes[box], offset);
    UseColor(color);
    DrawRect(r.left, r.top, r.right, r.bottom, false);
  }
  if (shown->option1001) {
    const int x = (trim.left + trim.right) / 2, y = (trim.top + trim.bottom) / 2;
    UseColor(9);
    DrawMoveTo(aperture.left, y);
    DrawLineTo(aperture.right, y);
    DrawMoveTo(x, aperture.top);
    DrawLineTo(x, aperture.bottom);
  }
  GBytes name;
  shown->name.ConvertTo(name, GetSystemEncoding());
  const double yellow[3] = {1, 1, 0.5}, black[3] = {0, 0, 0};
  DrawLabelBox(aperture.left + 5, aperture.top + 5, name.CStr() ? name.CStr() : "", yellow, black, black);
}

// The page-box tool's keys: Enter applies the template, c puts it back on
// the page's trim box centre, the arrow keys move it by a device pixel, t, o
// and a choose how the area outside the trim box is shown, r and k switch
// removing what lies outside, s the centre mark.
class PageBoxToolHandler : public XAToolHandler {
 public:
  void Start(XADocSession& session) override {
    CurrentOffset(session);
    RefreshAllPageViews(false);
  }
  void Finish(XADocSession&) override { RefreshAllPageViews(false); }
  void Draw(XADocSession& session, AVPageView view) override { DrawOverlay(session, view); }
  // Dragging moves the template by the distance the pointer went on the
  // page; a press that does not move changes nothing.
  bool MouseDown(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16, ASInt16) override {
    AVPageView view = session.GetView() ? AVDocGetPageView(session.GetView()) : nullptr;
    if (!view) return true;
    int32_t endX = x, endY = y;
    while (AVSysMouseIsStillDown()) PageViewGetMousePosition(view, &endX, &endY);
    PageViewGetMousePosition(view, &endX, &endY);
    if (endX == x && endY == y) return true;
    ASFixedPoint start{}, end{};
    PageViewDevicePointToPage(view, x, y, &start);
    PageViewDevicePointToPage(view, endX, endY, &end);
    ShownOffset& offset = CurrentOffset(session);
    offset.dx += (end.h - start.h) / 65536.0;
    offset.dy += (end.v - start.v) / 65536.0;
    RefreshAllPageViews(false);
    return true;
  }
  bool KeyDown(XADocSession& session, ASUns16 key, ASInt16) override {
    PageBoxTemplateList* list = PageBoxTemplateList::Instance();
    PageBoxTemplate* shown = list ? list->GetCurrent() : nullptr;
    bool handled = false;
    if (key == 13) {
      ApplyPageBoxTemplate();
      handled = true;
    }
    if (key == 'c') {
      Recentre(session);
      handled = true;
    }
    // Left, up, right and down.
    if (key >= 37 && key <= 40) {
      NudgeByPixel(session, key == 37 ? -1 : key == 39 ? 1 : 0, key == 38 ? -1 : key == 40 ? 1 : 0);
      handled = true;
    }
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
  // The buttons' pictures are bitmap resources; a missing one leaves the
  // button without.
  AVToolButton tool = AVToolButtonNew(ASAtomFromString(Text(5051).c_str()),
                                      const_cast<UIBitmap*>(LoadResourceBitmap(kToolIcon)), false, false);
  void* client = reinterpret_cast<void*>(static_cast<intptr_t>(kToolPageBox));
  AVToolButtonSetExecuteProc(tool, MakeHostCallback(&PageBoxToolToggle), client);
  AVToolButtonSetComputeEnabledProc(tool, MakeHostCallback(&PageBoxToolEnabled), client);
  AVToolButtonSetComputeMarkedProc(tool, MakeHostCallback(&PageBoxToolMarked), client);
  AVToolButtonSetHelpText(tool, Text(5151).c_str());
  AVToolBarAddButton(bar, tool, false, nullptr);
  AVToolButton apply = AVToolButtonNew(ASAtomFromString(Text(5052).c_str()),
                                       const_cast<UIBitmap*>(LoadResourceBitmap(kApplyIcon)), false, false);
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
  XADocSession* session = GetCurrentEditSession();
  if (!list || !list->GetCurrentName() || !session || !session->GetCurrentPage()) return false;
  const ShownOffset& offset = CurrentOffset(*session);
  dx = offset.dx;
  dy = offset.dy;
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
  // The changed page's boxes are the new centre.
  if (XADocSession* session = GetCurrentEditSession()) Recentre(*session);
  RefreshAllPageViews(false);
}

void PageBoxToolsToolbarClear() {
  for (int32_t* index : gItemIndexes) delete index;
  gItemIndexes.clear();
}
