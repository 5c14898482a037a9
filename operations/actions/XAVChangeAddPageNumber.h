// Add Page Number puts a page number on every page it runs on: a copy of a
// sample text in which one group of digits becomes the page's number, set
// at the same place relative to the crop box as the sample had on its page.
// The action does not change the page itself: while a page is visited it
// builds the number and hands it to the add-objects commands that run
// behind it in the sequence (its dependencies), the white box first.
#pragma once

#include <memory>
#include <vector>

#include "binding/PDFEditCalls.h"
#include "foundation/base/XARect.h"
#include "operations/framework/XAVChangeBases.h"

class PDFPreview;
class XAPage;
class XAVAddObjects;
class XATextRun;

// A group of consecutive runs of a sample (their indexes in its host text),
// and whether they are digits.
struct PageNumberRunGroup {
  std::vector<int32_t> runs;
  bool digits = false;
};

class XAVChangeAddPageNumber : public XAVPageChange {
 public:
  XAVChangeAddPageNumber();
  // Copies the sample and the settings; no dependencies and no preview.
  XAVChangeAddPageNumber(const XAVChangeAddPageNumber& other);
  XAVChangeAddPageNumber& operator=(const XAVChangeAddPageNumber&) = delete;
  ~XAVChangeAddPageNumber() override;
  XAVOperation* Clone() const override { return new XAVChangeAddPageNumber(*this); }

  // 1 left, 2 centre, 3 right; anything else is stored as 1.
  void SetAlignment(int32_t alignment) { fAlignment = alignment == 2 || alignment == 3 ? alignment : 1; }
  int32_t GetAlignment() const { return fAlignment; }
  void SetFirstNumber(int32_t n) { fFirstNumber = n; }
  int32_t GetFirstNumber() const { return fFirstNumber; }
  // Which digit group becomes the number (from 1; 0 none). Without a sample
  // nothing changes; it is kept between 0 and the sample's digit groups.
  void SetVariableNumber(int32_t n);
  int32_t GetVariableNumber() const { return fVariableNumber; }
  void SetRemoveOverlap(bool on) { fRemoveOverlap = on; }
  bool GetRemoveOverlap() const { return fRemoveOverlap; }
  void SetOnlyNumberedPages(bool on) { fOnlyNumbered = on; }
  bool GetOnlyNumberedPages() const { return fOnlyNumbered; }
  void SetWhiteBackground(bool on) { fWhiteBackground = on; }
  bool GetWhiteBackground() const { return fWhiteBackground; }
  int32_t GetPageReferencePoint() const { return fPageReferencePoint; }
  bool HasTemplate() const { return fSample != nullptr; }
  PDEText GetSample() const { return fSample; }

  // Takes a new sample from the current selection (text runs of the current
  // page, the first being the grabbed run) and measures where it lies
  // against the page's crop box.
  void GrabSample();

  // The number text for n: a new host text the caller releases; null
  // without a sample.
  PDEText MakeNumberElement(int32_t n) const;
  // A small red triangle under the number's alignment position.
  PDEPath MakeAlignmentMarker(PDEText text) const;
  // Stores the preview of number n (the number and its marker in a
  // marked-content container tagged with the name) under the name.
  void CreateNumberString(int32_t n, XARepositoryDocument* repository, const GBytes& name) const;
  // Shows number n in the preview control: stored in the session's
  // clipboard document under the first free preview name (kept from then
  // on), aligned as the sample lay on its page.
  void ShowPreview(PDFPreview& preview, int32_t n) const;

  // Runs of a sample: the first digit and the first non-digit of a run, as
  // character positions in the run (a character of a multi-byte font may
  // take several code bytes), -1 when there is none.
  static void FindDigitRun(PDEText text, int32_t run, int32_t& firstDigit, int32_t& firstOther);
  // Splits the runs so that each is all digits or holds none.
  static void SplitDigitRuns(PDEText text);
  static std::vector<PageNumberRunGroup> GroupDigitRuns(PDEText text);
  // Whether run r2 continues the digit group that ends with run r1.
  static bool SameRunStyle(PDEText text, int32_t r1, int32_t r2);

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override { GetName(out); }
  // False with "Line %1: No sample was grabbed" without a sample.
  bool Validate(GText& message) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The action; with the overlap or numbered-pages option the selections
  // of the text under the number (and its removal); the white box's and
  // the number's add-objects commands; the selections restored.
  GPtrArray* GetDependencies() override;
  uint32_t GetObjectMask() const override { return 0x10; }
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // Builds the page's number and hands it on; false, so that nothing of the
  // action itself is recorded.
  bool ApplyNewValue(XANode& page) override;
  void WriteReportEntry(XANode& page, XARecordDatabase* report) override;

 private:
  void SetSample(PDEText sample);
  // Keys 3 and 6-14 from the grabbed runs' box on the page.
  void MeasurePlacement(const XAPage& page, const XARect& selected);
  // The preview of the first number, shown by the editor's preview control.
  void RefreshPreview(UIDialog& editor) const;
  // Takes the clipboard document and the first free preview name on first
  // use; false without a clipboard document.
  bool EnsurePreviewName() const;

  PDEText fSample = nullptr;
  double fSampleFrame[6] = {1, 0, 0, 1, 0, 0};
  double fTextFrame[6] = {1, 0, 0, 1, 0, 0};
  int32_t fAlignment = 0;
  int32_t fPageReferencePoint = 1;
  int32_t fNumberReferencePoints[3] = {1, 8, 3};
  double fOffsets[3][2] = {{0, 0}, {0, 0}, {0, 0}};
  int32_t fFirstNumber = 1;
  int32_t fVariableNumber = 1;
  bool fRemoveOverlap = false;
  bool fOnlyNumbered = false;
  bool fWhiteBackground = false;
  // The commands of the latest dependency list.
  XAVAddObjects* fBackgroundCommand = nullptr;
  XAVAddObjects* fNumberCommand = nullptr;
  // The selection of what touches the widened number (the tools' rectangle
  // selection), null while it is not needed.
  XAVOperation* fRectSelection = nullptr;
  // Every operation made for a dependency list, kept until the action goes:
  // a sequence may still run the operations of an earlier list.
  std::vector<std::unique_ptr<XAVOperation>> fDependents;
  // Where the editor keeps its preview; set by its first ToEditor, never
  // copied or stored.
  mutable XARepositoryDocument* fPreviewDocument = nullptr;
  mutable GBytes fPreviewName;
};
