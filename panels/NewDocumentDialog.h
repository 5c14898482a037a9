// The "Create New Document" dialog: the number of pages and a page size,
// from a list of paper sizes or typed as a custom width and height in the
// program-wide measurement unit. The last size and the custom size are kept
// in the user preferences.
#pragma once

#include <cstdint>

#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UnitField.h"

// One entry of the paper size table: its text id and size in points.
struct NewDocumentPaper {
  int32_t textId;
  double width, height;
};

class NewDocumentDialog : public UIModalDialog {
 public:
  enum : int32_t {
    kDefinition = 60000,
    kOK = 60001,
    kCancel = 60002,
    kPages = 60011,
    kSize = 60021,
    kFirstSize = 60022,
    kSeparator = 60034,
    kCustomSize = 60035,
    kDimensions = 60060,
    kWidthCaption = 60041,
    kWidth = 60042,
    kHeightCaption = 60043,
    kHeight = 60044,
    kUnitCaption = 60045,
    kUnit = 60046,
  };
  // Preference keys of the product section: the last size id, and the
  // custom size as "%lf %lf" in points.
  enum : int32_t { kLastSizeKey = 26, kCustomSizeKey = 27 };
  // What a page may measure, in points (the sides PDF readers take), and
  // the most pages one document is made with.
  static constexpr double kMinPageSide = 3, kMaxPageSide = 14400;
  static constexpr int32_t kMaxPages = 9999;

  // Starts from the last size chosen (A4 the first time) and one page.
  NewDocumentDialog();

  int32_t GetPageCount() const { return fPages; }
  int32_t GetSizeId() const { return fSizeId; }
  double GetWidth() const { return fWidth; }
  double GetHeight() const { return fHeight; }

  // A size id of a paper of the table: neither outside it nor its separator.
  static bool IsPaperSize(int32_t sizeId);
  static bool IsValidPageSize(double points);
  // Pages within 1 to the bound and both sides within the page limits:
  // only then does OK make a document.
  bool HasValidAnswers() const;

  // The 14 entries, index = text id - 60022; the last is the custom size.
  static const NewDocumentPaper* PaperSizes();
  // The dialog's texts ("enUS"): its module registers them at plug-in init.
  static void RegisterStrings();

 protected:
  // The window, with the paper sizes as the size menu's entries.
  UIViewObject* CreateWindowView() override;
  void Refresh() override;
  void OnControl(int32_t id) override;
  // OK with answers the host cannot make a document of beeps and stays.
  bool CanAccept() override;

 private:
  double TypedLength(int32_t id) const;
  void SelectSize(int32_t sizeId);
  void StoreCustomSize() const;

  int32_t fPages = 1;
  int32_t fSizeId = kFirstSize;
  double fWidth = 0, fHeight = 0;
  // The program-wide unit's field.
  UnitField fUnit{this};
};

// Runs the dialog; true when it was confirmed, with the number of pages and
// the page size in points.
bool RunNewDocumentDialog(int32_t& pages, double& width, double& height);
