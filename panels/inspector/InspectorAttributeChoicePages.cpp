/*
 * Shows two pages of check boxes that choose which graphic attributes take part in copying
 * attributes and in selecting similar objects. Both share one base class and one set of groups,
 * and differ in id offset, preference section and closing control. The state lives in the
 * preferences: Refresh reads an available and a chosen flag for each box, and OnControl writes
 * only the chosen one. The receivers registered with the layouts reach the live page through a
 * global pointer, reread the flags and may change the panel's header.
 */
#include "panels/inspector/InspectorAttributeChoicePages.h"

#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPrefs.h"
#include "panels/inspector/InspectorLayouts.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/InspectorToolEntries.h"
#include "session/XADocSession.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

namespace {
constexpr int32_t kEnglish = kInspectorLanguage;
constexpr int32_t kCopyPanelHeader = 74001, kSelectSimilarPanelHeader = 74201;

// The groups of boxes: the group's own box (drawn in the title of its group
// box), then its items, each box's label the id after it. A box's place in
// the list of all 25 is its key pair: 2n available, 2n + 1 chosen.
struct ChoiceGroup {
  int32_t box;
  int32_t items;
};
// Pairs are numbered straight through the groups: Stroke is 0 with items 1 to 7, Fill 8 with 9 and
// 10, Text 11 with 12 to 14, Prepress 15 with 16 to 24. An item inserted in the middle shifts all
// later pairs and so changes what the stored keys refer to.
constexpr ChoiceGroup kGroups[] = {{74101, 7}, {74119, 2}, {74127, 3}, {74135, 9}};

// A group box titled with its label, its check box at the title's start,
// then its items 16 points apart; `o` is the page's id offset.
#define CHECK(id, x, y, size) kClassCheckBox, id, 30, 4, x, y, size, size, 0
// The offset is added to the control ids but not to the text id (box) + 1, so both pages share one
// set of label texts.
#define GROUP(o, box, x, y, w, h)                                                             \
  kClassGroupBox, (box) + 1 + (o), 30, 4, x, y, w, h, 2, 1, (box) + 1, 26, 1, 1, 0,          \
  CHECK((box) + (o), x, (y) + 1, 12)
// An item's box id is its group's id plus twice its position, which Refresh and OnControl count
// on: the third Stroke item is 74101 + 6 = 74107.
#define ITEM(o, box, x, y, w)                                                                          \
  CHECK((box) + (o), (x) + 10, (y) + 1, 14),                                                               \
  kClassCaption, (box) + 1 + (o), 30, 4, (x) + 28, y, (w) - 32, 16, 2, 1, (box) + 1, 3, 1, 4030, 0
#define CHOICE_BOXES(o)                                                                                 \
  kClassView, 74100 + (o), kEnglish, 30, 4, 5, 50, 430, 225, 34, 1, 2, 1,                               \
  GROUP(o, 74101, 5, 3, 135, 138), ITEM(o, 74103, 5, 20, 135), ITEM(o, 74105, 5, 36, 135),              \
  ITEM(o, 74107, 5, 52, 135), ITEM(o, 74109, 5, 68, 135), ITEM(o, 74111, 5, 84, 135),                   \
  ITEM(o, 74113, 5, 100, 135), ITEM(o, 74115, 5, 116, 135),                                             \
  GROUP(o, 74119, 5, 146, 135, 58), ITEM(o, 74121, 5, 163, 135), ITEM(o, 74123, 5, 179, 135),           \
  GROUP(o, 74127, 143, 3, 120, 74), ITEM(o, 74129, 143, 20, 120), ITEM(o, 74131, 143, 36, 120),         \
  ITEM(o, 74133, 143, 52, 120),                                                                         \
  GROUP(o, 74135, 266, 3, 159, 170), ITEM(o, 74137, 266, 20, 159), ITEM(o, 74139, 266, 36, 159),        \
  ITEM(o, 74141, 266, 52, 159), ITEM(o, 74143, 266, 68, 159), ITEM(o, 74145, 266, 84, 159),             \
  ITEM(o, 74147, 266, 100, 159), ITEM(o, 74149, 266, 116, 159), ITEM(o, 74151, 266, 132, 159),          \
  ITEM(o, 74153, 266, 148, 159)
constexpr int32_t kCopyLayout[] = {
    CHOICE_BOXES(0),
    kClassCaption, 74155, 30, 4, 145, 85, 116, 80, 2, 1, 74155, 3, 1, 4030, 0,
    0};
// The shift of 200 has to agree with kSelectSimilarOffset, which the page adds to kCopyDefinition
// to find this layout.
constexpr int32_t kSelectSimilarLayout[] = {
    CHOICE_BOXES(200),
    kClassTextButton, 74355, 30, 4, 145, 85, 116, 23, 2, 1, 74355, 0,
    0};
#undef CHOICE_BOXES
#undef ITEM
#undef GROUP
#undef CHECK

const GStringTableEntry kTexts[] = {
    {74001, "No Attributes on Pasteboard"}, {74004, "Text Attributes on Pasteboard"},
    {74005, "Path Attributes on Pasteboard"}, {74006, "Image Attributes on Pasteboard"},
    {74102, " Stroke"}, {74104, "Color"}, {74106, "Line width"}, {74108, "Line Cap"}, {74110, "Line Join"},
    {74112, "Miter Limit"}, {74114, "Flatness"}, {74116, "Dash Pattern"}, {74120, " Fill"}, {74122, "Color"},
    {74124, "Fill type"}, {74128, " Text"}, {74130, "Font"}, {74132, "Size"}, {74134, "Spacing"},
    {74136, " Prepress"}, {74138, "Fill Overprint"}, {74140, "Stroke Overprint"}, {74142, "Stroke Adjustment"},
    {74144, "Transfer Curve"}, {74146, "Halftone"}, {74148, "Black Generation"}, {74150, "Undercolor Removal"},
    {74152, "Smoothness"}, {74154, "Color Rendering Intent"},
    {74155, "Press the control key and click an object to copy its attributes."},
    {74355, "Select similar objects"},
};

// The pages while they exist.
InspectorAttributeChoicePage* gCopyPage = nullptr;
InspectorAttributeChoicePage* gSelectSimilarPage = nullptr;

// Header and redraw are handled here for both panels; a panel without a root view still gets its
// text set.
void ShowStatusOf(InspectorPane& panel, int32_t header, int32_t textId) {
  panel.SetControlText(header, GetLocalizedText(static_cast<uint32_t>(textId)));
  if (UIViewObject* view = panel.GetRootView()) view->Invalidate();
}

// Does nothing while the page does not exist. A textId of 0 or less refreshes the boxes and leaves
// the header alone. The cast holds because only InspectorCopyAttributesPage passes &gCopyPage to
// the base constructor.
void ShowCopiedAttributesOnPage(int32_t textId) {
  if (!gCopyPage) return;
  gCopyPage->ShowKeys();
  if (textId > 0) static_cast<InspectorCopyAttributesPage*>(gCopyPage)->GetPanel().ShowStatus(textId);
}

void ShowSelectSimilarAttributesOnPage(int32_t textId) {
  if (!gSelectSimilarPage) return;
  gSelectSimilarPage->ShowKeys();
  if (textId > 0) static_cast<InspectorSelectSimilarPage*>(gSelectSimilarPage)->GetPanel().ShowStatus(textId);
}
}  // namespace

void RegisterAttributeChoicePageLayouts() {
  RegisterDefinition(kCopyLayout, nullptr);
  RegisterDefinition(kSelectSimilarLayout, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
  // The receivers are set once, independently of any page, which is why they test the page
  // pointers on each call.
  SetAttributeChoiceReceivers(&ShowCopiedAttributesOnPage, &ShowSelectSimilarAttributesOnPage);
}

// ---- the panels ----

void InspectorCopyPastePanel::ShowStatus(int32_t textId) { ShowStatusOf(*this, kCopyPanelHeader, textId); }

std::vector<UIPanel*> InspectorCopyPastePanel::BuildPages() {
  return {new InspectorCopyAttributesPage(*this, GetRootView())};
}

void InspectorSelectSimilarPanel::ShowStatus(int32_t textId) {
  ShowStatusOf(*this, kSelectSimilarPanelHeader, textId);
}

std::vector<UIPanel*> InspectorSelectSimilarPanel::BuildPages() {
  return {new InspectorSelectSimilarPage(*this, GetRootView())};
}

// ---- the pages ----

InspectorAttributeChoicePage::InspectorAttributeChoicePage(UIPanel& panel, UIViewObject* panelView, int32_t offset,
                                                           const char* section,
                                                           InspectorAttributeChoicePage** current)
    : InspectorPage(panel, panelView, kCopyDefinition + offset), fOffset(offset), fSection(section),
      fCurrent(current) {
  *fCurrent = this;
}

// A newer page may have taken over the pointer before this one goes; clearing it regardless would
// cut the newer page off from the receivers.
InspectorAttributeChoicePage::~InspectorAttributeChoicePage() {
  if (*fCurrent == this) *fCurrent = nullptr;
}

bool InspectorAttributeChoicePage::ReadKey(int32_t key) const {
  return GPrefs::Get(GBytes(fSection), key).ToInteger() != 0;
}

// Written as text that ReadKey turns back into a number. The section keeps the two pages apart, as
// both use the same key numbers.
void InspectorAttributeChoicePage::WriteKey(int32_t key, bool on) const {
  GPrefs::Set(kUserPrefsStore, GBytes(fSection), key, GText(on ? "1" : "0"));
}

void InspectorAttributeChoicePage::ShowKeys() {
  RefreshControls();
  if (UIViewObject* view = GetRootView()) view->Invalidate();
}

void InspectorAttributeChoicePage::Refresh() {
  int32_t pair = 0;
  for (const ChoiceGroup& group : kGroups) {
    // The group's own pair comes before those of its items, so the count has to advance here and
    // once per item, in step with OnControl.
    const int32_t groupPair = pair++;
    const bool available = ReadKey(2 * groupPair);
    // A group that is unavailable counts as off even if its chosen key is set. Nothing is written
    // here, so the items' own choices reappear when the group is switched on again.
    const bool groupOn = available && ReadKey(2 * groupPair + 1);
    EnableControl(Id(group.box), available);
    SetControlValue(Id(group.box), groupOn ? 1 : 0);
    for (int32_t item = 1; item <= group.items; ++item, ++pair) {
      const int32_t box = Id(group.box + 2 * item);
      // A group switched off shows its items off, whatever they hold.
      const bool itemAvailable = groupOn && ReadKey(2 * pair);
      EnableControl(box, itemAvailable);
      SetControlValue(box, itemAvailable && ReadKey(2 * pair + 1) ? 1 : 0);
    }
  }
}

// Walks the groups in the order Refresh uses, with item 0 standing for the group's own box. An id
// that matches no box falls through without effect.
void InspectorAttributeChoicePage::OnControl(int32_t message) {
  int32_t pair = 0;
  for (const ChoiceGroup& group : kGroups) {
    for (int32_t item = 0; item <= group.items; ++item, ++pair) {
      if (message != Id(group.box + 2 * item)) continue;
      // On the copy page box 74141 is the third Prepress item: pair 15 + 3 = 18, so key 37 is
      // written. The available flag in key 36 is left alone.
      WriteKey(2 * pair + 1, GetControlValue(message) != 0);
      Activate();
      return;
    }
  }
}

InspectorCopyAttributesPage::InspectorCopyAttributesPage(InspectorCopyPastePanel& panel, UIViewObject* panelView)
    : InspectorAttributeChoicePage(panel, panelView, 0, "CopyAttribs", &gCopyPage), fPanel(panel) {}

InspectorSelectSimilarPage::InspectorSelectSimilarPage(InspectorSelectSimilarPanel& panel, UIViewObject* panelView)
    : InspectorAttributeChoicePage(panel, panelView, kSelectSimilarOffset, "SelSimilar", &gSelectSimilarPage),
      fPanel(panel) {}

// The button has no key pair, so it is handled here and not in the base class; without an open
// document a press does nothing.
void InspectorSelectSimilarPage::OnControl(int32_t message) {
  if (message != kSelectButton) {
    InspectorAttributeChoicePage::OnControl(message);
    return;
  }
  if (XADocSession* session = GetCurrentDocumentSession()) session->SelectSimilarObjects();
}
