// An operation's settings editor built from its layout table into a dialog,
// as the Profile and Action List editors build it: the toolkit runs for the
// test, the dialog counts the updates it is told of, and the controls'
// entries and texts read back as UTF-8. Mixed into the test's own fixture.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"
#include "foundation/base/UTF8Encoding.h"
#include "operations/framework/XAVOperation.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewBuilder.h"
#include "ui/toolkit/UIViewObject.h"
#include "ui/toolkit/XAVEditorTable.h"

class EditorDialog : public UIDialog {
 public:
  EditorDialog() : UIDialog(1, 0) {}
  void Update() override { ++updates; }
  int updates = 0;
};

template <class Base>
class OperationEditorTest : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (this->HasFatalFailure()) return;
    ASSERT_TRUE(InitUIToolkit(""));
  }
  void TearDown() override {
    dialog.reset();
    while (GetUIToolkitStartCount() > 0) TermUIToolkit();
    Base::TearDown();
  }
  static std::string EditorUtf8(const GText& text) {
    GBytes bytes;
    text.ConvertTo(bytes, UTF8Encoding::Instance());
    std::string s(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
    while (!s.empty() && s.back() == '\0') s.pop_back();
    return s;
  }
  // Files the operation's table and builds its view into a new dialog.
  void Open(XAVOperation& operation, int32_t viewId) {
    const XAVEditorTable* table = nullptr;
    operation.GetEditorTable(&table);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetViewId(), viewId);
    std::string error;
    ASSERT_TRUE(CheckDefinitionWords(table->words, table->length, error)) << error;
    EXPECT_EQ(FindDefinitionWords(viewId).words, table->words);
    dialog = std::make_unique<EditorDialog>();
    UIViewObject* view = CreateViewTreeFromDefinition(viewId, nullptr, dialog.get(), error);
    ASSERT_NE(view, nullptr) << error;
    dialog->SetWindowView(view);
  }
  // The entries of a pop-up menu or list box.
  std::vector<std::string> Items(int32_t id) {
    std::vector<std::string> out;
    if (auto* popup = dynamic_cast<PopupMenu*>(dialog->GetControl(id)))
      for (int32_t i = 0; i < popup->GetItemCount(); ++i) out.push_back(EditorUtf8(popup->GetItemText(i)));
    if (auto* list = dynamic_cast<ListBox*>(dialog->GetControl(id)))
      for (int32_t i = 0; i < list->GetItemCount(); ++i) out.push_back(EditorUtf8(list->GetItemText(i)));
    return out;
  }
  std::string Text(int32_t id) {
    GText text;
    dialog->GetControlText(id, text);
    return EditorUtf8(text);
  }
  void Type(int32_t id, const char* text) { dialog->SetControlText(id, GText(text)); }

  std::unique_ptr<EditorDialog> dialog;
};
