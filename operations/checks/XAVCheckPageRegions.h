// Two checks that compare every selected graphic object with a rectangle
// derived anew for each page from one of its page boxes: objects reaching
// out of the safe type zone (the box minus four margins), and objects lying
// completely outside the box.
//
// Neither tests geometry itself. Each expands into a short program of
// selections in which it appears twice: its first visit of a page hands the
// page's rectangles to the rectangle selections of the program, its second
// records what the program left selected.
#pragma once

#include <cstdint>

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckPageSafeTypeZoneCode = 3117;
inline constexpr int32_t kCheckObjectOutsidePageBoxCode = 3108;

class XAVCheckPageSafeTypeZone : public XAVObjectCheckScope {
 public:
  // box: 1 MediaBox, 2 CropBox, 3 ArtBox, 4 TrimBox, 5 BleedBox; margins in
  // points; mirror swaps left and right on even pages.
  XAVCheckPageSafeTypeZone(int32_t box = 1, double left = 0, double right = 0, double top = 0, double bottom = 0,
                           bool mirror = false, bool textOnly = false);
  // Copies start without the program's operations.
  XAVCheckPageSafeTypeZone(const XAVCheckPageSafeTypeZone& other);
  XAVCheckPageSafeTypeZone& operator=(const XAVCheckPageSafeTypeZone&) = delete;
  ~XAVCheckPageSafeTypeZone() override;
  XAVOperation* Clone() const override { return new XAVCheckPageSafeTypeZone(*this); }

  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return 0x210; }
  // Keys 1 box, 2-5 zone left, right, bottom, top, 6-9 left, right, top,
  // bottom margin, 10 mirror, 11 text only.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  // dup, this check, zone (inside), NOT, page box (hit), kind, AND x3, this
  // check, pop: a hit was selected, touches the page box, is not completely
  // inside the zone and is of the chosen kinds; the selection is left as it
  // was. New operations on every call; the check keeps and deletes them.
  GPtrArray* GetDependencies() override;
  // Without the selection conditions: computes or starts recording.
  void VisitPage(XANode& page) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;
  // The elements the rectangle selections left selected, in the pass that
  // records them.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  void AddFormContext(std::vector<int64_t>& words) const override { words.push_back(fRecording); }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // The zone of the page last visited (left, bottom, right, top).
  const double* GetZone() const { return fZone; }

 private:
  void ReleaseProgram();

  int32_t fBox;
  double fLeft, fRight, fTop, fBottom;
  bool fMirror;
  bool fTextOnly;
  double fZone[4] = {0, 0, 0, 0};
  bool fComputed = false;
  bool fRecording = false;
  XAVOperation* fProgram[9] = {};
  XAVOperation* fZoneSelection = nullptr;
  XAVOperation* fBoxSelection = nullptr;
};

class XAVCheckObjectOutsidePageBox : public XAVObjectCheckScope {
 public:
  // box: 1 to 5 as above, -1 the custom rectangle; select leaves the
  // objects found selected for the actions that follow.
  explicit XAVCheckObjectOutsidePageBox(int32_t box = 1, bool select = false);
  XAVCheckObjectOutsidePageBox(const XAVCheckObjectOutsidePageBox& other);
  XAVCheckObjectOutsidePageBox& operator=(const XAVCheckObjectOutsidePageBox&) = delete;
  ~XAVCheckObjectOutsidePageBox() override;
  XAVOperation* Clone() const override { return new XAVCheckObjectOutsidePageBox(*this); }

  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return 0x210; }
  // Keys 1 box, 2-5 rectangle left, right, bottom, top, 6 select.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  // This check, [dup], box (hit), NOT, kind, AND, [AND], this check, [pop]
  // (the bracketed ones only when select is off).
  GPtrArray* GetDependencies() override;
  void VisitPage(XANode& page) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;
  // The elements the rectangle selections left selected, in the pass that
  // records them.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  void AddFormContext(std::vector<int64_t>& words) const override { words.push_back(fRecording); }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  void SetRect(const double rect[4]);
  const double* GetRect() const { return fRect; }

 private:
  void ReleaseProgram();

  int32_t fBox;
  bool fSelect;
  double fRect[4] = {0, 0, 0, 0};
  bool fPending = true;
  bool fRecording = false;
  XAVOperation* fProgram[7] = {};
  XAVOperation* fBoxSelection = nullptr;
};
