// The main plug-in's menus and toolbars as the host holds them after its
// start-up, on a current host and on one older than version 5, and the held
// items given back at unload.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "binding/HostBinding.h"
#include "platform/host/Host.h"
#include "platform/host/HostAlerts.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostMenus.h"
#include "platform/host/HostToolbars.h"
#include "plugin/PluginLifecycle.h"

namespace fs = std::filesystem;

namespace {
// Each test first calls Start with a host major version, which builds a Host, loads PlugInMain
// into it under the name "Dorvane" and runs the start-up. The test then reads the result back
// through Menus(), Bars() and lookups by internal name; nothing is faked between the plug-in and
// these host objects. host_ is null until Start has run, and the accessors dereference it
// unchecked, so Start must come first. SetUp points DV_WIN_ROOT at a fresh temporary folder before
// a Host exists, and TearDown destroys the host before it takes that folder away.
class ShellMenus : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so the template must be a writable string;
    // root_ takes the finished name only afterwards.
    std::string pattern = (fs::temp_directory_path() / "dvshellmenus-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv("DV_WIN_ROOT", root_.c_str(), 1);
  }
  void TearDown() override {
    // The host goes first, while its root folder and the variable are still there. The variable
    // belongs to the whole process and would otherwise leak into later tests.
    host_.reset();
    unsetenv("DV_WIN_ROOT");
    std::error_code ec;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // turn into a test failure.
    fs::remove_all(root_, ec);
  }
  // Must return void, since the ASSERT macros leave a function with a plain return. Tests pass 7
  // for a current host and 4 for one older than version 5.
  void Start(ASInt16 major) {
    HostSettings settings;
    settings.appMajor = major;
    host_ = std::make_unique<Host>(settings);
    // The entry is held by reference, so the second check sees what StartAll wrote into it.
    // Loading and initialising are checked apart to tell a failed load from a failed start-up.
    LoadedPlugin& plugin = host_->Plugins().LoadEntry("Dorvane", &PlugInMain, nullptr);
    ASSERT_TRUE(plugin.loaded) << plugin.failure;
    host_->Plugins().StartAll();
    ASSERT_TRUE(plugin.initialised) << plugin.failure;
  }
  HostMenus& Menus() { return host_->App().Menus(); }
  HostToolbars& Bars() { return host_->App().Toolbars(); }
  // The names come in menu order, which the position tests depend on. The menu must exist: the
  // result of FindMenu is dereferenced without a check.
  std::vector<std::string> ItemNames(const char* menu) {
    std::vector<std::string> names;
    for (HostMenuItem* item : Menus().FindMenu(menu)->items) names.push_back(item->name);
    return names;
  }
  // Buttons carry their names as atoms, unlike menu items, so the text has to come from this
  // host's atom table. Buttons on a flyout are not listed with the bar; pass the flyout itself for
  // those.
  std::vector<std::string> ButtonNames(const HostToolBar& bar) {
    std::vector<std::string> names;
    for (HostToolButton* b : bar.buttons) names.push_back(host_->Atoms().GetString(b->name));
    return names;
  }
  // Matches the internal name, not the title, because two bars share the title "Tarlemo Dorvane
  // View Buttons". Null means that no top bar has the name, which the older-host test relies on.
  HostToolBar* BarNamed(const std::string& name) {
    for (HostToolBar* bar : Bars().TopBars())
      if (bar->name == name) return bar;
    return nullptr;
  }
  fs::path root_;
  std::unique_ptr<Host> host_;
};

TEST_F(ShellMenus, EditMenuPlacesTheUndoGroupAfterRedoReplaceAfterPasteAndGlobalChangeBeforeTheFindGroup) {
  Start(7);
  const std::vector<std::string> edit = ItemNames("Edit");
  // Gives the index of a name, or edit.size() when the name is missing. The checks compare indexes
  // with each other, so host items may be added elsewhere in the menu without breaking them.
  auto at = [&](const std::string& name) {
    return std::find(edit.begin(), edit.end(), name) - edit.begin();
  };
  const long redo = at("Redo");
  EXPECT_EQ(at("KWEL:Dorvane_EndUndoGroup"), redo + 1);
  EXPECT_EQ(at("KWEL:Dorvane_Undo"), redo + 2);
  EXPECT_EQ(at("KWEL:Dorvane_Redo"), redo + 3);
  EXPECT_EQ(at("KWEL:Dorvane_Replace"), at("Paste") + 1);
  // Adding 2 leaves exactly one item between this command and the end of the find group.
  EXPECT_EQ(at("KWEL:Dorvane_SearchAndChange") + 2, at("endFindGroup"));
  // The last nine items are compared as a block, order included. An item appended to Edit by the
  // plug-in shifts this window and needs the list changed.
  const std::vector<std::string> tail(edit.end() - 9, edit.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"KWEL:Dorvane_BeginEditGroup", "KWEL:Dorvane_HideSelection",
                                            "KWEL:Dorvane_ShowAll", "KWEL:Dorvane_Duplicate",
                                            "KWEL:Dorvane_SetTrimbox", "KWEL:Dorvane_SubTextItem",
                                            "KWEL:Dorvane_SubPathItem", "KWEL:Dorvane_SubItemMask",
                                            "KWEL:Dorvane_SubItemLayer"}));
  HostMenuItem* compound = Menus().FindItem("KWEL:Dorvane_SubItemCompoundPath");
  ASSERT_NE(compound, nullptr);
  // An item's parent is the menu that holds it, not the item that opens that menu, hence the
  // comparison with submenu.
  EXPECT_EQ(compound->parent, Menus().FindItem("KWEL:Dorvane_SubPathItem")->submenu);
  EXPECT_EQ(compound->submenu->items.size(), 2u);
}

TEST_F(ShellMenus, ItemsCarryTheirTitlesShortcutsAndModifiers) {
  Start(7);
  struct Case {
    const char* name;
    const char* title;
    // Compared as a raw character code, so it may be a letter or a small number such as 8 or 7.
    // Rows with key 0 also expect modifiers 0.
    char key;
    ASInt16 flags;
    // The name of the menu directly around the item; for a nested item this is the submenu's own
    // name, not "Edit" or "Window".
    const char* parent;
  } cases[] = {
      {"KWEL:Dorvane_NewDocument", "New...", 'N', 12, "File"},
      {"KWEL:Dorvane_Prefs", "Tarlemo Dorvane Professional...", 'K', 12, "Prefs"},
      {"KWEL:Dorvane_Undo", "Dorvane Can't Undo", 'Z', 12, "Edit"},
      {"KWEL:Dorvane_Replace", "Replace", 'V', 9, "Edit"},
      {"KWEL:Dorvane_CompoundPathMake", "Make", 8, 8, "KWEL:Dorvane_SubCompoundPath"},
      {"KWEL:Dorvane_MaskRelease", "Release", 7, 12, "KWEL:Dorvane_SubMask"},
      {"KWEL:Dorvane_BrintToFront", "Bring to Front", 0, 0, "KWEL:Dorvane_SubLayer"},
      {"KWEL:Dorvane_SendToBack", "Send to Back", 0, 0, "KWEL:Dorvane_SubLayer"},
      {"KWEL:Dorvane_ShowImageMatchingPanel", "Show Dorvane Image Matching Panel...", 'M', 12, "Window"},
      {"KWEL:Dorvane_Extract_ICC_Profile", "Extract ICC Profile", 0, 0, "KWEL:Dorvane_PDFX"},
      {"KWEL:Dorvane_HelpReportAProblem", "Report a Problem", 0, 0, "KWEL:Dorvane_ShowHelp"},
      {"KWEL:Dorvane_About", "Tarlemo Dorvane Professional...", 0, 0, "AboutExtensions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostMenuItem* item = Menus().FindItem(c.name);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->title, c.title);
    EXPECT_EQ(item->shortcut, c.key);
    EXPECT_EQ(item->modifiers, c.flags);
    ASSERT_NE(item->parent, nullptr);
    EXPECT_EQ(item->parent->name, c.parent);
  }
  // The PDF/X submenu stands first in Tools, the Window items after the host's.
  EXPECT_EQ(ItemNames("Tools").front(), "KWEL:Dorvane_PDFX_Sub");
  EXPECT_EQ(ItemNames("Window").back(), "KWEL:Dorvane_ShowImageMatchingPanel");
}

TEST_F(ShellMenus, EveryItemNameIsUniqueInTheMenuBar) {
  Start(7);
  // A multiset keeps duplicates, so the total counts items and count() exposes a repeated name; a
  // set would swallow the repeat.
  std::multiset<std::string> names;
  std::vector<HostMenu*> pending(Menus().BarMenus());
  // Walks the menu tree with an explicit stack. The visiting order does not matter, as only the
  // names are collected.
  while (!pending.empty()) {
    HostMenu* menu = pending.back();
    pending.pop_back();
    for (HostMenuItem* item : menu->items) {
      // Items without an owner are not counted, but their submenus are still walked, since owned
      // items may lie below them.
      if (item->owner) names.insert(item->name);
      if (item->submenu) pending.push_back(item->submenu);
    }
  }
  // The total changes with each menu item the plug-in adds or drops, separators with an owner
  // included.
  EXPECT_EQ(names.size(), 57u);
  for (const std::string& name : names) EXPECT_EQ(names.count(name), 1u) << name;
}

TEST_F(ShellMenus, CommandsWithoutTheCertificationPluginAlertAndWithoutADocumentAreDisabled) {
  Start(7);
  HostMenuItem* inspector = Menus().FindItem("KWEL:Dorvane_ShowInspector");
  std::string failure;
  // The command counts as run even though all it does here is show one alert.
  ASSERT_EQ(Menus().Execute(*inspector, &failure), HostMenus::Run::Ran) << failure;
  ASSERT_EQ(host_->App().Alerts().Shown().size(), 1u);
  // rfind with start position 0 can only match at the beginning, so 0 means the alert starts with
  // this text; what follows it is left open.
  EXPECT_EQ(host_->App().Alerts().Shown()[0].text.rfind("Required plug-in missing\n\n", 0), 0u);
  for (const char* name : {"KWEL:Dorvane_Undo", "KWEL:Dorvane_HideSelection", "KWEL:Dorvane_Extract_ICC_Profile"})
    EXPECT_FALSE(Menus().ComputeEnabled(*Menus().FindItem(name))) << name;
  EXPECT_FALSE(Bars().ComputeEnabled(*Bars().FindButton("KWEL:Dorvane_ToolSelect")));
}

TEST_F(ShellMenus, HeldItemsAreGivenBackAtUnload) {
  Start(7);
  const char* held[] = {"KWEL:Dorvane_Undo", "KWEL:Dorvane_Redo", "KWEL:Dorvane_SearchAndChange",
                        "KWEL:Dorvane_SearchAndChange2", "KWEL:Dorvane_ShowInspector",
                        "KWEL:Dorvane_ShowPreflightControlPanel", "KWEL:Dorvane_ShowActionListControlPanel",
                        "KWEL:Dorvane_ShowImageMatchingPanel"};
  // Two references: the menu's own and the one the plug-in holds. Replace below is the
  // counterexample, an item the plug-in does not keep and that stays at 1.
  for (const char* name : held) EXPECT_EQ(Menus().FindItem(name)->references, 2) << name;
  EXPECT_EQ(Menus().FindItem("KWEL:Dorvane_Replace")->references, 1);
  host_->Plugins().UnloadAll();
  // Unloading drops only the plug-in's reference. The items can still be found in the menus
  // afterwards, which is why the lookup may be dereferenced.
  for (const char* name : held) EXPECT_EQ(Menus().FindItem(name)->references, 1) << name;
}

TEST_F(ShellMenus, ACurrentHostGetsFourToolbarsWithTheirPositions) {
  Start(7);
  struct Case {
    const char* name;
    const char* title;
    // Expected in two places, the position record's value4 and the bar's positionValue. View and
    // ToolsExternal share the number 14500 and differ here, 0 against 1.
    ASInt16 value;
    ASInt32 number;
  } cases[] = {
      {"KWEL:Toolbar:View", "Tarlemo Dorvane View Buttons", 0, 14500},
      {"KWEL:Toolbar:ToolsExternal", "Tarlemo Dorvane View Buttons", 1, 14500},
      {"KWEL:Toolbar:Tools", "Tarlemo Dorvane Editing Tools", 0, 14501},
      {"KWEL:Toolbar:UndoRedo", "Tarlemo Dorvane Undo && Redo", 0, 14999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostToolBar* bar = BarNamed(c.name);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->title, c.title);
    ASSERT_TRUE(bar->hasPosition);
    EXPECT_EQ(bar->position.size, 40u);
    EXPECT_EQ(bar->position.value4, c.value);
    EXPECT_EQ(bar->positionValue, c.value);
    EXPECT_EQ(bar->position.value16, 2147483647);
    EXPECT_EQ(bar->position.toolbarNumber, c.number);
  }
  EXPECT_EQ(ButtonNames(*BarNamed("KWEL:Toolbar:UndoRedo")),
            (std::vector<std::string>{"KWEL:Toolbar:UndoRedo:Undo", "KWEL:Toolbar:UndoRedo:Redo"}));
  EXPECT_EQ(ButtonNames(*BarNamed("KWEL:Toolbar:ToolsExternal")),
            (std::vector<std::string>{"KWEL:Dorvane_ToolMeasureExternal", "KWEL:Dorvane_ToolGuidesExternal",
                                      "KWEL:Dorvane_ToolEyeDropperExternal"}));
  for (HostToolButton* b : BarNamed("KWEL:Toolbar:ToolsExternal")->buttons) EXPECT_EQ(b->attribute, 2);
  // The number travels inside the pointer-sized data argument, so it is compared as a pointer and
  // must never be dereferenced.
  EXPECT_EQ(Bars().FindButton("KWEL:Toolbar:UndoRedo:Redo")->executeData, reinterpret_cast<void*>(31));
  EXPECT_EQ(BarNamed("KWEL:Toolbar:View")->buttons.size(), 5u);
  // This separator is made only for the older host, where the buttons share the host's own bar.
  EXPECT_EQ(Bars().FindButton("KWEL:Dorvane_ToolEndDorvaneSep"), nullptr);
}

TEST_F(ShellMenus, ToolButtonsCarryTheirToolNumbersAndFlyouts) {
  Start(7);
  struct Case {
    const char* top;
    std::vector<std::string> flyout;
  } cases[] = {
      {"KWEL:Dorvane_ToolCopyAndPaste",
       {"KWEL:Dorvane_ToolEyeDropper", "KWEL:Dorvane_ToolGuides", "KWEL:Dorvane_ToolMeasure"}},
      {"KWEL:Dorvane_ToolEditLine", {"KWEL:Dorvane_ToolEditParagraph", "KWEL:Dorvane_ToolEditVertLine"}},
      {"KWEL:Dorvane_ToolMove",
       {"KWEL:Dorvane_ToolScale", "KWEL:Dorvane_ToolRotate", "KWEL:Dorvane_ToolShear", "KWEL:Dorvane_ToolRectangle",
        "KWEL:Dorvane_ToolEllipse"}},
      {"KWEL:Dorvane_ToolSelect", {"KWEL:Dorvane_PixelSelect"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    HostToolButton* top = Bars().FindButton(c.top);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->flyout, nullptr);
    // Only the top button is looked up on the Tools bar; the others hang from its flyout, in the
    // order listed.
    EXPECT_EQ(top->bar, BarNamed("KWEL:Toolbar:Tools"));
    EXPECT_EQ(ButtonNames(*top->flyout), c.flyout);
  }
  struct Tool {
    const char* name;
    // The same number is expected in the execute data and in the marked data, so both callbacks
    // can tell which tool a button stands for.
    intptr_t number;
    // Where a tool has a letter, the text shows it in parentheses and repeats it after a bar, as
    // in "Move Selection (M)|M"; tools without a letter have no bar.
    const char* help;
  } tools[] = {{"KWEL:Dorvane_ToolSelect", 1, "Select Objects (S)|S"},
               {"KWEL:Dorvane_PixelSelect", 20, "Select Similar Objects"},
               {"KWEL:Dorvane_ToolMove", 19, "Move Selection (M)|M"},
               {"KWEL:Dorvane_ToolEditVertLine", 22, "Edit Vertical Text Line"},
               {"KWEL:Dorvane_ToolMeasureExternal", 16, "Measure"}};
  for (const Tool& t : tools) {
    HostToolButton* b = Bars().FindButton(t.name);
    ASSERT_NE(b, nullptr) << t.name;
    EXPECT_EQ(b->executeData, reinterpret_cast<void*>(t.number)) << t.name;
    EXPECT_EQ(b->markedData, reinterpret_cast<void*>(t.number)) << t.name;
    EXPECT_EQ(b->helpText, t.help);
  }
}

TEST_F(ShellMenus, AnOlderHostGetsTheButtonsInItsOwnToolbarAndNoUndoRedo) {
  Start(4);
  EXPECT_EQ(BarNamed("KWEL:Toolbar:UndoRedo"), nullptr);
  EXPECT_EQ(BarNamed("KWEL:Toolbar:View"), nullptr);
  HostToolBar& host = Bars().HostBar();
  const std::vector<std::string> names = ButtonNames(host);
  auto at = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
  // Each view button goes right after "endDialogGroup", so the last added
  // stands first.
  EXPECT_EQ(at("KWEL:Dorvane_View_Annotations"), at("endDialogGroup") + 1);
  // Five buttons are each inserted at the same spot, and every insertion pushes the earlier ones
  // on by one. The first added therefore ends at +5 and the last at +1.
  EXPECT_EQ(at("KWEL:Dorvane_View_Problems"), at("endDialogGroup") + 5);
  HostToolButton* separator = Bars().FindButton("KWEL:Dorvane_ToolEndDorvaneSep");
  ASSERT_NE(separator, nullptr);
  EXPECT_TRUE(separator->separator);
  // The separator must sit on the host's bar itself, as there is no bar of the plug-in's own to
  // end here.
  EXPECT_EQ(separator->bar, &host);
  EXPECT_GT(at("KWEL:Dorvane_ToolSelect"), at("endToolsGroup"));
  EXPECT_EQ(Bars().FindButton("KWEL:Toolbar:UndoRedo:Undo"), nullptr);
}
}  // namespace
