// The "Spot Color Picker" over the spot colours used in the current
// document (SpotColorPicker::Run). New and edited spot colours live only in
// the picker's list; the document is never changed. The operation editors
// reach it, and the repository's colours (PickRepositoryColor), through the
// service this file installs.
#pragma once

#include <cstdint>
#include <vector>

#include "color/XAColor.h"
#include "foundation/base/GBytes.h"
#include "operations/actions/XAVInfoCollectors.h"
#include "ui/toolkit/UIDialog.h"

// A colorant and its Separation colour-space array; entries are told apart
// by atom, so names compare exactly, letter case included.
using SpotColorEntry = XAVColorantEntry;

// A list of spot colours, each name once, shown sorted by name with
// letter case ignored.
class SpotColorList : public XAVColorantList {
 public:
  // The entry's index, or -1.
  int32_t IndexOf(ASAtom name) const;
  // By the names' texts, case ignored first, then by bytes.
  void SortByName();
  // The spot colours of the current ordinary document's fills and strokes,
  // added and sorted. Nothing is added without such a document or while
  // another edit runs.
  void GatherFromDocument();
  // The entry's colour at full tint: its space with the one component 1.
  static XAColor ColorOf(const SpotColorEntry& entry);
  // The entry of a Separation colour: its name's atom and its space.
  static SpotColorEntry EntryOf(const XAColor& color);
  // "New": a Separation colour with a DeviceCMYK alternate, defined in the
  // edit dialog and added; its index in the sorted list, or -1 when the
  // user did not confirm a change.
  int32_t AddNew();
  // "Edit" of the entry at the index, its alternate made DeviceCMYK first:
  // the entry takes the new space (and the new name, sorted again); its
  // index afterwards, or -1 when the user did not confirm a change.
  int32_t EditAt(int32_t index);
};

// A spot colour whose alternate is not DeviceCMYK is made again with the
// same name, its alternate converted to DeviceCMYK, at full tint.
void RebuildWithCMYKAlternate(XAColor& color);

class SpotColorPicker : public UIModalDialog {
 public:
  enum : int32_t {
    kDefinition = 70700,
    kOK = 70701,
    kCancel = 70702,
    kList = 70703,
    kPreview = 70708,
    kNewButton = 70717,
    kEditButton = 70718,
    kDoubleClick = 70733,
  };
  // Gathers the document's spot colours and runs the picker; confirmed
  // with a row selected, the colour becomes that entry's at full tint and
  // the answer is true. Otherwise the colour is left as it was.
  static bool Run(XAColor& color);

  const SpotColorList& GetList() const { return fList; }
  int32_t GetSelectedIndex() const { return fSelected; }

 protected:
  UIViewObject* CreateWindowView() override;
  void Refresh() override;
  void OnControl(int32_t id) override;
  void OnMessage(int32_t message, void* data) override;

 private:
  SpotColorPicker();
  void FillList();
  // Selects the row and shows it.
  void Select(int32_t index);

  SpotColorList fList;
  int32_t fSelected = -1;
};
