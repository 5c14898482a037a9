// The report PDF: the record files of a preflight run laid out as a new
// document, one section per record file (a titled table with column
// headings, rows, link icons, page footers and a bookmark). Its links lead
// back into the checked document or carry the private actions that the
// plug-ins read back from an activated link.
#pragma once

#include <cstdint>
#include <vector>

#include "binding/PDFEditCalls.h"
#include "foundation/base/GText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFileArray.h"
#include "operations/framework/ReportWriter.h"

// A column of the section being laid out.
struct ReportColumn {
  GText heading;
  GText cell;  // of the current row
  int32_t offset = 0;
};

// The link field kinds of a record line.
inline constexpr uint32_t kReportObjectLink = ObjectLinkActionId;
inline constexpr uint32_t kReportActionLink = ResultLinkActionId;
inline constexpr uint32_t kReportDataLink = 2147483604u;

class ReportPDFWriter {
 public:
  static ReportPDFWriter& Instance();

  void InitFonts();
  void ReleaseFonts();
  bool FontsReady() const { return fFontsReady; }

  // Lays the record files out and saves the report; false when building or
  // saving failed, and the report file is then left as it was.
  bool BuildReport(const GFile& checkedFile, const GFileArray& recordFiles, const GText& releaseLabel,
                   const GFile& reportFile, const GText& product);

  // The host's error of the last build's save when it failed there; 0 when
  // the save raised none.
  ASInt32 GetSaveError() const { return fSaveError; }

  // Whether the interface language is now Japanese.
  bool IsJapanese() const;

  void DrawSectionTitle(PDEContent content, const GText& title);
  void DrawReleaseLabel(PDEContent content, const GText& label);
  // Sets the headings at y and the rule under them; y moves down by 20.
  void DrawColumnHeadings(PDEContent content, const std::vector<ReportColumn>& columns, int32_t& y);
  // Link columns are 1-based; 0 is none. The first is the go-to link's.
  // Characters of a cell that the text encoding cannot hold are set in the
  // Unicode font when one is given (see NameFont).
  void DrawRow(PDEContent content, const std::vector<ReportColumn>& columns, const int32_t linkColumns[3],
               int32_t y, PDEFont unicodeFont = nullptr);
  // Characters of the checked file's name that the text encoding cannot
  // hold are set in nameFont when one is given.
  void DrawFooter(PDEContent content, const GFile& checkedFile, const GText& product, int32_t pageNumber,
                  PDEFont nameFont = nullptr);
  // A font in the document for a file name the text encoding cannot hold
  // (its characters as UTF-16 codes), the caller's to release; null for a
  // name the report's fonts show.
  PDEFont NameFont(const GText& name, CosDoc cos);
  // A cell the report writer held only as bytes (FE FF, a three-digit byte
  // count and the bytes in the system encoding) becomes that text; any other
  // cell, or one whose count runs past its bytes, stays as read.
  static void DecodeCellText(GText& cell);

 private:
  ReportPDFWriter() = default;
  PDEFont RegularFont() const { return fJapanese[0] != nullptr ? fJapanese[0] : fRegular; }
  PDEFont TitleFont() const { return fJapanese[1] != nullptr ? fJapanese[1] : fTitle; }
  PDEFont BoldFont() const { return fJapanese[2] != nullptr ? fJapanese[2] : fBold; }
  PDEFont SymbolFont() const { return fSymbol2 != nullptr ? fSymbol2 : fSymbol; }
  // The text in the text encoding, set with the font through the matrix;
  // both answer the advance of what they set, in units of the font size.
  double SetText(PDEContent content, const GText& text, PDEFont font, const ASFixedMatrix& matrix,
                 const PDEGraphicState* state = nullptr);
  double SetBytes(PDEContent content, const GBytes& codes, PDEFont font, const ASFixedMatrix& matrix,
                  const PDEGraphicState* state = nullptr);
  // The text at (x, y) in the font; where unicodeFont is given, the
  // characters the text encoding cannot hold in that font.
  double SetMixedText(PDEContent content, const GText& text, PDEFont font, PDEFont unicodeFont, double size,
                      double x, double y);

  PDEFont fRegular = nullptr;
  PDEFont fTitle = nullptr;
  PDEFont fBold = nullptr;
  PDEFont fSymbol = nullptr;
  PDEFont fJapanese[3] = {nullptr, nullptr, nullptr};
  PDEFont fSymbol2 = nullptr;
  GEncoding* fTextEncoding = nullptr;
  ASInt32 fSaveError = 0;
  bool fFontsReady = false;
};
