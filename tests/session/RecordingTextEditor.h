// A text editor of the tests' own, set on a session as the text tools set
// theirs: it edits or not as told, answers the copy check as told and
// records, in order, what the session asks of it. Its layout part holds the
// lines it is given (none by default), edits a line or a paragraph as told
// and has nothing to commit.
#pragma once

#include <string>
#include <vector>

#include "session/XAActiveTextLayout.h"

class RecordingTextEditor : public XAActiveTextLayout {
 public:
  void CollectLines() override {}
  int32_t LineCount() const override { return static_cast<int32_t>(lines.size()); }
  XAElement* LineElement(int32_t i) const override { return lines.at(static_cast<size_t>(i)); }
  void LineOffset(int32_t, ASFixed& dx, ASFixed& dy) const override { dx = dy = 0; }
  void GetFrame(ASFixedRect& out) const override { out = ASFixedRect{0, 0, 0, 0}; }
  void GetMatrix(ASFixedMatrix& out) const override { out = ASFixedMatrix{fixedOne, 0, 0, fixedOne, 0, 0}; }
  bool EditsParagraph() const override { return paragraph; }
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
  bool paragraph = false;
  std::vector<XAElement*> lines;
  bool copyAllowed = true;
  mutable const XASelection* checked = nullptr;
  AVPageView drawnOn = nullptr;
  // Where the calls are written (its own list unless pointed elsewhere).
  std::vector<std::string>* log = &calls;
  std::vector<std::string> calls;

 private:
  void Note(const char* call) { log->push_back(call); }
};
