// What building a form's inner content did to its host elements (and to
// each text run): the matrices and path data, in the form's own space and
// as mapped into page space, and the graphics states, as read and as
// completed from the state in force where the form is drawn. The mapping
// goes through 16.16 numbers, so mapping back does not give the numbers
// the file wrote (a form drawn at a tenth of its size loses a digit), and
// the completed state would be written into the form as if an edit had set
// it. An element whose matrix, data or state nobody changed gets its own
// back exactly, and the host then writes it as it was read: a form whose
// inside nobody changed is written as it was.
#pragma once

#include <unordered_set>
#include <vector>

#include "platform/hostapi/PDFEdit.h"

class XAFormBuildSnapshot {
 public:
  XAFormBuildSnapshot() = default;
  ~XAFormBuildSnapshot();
  XAFormBuildSnapshot(const XAFormBuildSnapshot&) = delete;
  XAFormBuildSnapshot& operator=(const XAFormBuildSnapshot&) = delete;

  // Before the build touches them: the matrices and states of every element
  // of the content, its containers' and groups' contents and the elements'
  // clips (not inside forms, which keep their own).
  void TakeOwn(PDEContent content);
  // After the build: the page-space matrices and completed states.
  void TakeBuilt();
  // Before mapping back: which elements of the content still hold what the
  // build gave them.
  void NoteUnchanged(PDEContent content);
  // After mapping back: those elements get their own matrices and states
  // again.
  void RestoreUnchanged();

 private:
  struct Entry {
    PDEElement element = nullptr;
    ASInt32 run = -1;  // a text run's index, -1 for the element itself
    ASInt32 runs = 0;  // a run: the text's run count, for which its index holds
    ASFixedMatrix own{}, built{};
    bool hasState = false;
    // Whether this entry holds the objects its own state names (an entry
    // whose state names those of the one held last holds none).
    bool holdsState = false;
    PDEGraphicState ownState{}, builtState{};
    bool matrixUnchanged = false, stateUnchanged = false;
    // A path's data (its parts moved one by one change the data, not the
    // matrix).
    std::vector<ASInt32> ownPath, builtPath;
    bool pathUnchanged = false;
  };
  static std::vector<ASInt32> ReadPath(const Entry& e);
  void Collect(PDEContent content, int depth);
  void CollectElement(PDEElement element, int depth);
  // Only the elements reachable, into fSeen, none held.
  void CollectPresent(PDEContent content, int depth);
  void CollectPresentElement(PDEElement element, int depth);
  static bool Holds(const Entry& e);
  static ASFixedMatrix Read(const Entry& e);
  static void Write(const Entry& e, const ASFixedMatrix& m);
  static bool ReadState(const Entry& e, PDEGraphicState& out);
  static void WriteState(const Entry& e, const PDEGraphicState& state);

  std::vector<Entry> fEntries;
  std::unordered_set<PDEElement> fSeen;
  // The state whose objects were held last.
  PDEGraphicState fLastHeld{};
  bool fHaveHeld = false;
};
