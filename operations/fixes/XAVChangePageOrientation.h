// Change Page Orientation turns pages by their rotation so that they show in
// portrait, in landscape or in the orientation most of them show already.
// The pages are counted while the run walks them and turned when it ends,
// because only then is the prevailing orientation known. Each page turned
// is recorded at the end with its own rotations before and after, so an
// undo of an earlier run never reads a later run's state, and a run over
// part of the document turns only the pages it walked.
#pragma once

#include <map>
#include <vector>

#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kChangePageOrientationCode = 3165;
inline constexpr int32_t kOrientationPortrait = 567;
inline constexpr int32_t kOrientationLandscape = 568;
inline constexpr int32_t kOrientationPrevailing = 569;

class XAVChangePageOrientation : public XAVPageChange {
 public:
  // A value outside 567 to 582 becomes portrait.
  explicit XAVChangePageOrientation(int32_t orientation = kOrientationPortrait);
  XAVChangePageOrientation(const XAVChangePageOrientation& other) = default;
  XAVOperation* Clone() const override { return new XAVChangePageOrientation(*this); }

  int32_t GetOrientation() const { return fOrientation; }

  void GetName(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  uint32_t GetObjectMask() const override { return kPageKind; }
  void BeginRun() override;
  // Turns the counted pages that do not show the target.
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // Counts the page and keeps its rotation; the pages are recorded when
  // the end of the run turns them, so the answer is false.
  bool ApplyNewValue(XANode& page) override;
  // The change recorded at the end of a run puts back (turns again) the
  // pages that run turned. It touches no page's content, so it belongs to
  // no page of the edit.
  void UndoChange() override;
  void RedoChange() override;
  int32_t GetChangePage() const override { return -1; }

 private:
  struct Run {
    PDDoc document = nullptr;
    int32_t portrait = 0, landscape = 0, square = 0;
    // The counted pages by index, with their rotation before the run.
    std::map<int32_t, int32_t> rotations;
  };
  struct Turn {
    int32_t page, before, after;
    // Whether the page stated its own rotation: Undo of one it inherited
    // takes the entry away again.
    bool stated = true;
  };
  void SetRotations(bool after);

  int32_t fOrientation;
  // The run's counts, in the operation that runs.
  Run fRun;
  // A recorded change: the document and the pages its run turned.
  PDDoc fDocument = nullptr;
  std::vector<Turn> fTurns;
};
