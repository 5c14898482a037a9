// Reports pages that are not portrait, not landscape, or (third mode) not of
// the orientation of the first visited page, judged from the media box and
// the rotation. One line per run.
#pragma once

#include "foundation/base/XARect.h"
#include "operations/checks/XAVCheckScope.h"

class XAPage;

inline constexpr int32_t kCheckPageOrientationCode = 3164;
inline constexpr int32_t kPortraitMode = 969;
inline constexpr int32_t kLandscapeMode = 970;
inline constexpr int32_t kSameOrientationMode = 971;
inline constexpr int32_t kPortrait = 6363;
inline constexpr int32_t kLandscape = 6364;
inline constexpr int32_t kNoOrientation = 6365;

// The orientation class of a media box shown at a rotation.
int32_t OrientationOf(const XARect& mediaBox, int32_t rotation);

class XAVCheckPageOrientation : public XAVPageCheckScope {
 public:
  // A mode outside the three becomes "same orientation".
  explicit XAVCheckPageOrientation(int32_t mode);
  XAVCheckPageOrientation(const XAVCheckPageOrientation& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckPageOrientation(*this); }
  void GetName(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor: the orientation pop-up.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kPageKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  int32_t GetMode() const { return fMode; }

 private:
  int32_t fMode;
  bool fFirstPage = true;
  int32_t fFirstRotation = 0;
  XARect fFirstMediaBox{0, 0, 0, 0};
  int32_t fFirstOrientation = kPortrait;
};
