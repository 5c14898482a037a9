// Reports objects painted with a colour of a forbidden kind (RGB, CMYK,
// Indexed, device, calibrated, grey, spot, pattern, RGB or CMYK grey or
// black, NChannel, ...) for text and line art, images or any object, and on
// request colours whose space it cannot classify. Twelve codes: one per
// (object class, kind) pair of the first five kinds for text and line art
// and for images, 1240 for unknown colour spaces and 2078 for every other
// setting, whose records are kept per setting.
#pragma once

#include "operations/checks/XAVCheckScope.h"
#include "pdfmodel/cos/XACosDict.h"

class XAColor;

inline constexpr int32_t kCheckColorTypeSettingCode = 2078;
inline constexpr int32_t kCheckUnknownColorSpaceCode = 1240;

class XAVCheckColorType : public XAVObjectCheckScope {
 public:
  // A pair that SetKind refuses leaves the type code at -1 and the check
  // with class 2 and kind 0.
  XAVCheckColorType(int32_t colorObjectClass, int32_t colorKind, bool warnUnknownColorSpace,
                    bool ignoreProcessColorants);
  XAVCheckColorType(const XAVCheckColorType& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckColorType(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  int32_t GetListCategory() const override { return GetTypeCode() == kCheckColorTypeSettingCode ? 4 : 1; }
  int32_t GetClassVersion() const override { return 3; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kElementKind; }
  // The colours of the elements, the inherited ones among them.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  bool TakePathWhole(XAElement&) const override { return true; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetReportName(XACosDict& record, GText& out) const override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  // Sets the type code of the pair and stores it; false (nothing changed)
  // for a class outside 0 to 2 or, with class 0 or 1, a kind outside 0 to 15.
  bool SetKind(int32_t colorObjectClass, int32_t colorKind);
  // 0 a match, 2 an unknown colour space (when asked to warn), 1 otherwise.
  int32_t MatchesColorKind(const XAColor& color, int32_t colorKind, bool painted) const;

  int32_t GetColorKind() const { return fColorKind; }
  bool GetWarnUnknown() const { return fWarnUnknownColorSpace; }
  bool GetIgnoreProcessColorants() const { return fIgnoreProcessColorants; }

 private:
  // What the kinds ask of one paint (fill or stroke) of an element, and of
  // both with whether it fills and strokes.
  struct PaintFacts {
    int32_t family = 0, base = 0;
    bool colouredTiling = false, spot = false, spotBesideProcess = false, gray = false, black = false,
         nChannel = false;
  };
  struct ElementFacts {
    bool hasFill = false, hasStroke = false;
    PaintFacts fill, stroke;
  };
  static PaintFacts FactsOf(const XAColor& color);
  static ElementFacts FactsOf(const XAElement& element);
  static uint64_t Pack(const ElementFacts& facts);
  static ElementFacts Unpack(uint64_t bits);
  int32_t MatchesFacts(const PaintFacts& facts, int32_t colorKind, bool painted) const;
  bool ObjectClassMatches(const XAElement& element) const;
  // Whether a separation or DeviceN colour names a colorant other than None
  // and All (and, when asked, the four process colorants).
  static bool IsSpot(const XAColor& color, bool ignoreProcessColorants);
  // A record of its own under 1240 for an element with an unknown colour
  // space.
  void ReportUnknown(bool unknown, XAElement& element, XARecordDatabase* report);

  int32_t fColorObjectClass = 2;
  int32_t fColorKind = 0;
  // Where this setting's record was last found, so that a hit need not look
  // through every setting's record again.
  XAFoundRecord fSettingRecord;
  bool fWarnUnknownColorSpace;
  bool fIgnoreProcessColorants;
};
