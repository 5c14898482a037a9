// The "Page Boxes" page of Global Change: sets one page box of every page
// of the scope to a rectangle typed, grabbed from another box or from the
// selection, or dragged with an area tool, the contents optionally moved
// with it. While shown it has the current document draw the chosen box and
// the new one. The page also keeps the margins of the "Set Trimbox"
// command.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/base/XARect.h"
#include "panels/GlobalChangePalette.h"
#include "session/XABroadcaster.h"
#include "ui/toolkit/UnitField.h"

class XADocumentRecord;

// Kept while the plug-in is loaded, shared by every instance of the page.
// The three boxes are in the page's displayed orientation.
struct PageBoxSettings {
  // 1 MediaBox, 2 CropBox, 3 ArtBox, 4 TrimBox, 5 BleedBox.
  int32_t box = 1;
  // 0 no move, 1 centre, 2 upper left, 3 upper right, 4 lower left, 5 lower
  // right, 6 shrink to fit.
  int32_t move = 0;
  int32_t sourceBox = 1;
  // 0 all, 1 left, 2 top, 3 right, 4 bottom.
  int32_t edge = 0;
  // 0 absolute, 1 offset (width and height).
  int32_t coordinates = 0;
  int32_t rotation = 0;
  XARect edited{0, 0, 0, 0}, media{0, 0, 0, 0}, read{0, 0, 0, 0};
};
PageBoxSettings& GetPageBoxSettings();

class GlobalChangePageBoxesPage : public GlobalChangePage {
 public:
  enum : int32_t {
    kDefinition = 81000,
    kBoxKind = 81002,
    kLeft = 81005,
    kRight = 81008,
    kBottom = 81011,
    kTop = 81014,
    kMove = 81017,
    kSourceBox = 81022,
    kGrabBox = 81023,
    kEdge = 81025,
    kGrabSelection = 81026,
    kUnit = 81051,
    kCoordinates = 81053,
    kMarginX = 81068,
    kMarginY = 81071
  };
  GlobalChangePageBoxesPage(UIPanel& category, UIViewObject* view, GlobalChangePalette& palette);
  ~GlobalChangePageBoxesPage() override;
  static void RegisterLayout();

  // An ordinary document that may be modified.
  bool IsComplete() override;
  bool SupportsSelection() override { return false; }
  // The scope, then Change Page Box with the edited box in page space.
  void BuildOperations(XAVActionSequence& sequence) override;
  void OnBroadcast(int32_t event, intptr_t value);

 protected:
  void Refresh() override;
  void OnDeactivate() override;
  void OnControl(int32_t id) override;

 private:
  void UpdateControls(bool attach);
  void AttachSession(XADocumentRecord* record);
  void DetachSession();

  class Listener : public XABroadcastListener {
   public:
    explicit Listener(GlobalChangePageBoxesPage& page) : fPage(page) {}
    void OnEvent(int32_t event, intptr_t value) override { fPage.OnBroadcast(event, value); }

   private:
    GlobalChangePageBoxesPage& fPage;
  };
  std::unique_ptr<Listener> fListener;
  UnitField fUnits;
  bool fActive = false;
  XADocumentRecord* fAttached = nullptr;
  // What the attached session showed before: page boxes, every defined box,
  // page-box editing.
  bool fHadBoxes = false, fHadEveryBox = false, fHadEditing = false;
};

// "Set Trimbox": the current page's trim box becomes the selection's bounds
// grown by the stored margins (in the page's displayed orientation), as one
// edit of the current page. Nothing without a selection or with empty
// bounds.
void SetTrimboxFromSelection();
