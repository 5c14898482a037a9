// The Image Matching panel: a modal dialog that lists every image of the
// current document with its page, colour space and colour profile, and
// gives an image, or every image sharing its profile, another ICC profile
// or none. Each change is one edit of the document; the panel's own Undo
// and Redo step back and forth through the changes made while it is open.
#pragma once

#include <cstdint>
#include <vector>

#include "color/GICCProfile.h"
#include "foundation/base/GText.h"
#include "operations/selections/XAVImageMatching.h"
#include "ui/toolkit/UIDialog.h"

class XADocSession;

// One line of the list.
struct ImageMatchRow {
  GText pageText;
  GText spaceText;
  GText profileText;
  int32_t entryIndex = 0;
  int32_t family = -1;  // 0 Gray, 1 CMYK, 2 RGB, 3 Lab; -1: takes no profile
  bool hasName = true;  // false: the profile has no usable name of its own
  bool invalid = false;  // the image's profile cannot be read
};

class ImageMatchingPanel : public UIModalDialog {
 public:
  enum : int32_t {
    kDefinition = 30000,
    kList = 30005,
    kPageHeader = 30020,
    kSpaceHeader = 30025,
    kProfileHeader = 30030,
    kProfilePopup = 30040,
    kSameProfileBox = 30045,
    kOK = 30050,
    kUndo = 30055,
    kRedo = 30060,
  };
  // Mode 0 gathers the images of the whole document, 1 those of the
  // current page.
  explicit ImageMatchingPanel(int32_t mode);
  ~ImageMatchingPanel() override;
  int32_t GetMode() const { return fMode; }

 protected:
  void Refresh() override;
  void OnControl(int32_t id) override;

 private:
  void Gather();
  // Recomputes every row from its entry's colour; building (first time)
  // makes the rows, re-reading keeps them and their order.
  void ReadRows(bool build);
  void ReadRow(ImageMatchRow& row, bool build, int32_t& generated);
  void ListRows();
  void FillProfilePopup();
  void ShowSelectedImage();
  void ChooseProfile(int32_t item);
  void StepHistory(bool redo);
  ImageMatchRow* SelectedRow();

  int32_t fMode;
  XADocSession* fSession = nullptr;
  ImageMatchEntryList fEntries;
  std::vector<ImageMatchRow> fRows;
  int32_t fSortColumn = 1;
  int32_t fSelectedEntry = -1;
  // Per row family: the profile files offered, their names in list order
  // and sorted, and the sorted names of the profiles the document uses.
  GICCProfileFileArray fFiles[4];
  std::vector<GText> fFileNames[4];
  std::vector<GText> fSortedFileNames[4];
  std::vector<GText> fDocumentNames[4];
  int32_t fUndoCount = 0;
  int32_t fRedoCount = 0;
  int32_t fPopupIndex = 0;
  bool fSameProfile = false;
  bool fGathered = false;
  bool fListed = false;
};

// Builds the panel, runs it modally and answers the run's result: 1 when it
// ended with its OK button.
uint8_t ShowImageMatchingPanel(int32_t mode);

// Whether a profile text names a profile: not "(None)", "(Browse)" or
// "(Invalid ICC profile)", and not blank.
bool IsRealProfileName(const GText& text);
