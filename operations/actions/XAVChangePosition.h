// Change Position moves the selected graphic objects of a page: by an
// offset, or so that a reference point of each object (or of the page's
// whole selection) lands on a position measured from the lower left corner
// of the media box. It changes nothing itself: every move is a Change
// Matrix command of the running edit, which undoes and redoes it.
#pragma once

#include "operations/framework/XAVChangeBases.h"

class XAVChangePosition : public XAVGraphicChange {
 public:
  // A move to a position: the reference point (0 centre, 1 lower left, 2
  // upper left, 3 lower right, 4 upper right, 5 left, 6 top, 7 right, 8
  // bottom centre) of each object, or of the selection as a whole, to (x, y).
  XAVChangePosition(int32_t referencePoint = 0, double x = 0, double y = 0, bool individual = false);
  // A move by (dx, dy).
  XAVChangePosition(double dx, double dy);
  XAVChangePosition(const XAVChangePosition& other) = default;
  XAVOperation* Clone() const override { return new XAVChangePosition(*this); }

  bool IsMoveTo() const { return fMoveTo; }
  int32_t GetReferencePoint() const { return fReferencePoint; }
  bool IsIndividual() const { return fIndividual; }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  // Keys 10 to 14; a store without key 10 is read in the older layout of
  // keys 1 to 3.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The move to a position (the reference point, of each object or the
  // selection, and the position) or by an offset, in the unit chosen.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  uint32_t GetObjectMask() const override { return 0xFD812; }
  // A form transformed as a whole takes its inside along: the walk enters
  // only a form that is not itself selected, for selected elements inside.
  bool EnterForm(XAElement& form) const override { return !form.TopBit(); }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // A move of the selection as a whole measures it on the page first.
  void VisitPage(XANode& page) override;
  // Moves the object through a Change Matrix command; false, so that no
  // undo item of this action is kept.
  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;

 private:
  bool fMoveTo = true;
  int32_t fReferencePoint = 0;
  bool fIndividual = false;
  double fPosition[2] = {0, 0};
  double fOffset[2] = {0, 0};
  double fGroupMatrix[6] = {1, 0, 0, 1, 0, 0};
};
