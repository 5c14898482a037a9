// "Check Font Vendor": decides whether the font of a text run comes from a
// named vendor by searching its embedded program for the vendor's name (the
// clear-text part of a Type 1 program, a CFF program, or the notice,
// trademark, manufacturer and designer names of a TrueType program). The
// fonts must, or must not, be from the vendor; runs that break the rule are
// hits, grouped per vendor and rule.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckFontVendorCode = 3188;

// The vendor's name split at spaces and tabs into ASCII words.
std::vector<std::string> SplitVendorWords(const GText& vendor);
// Whether the first tokens of the window are the words, allowing the first
// token to start and the last to end with one punctuation byte. A mismatch
// drops the window's first token; a match drops the matched tokens.
bool MatchVendorWords(std::deque<std::string>& window, const std::vector<std::string>& words);
// Removes the leading percent signs of a token (a token of percent signs
// only stays); true when it began with one.
bool StripCommentMarks(std::string& token);
// The scans of an embedded font program (a Cos stream).
bool ScanTextTokensForVendor(CosObj stream, const GText& vendor);
bool ScanTrueTypeNamesForVendor(CosObj stream, const GText& vendor);
// The font's program, found through its descriptor (or its descendant's),
// names the vendor. A font without an embedded program never does.
bool FontVendorMatches(CosObj font, const GText& vendor);

class XAVCheckFontVendor : public XAVTextCheckScope {
 public:
  XAVCheckFontVendor(const GText& vendor = GText(), bool mustBe = true) : fVendor(vendor), fMustBe(mustBe) {
    SetTypeCode(kCheckFontVendorCode);
  }
  XAVCheckFontVendor(const XAVCheckFontVendor& other)
      : XAVOperation(other), XAVCheck(other), XAVTextCheckScope(other), fVendor(other.fVendor),
        fMustBe(other.fMustBe) {}

  XAVOperation* Clone() const override { return new XAVCheckFontVendor(*this); }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kTextRunKind; }
  // The runs' fonts, which a form's content names itself.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  void BeginRun() override;
  void EndRun() override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetReportName(XACosDict& record, GText& out) const override;
  void TestObject(XANode& item, XARecordDatabase* report) override;
  // The editor: the rule (pop-up 1: "must be", "must not be") and the vendor
  // (field 3).
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

  const GText& GetVendor() const { return fVendor; }
  bool GetMustBe() const { return fMustBe; }

 private:
  GText fVendor;
  bool fMustBe;
};
