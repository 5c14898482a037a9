// What the PDF Profile and the Action List control panels do alike: the use
// of their standard database, the selected entry remembered in the
// preferences, the list control kept in step with the database by index,
// the selection broadcast to the panes, the edit events passed on to them,
// and the page range a run covers. Each panel owns one keeper; the panes
// reach the database and the list through it.
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"
#include "plugin/services/CommandGuards.h"
#include "session/XABroadcaster.h"

class DatabaseItem;
class ItemDatabase;
class UIPanel;

// Event channels of the panels and their panes.
enum : int32_t {
  kInUseChannel = 104,
  kSelectedProfileChannel = 600,
  kSelectedActionListChannel = 601,
  kEditStartedChannel = 602,
  kEditEndedChannel = 603,
  kProfileListChangedChannel = 604,
};

// What differs between the two panels.
struct ItemPanelKind {
  int32_t base;               // 4000 or 14000: window, dialogs and texts
  int32_t selectedChannel;    // 600 or 601
  bool announcesListChange;   // channel 604 after a change of the set
  int32_t selectionKey;       // "Mutators" key of the selected index
  int32_t exportQuestionKey;  // "Mutators" key of the no-password question
  int32_t fileTypeKey;        // the file type of an exported entry
  bool actionLists;
};
extern const ItemPanelKind kProfilePanelKind;
extern const ItemPanelKind kActionListPanelKind;

// Control ids shared by the window and the panes of both panels (the window's
// list and tabs are the kind's base + 5 and + 10, its double-click message
// base + 6).
enum : int32_t { kListOffset = 5, kDoubleClickOffset = 6, kTabsOffset = 10 };

class ItemListKeeper {
 public:
  ItemListKeeper(const ItemPanelKind& kind, UIPanel& window);
  ~ItemListKeeper();
  ItemListKeeper(const ItemListKeeper&) = delete;
  ItemListKeeper& operator=(const ItemListKeeper&) = delete;

  const ItemPanelKind& Kind() const { return fKind; }
  // The kind's text base + offset.
  GText Text(int32_t offset) const;

  // The standard database, taken from the registry on first use with the
  // remembered selection; null when it cannot be had.
  ItemDatabase* GetDatabase();
  DatabaseItem* GetSelectedItem();
  // -1 when nothing is selected.
  int32_t GetSelectedIndex();
  // Writes the selected index to the preferences and gives the database back.
  void ReleaseDatabase();
  bool SaveDatabase();
  // Whether another program holds the database.
  bool IsDatabaseInUse();

  // The entry's name, or "untitled".
  GText DisplayName(const DatabaseItem* item) const;

  // The list control: refilled from the database (not while the guard is
  // set); an entry inserted at its index and selected; removed; renamed.
  void FillList();
  void InsertListItem(int32_t index);
  void RemoveListItem(int32_t index);
  void RefreshSelectedItem();
  // Selects the index in the database and in the list.
  void Select(int32_t index);
  // The user chose a list entry: the database follows, the panes are told.
  void TakeListSelection();
  // Tells the panes of the selected entry; with listChanged also the
  // listeners of the set of profiles (PDF Profiles only).
  void BroadcastSelection(bool listChanged);

  // Set while the panel switches panes itself.
  void SetRefreshGuard(bool on) { fGuard = on; }
  // The window opens anew: an unreadable database is told again.
  void WindowOpened() { fUnreadableTold = false; }

 private:
  const ItemPanelKind& fKind;
  UIPanel& fWindow;
  ItemDatabase* fDatabase = nullptr;
  bool fGuard = false;
  bool fUnreadableTold = false;
};

// The pane a tab shows.
inline int32_t TabToPane(int32_t tab) { return tab + 1; }

// Passes the broadcaster's edit events on to the panes: 15 (an edit command
// started) to channel 602, 16 (it ended) to channel 603.
class EditEventForwarder : public XABroadcastListener {
 public:
  EditEventForwarder();
  void OnEvent(int32_t event, intptr_t value) override;
};
