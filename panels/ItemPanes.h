// The panes of the two control panels, as far as they behave alike: the
// pane contract (its number, InitControls, Update, OnControl), the page
// range of a run (Checking and Executing panes), the management of the
// entries (Managing panes) and the description (Description panes).
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/base/GEventChannel.h"
#include "panels/ItemListKeeper.h"
#include "session/XABroadcaster.h"
#include "ui/toolkit/UIDialog.h"

class DatabaseItem;

class ItemPane : public UIPane, public GEventListener {
 public:
  // A pane built inside the panel's window view, shown while the panel's
  // user value is its number.
  ItemPane(UIDialog& panel, UIViewObject* window, ItemListKeeper& keeper, int32_t definitionId, int32_t number);
  bool AcceptsUserValue(int32_t value) override { return IsPane(value); }
  virtual bool IsPane(int32_t number) const { return number == fNumber; }
  virtual void InitControls() {}
  virtual void Update() = 0;
  virtual void OnControl(int32_t) {}
  // Every channel the pane listens to makes it update.
  void OnEvent(int32_t, const void*) override { RefreshControls(); }

 protected:
  void OnViewCreated() override { InitControls(); }
  void UpdateControls() override { Update(); }
  void OnMessage(int32_t message, void*) override {
    if (message > 0) OnControl(message);
  }
  ItemListKeeper& Keeper() const { return fKeeper; }
  UIDialog& Panel() const { return fPanel; }
  GText Text(int32_t offset) const { return fKeeper.Text(offset); }

 private:
  UIDialog& fPanel;
  ItemListKeeper& fKeeper;
  int32_t fNumber;
};

// A zero-based page range: kind 0 the current page, 1 a range, 2 the whole
// document (first and last -1).
struct PageRange {
  int32_t kind = 2;
  int32_t first = -1;
  int32_t last = -1;
};

// The Checking and Executing panes: the document, the chosen entry and the
// pages a run covers.
class PageRangePane : public ItemPane {
 public:
  enum : int32_t {
    kTitle = 11, kItemName = 22, kItemOwner = 23, kCurrentPage = 31, kPageRange = 33, kFirstPage = 35,
    kLastPage = 37, kWholeDocument = 38, kStatus = 41, kRun = 50,
  };
  PageRangePane(UIDialog& panel, UIViewObject* window, ItemListKeeper& keeper, int32_t definitionId);
  // "Complete document", pages 1 and 1.
  void InitControls() override;
  PageRange GetPageRange();
  // A page label of the document keeps its text; anything else is read as a
  // number clamped to the document's pages. Answers the text to show.
  GText NormalisePageField(const GText& text, bool last);
  int32_t FirstPage() const { return fFirst; }
  int32_t LastPage() const { return fLast; }

 protected:
  // The document's title, the entry's name and its owner line; the text
  // shown without an entry is the kind's text at noneOffset.
  void UpdateHeader(int32_t noneOffset);
  // The page fields enabled with "Page" and their texts normalised.
  void UpdatePageFields();
  // The radio buttons and page fields; true when the control was one.
  bool OnPageControl(int32_t id);
  // A press of the run button while a run goes on stops it: true then.
  bool StopRunningBatch();
  // The run as a batch: the button reads "Stop" (the kind's text at
  // stopOffset) and the status follows the pages; afterwards the status
  // reads the kind's text at abortedOffset when the user stopped it, else at
  // doneOffset (-1: what the run left there), and the button reads the text
  // at runOffset again.
  void RunAsBatch(const std::function<void()>& run, int32_t stopOffset, int32_t runOffset, int32_t abortedOffset,
                  int32_t doneOffset);

 private:
  int32_t fFirst = 1;
  int32_t fLast = 1;
  // Brings the pane up to date once a burst of document changes is over.
  class DocumentListener : public XABroadcastListener {
   public:
    explicit DocumentListener(PageRangePane& pane) : fPane(pane) { ListenCoalesced(4); }
    void OnEvent(int32_t, intptr_t) override { fPane.RefreshControls(); }

   private:
    PageRangePane& fPane;
  } fDocumentListener{*this};
};

// "(author)", "(company)", "(author - company)" or empty.
GText OwnerLine(const DatabaseItem* item);

// A new profile or Action List is the user's: their name and company (the
// product's texts for them, empty when none is known) become its author and
// company.
void SetOwnerToUser(DatabaseItem& item);

// The Managing panes: name, author and company of the selected entry, its
// lock, and the commands on the set of entries.
class ItemManagingPane : public ItemPane {
 public:
  enum : int32_t {
    kInUse = 5, kName = 11, kAuthor = 21, kCompany = 31, kLock = 41, kLastChanged = 51, kNew = 60, kEdit = 61,
    kRemove = 62, kDuplicate = 63, kImport = 64, kExport = 65,
  };
  ItemManagingPane(UIDialog& panel, UIViewObject* window, ItemListKeeper& keeper, int32_t definitionId);
  void Update() override;
  void OnControl(int32_t id) override;

  void RemoveItem();
  void DuplicateItem();
  void ImportItem();
  void ExportItem();
  void LockOrUnlock();
  bool IsEditingAllowed() const { return fEditingAllowed; }
  void OnEvent(int32_t id, const void* record) override;

 protected:
  virtual void NewItem() = 0;
  virtual void EditItem() = 0;
  // Whether the name, author and company take edits while a run goes on.
  virtual bool AcceptsEditsWhileRunning() const { return false; }
  // Asks "Yes" or "No" before a removal.
  virtual int32_t AskRemove() = 0;

 private:
  void TakeField(int32_t id);
  bool fEditingAllowed;
};

// A double-click on an entry of a panel's list: the Managing pane (pane 2)
// comes to the front and its Edit is pressed as the user would (nothing when
// it is disabled); the pane shown before comes back.
void EditFromList(UIDialog& panel, ItemManagingPane* managing);

// The Description panes: the selected entry's description.
class ItemDescriptionPane : public ItemPane {
 public:
  enum : int32_t { kInUse = 5, kCaption = 10, kDescription = 11 };
  ItemDescriptionPane(UIDialog& panel, UIViewObject* window, ItemListKeeper& keeper, int32_t definitionId);
  void Update() override;
  void OnControl(int32_t id) override;
};
