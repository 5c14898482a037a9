// Two visitors of the family of small visitors on the root interface. The
// list visitor hands a clip to the elements it visits: Remove OPI gives the
// replaced form's clip to the form's former content. The pair visitor
// collects the runs of the visited texts and the boxes and codes of the
// characters of their selected runs, for the artificial font style check.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/base/GArray.h"
#include "operations/framework/XAVOperation.h"

class XAClip;
class XATextRun;

class XAVListVisitor : public XAVOperation {
 public:
  // Mode 0 makes the clip (null: none) the visited element's clip. Mode 1
  // adds the clip's paths to the element's clip (once per clip node, however
  // many elements share it), or gives an element without a clip a copy of
  // the clip. The clip stays the caller's.
  XAVListVisitor(XAClip* clip, int32_t mode) : fClip(clip), fMode(mode) {}
  XAVOperation* Clone() const override { return new XAVListVisitor(fClip, fMode); }
  void VisitGraphicObject(XAElement& e) override;
  void UndoGraphicObject(XAElement&) override {}
  void RedoGraphicObject(XAElement&) override {}
  uint32_t GetObjectMask() const override { return 0xFD800; }
  bool TopDown() const override { return false; }
  bool EnterForm(XAElement&) const override { return false; }
  void BeginRun() override { fHandled.RemoveAll(); }
  void EndRun() override { fHandled.RemoveAll(); }

 private:
  XAClip* fClip;
  int32_t fMode;
  // The clip nodes already extended in this run.
  GPtrArray fHandled;
};

// One character of a selected run: its box (left, bottom, right, top), its
// code bytes (the second 0 for a one-byte font) and the index of its run in
// the visitor's run list.
struct XAVGlyphRecord {
  double box[4];
  uint8_t code0;
  uint8_t code1;
  int32_t runIndex;
};
// A visited run and the index of its first character in its text.
struct XAVRunPosition {
  XATextRun* run;
  int32_t charIndex;
};

class XAVPairVisitor : public XAVOperation {
 public:
  // Both lists stay the caller's; the visitor appends to them.
  XAVPairVisitor(std::vector<XAVRunPosition>* runs, std::vector<XAVGlyphRecord>* glyphs)
      : fRuns(runs), fGlyphs(glyphs) {}
  void VisitTextElement(XAElement& e) override;
  uint32_t GetObjectMask() const override { return 0x2000; }
  bool TakeTextWhole(XAElement&) const override { return true; }

 private:
  std::vector<XAVRunPosition>* fRuns;
  std::vector<XAVGlyphRecord>* fGlyphs;
};
