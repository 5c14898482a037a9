// A text editor of the tests' own, set on a session as the text tools set
// theirs: it edits or not as told, answers the copy check as told and
// records, in order, what the session asks of it. Its layout part holds no
// lines and nothing to commit.
#pragma once

#include <string>
#include <vector>

#include "session/XAActiveTextLayout.h"

class RecordingTextEditor : public XAActiveTextLayout {
 public:
  void CollectLines() override {}
  int32_t LineCount() const override { return 0; }
  XAElement* LineElement(int32_t) const override { return nullptr; }
  void LineOffset(int32_t, ASFixed& dx, ASFixed& dy) const override { dx = dy = 0; }
  void GetFrame(ASFixedRect& out) const override { out = ASFixedRect{0, 0, 0, 0}; }
  void GetMatrix(ASFixedMatrix& out) const override { out = ASFixedMatrix{fixedOne, 0, 0, fixedOne, 0, 0}; }
  bool EditsParagraph() const override { return false; }
  XAVOperation* MakeCommitAction() override { return nullptr; }

  bool IsEditing() const override { return editing; }
  void DrawFeedback(AVPageView view) override {
    drawnOn = view;
    Note("feedback");
  }
  void IdleStep() override { Note("idle"); }
  void SelectAllText() override { Note("select all"); }
  bool CanCopySelection(const XASelection& selection) const override {
    checked = &selection;
    return copyAllowed;
  }

  bool editing = false;
  bool copyAllowed = true;
  mutable const XASelection* checked = nullptr;
  AVPageView drawnOn = nullptr;
  // Where the calls are written (its own list unless pointed elsewhere).
  std::vector<std::string>* log = &calls;
  std::vector<std::string> calls;

 private:
  void Note(const char* call) { log->push_back(call); }
};
