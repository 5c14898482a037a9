// The "Page Numbers" page of Global Change: numbers the scope's pages after
// a sample page number grabbed from the selected text, with its alignment,
// first number and options, and shows the sample with the first number.
#pragma once

#include <cstdint>

#include "panels/GlobalChangePalette.h"

class XAVChangeAddPageNumber;

class GlobalChangePageNumbersPage : public GlobalChangePage {
 public:
  enum : int32_t {
    kDefinition = 80900,
    kPreview = 80922,
    kGrab = 80923,
    kLeft = 80925,
    kCenter = 80927,
    kRight = 80929,
    kFirstNumber = 80932,
    kSequence = 80934,
    kRemoveOverlap = 80941,
    kOnlyNumbered = 80943,
    kWhiteBackground = 80945
  };
  GlobalChangePageNumbersPage(UIPanel& category, UIViewObject* view, GlobalChangePalette& palette)
      : GlobalChangePage(category, view, kDefinition, 4, palette) {}
  static void RegisterLayout();
  // The page's action and first number are kept while the plug-in is
  // loaded; released at unload.
  static void ReleaseSettings();

  // A grabbed sample with its alignment, in an ordinary document.
  bool IsComplete() override;
  bool SupportsSelection() override { return false; }
  // The scope, then a copy of the action numbering from the first number at
  // the scope's first page.
  void BuildOperations(XAVActionSequence& sequence) override;

 protected:
  void OnViewCreated() override { UpdatePreview(); }
  void Refresh() override;
  void OnControl(int32_t id) override;

 private:
  XAVChangeAddPageNumber& Action();
  void UpdatePreview();
};
