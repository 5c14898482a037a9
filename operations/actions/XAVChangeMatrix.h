// Change Matrix transforms the selected elements by one matrix as a command
// of the running edit: moving, scaling, rotating, shearing and general
// transforms all come down to it. The clone it leaves in the edit per
// element undoes the change and redoes it; successive Change Matrix edits of
// the same elements merge into one undo step whose matrix is their product.
// Inside an edit a matrix that would collapse the elements (its determinant
// below 2.56e-10, the square of 1/65536) is refused: nothing changes and
// nothing is recorded, since a collapse could not be taken back. Outside
// an edit (objects transformed before they are added) it is applied.
#pragma once

#include <memory>

#include "operations/framework/XAVChangeBases.h"
#include "platform/hostapi/AcroSupport.h"

class XAClipCarry;
class XAContainer;

class XAVChangeMatrix : public XAVMergeableChange, public XAVGraphicChange {
 public:
  // Mode 1 a move by an offset, 0 a move to a position; the value is the
  // edit code. With convert the matrix is given in page space and is
  // re-expressed in the space of each page's first element's container
  // before it is applied.
  XAVChangeMatrix(const double matrix[6], int32_t mode, int32_t value, bool convert = false);
  // From a host matrix of six 16.16 numbers.
  XAVChangeMatrix(const ASFixedMatrix& matrix, bool convert, int32_t editCode);
  XAVChangeMatrix(const XAVChangeMatrix& other) = default;
  XAVOperation* Clone() const override { return new XAVChangeMatrix(*this); }

  // The value is the edit code, which names the command: move, scale,
  // rotate or shear (1065, 1066, 1068, 1069), else a general transform.
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  int32_t GetListCategory() const override { return 1; }
  uint32_t GetObjectMask() const override { return 0xFD802; }
  // A form transformed as a whole takes its inside along: the walk enters
  // only a form that is not itself selected, for selected elements inside.
  bool EnterForm(XAElement& form) const override { return !form.TopBit(); }
  // Key 1 the matrix, key 2 the edit code; reading forgets the page the
  // matrix was converted for.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  XAVMergeValue* GetMergeValue() override { return this; }

  int32_t GetMode() const { return fMode; }
  int32_t GetValue() const { return fValue; }
  const double* GetMatrix() const { return fMatrix; }
  // What was concatenated to the elements (the identity before the first).
  const double* GetAppliedMatrix() const { return fApplied; }
  bool GetConvert() const { return fConvert; }
  void SetMatrixFromFixed(const ASFixedMatrix& matrix);

  bool ApplyNewValue(XANode& element) override;
  // Key 16: the six numbers of the matrix.
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  // The inverse of the applied matrix; again the applied matrix.
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;
  // The clips the run moved stop being shared with the next run's elements.
  void EndRun() override;

  // Merging: the earlier record's applied matrix becomes the product of
  // both, the earlier transform first.
  int32_t GetMergeKind() const override { return kMergeChangeMatrix; }
  bool AnswersKind(int32_t kind, const XAVMergeableChange&) const override { return kind == kMergeChangeMatrix; }
  void GiveNewValuesTo(int32_t kind, XAVMergeableChange& target) const override;

  // Below this the determinant counts as zero.
  static constexpr double kSmallestDeterminant = 2.56e-10;

 private:
  double fMatrix[6];
  int32_t fMode;
  int32_t fValue;
  bool fConvert;
  double fApplied[6] = {1, 0, 0, 1, 0, 0};
  int32_t fConvertedPage = -1;
  // The content of the page the element being changed lies on.
  const XAContainer* PageContent() const;

  // The clips this run's elements took along (shared with the clones the
  // run leaves, which find none there once the run ended).
  std::shared_ptr<XAClipCarry> fCarry;
  // Whether the element's clip moved with it (its undo and redo move it too).
  bool fCarried = false;
};
