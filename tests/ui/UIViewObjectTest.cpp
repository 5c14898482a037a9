// View objects built from layout definitions: frames, states, bindings,
// messages, and definitions that are damaged.
#include "ui/toolkit/UIViewObject.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/ui/StartedToolkit.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIViewBuilder.h"
#include "ui/toolkit/Window.h"

namespace {

// Logs the messages it hears and can then run a hook, which lets a test change listeners or delete
// views in the middle of a broadcast.
class Recorder : public UIListenerList {
 public:
  void ListenToMessage(int32_t message, void* data) override {
    // Logged before the hook runs, so the message is on record even when the hook destroys the
    // sender.
    messages.push_back(message);
    // The hook is optional; calling an empty std::function would throw.
    if (onMessage) onMessage(message, data);
  }
  std::vector<int32_t> messages;
  std::function<void(int32_t, void*)> onMessage;
};

class UIViewObjectTest : public StartedToolkit {
 protected:
  // Builds the layout text's definition 900 as a window.
  std::unique_ptr<UIViewObject> Build(const std::string& text, std::string* error = nullptr) {
    // Parsing files the definitions, and the tree is then made from number 900, so every layout
    // text here must use that number for its root. On failure the result is null and the reason
    // says why.
    Parse(text);
    std::string reason;
    std::unique_ptr<UIViewObject> root(CreateViewTreeFromDefinition(900, nullptr, &recorder, reason));
    // Assigned on success as well, so a string reused for several builds never keeps the text of
    // an earlier one.
    if (error) *error = reason;
    return root;
  }
  Recorder recorder;
};

TEST_F(UIViewObjectTest, FramesAreOffsetsFromTheParentScaledAndShifted) {
  auto root = Build(
      "DialogWindow 900 GUIEnglish\n"
      "Frame 100 100 400 300\n"
      "SubPanes\n"
      "  SubView 910 0\n"
      "    Frame 200 50 150 100\n"
      "    SubPanes\n"
      "      Caption 911\n"
      "        Frame 10 20 100 30\n"
      "      EndCaption\n"
      "      CheckBox 912\n"
      "        Frame 0 40 -1 -1\n"
      "      EndCheckBox\n"
      "    EndSubView\n"
      "  TextButton 913\n"
      "    Frame 5 5 50 20\n"
      "    Bindings biRight | biBottom\n"
      "  EndTextButton\n"
      "  TextButton 914\n"
      "    Frame 5 5 50 20\n"
      "    Bindings biLeft | biRight\n"
      "  EndTextButton\n"
      "EndDialogWindow\n");
  ASSERT_TRUE(root);
  // Positions add up along the parents: caption 911 stands at 200 + 10 and 50 + 20, so at (210,
  // 70). A size of -1 -1 takes over the parent's whole rectangle, which is why check box 912 has y
  // 50 and not 50 + 40.
  const struct {
    int32_t id, x, y, w, h;
  } cases[] = {
      {910, 200, 50, 150, 100}, {911, 210, 70, 100, 30}, {912, 200, 50, 150, 100}, {913, 5, 5, 50, 20},
  };
  for (const auto& c : cases) {
    UIViewObject* view = root->FindById(c.id);
    ASSERT_NE(view, nullptr) << c.id;
    EXPECT_EQ(view->GetX(), c.x) << c.id;
    EXPECT_EQ(view->GetY(), c.y) << c.id;
    EXPECT_EQ(view->GetWidth(), c.w) << c.id;
    EXPECT_EQ(view->GetHeight(), c.h) << c.id;
  }
  EXPECT_EQ(root->FindById(911)->GetParent(), root->FindById(910));
  // The window grows: a control bound right and bottom moves, one bound on
  // both sides grows.
  root->ResizeBy(30, 10);
  // Bound right and bottom only, the button keeps its distance to those edges: 5 + 30 = 35 across
  // and 5 + 10 = 15 down.
  EXPECT_EQ(root->FindById(913)->GetX(), 35);
  EXPECT_EQ(root->FindById(913)->GetY(), 15);
  // Bound left and right, the button keeps its x, and its width takes up the growth: 50 + 30 = 80.
  EXPECT_EQ(root->FindById(914)->GetX(), 5);
  EXPECT_EQ(root->FindById(914)->GetWidth(), 80);
}

TEST_F(UIViewObjectTest, TheParentsScaleAndTheLayoutOffsetsApply) {
  UIViewObject parent(kClassView, 1);
  parent.SetScale(150, 100);
  parent.MoveBy(200, 50);
  // The constructor below is not given a parent; it takes the view set here. This is static state,
  // so it is cleared again afterwards, or later objects would attach to a local that is gone.
  UIViewObject::SetViewUnderConstruction(&parent);
  const int32_t offset[] = {35, 4, 8, 7, 0, 30, 0};
  PushLayoutOffset(offset);
  // A tag list runs as tag, count, values and ends with 0: tag 30 with the four frame values 10,
  // 20, 100 and 30.
  const int32_t tags[] = {30, 4, 10, 20, 100, 30, 0};
  auto* child = new UIViewObject(kClassCaption, tags, 2);
  PopLayoutOffset();
  UIViewObject::SetViewUnderConstruction(nullptr);
  // The parent's x plus the scaled offset: 200 + 10 * 150% = 215. The pushed layout offset adds 0
  // across.
  EXPECT_EQ(child->GetX(), 215);
  // The vertical scale is 100%, so y is 50 + 20, plus the 30 from the pushed layout offset.
  EXPECT_EQ(child->GetY(), 100);
  EXPECT_EQ(child->GetWidth(), 150);
  // The design width stays as written in the layout, 100, beside the scaled width of 150.
  EXPECT_EQ(child->GetDesignWidth(), 100);
  EXPECT_EQ(child->GetParent(), &parent);
}

TEST_F(UIViewObjectTest, AWindowTakesItsLanguagesScaleAndItsControlsInheritIt) {
  GetLanguageTable(GText("deDE"));
  SetCurrentLanguage(GText("deDE"));
  // Set before the build, because the scale is applied while the tree is made: 120% across and
  // 110% down, for window 900 in this language only.
  SetWindowScale(GText("deDE"), 900, 120, 110);
  auto root = Build(
      "DialogWindow 900 GUIGerman\nFrame 50 60 300 200\nSubPanes\n"
      "  Caption 901\n    Frame 10 10 100 20\n  EndCaption\n"
      "EndDialogWindow\n");
  ASSERT_TRUE(root);
  // 300 * 120% = 360 and 200 * 110% = 220.
  EXPECT_EQ(root->GetWidth(), 360);
  EXPECT_EQ(root->GetHeight(), 220);
  // The dialog window is a top-level window: its native window stands at
  // the scaled place, and its views lie in its client area from (0, 0).
  auto* window = dynamic_cast<Window*>(root.get());
  ASSERT_NE(window, nullptr);
  RECT outer{};
  GetWindowRect(window->Handle(), &outer);
  EXPECT_EQ(outer.left, 60);
  EXPECT_EQ(outer.top, 66);
  POINT client{0, 0};
  ClientToScreen(window->Handle(), &client);
  EXPECT_EQ(root->GetScreenX(), client.x);
  EXPECT_EQ(root->GetX(), 0);
  UIViewObject* caption = root->FindById(901);
  // The caption has no scale of its own and uses the window's: 10 becomes 12 across and 11 down,
  // and its size of 100 by 20 becomes 120 by 22.
  EXPECT_EQ(caption->GetX(), 12);
  EXPECT_EQ(caption->GetY(), 11);
  EXPECT_EQ(caption->GetWidth(), 120);
  EXPECT_EQ(caption->GetHeight(), 22);
  EXPECT_EQ(caption->GetDesignWidth(), 100);
}

TEST_F(UIViewObjectTest, TheLastFrame2ThatAppliesWins) {
  GetLanguageTable(GText("deDE"));
  SetCurrentLanguage(GText("deDE"));
  auto root = Build(
      "View 900 GUIEnglish\n"
      "SubPanes\n"
      "  Caption 901\n"
      "    Frame 1 1 1 1\n"
      "    Frame2 lngAny plWin32 10 10 10 10\n"
      "    Frame2 GUIFrench GUIGerman plWin32 20 20 20 20\n"
      "    Frame2 GUIGerman plMacOSX 30 30 30 30\n"
      "    Text 5\n"
      "  EndCaption\n"
      "EndView\n");
  ASSERT_TRUE(root);
  // The German Win32 line comes after the lngAny one and replaces it; one matching language in its
  // list is enough. The last line names another platform and is passed over, so neither 30 nor the
  // plain Frame's 1 remains.
  EXPECT_EQ(root->FindById(901)->GetX(), 20);
  EXPECT_EQ(root->FindById(901)->GetWidth(), 20);
}

TEST_F(UIViewObjectTest, StatesFollowTheParent) {
  auto root = Build(
      "View 900 GUIEnglish\n"
      "SubPanes\n"
      "  SubView 901 0\n"
      "    State stInvisible\n"
      "    SubPanes\n"
      "      Caption 902\n"
      "      EndCaption\n"
      "      CheckBox 903\n"
      "        State stDisabled\n"
      "      EndCheckBox\n"
      "  EndSubView\n"
      "EndView\n");
  ASSERT_TRUE(root);
  UIViewObject* group = root->FindById(901);
  UIViewObject* caption = root->FindById(902);
  UIViewObject* box = root->FindById(903);
  // A view has three states: off when switched off itself, latent when switched on but held back
  // from above, and in effect when it and its parents are on.
  EXPECT_EQ(root->GetVisibleState(), kStateLatent);  // a window comes into effect when shown
  root->ShowInEffect();
  root->EnableInEffect();
  // The group is off by its own stInvisible, while the caption inside it is only latent: it is on,
  // but its parent does not show.
  EXPECT_EQ(group->GetVisibleState(), kStateOff);
  EXPECT_EQ(caption->GetVisibleState(), kStateLatent);
  group->Show();
  EXPECT_EQ(caption->GetVisibleState(), kStateInEffect);
  EXPECT_TRUE(caption->IsEnabled());
  // Enabling the root did not reach the box, whose own stDisabled keeps it off until Enable is
  // called on it.
  EXPECT_FALSE(box->IsEnabled());
  box->Enable();
  EXPECT_TRUE(box->IsEnabled());
  group->Disable();
  EXPECT_EQ(box->GetEnabledState(), kStateLatent);
  // The box is only latent at this moment, yet the call is remembered as its own setting, so
  // enabling the group again does not bring it back.
  box->Disable();
  group->Enable();
  EXPECT_EQ(box->GetEnabledState(), kStateOff);  // switched off itself: stays off
  group->Hide();
  EXPECT_EQ(caption->GetVisibleState(), kStateLatent);
  EXPECT_FALSE(caption->IsVisible());
}

TEST_F(UIViewObjectTest, MessagesReachEveryRemainingListenerOnce) {
  auto root = Build(
      "View 900 GUIEnglish\nSubPanes\n  Caption 901\n    MouseEntry 77\n    MouseExit 78\n  EndCaption\nEndView\n");
  ASSERT_TRUE(root);
  UIViewObject* caption = root->FindById(901);
  Recorder second, third;
  caption->AddListener(&second);
  caption->AddListener(&third);
  caption->AddListener(&second);  // already there
  // Removes a listener while the broadcast is under way. The fixture's recorder has listened since
  // the build and so hears 77 before second takes it off; it then misses 78.
  second.onMessage = [&](int32_t, void*) { caption->RemoveListener(&recorder); };
  // Moving the mouse onto the caption sends its MouseEntry message 77, and moving it off sends
  // MouseExit 78.
  UIViewObject::SetMouseOverView(caption);
  UIViewObject::SetMouseOverView(nullptr);
  EXPECT_EQ(recorder.messages, (std::vector<int32_t>{77}));
  // One entry per message, although second was added twice: a duplicate listener is ignored.
  EXPECT_EQ(second.messages, (std::vector<int32_t>{77, 78}));
  EXPECT_EQ(third.messages, (std::vector<int32_t>{77, 78}));
  // A listener that deletes the broadcaster ends the broadcast.
  third.onMessage = [&](int32_t, void*) { root.reset(); };
  second.onMessage = nullptr;
  Recorder fourth;
  caption->AddListener(&fourth);
  caption->BroadcastMessage(5, nullptr);
  // The caption pointer dangles from here on; only root and the recorders, which live outside the
  // tree, may be looked at.
  EXPECT_FALSE(root);
  EXPECT_TRUE(fourth.messages.empty());
}

TEST_F(UIViewObjectTest, ClassesWithoutAFactoryLeaveTheirChildrenToTheEnclosingView) {
  auto root = Build(
      "View 900 GUIEnglish\n"
      "SubPanes\n"
      "  CellGrid 901\n"
      "  SubPanes\n"
      "    Caption 902\n"
      "    EndCaption\n"
      "  EndCellGrid\n"
      "  Caption 903\n"
      "  EndCaption\n"
      "EndView\n");
  ASSERT_TRUE(root);
  // No object is made for the class without a factory, but its children are still read and go to
  // the nearest view that exists, here the root.
  EXPECT_EQ(root->FindById(901), nullptr);
  ASSERT_NE(root->FindById(902), nullptr);
  EXPECT_EQ(root->FindById(902)->GetParent(), root.get());
  // The caption after the skipped class is found as well, so reading picked up at the right place
  // behind it.
  EXPECT_NE(root->FindById(903), nullptr);
}

TEST_F(UIViewObjectTest, DamagedDefinitionsAreRefusedWithAReason) {
  // The words are class, id and one further value, then entries of tag, count and values; tag 1
  // opens a child list and 0 ends an object. In the first row the count promises 4 values and only
  // 2 follow. In the last the count is -5, which must be refused before it moves the reading
  // position backwards.
  const struct {
    std::vector<int32_t> words;
    const char* reason;
  } cases[] = {
      {{kClassView, 900, -1, 30, 4, 1, 2}, "runs past the end"},
      {{kClassView, 900, -1, 30}, "malformed"},
      {{kClassView, 900, -1, 1, kClassCaption, 901, 0}, "inside a child list"},
      {{kClassView, 900, -1, 1, kClassCaption}, "before an object"},
      {{kClassView, 900, -1, 1, 0x7FFFFFF1, 0, 35, 4, 8, 7, 0}, "layout offset entry"},
      {{kClassView, 900, -1, 31, 6, 1, 2, 3, 4, 5, 6, 0}, "no language"},
      {{kClassView, 900, -1, 31, 6, 8, 1, 2, 3, 0}, "past the end"},
      {{kClassView, 900, -1, 0, 7}, "follow the end"},
      {{kClassView, 900, -1, 2, -5, 0}, "past the end"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(CheckDefinitionWords(c.words.data(), static_cast<int32_t>(c.words.size()), error));
    // Only a part of the reason is compared, so the full wording may change as long as these key
    // phrases stay.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // A definition nested deeper than any layout needs.
  std::vector<int32_t> deep{kClassView, 900, -1, 1};
  // Each round adds a view whose last word, 1, opens another child list inside the one before,
  // giving 100 further levels and 404 words in all.
  for (int i = 0; i < 100; ++i) deep.insert(deep.end(), {kClassView, 1, 0, 1});
  std::string error;
  EXPECT_FALSE(CheckDefinitionWords(deep.data(), static_cast<int32_t>(deep.size()), error));
  // A layout file cut short inside a definition's children: not filed, so
  // the dialog is not found; one whose words break off is refused.
  auto none = Build("View 900 GUIEnglish\nSubPanes\nCaption 901\n", &error);
  EXPECT_FALSE(none);
  EXPECT_NE(error.find("no layout definition 900"), std::string::npos) << error;
  // EndView is there, so this definition is filed, but the caption is never closed. The damage
  // shows only when the words are checked for building.
  none = Build("View 900 GUIEnglish\nSubPanes\nCaption 901\nEndView\n", &error);
  EXPECT_FALSE(none);
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  // Refused definitions must leave no layout offset pushed, or it would shift the views of the
  // next build.
  EXPECT_EQ(CountLayoutOffsets(), 0);
}

}  // namespace

namespace {

TEST_F(UIViewObjectTest, ListsTakeTheirEntriesFromTheLayout) {
  static const GStringTableEntry kLocal[] = {{917101, "First"}, {917102, "Second"}};
  static const GStringTableEntry kNeutral[] = {{917200, "a"}, {917201, ""}, {917202, "c"}};
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kLocal, 2);
  RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kNeutral, 3);
  auto root = Build(
      "View 900 GUIEnglish\nSubPanes\n"
      "PopupMenu 1\nMinValue 917100\nStringList 917200\nEndPopupMenu\n"
      "ListBox 2\nStringList 917200\nEndListBox\n"
      "EndView\n");
  ASSERT_TRUE(root);
  // An unknown id or another class gives an empty list, since dynamic_cast turns a null or
  // unrelated pointer into null and both loops are skipped.
  auto entries = [&](int32_t id) {
    std::vector<std::string> texts;
    UIViewObject* list = root->FindById(id);
    if (auto* menu = dynamic_cast<PopupMenu*>(list))
      for (int i = 0; i < menu->GetItemCount(); ++i) texts.push_back(S(menu->GetItemText(i)));
    if (auto* box = dynamic_cast<ListBox*>(list))
      for (int i = 0; i < box->GetItemCount(); ++i) texts.push_back(S(box->GetItemText(i)));
    return texts;
  };
  // The menu keeps an empty neutral text and stops at the first id without one.
  EXPECT_EQ(entries(1), (std::vector<std::string>{"First", "Second", "a", "", "c"}));
  // The list box reads the same ids as the menu but ends at the empty text of 917201, so "c" is
  // never reached.
  EXPECT_EQ(entries(2), (std::vector<std::string>{"a"}));
}

}  // namespace
