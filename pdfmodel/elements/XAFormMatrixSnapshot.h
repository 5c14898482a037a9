// The matrices of a form's inner host elements (and of each text run) in the
// form's own space and as they stood once mapped into page space. The
// mapping goes through 16.16 numbers, so mapping back does not give the
// matrices the file wrote (a form drawn at a tenth of its size loses a
// digit); an element whose page-space matrix nobody changed gets its own
// matrix back exactly, and the host then writes it as it was read.
#pragma once

#include <unordered_set>
#include <vector>

#include "platform/hostapi/PDFEdit.h"

class XAFormMatrixSnapshot {
 public:
  XAFormMatrixSnapshot() = default;
  ~XAFormMatrixSnapshot();
  XAFormMatrixSnapshot(const XAFormMatrixSnapshot&) = delete;
  XAFormMatrixSnapshot& operator=(const XAFormMatrixSnapshot&) = delete;

  // Before the mapping: the matrices of every element of the content, its
  // containers' and groups' contents and the elements' clips (not inside
  // forms, which map their own).
  void TakeOwn(PDEContent content);
  // After the mapping: the page-space matrices of the same elements.
  void TakeMapped();
  // Before mapping back: which elements still hold their page-space matrix.
  void NoteUnchanged();
  // After mapping back: those elements get their own matrices again.
  void RestoreUnchanged();

 private:
  struct Entry {
    PDEElement element;
    ASInt32 run;   // a text run's index, -1 for the element's matrix
    ASInt32 runs;  // a run: the text's run count, for which its index holds
    ASFixedMatrix own, mapped;
    bool unchanged;
  };
  void Collect(PDEContent content, int depth);
  void CollectElement(PDEElement element, int depth);
  static ASFixedMatrix Read(const Entry& e);
  static void Write(const Entry& e, const ASFixedMatrix& m);

  std::vector<Entry> fEntries;
  std::unordered_set<PDEElement> fSeen;
};
