/*
 * Builds the plug-in's toolbar buttons from numeric ids, which pick the atom name and help text
 * from the string tables and the icon from the bitmap resources. The Add functions get a toolbar
 * from Place, then fill it through NewButton or NewToolButton. The string tables have to be
 * registered first, because names and titles are looked up while the buttons are made. The only
 * state kept is the View Problems button, set by AddViewButtons and dropped at unload.
 */
#include "plugin/Toolbars.h"

#include <string>

#include "binding/HostCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "plugin/Menus.h"
#include "plugin/PluginTool.h"
#include "plugin/ViewButtons.h"
#include "plugin/services/CommandGuards.h"
#include "ui/toolkit/UIBitmap.h"

namespace {
// Tool n has its atom name here at 5000 + n and its help text in the next table at 5100 + n, so a
// new tool needs a row in both.
const GStringTableEntry kToolbarNames[] = {
    {5001, "KWEL:Dorvane_ToolSelect"}, {5002, "KWEL:Dorvane_ToolRectangle"}, {5003, "KWEL:Dorvane_ToolEllipse"},
    {5004, "KWEL:Dorvane_ToolRotate"}, {5005, "KWEL:Dorvane_ToolShear"}, {5006, "KWEL:Dorvane_ToolScale"},
    {5007, "KWEL:Dorvane_ToolEditLine"}, {5008, "KWEL:Dorvane_ToolEditParagraph"},
    {5009, "KWEL:Dorvane_ToolNodeSelect"}, {5010, "KWEL:Dorvane_ToolNodeAdd"},
    {5011, "KWEL:Dorvane_ToolNodeRemove"}, {5012, "KWEL:Dorvane_ToolNodeCreate"},
    {5013, "KWEL:Dorvane_ToolCopyAndPaste"}, {5014, "KWEL:Dorvane_ToolEyeDropper"},
    {5015, "KWEL:Dorvane_ToolGuides"}, {5016, "KWEL:Dorvane_ToolMeasure"}, {5017, "KWEL:Dorvane_ToolRectArea"},
    {5018, "KWEL:Dorvane_ToolRectPoly"}, {5019, "KWEL:Dorvane_ToolMove"}, {5020, "KWEL:Dorvane_PixelSelect"},
    {5022, "KWEL:Dorvane_ToolEditVertLine"}, {5030, "KWEL:Toolbar:UndoRedo"},
    {5031, "KWEL:Toolbar:UndoRedo:Undo"}, {5032, "KWEL:Toolbar:UndoRedo:Redo"}, {5040, "KWEL:Toolbar:View"},
    {5041, "KWEL:Toolbar:Tools"}, {5201, "KWEL:Dorvane_ToolEndDorvaneSep"},
    {5202, "KWEL:Dorvane_AcrobatTool"},
    {5203, "KWEL:Dorvane_View_Annotations"}, {5204, "KWEL:Dorvane_View_PageBoxes"},
    {5205, "KWEL:Dorvane_View_Wireframe"}, {5206, "KWEL:Dorvane_View_Problems"},
    {5209, "KWEL:Dorvane_Alternate_Images"},
};
const GStringTableEntry kToolbarTitles[] = {
    {5101, "Select Objects (S)|S"}, {5102, "Create New Rectangle"}, {5103, "Create New Ellipse"},
    {5104, "Rotate Selection"}, {5105, "Shear Selection"}, {5106, "Scale Selection"},
    {5107, "Edit Text Line"}, {5108, "Edit Paragraph"}, {5109, "Edit Path"}, {5110, "Add Anchor Point"},
    {5111, "Remove Anchor Point"}, {5112, "Create New Path"}, {5113, "Copy and Paste Attributes"},
    {5114, "EyeDropper"}, {5115, "Guides"}, {5116, "Measure"}, {5117, "Select Rectangular Area"},
    {5118, "Select Polygonal Area"}, {5119, "Move Selection (M)|M"}, {5120, "Select Similar Objects"},
    {5122, "Edit Vertical Text Line"}, {5130, "Tarlemo Dorvane Undo && Redo"}, {5131, "Undo"}, {5132, "Redo"},
    {5303, "View Problems"}, {5310, "Speedup Image Display"}, {5302, "View Wireframe"},
    {5301, "View Page Boxes"}, {5300, "View Annotations"},
    {5320, "Tarlemo Dorvane View Buttons"}, {5321, "Tarlemo Dorvane Editing Tools"},
};

AVToolButton gProblemsButton = nullptr;

const char* Text(GBytes& out, int32_t id) { return GetMenuText(out, id).CStr(); }
// The suffix gives a second atom to a tool that has two buttons: tool 14 is
// "KWEL:Dorvane_ToolEyeDropper" in its flyout and "KWEL:Dorvane_ToolEyeDropperExternal" on the
// external toolbar.
ASAtom AtomFromText(int32_t id, const char* suffix = "") {
  GBytes text;
  return ASAtomFromString((std::string(Text(text, id)) + suffix).c_str());
}

struct Procs {
  AVExecuteProc execute;
  AVComputeEnabledProc enabled;
  AVComputeMarkedProc marked;
};
// The icon is the bitmap resource; a missing one leaves the button without.
AVToolButton NewButton(ASAtom atom, int32_t iconId, Procs procs, intptr_t client, int32_t helpId) {
  void* icon = const_cast<UIBitmap*>(LoadResourceBitmap(iconId));
  AVToolButton button = AVToolButtonNew(atom, icon, false, false);
  // The number travels in the pointer itself and is not an address to read. It is the tool number
  // for tool buttons, 30 or 31 for Undo and Redo, and 0 for the view buttons, whose callbacks
  // ignore it.
  void* data = reinterpret_cast<void*>(client);
  AVToolButtonSetExecuteProc(button, MakeHostCallback(procs.execute), data);
  AVToolButtonSetComputeEnabledProc(button, MakeHostCallback(procs.enabled), data);
  AVToolButtonSetComputeMarkedProc(button, MakeHostCallback(procs.marked), data);
  GBytes help;
  AVToolButtonSetHelpText(button, Text(help, helpId));
  return button;
}
AVToolButton NewToolButton(int tool, const char* suffix = "") {
  // Tool 9 gets name and icon 5009, help text 5109 and client value 9. The tools share their
  // callbacks, so the client value is what tells them apart.
  return NewButton(AtomFromText(5000 + tool, suffix), 5000 + tool,
                   {&ToolButtonSelect, &ToolButtonEnabled, &IsCurrentToolMarked}, tool, 5100 + tool);
}

// Own toolbar with its position on newer hosts; the host's toolbar and an
// anchor button of it before.
AVToolBar Place(bool atLeast5, int32_t nameId, const char* suffix, int32_t titleId, ASInt16 second,
                ASInt32 number, const char* hostAnchor, AVToolButton* anchor) {
  *anchor = nullptr;
  // Here the name, title and position arguments go unused; only the anchor decides where the
  // buttons land.
  if (!atLeast5) {
    AVToolBar bar = AVAppGetToolBar();
    *anchor = AVToolBarGetButtonByName(bar, ASAtomFromString(hostAnchor));
    return bar;
  }
  GBytes name, title;
  const std::string barName = std::string(Text(name, nameId)) + suffix;
  AVToolBar bar = AVToolBarNew(barName.c_str(), Text(title, titleId));
  AVToolBarPositionRec position;
  position.value4 = second;
  position.toolbarNumber = number;
  AVAppRegisterToolBarPosition(bar, &position, second);
  return bar;
}
}  // namespace

void RegisterToolbarStrings() {
  RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kToolbarNames,
                      static_cast<int32_t>(sizeof kToolbarNames / sizeof kToolbarNames[0]));
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kToolbarTitles,
                      static_cast<int32_t>(sizeof kToolbarTitles / sizeof kToolbarTitles[0]));
}

void AddViewButtons(bool atLeast5) {
  AVToolButton anchor;
  AVToolBar bar = Place(atLeast5, 5040, "", 5320, 0, 14500, "endDialogGroup", &anchor);
  // Atom and icon ids are separate ranges: 5203 names the annotations button but is the icon of
  // the problems button.
  const struct {
    int32_t atom, icon;
    Procs procs;
    int32_t help;
  } buttons[] = {
      {5206, 5203, {&ViewProblems, &ViewButtonEnabled, &ViewProblemsMarked}, 5303},
      {5209, 5209, {&AlternateImagesToggle, &AlternateImagesEnabled, &AlternateImagesMarked}, 5310},
      {5205, 5202, {&ViewWireframe, &ViewButtonEnabled, &ViewWireframeMarked}, 5302},
      {5204, 5201, {&ViewPageBoxes, &ViewButtonEnabled, &ViewPageBoxesMarked}, 5301},
      {5203, 5200, {&ViewAnnotations, &ViewAnnotationsEnabled, &ViewAnnotationsMarked}, 5300},
  };
  // Each button goes in front of those added earlier, at the start of an own toolbar or right
  // after the host's anchor. The toolbar therefore shows the table in reverse, annotations first
  // and problems last.
  for (const auto& b : buttons) {
    AVToolButton button = NewButton(AtomFromText(b.atom), b.icon, b.procs, 0, b.help);
    // The held button is picked by its position, so the problems entry has to stay first in the
    // table.
    if (&b == &buttons[0]) gProblemsButton = button;
    AVToolBarAddButton(bar, button, atLeast5, anchor);
  }
}

void AddExternalToolButtons(bool atLeast5) {
  AVToolButton anchor;
  AVToolBar bar = Place(atLeast5, 5041, "External", 5320, 1, 14500, "endToolsGroup", &anchor);
  // An own toolbar appends them as 16, 15, 14; on an older host each goes right after the anchor,
  // which gives 14, 15, 16.
  for (int tool : {16, 15, 14}) {
    AVToolButton button = NewToolButton(tool, "External");
    AVToolButtonSetAttribute(button, 2);
    AVToolBarAddButton(bar, button, false, anchor);
  }
}

void AddEditingToolButtons(bool atLeast5) {
  AVToolButton anchor;
  AVToolBar bar = Place(atLeast5, 5041, "", 5321, 0, 14501, "endToolsGroup", &anchor);
  if (!atLeast5) {
    // Added before the groups, the separator is pushed back by each button later put after the
    // same anchor, and so ends up behind the whole set.
    AVToolButton separator = AVToolButtonNew(AtomFromText(5201), nullptr, false, true);
    AVToolBarAddButton(bar, separator, false, anchor);
  }
  // The groups also show in reverse, so tool 1 leads and tool 13 comes last.
  const struct { int top; std::initializer_list<int> flyout; } groups[] = {
      {13, {14, 15, 16}}, {9, {10, 11, 12}}, {7, {8, 22}}, {19, {6, 4, 5, 2, 3}}, {17, {18}}, {1, {20}}};
  for (const auto& g : groups) {
    AVToolButton top = NewToolButton(g.top);
    AVToolBarAddButton(bar, top, atLeast5, anchor);
    AVToolBar flyout = AVToolBarNewFlyout();
    // Without an anchor, false appends, so a flyout keeps the order listed above.
    for (int tool : g.flyout) AVToolBarAddButton(flyout, NewToolButton(tool), false, nullptr);
    AVToolButtonSetFlyout(top, flyout);
  }
}

void AddUndoRedoButtons(bool atLeast5) {
  if (!atLeast5) return;
  AVToolButton anchor;
  AVToolBar bar = Place(true, 5030, "", 5130, 0, 14999, "", &anchor);
  AVToolBarAddButton(bar,
                     NewButton(AtomFromText(5031), 5030, {&MenuUndo, &UndoButtonEnabled, &NeverMarked}, 30, 5131),
                     false, nullptr);
  AVToolBarAddButton(bar,
                     NewButton(AtomFromText(5032), 5031, {&MenuRedo, &RedoButtonEnabled, &NeverMarked}, 31, 5132),
                     false, nullptr);
}

// This only forgets the pointer and does not destroy the button; GetViewProblemsButton answers
// null until AddViewButtons runs again.
void ReleaseToolbarButtons() { gProblemsButton = nullptr; }

AVToolButton GetViewProblemsButton() { return gProblemsButton; }

void ReleaseHostTool() { PressViewProblemsButton(); }
