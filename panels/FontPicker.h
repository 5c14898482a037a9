// The font picker: the modal dialog in which the user chooses a font of the
// current page, of the current document or of the system, each scope a tab
// with a list that sorts by name, type or embedding state. Editors take the
// chosen font (PickFont); the Inspector's font page applies each choice at
// once as an edit and keeps or undoes it as the dialog ends
// (ShowFontPicker).
#pragma once

#include <cstdint>
#include <memory>

#include "pdfmodel/resources/XAFont.h"
#include "ui/toolkit/UIDialog.h"

class GText;

// 1 Type 1, 2 Type 3, 3 composite, 4 multiple master, 5 TrueType, 6 a
// composite font over a Type 1 (CIDFontType0) descendant, 7 one over a
// TrueType (CIDFontType2) descendant; 0 other.
int32_t GetFontTypeCode(const XAFont& font);
// "(" + the name of the font's program type + ")": OpenType, else the
// font's type with a composite font taken by its descendant; the long names
// ("Type 1") or the short ones ("T1"). A type without a name gives "()".
void FormatFontProgramType(const XAFont& font, GText& out, bool shortNames);

class FontPickerDialog : public UIModalDialog {
 public:
  enum : int32_t { kDefinition = 79000, kOK = 79001, kCancel = 79002, kTabs = 79003 };
  // Live: each font chosen is applied to the current selection at once.
  explicit FontPickerDialog(bool live);
  ~FontPickerDialog() override;

  bool IsLive() const { return fLive; }
  const XAFont* GetChosenFont() const { return fChosen.get(); }
  void SetChosenFont(const XAFont& font);
  uint8_t GetEmbedOption() const { return fEmbed; }
  void SetEmbedOption(uint8_t on) { fEmbed = on; }
  // Undoes the live change made before, when there is one.
  void UndoLiveChange();
  void MarkLiveChange() { fLiveChangeMade = 1; }
  // The dialog's user value is the scope (1 page, 2 document, 3 system):
  // the tab of the scope is selected.
  void SelectTab(int32_t value);
  // Ends the run as the default button does.
  void PressDefaultButton();

 protected:
  UIViewObject* CreateWindowView() override;
  void Refresh() override;
  void OnControl(int32_t id) override;
  void OnMessage(int32_t message, void* data) override;

 private:
  bool fLive;
  uint8_t fLiveChangeMade = 0;
  std::unique_ptr<XAFont> fChosen;
  uint8_t fEmbed = 0;
};

// Runs the picker without live changes. The byte receives the embed option
// when the dialog closes (cancelled too); confirmed with a font chosen, the
// answer is a new copy of it for the caller to delete, else null.
XAFont* PickFont(uint8_t& embed);
// Runs the picker live: cancelled, the last live change is undone. Answers
// whether the dialog was confirmed.
bool ShowFontPicker();
