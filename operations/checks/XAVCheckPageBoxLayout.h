// The PDF/X page geometry and trap network checks. The layout check tests
// each page against the screen viewing layout (a crop box equal to the media
// box and no other boxes) or the press layout (media, bleed and trim boxes
// nested with minimum distances, a crop box as the rule says, no art box);
// its two rules are shared with the fix that changes the layout. The trapnet
// check tests each TrapNet annotation against PDF/X-1a or PDF/X-3 and groups
// its hits by result code.
#pragma once

#include "operations/checks/XAVCheckScope.h"

class XAPage;

inline constexpr int32_t kCheckPageBoxLayoutCode = 3172;
inline constexpr int32_t kCheckPDFXTrapnetsCode = 3170;
inline constexpr int32_t kScreenLayout = 777;
inline constexpr int32_t kPressLayout = 778;
inline constexpr int32_t kCropEqualsTrim = 7777;
inline constexpr int32_t kCropEqualsMedia = 7778;

// True when the page breaks the screen viewing layout.
bool CheckPageMediaRule(const XAPage& page);
// True when the page breaks the press layout.
bool CheckPageBoxLayoutRules(const XAPage& page, double bleedDistance, double trimDistance, int32_t cropRule);

class XAVCheckPageBoxLayout : public XAVPageCheckScope {
 public:
  // A layout or crop rule outside its two values becomes the screen layout
  // or "crop box equals media box".
  XAVCheckPageBoxLayout(int32_t layout, double bleedDistance, double trimDistance, int32_t cropRule);
  XAVCheckPageBoxLayout(const XAVCheckPageBoxLayout& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckPageBoxLayout(*this); }
  void GetName(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor: the layout pop-up with its explanation; the distances (in
  // the user's unit) and the crop rule, which only the press layout uses.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kPageKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  int32_t GetLayout() const { return fLayout; }
  int32_t GetCropRule() const { return fCropRule; }
  double GetBleedDistance() const { return fBleedDistance; }
  double GetTrimDistance() const { return fTrimDistance; }

 private:
  // Enables the press layout's controls for that layout and explains it.
  void ShowLayout(UIDialog& dialog) const;

  int32_t fLayout;
  double fBleedDistance;
  double fTrimDistance;
  int32_t fCropRule;
};

class XAVCheckPDFXTrapnets : public XAVAnnotationCheckScope {
 public:
  explicit XAVCheckPDFXTrapnets(bool pdfx3);
  XAVCheckPDFXTrapnets(const XAVCheckPDFXTrapnets& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckPDFXTrapnets(*this); }
  void GetName(GText& out) const override;
  int32_t GetClassVersion() const override { return 2; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor: one radio button per version.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kAnnotationKind; }
  void BeginRun() override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetReportName(XACosDict& record, GText& out) const override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  bool IsPDFX3() const { return fPDFX3; }

 private:
  // -1 when the trap network passes, else its result code.
  int32_t TestTrapNet(const class XAAnnotation& annotation) const;

  bool fPDFX3;
};
