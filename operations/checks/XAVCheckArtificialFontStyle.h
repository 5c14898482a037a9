// Finds text that imitates a bold, italic or outline style instead of using
// a font of that style: the same character painted twice at nearly the same
// place in one font and colour, or filled and stroked in one colour (bold);
// a slanted text matrix (italic); stroked text (outline). Hits are grouped
// per font: one record per font and style.
#pragma once

#include <vector>

#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/XAVListVisitor.h"

struct ArtificialStyleGlyphs;

inline constexpr int32_t kArtificialBoldCode = 1186;
inline constexpr int32_t kArtificialItalicCode = 1187;
inline constexpr int32_t kArtificialOutlineCode = 1188;

class XAVCheckArtificialFontStyle : public XAVPageCheckScope {
 public:
  // 1 bold, 2 italic, 3 outline; another style keeps the type code unset.
  explicit XAVCheckArtificialFontStyle(int32_t style);
  XAVCheckArtificialFontStyle(const XAVCheckArtificialFontStyle& other);
  XAVOperation* Clone() const override { return new XAVCheckArtificialFontStyle(*this); }
  void VisitPage(XANode& node) override;
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  // Offered once in the list of operation types: the editor picks the style.
  int32_t GetListCategory() const override { return GetTypeCode() == kArtificialBoldCode ? 4 : 1; }
  // Key 1: the style.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kPageKind; }
  void BeginRun() override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetReportName(XACosDict& record, GText& out) const override;

  int32_t GetStyle() const { return artificialStyle; }

 private:
  struct RunEntry {
    XATextRun* run;
    bool reported;
    // Whether the run itself shows the style (-1 not asked yet): the same
    // for each of its characters.
    int8_t styled = -1;
  };
  void TestStyle(XARecordDatabase* report);
  // index: the run's place in the page's run list.
  bool RunStyled(RunEntry& entry, size_t index) const;
  bool FindDuplicates(size_t i);
  void RecordHit(XATextRun& run, XARecordDatabase* report);

  int32_t artificialStyle;
  // The page's characters in reading order (shared by the styles' checks).
  const std::vector<const XAVGlyphRecord*>* characterOrder = nullptr;
  // The page's characters with what the styles' checks learnt of them.
  ArtificialStyleGlyphs* pageGlyphs = nullptr;
  std::vector<RunEntry> runs;
};
