/*
 * Builds a PDF report on a checked file from text record files, one section and bookmark for each,
 * and saves it over the report file. BuildReport creates a ReportBuild, which owns the host
 * document, the open page and the font for names, and calls back into ReportPDFWriter for drawing
 * and the shared fonts. A section reads its file in fixed order: language, title, column layout,
 * headings, then rows whose cell fields are followed by link records. The language must be set
 * before the fonts are made, because fonts and text encoding depend on it. Host errors and
 * exceptions both end as a false result.
 */
#include "report/ReportPDFWriter.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostBinding.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/PDSysFontCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GDayTime.h"
#include "foundation/base/GException.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GPlatformEncoding.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFileStream.h"
#include "foundation/system/GPathText.h"
#include "foundation/system/GStream.h"
#include "foundation/system/GTextReader.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "platform/win/Windows.h"
#include "report/ReportLibrary.h"
#include "report/ReportRecordLine.h"
#include "ui/toolkit/UIAlert.h"

namespace {

// Font, encoding and CMap names are looked up by text id just like the visible words, so InitFonts
// and the drawing methods need the module's Init to have registered the table.
enum : uint32_t {
  kTimesRomanText = 1000,
  kHelveticaBoldText = 1001,
  kZapfDingbatsText = 1002,
  kHelveticaBoldObliqueText = 1003,
  kJapaneseFontText = 1004,
  kWinAnsiText = 1007,
  kJapaneseCMapText = 1009,
  kType1Text = 1014,
  kPageText = 4513,
  kReportForText = 4517,
  kCreatedOnText = 4518,
  kFontMissingMessage = 4524,
  kFontMissingTitle = 4525,
};

// The two %s marks of the "Created on" text are filled by position: DrawFooter passes the date
// first and the product second, so a changed wording must keep that order.
const GStringTableEntry kTexts[] = {
    {kTimesRomanText, "Times-Roman"},
    {kHelveticaBoldText, "Helvetica-Bold"},
    {kZapfDingbatsText, "ZapfDingbats"},
    {kHelveticaBoldObliqueText, "Helvetica-BoldOblique"},
    {kJapaneseFontText, "MS-PGothic"},
    {kWinAnsiText, "WinAnsiEncoding"},
    {kJapaneseCMapText, "90msp-RKSJ-H"},
    {kType1Text, "Type1"},
    {kPageText, "Page"},
    {kReportForText, "Report for"},
    {kCreatedOnText, "Created on %s by %s"},
    {kFontMissingMessage, "Could not find font \"%1\" needed to create this document (using encoding: \"%2\")."},
    {kFontMissingTitle, "Could not find font"},
};

// Registers the writer's texts when the report library starts.
class ReportPDFModule : public GModule {
 public:
  ReportPDFModule() { ReportLibraryAddModule(this); }
  void Init() override {
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(std::size(kTexts)));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ReportPDFModule gReportPDFModule;

// Page geometry, in points.
constexpr int32_t kPageWidth = 595;
constexpr int32_t kPageHeight = 792;
constexpr int32_t kLeft = 60;
constexpr int32_t kRuleRight = 535;
// The baseline of the headings. They move y down by 20, so rows start at 652 and step by 15. A
// page holds 39 of them, the last at 82; the next would stand at 67, below the limit of 72, and
// goes to a new page.
constexpr int32_t kFirstLine = 672;
constexpr int32_t kBottomLimit = 72;
constexpr int32_t kRowAdvance = 15;
constexpr int32_t kHeadingAdvance = 20;
constexpr double kCellSize = 10.5;
constexpr double kFooterSize = 7.5;
constexpr double kTitleSize = 18;
constexpr uint32_t kSymbolFontFlags = 36;

ASFixed Fx(double value) { return DoubleToFixed(value); }
// The type size is carried by the matrix alone, because SetBytes sets its text at font size one.
ASFixedMatrix Scaled(double size, double x, double y) { return {Fx(size), 0, 0, Fx(size), Fx(x), Fx(y)}; }
ASAtom Atom(uint32_t textId) {
  GBytes bytes;
  GetLocalizedText(textId).ConvertTo(bytes, ASCIIEncoding::Instance());
  return ASAtomFromString(bytes.CStr() != nullptr ? bytes.CStr() : "");
}
ASAtom Atom(const char* name) { return ASAtomFromString(name); }

// Without an encoding the font keeps its built-in one, which the dingbats font needs: its codes
// are symbols, not WinAnsi letters.
PDEFont MakeType1Font(uint32_t nameId, bool withEncoding, uint32_t flags) {
  PDEFontAttrs attrs;
  attrs.name = Atom(nameId);
  attrs.type = Atom(kType1Text);
  attrs.encoding = withEncoding ? Atom(kWinAnsiText) : ASAtomNull;
  attrs.flags = flags;
  return PDEFontCreate(&attrs, sizeof attrs, 0, 255, nullptr, nullptr);
}

// Clears the caller's variable as well, so releasing the same slot twice does no harm.
void Release(PDEFont& font) {
  if (font != nullptr) PDERelease(reinterpret_cast<PDEObject>(font));
  font = nullptr;
}

// Gives up the caller's reference once the content holds the element, so anything still needed
// from the element must be read before this call. The index passed is that of the last element, or
// -1 for empty content, and the new one goes after it.
void AddLast(PDEContent content, PDEElement element) {
  PDEContentAddElem(content, PDEContentGetNumElems(content) - 1, element);
  PDERelease(reinterpret_cast<PDEObject>(element));
}

// The rectangle of a page, and of a link icon beside a column at y.
ASFixedRect PageBox() { return {0, Fx(kPageHeight), Fx(kPageWidth), 0}; }
// The box covers the 20 points to the left of the column's text, which starts at offset + 60;
// DrawRow puts the symbol there. It is 14 points high against a row step of 15, so boxes of
// neighbouring rows stay apart: 670 to 684 for y 672, 655 to 669 for y 657.
ASFixedRect LinkBox(int32_t offset, int32_t y) {
  return {Fx(offset + 40), Fx(y + 12), Fx(offset + 60), Fx(y - 2)};
}

CosObj Name(CosDoc cos, const char* name) { return CosNewName(cos, false, Atom(name)); }
CosObj Integer(CosDoc cos, long value, bool indirect = false) {
  return CosNewInteger(cos, indirect, static_cast<ASInt32>(value));
}
void Put(CosObj dict, const char* key, CosObj value) { CosDictPut(dict, Atom(key), value); }

// The 16-bit units of the character at i: two for a surrogate pair.
int32_t CharacterUnits(const GText& units, int32_t i) {
  // Length counts bytes, hence the halving. A high surrogate in the last position counts as one
  // unit, so callers that step by this result cannot run past the end.
  const char16_t unit = units.UnitAt(i);
  return unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.Length() / 2 ? 2 : 1;
}

// Whether the encoding holds the character at i, and its bytes there.
bool Holds(const GText& units, int32_t i, GEncoding* encoding, GBytes& held) {
  // A surrogate pair is reported as not held without trying a conversion, so such characters
  // always go to the fallback of the caller.
  if (CharacterUnits(units, i) != 1) return false;
  const char16_t one[2] = {units.UnitAt(i), 0};
  return GText(one).ConvertTo(held, encoding) == 1;
}

// The nearest portable form of a name: the characters the encoding holds as
// it has them, each other one as "_" (never "?", which names no file).
void PortableForm(const GText& name, GEncoding* encoding, GBytes& out) {
  GText units(name);
  units.EnsureUnicode();
  out.SetLength(0);
  // Stepping by whole characters gives a surrogate pair a single "_" instead of two.
  for (int32_t i = 0; i < units.Length() / 2; i += CharacterUnits(units, i)) {
    GBytes held;
    if (Holds(units, i, encoding, held))
      out.Append(held);
    else
      out.AppendByte('_');
  }
}

// A character collection whose Unicode CMap reaches a script: Korean for a
// name in Hangul, else Japanese, which also holds Latin, Greek and Cyrillic.
struct UnicodeCollection {
  const char* ordering;
  const char* cmap;
  const char* font;  // the font the system has for it, and the name a viewer supplies one for
};
// The first Hangul syllable or jamo decides for the whole name, so a name mixing Hangul with kana
// gets the Korean collection. The ordering and the CMap of an entry belong together; NameFont uses
// both in one font.
const UnicodeCollection& CollectionFor(const GText& text) {
  static const UnicodeCollection kJapanese{"Japan1", "UniJIS-UCS2-H", "MS-PGothic"};
  static const UnicodeCollection kKorean{"Korea1", "UniKS-UCS2-H", "Gulim"};
  GText units(text);
  units.EnsureUnicode();
  for (int32_t i = 0; i < units.Length() / 2; ++i) {
    const char16_t u = units.UnitAt(i);
    if ((u >= 0xAC00 && u < 0xD7B0) || (u >= 0x1100 && u < 0x1200) || (u >= 0x3130 && u < 0x3190)) return kKorean;
  }
  return kJapanese;
}

// The links found on a record line, one per kind; columns are 1-based.
struct RowLinks {
  // Zero means no link of that kind. DrawRow compares these with column numbers that start at 1,
  // so zero never matches.
  int32_t columns[3] = {0, 0, 0};  // object, action, data links
};

// A page being laid out and its content.
struct OpenPage {
  PDPage page = nullptr;
  PDEContent content = nullptr;
};

// Everything that throws out of a build unwinds through these: pages and
// the document are given back to the host.
class ReportBuild {
 public:
  ReportBuild(ReportPDFWriter& writer, const GFile& checkedFile, const GFile& reportFile, const GText& product)
      : fWriter(writer), fChecked(checkedFile), fReport(reportFile), fProduct(product) {}
  // The page goes first, since it belongs to the document that is closed last. Each step has its
  // own host frame, so an error raised in one does not keep the others from running.
  ~ReportBuild() {
    ClosePage();
    if (fNameFont != nullptr) RunInHostFrame([&] { Release(fNameFont); });
    if (fDoc != nullptr) RunInHostFrame([&] { PDDocClose(fDoc); });
  }

  void Begin() {
    // Stored at once in the member, so that the destructor closes the document if a later step
    // here raises an error.
    fDoc = PDDocCreate();
    fCos = PDDocGetCosDoc(fDoc);
    PDDocSetPageMode(fDoc, 3);
    fRoot = PDDocGetBookmarkRoot(fDoc);
    GText relative;
    fChecked.GetPathRelativeTo(relative, fReport);
    // A name the system code page cannot hold goes into the links' file
    // specifications in Unicode (/UF) beside its nearest portable form (/F).
    fCheckedFits = relative.ConvertTo(fCheckedRelative, GetSystemEncoding()) == 1;
    if (!fCheckedFits) {
      EncodePdfTextString(relative, fCheckedUnicode);
      PortableForm(relative, GetSystemEncoding(), fCheckedRelative);
    }
  }

  // False when the record file cannot be opened at all.
  bool Section(int32_t index, const GFile& recordFile, const GText& releaseLabel);
  // Saves into a new file beside the report, which then takes the report's
  // place; false, with the report file untouched, when either step fails.
  bool Save();
  // The host's error of a save that failed; 0 when none was raised.
  ASInt32 SaveError() const { return fSaveError; }

 private:
  // The page is inserted after the given zero-based page number; -1 puts it before the first.
  void NewPage(int32_t after) {
    fPage.page = PDDocCreatePage(fDoc, after, PageBox());
    fPage.content = PDPageAcquirePDEContent(fPage.page, gHostBinding.extension);
  }
  void ClosePage() {
    if (fPage.page == nullptr) return;
    const OpenPage page = fPage;
    // The member is emptied before any host call, so the page is given back only once even if one
    // of these calls fails.
    fPage = OpenPage{};
    RunInHostFrame([&] {
      PDPageSetPDEContent(page.page, gHostBinding.extension);
      PDPageReleasePDEContent(page.page, gHostBinding.extension);
    });
    // In a frame of its own, because the page has to be released even when setting its content
    // raised an error.
    RunInHostFrame([&] { PDPageRelease(page.page); });
  }
  // Draws the footer last and writes the content into the page before releasing it; without that
  // step the drawn elements would not reach the page. The number is the one-based page number
  // printed in the footer.
  void FinishPage(int32_t number) {
    fWriter.DrawFooter(fPage.content, fChecked, fProduct, number, NameFont());
    if (PDPageSetPDEContent(fPage.page, gHostBinding.extension) == 0) throw GSimpleException(kMsgActionAborted);
    PDPageReleasePDEContent(fPage.page, gHostBinding.extension);
    PDPageRelease(fPage.page);
    // Tells the destructor that nothing is open any more. When the content cannot be set, the
    // exception leaves fPage filled and ClosePage does the releasing.
    fPage = OpenPage{};
  }
  // The font for the checked file's name where the report's text encoding
  // cannot hold it; made once the section has set the fonts up (their
  // encoding follows the language of the record files).
  PDEFont NameFont() {
    // The flag is separate from the pointer because null is a valid result: it means the text
    // encoding holds the name. A call before InitFonts would store null for the whole build, since
    // the writer returns null while its fonts are not ready.
    if (!fNameFontMade) {
      fNameFontMade = true;
      GText name;
      fChecked.GetFileName(name);
      fNameFont = fWriter.NameFont(name, fCos);
    }
    return fNameFont;
  }
  void AddBookmark(const GText& title);
  void ReadLinks(ReportRecordLine& line, const std::vector<ReportColumn>& columns, int32_t y, RowLinks& links);
  void AddObjectLink(const ASFixedRect& box, long page, long x0, long y0, long x1, long y1);
  void AddPrivateLink(const ASFixedRect& box, uint32_t kind, const GBytes& subtype, long first, long second);

  ReportPDFWriter& fWriter;
  const GFile& fChecked;
  const GFile& fReport;
  const GText& fProduct;
  PDDoc fDoc = nullptr;
  CosDoc fCos = nullptr;
  PDBookmark fRoot{};
  GBytes fCheckedRelative;
  GBytes fCheckedUnicode;  // as a PDF text string, when the system form loses characters
  bool fCheckedFits = true;
  PDEFont fNameFont = nullptr;  // for a name the text encoding cannot hold
  bool fNameFontMade = false;
  OpenPage fPage;
  // Together with the section index this gives the page position. If section 0 breaks once, its
  // pages are 0 and 1; section 1 then starts with NewPage(1 + 1 - 1), after page 1, and its footer
  // shows 1 + 1 + 1 = 3.
  int32_t fAddedPages = 0;  // pages added by page breaks
  ASInt32 fSaveError = 0;
};

// Needs the section's first page to be open, because the destination refers to that page object.
// The target is the page's top left corner, at 0 and 792.
void ReportBuild::AddBookmark(const GText& title) {
  GBytes encoded;
  EncodePdfTextString(title, encoded);
  PDBookmark mark = PDBookmarkAddNewChild(fRoot, reinterpret_cast<const char*>(encoded.Data()), encoded.Length());
  CosObj dest = CosNewArray(fCos, false, 5);
  CosArrayInsert(dest, 0, PDPageGetCosObj(fPage.page));
  CosArrayInsert(dest, 1, Name(fCos, "XYZ"));
  CosArrayInsert(dest, 2, Integer(fCos, 0));
  CosArrayInsert(dest, 3, Integer(fCos, kPageHeight));
  CosArrayInsert(dest, 4, CosNewNull());  // the zoom left as it is
  CosObj action = CosNewDict(fCos, true, 3);
  Put(action, "Type", Name(fCos, "Action"));
  Put(action, "S", Name(fCos, "GoTo"));
  Put(action, "D", dest);
  PDBookmarkSetAction(mark, PDActionFromCosObj(action));
}

void ReportBuild::AddObjectLink(const ASFixedRect& box, long page, long x0, long y0, long x1, long y1) {
  // A point or a line has no area to fit in the window, so an empty side is widened by 5: x from
  // 100 to 100 becomes 100 to 105.
  if (x0 == x1) x1 += 5;
  if (y0 == y1) y1 += 5;
  PDAnnot annot = PDPageCreateAnnot(fPage.page, -1, Atom("Link"), box);
  PDAnnotSetBorderWidth(annot, 0);
  CosObj dict = PDAnnotGetCosObj(annot);
  Put(dict, "H", Name(fCos, "I"));
  CosObj action = CosNewDict(fCos, true, 4);
  Put(action, "Type", Name(fCos, "Action"));
  Put(action, "S", Name(fCos, "GoToR"));
  CosObj name = CosNewString(fCos, fCheckedFits, reinterpret_cast<const char*>(fCheckedRelative.Data()),
                             fCheckedRelative.Length());
  // When the system encoding loses characters, the plain string is not enough to find the file, so
  // it is wrapped in a file specification that carries both forms. Otherwise the string itself
  // serves as the specification.
  if (!fCheckedFits) {
    CosObj spec = CosNewDict(fCos, false, 3);
    Put(spec, "Type", Name(fCos, "Filespec"));
    Put(spec, "F", name);
    Put(spec, "UF", CosNewString(fCos, false, reinterpret_cast<const char*>(fCheckedUnicode.Data()),
                                 fCheckedUnicode.Length()));
    name = spec;
  }
  Put(action, "F", name);
  CosObj dest = CosNewArray(fCos, false, 6);
  // A destination in another file names its page by a zero-based number instead of a page object,
  // while the records count from 1: page 3 is written as 2.
  const long values[] = {page - 1, x0, y0, x1, y1};
  CosArrayInsert(dest, 0, Integer(fCos, values[0]));
  CosArrayInsert(dest, 1, Name(fCos, "FitR"));
  for (int i = 1; i < 5; ++i) CosArrayInsert(dest, i + 1, Integer(fCos, values[i]));
  Put(action, "D", dest);
  Put(dict, "A", action);
}

// The subtype read from the record names both the annotation and its action, so a handler is found
// by the same name in either place. Unlike object links, these carry plain numbers under private
// keys.
void ReportBuild::AddPrivateLink(const ASFixedRect& box, uint32_t kind, const GBytes& subtype, long first,
                                 long second) {
  const bool isAction = kind == kReportActionLink;
  const ASAtom name = Atom(subtype.CStr());
  PDAnnot annot = PDPageCreateAnnot(fPage.page, isAction ? -2 : -1, name, box);
  PDAnnotSetBorderWidth(annot, 0);
  if (isAction) PDAnnotSetFlags(annot, 1);
  CosObj action = CosNewDict(fCos, !isAction, 4);
  Put(action, "Type", Name(fCos, "Action"));
  Put(action, "S", CosNewName(fCos, false, name));
  if (isAction) {
    Put(action, "KWEL:ActionID", Integer(fCos, first));
    // For action links -1 stands for "no second number" and the key is left out; data links write
    // both numbers whatever their values.
    if (second != -1) Put(action, "KWEL:ActionSub", Integer(fCos, second));
  } else {
    Put(action, "KWEL:Data1", Integer(fCos, first));
    Put(action, "KWEL:Data2", Integer(fCos, second));
  }
  Put(PDAnnotGetCosObj(annot), "A", action);
}

// Reads the rest of a row after its cells, so the cells must have been taken from the line first.
// It adds the annotations to the open page and records in links which columns get a symbol. If a
// kind occurs more than once on a row, the last record of that kind decides the column.
void ReportBuild::ReadLinks(ReportRecordLine& line, const std::vector<ReportColumn>& columns, int32_t y,
                            RowLinks& links) {
  const long count = static_cast<long>(columns.size());
  GBytes field;
  while (line.ReadNumberField(field)) {
    const char* text = field.CStr();
    unsigned long kind = 0;
    if (text == nullptr || std::sscanf(text, "%lu", &kind) != 1) continue;
    long column = 0, a = 0, b = 0, c = 0, d = 0, e = 0;
    if (kind == kReportObjectLink) {
      // Cleared before the fields are checked, so a malformed record leaves its kind without a
      // symbol.
      links.columns[0] = 0;
      if (std::sscanf(text, "%lu %ld %ld %ld %ld %ld %ld", &kind, &column, &a, &b, &c, &d, &e) != 7) continue;
      // A column outside the section or a page before the first leads nowhere.
      if (column < 1 || column > count || a < 1) continue;
      links.columns[0] = static_cast<int32_t>(column);
      AddObjectLink(LinkBox(columns[column - 1].offset, y), a, b, c, d, e);
    } else if (kind == kReportActionLink || kind == kReportDataLink) {
      const int slot = kind == kReportActionLink ? 1 : 2;
      links.columns[slot] = 0;
      const bool numbers = std::sscanf(text, "%lu %ld %ld %ld", &kind, &column, &a, &b) == 4;
      GBytes subtype;
      // Taken from the line before the numbers are judged. A bad record is thereby skipped as a
      // whole, and its subtype is not mistaken for the start of the next record.
      if (!line.ReadNumberField(subtype)) return;  // the subtype field is required
      if (!numbers || column < 1 || column > count || subtype.CStr() == nullptr || *subtype.CStr() == 0) continue;
      links.columns[slot] = static_cast<int32_t>(column);
      AddPrivateLink(LinkBox(columns[column - 1].offset, y), static_cast<uint32_t>(kind), subtype, a, b);
    }
  }
}

// Lays out one record file on as many pages as it needs and leaves no page open when it returns. A
// file that ends early still gives a page with label and footer, plus whatever title and headings
// were read; only a missing file or one that is no file path gives false.
bool ReportBuild::Section(int32_t index, const GFile& recordFile, const GText& releaseLabel) {
  if (!recordFile.Exists() || !recordFile.IsFilePath()) return false;
  GFileStream file(recordFile);
  GBufferedStream buffered(&file, 1024);
  GTextReader reader(&buffered, nullptr);
  GText line;
  // Must come before InitFonts, which asks for the current language to choose between the Japanese
  // fonts and the others.
  if (reader.ReadLine(line)) SetCurrentLanguage(line);
  fWriter.InitFonts();

  // The release label is drawn before anything else on the page, so the title and the rows are
  // painted over it.
  NewPage(index + fAddedPages - 1);
  fWriter.DrawReleaseLabel(fPage.content, releaseLabel);
  std::vector<ReportColumn> columns;
  GText title;
  if (reader.ReadLine(title)) {
    fWriter.DrawSectionTitle(fPage.content, title);
    AddBookmark(title);
    int32_t y = kFirstLine;
    GText layoutLine;
    ReportColumnLayout layout;
    if (reader.ReadLine(layoutLine)) layout = ReadColumnLayout(layoutLine);
    if (layout.count > 0) {
      // The Japanese texts of the colour section run wider.
      if (index == 4 && fWriter.IsJapanese())
        for (int32_t i = 1; i < 3 && i < layout.count; ++i) layout.offsets[i] += 10;
      columns.resize(static_cast<size_t>(layout.count));
      for (int32_t i = 0; i < layout.count; ++i) columns[i].offset = layout.offsets[i];
      GText headings;
      reader.ReadLine(headings);
      ReportRecordLine headingLine(headings);
      // If the line has fewer headings than the layout has columns, the remaining headings stay
      // empty and DrawColumnHeadings passes over them.
      for (ReportColumn& column : columns)
        if (!headingLine.ReadField(column.heading)) break;
      fWriter.DrawColumnHeadings(fPage.content, columns, y);
      while (reader.ReadLine(line)) {
        ReportRecordLine row(line);
        // A blank line only lowers y. It draws nothing and starts no page, so trailing blank lines
        // do not produce an empty one; the check before the next real row makes the break.
        if (!row.ReadField(columns[0].cell)) {
          y -= kRowAdvance;  // a blank line
          continue;
        }
        ReportPDFWriter::DecodeCellText(columns[0].cell);
        bool more = true;
        // The column objects are reused for every row. Once a field is missing, the cells after it
        // are cleared, or the values of the row above would be printed again.
        for (size_t i = 1; i < columns.size(); ++i) {
          more = more && row.ReadField(columns[i].cell);
          if (more) ReportPDFWriter::DecodeCellText(columns[i].cell);
          else columns[i].cell.Clear();
        }
        // Checked before the links are read, because ReadLinks places annotations on the open page
        // at y: both must already be those on which the row will be drawn.
        if (y < kBottomLimit) {
          // The order matters: the footer number and the insertion point both use the count from
          // before the break. In section 0 without earlier breaks, page 1 is finished, the new
          // page goes after page 0, and only then does the count rise to 1.
          FinishPage(index + fAddedPages + 1);
          NewPage(index + fAddedPages);
          ++fAddedPages;
          y = kFirstLine;
          fWriter.DrawColumnHeadings(fPage.content, columns, y);
        }
        RowLinks links;
        // Link records follow the last cell, so a row that ran out of fields early has none to
        // read.
        if (more) ReadLinks(row, columns, y, links);
        fWriter.DrawRow(fPage.content, columns, links.columns, y, NameFont());
        y -= kRowAdvance;
      }
    }
  }
  FinishPage(index + fAddedPages + 1);
  return true;
}

bool ReportBuild::Save() {
  GText now;
  GDayTime time;
  time.SetNow();
  GBytes date;
  time.ToPDFString(date);
  SetDocInfoText(fDoc, "Creator", fProduct, true);
  SetDocInfoText(fDoc, "Producer", fProduct, true);
  PDDocSetInfo(fDoc, "CreationDate", reinterpret_cast<const char*>(date.Data()), date.Length());

  // A new file beside the report, so that a failed save never leaves a
  // half-written report in place of the one that was there.
  GText reportPath;
  fReport.GetNativePath(reportPath);
  GText tempPath(reportPath);
  // The path only gains an ending, for example "a.pdf.part" beside "a.pdf". Both names are in one
  // folder and so on one volume, which MoveFileExW needs here, as it is not given the flag that
  // allows copying.
  tempPath.Append(GText(".part"));
  GFile temp;
  temp.SetNativePath(tempPath);
  ASPathName path = CreateHostPathName(temp);
  // The save has its own frame so that a host error comes back as a number; the path is then
  // released and the partial file deleted before returning.
  const ASInt32 error = RunInHostFrame([&] {
    PDDocSave(fDoc, PDSaveFull, path, ASGetDefaultFileSys(), nullptr, nullptr);
  });
  fSaveError = error;
  if (path != nullptr) ASFileSysReleasePath(ASGetDefaultFileSys(), path);
  const std::u16string from = gpath::Wide(tempPath), to = gpath::Wide(reportPath);
  // The move is tried only after a save without error. If the move itself fails, the result is
  // false while SaveError stays 0, so a caller can tell the two cases apart.
  if (error != 0 || MoveFileExW(reinterpret_cast<LPCWSTR>(from.c_str()), reinterpret_cast<LPCWSTR>(to.c_str()),
                                MOVEFILE_REPLACE_EXISTING) == 0) {
    DeleteFileW(reinterpret_cast<LPCWSTR>(from.c_str()));
    return false;
  }
  return true;
}

}  // namespace

// The object is created on first use and never deleted, so references to it stay valid until the
// process ends.
ReportPDFWriter& ReportPDFWriter::Instance() {
  static ReportPDFWriter* writer = new ReportPDFWriter;
  return *writer;
}

bool ReportPDFWriter::IsJapanese() const {
  GText language;
  GetCurrentLanguage(language);
  return language == GText("jaJA");
}

void ReportPDFWriter::InitFonts() {
  // Fonts made for one section serve the following ones too; another choice of fonts is made only
  // after ReleaseFonts.
  if (fFontsReady) return;
  const bool japanese = IsJapanese();
  if (japanese) {
    PDEFontAttrs attrs;
    attrs.name = Atom(kJapaneseFontText);
    attrs.encoding = Atom(kJapaneseCMapText);
    PDSysFont sysFont = PDFindSysFont(&attrs, sizeof attrs, 0);
    // Nothing has been stored yet at this point, so after the exception the writer is still
    // unready and a later call starts afresh.
    if (sysFont == nullptr) {
      const GText& font = GetLocalizedText(kJapaneseFontText);
      const GText& cmap = GetLocalizedText(kJapaneseCMapText);
      ShowAlert(kFontMissingTitle, kFontMissingMessage, 3, kAlertOK, 0, 0, GBytes(), 0, &font, &cmap);
      throw GSimpleException(kFontMissingMessage);
    }
    PDSysEncoding encoding = PDSysEncodingCreateFromCMapName(Atom(kJapaneseCMapText));
    PDEFont font = PDEFontCreateFromSysFontAndEncoding(sysFont, encoding, ASAtomNull, 0);
    PDERelease(reinterpret_cast<PDEObject>(encoding));
    // Creation gives one reference, and the two other slots each add one, making three.
    // ReleaseFonts releases each slot separately, so the counts must agree.
    for (PDEFont& slot : fJapanese) {
      slot = font;
      if (&slot != &fJapanese[0]) PDEAcquire(reinterpret_cast<PDEObject>(font));
    }
    // The encoding must match the CMap the Japanese font was made with, since the converted bytes
    // are passed to the font as its codes.
    fTextEncoding = GetShiftJISEncoding();
  } else {
    fTextEncoding = GetSystemEncoding();
  }
  fRegular = MakeType1Font(kTimesRomanText, true, 0);
  fBold = MakeType1Font(kHelveticaBoldText, true, 0);
  fSymbol = MakeType1Font(kZapfDingbatsText, false, kSymbolFontFlags);
  if (japanese) fSymbol2 = MakeType1Font(kZapfDingbatsText, false, kSymbolFontFlags);
  fTitle = MakeType1Font(kHelveticaBoldObliqueText, true, 0);
  fFontsReady = true;
}

void ReportPDFWriter::ReleaseFonts() {
  if (!fFontsReady) return;
  // Slots that this language did not fill are null, and Release skips them.
  for (PDEFont* font : {&fRegular, &fTitle, &fBold, &fSymbol, &fSymbol2, &fJapanese[0], &fJapanese[1], &fJapanese[2]})
    Release(*font);
  fTextEncoding = nullptr;
  fFontsReady = false;
}

// Adds one run of codes, already in the font's own encoding, to the end of the content. The result
// is the run's width for size one; callers multiply it by the type size to get points.
double ReportPDFWriter::SetBytes(PDEContent content, const GBytes& codes, PDEFont font, const ASFixedMatrix& matrix,
                                 const PDEGraphicState* state) {
  // An empty string adds no element to the content and takes up no width.
  if (codes.IsEmpty()) return 0;
  PDEGraphicState defaults;
  PDEDefaultGState(&defaults, sizeof defaults);
  PDETextState textState;
  textState.fontSize = fixedOne;
  const ASFixedMatrix identity{fixedOne, 0, 0, fixedOne, 0, 0};
  PDEText text = PDETextCreate();
  PDETextAdd(text, kPDETextRun, 0, codes.Data(), codes.Length(), font, state != nullptr ? state : &defaults,
             sizeof defaults, &textState, sizeof textState, &matrix, &identity);
  // Measured before AddLast, which gives up the reference to the text.
  const double advance = PDETextRunGetWidth(text, 0, codes.Length()) / 1000.0;
  AddLast(content, reinterpret_cast<PDEElement>(text));
  return advance;
}

double ReportPDFWriter::SetText(PDEContent content, const GText& text, PDEFont font, const ASFixedMatrix& matrix,
                                const PDEGraphicState* state) {
  GBytes codes;
  text.ConvertTo(codes, fTextEncoding);
  return SetBytes(content, codes, font, matrix, state);
}

void ReportPDFWriter::DrawSectionTitle(PDEContent content, const GText& title) {
  SetText(content, title, TitleFont(), Scaled(kTitleSize, kLeft, 720));
}

void ReportPDFWriter::DrawReleaseLabel(PDEContent content, const GText& label) {
  // Also keeps the division below from meeting a length of zero.
  if (label.IsEmpty()) return;
  GText units(label);
  units.EnsureUnicode();
  // The label shares out 648 points among its UTF-16 units: 12 units give a size of 54, 24 give
  // 27. Starting at 720, it would end at 72 if each character were as wide as the size.
  const double size = 648.0 / (units.Length() / 2);
  PDEGraphicState state;
  PDEDefaultGState(&state, sizeof state);
  PDEColorSpace rgb = PDEColorSpaceCreateFromName(Atom("DeviceRGB"));
  state.fillColorSpec.space = rgb;
  state.fillColorSpec.value[0] = Fx(0.4);
  state.fillColorSpec.value[1] = 0;
  state.fillColorSpec.value[2] = Fx(0.6);
  state.wasSetFlags |= kPDEFillCSpaceWasSet | kPDEFillCValueWasSet;
  // Turned by -90 degrees: it reads downwards from (475, 720).
  const ASFixedMatrix matrix{0, -Fx(size), Fx(size), 0, Fx(475), Fx(720)};
  SetText(content, label, RegularFont(), matrix, &state);
  // Released only after the text has been added, since the graphics state passed to SetText refers
  // to this colour space.
  PDERelease(reinterpret_cast<PDEObject>(rgb));
}

// Leaves y at the baseline of the first row, so the caller draws on without adjusting it: headings
// at 672 put the rule at 667 and the first row at 652. It is called again with the same columns
// after each page break.
void ReportPDFWriter::DrawColumnHeadings(PDEContent content, const std::vector<ReportColumn>& columns, int32_t& y) {
  for (const ReportColumn& column : columns) {
    if (column.heading.IsEmpty()) continue;
    GBytes codes;
    column.heading.ConvertTo(codes, fTextEncoding);
    ASFixedMatrix matrix = Scaled(kCellSize, kLeft + column.offset, y);
    // A heading that is just "!" is printed as it is, because nothing would remain without the
    // mark.
    if (codes.Length() > 1 && codes[0] == '!') {
      // A narrow column's heading stands at 45 degrees, without its mark.
      const ASFixed d = Fx(kCellSize / 1.41421356);
      // Dividing by the square root of 2 keeps the type size: 10.5 gives about 7.42 in each entry,
      // and a vector of these two is 10.5 long again.
      matrix.a = d, matrix.b = d, matrix.c = -d, matrix.d = d;
      codes = GBytes(codes.Data() + 1, codes.Length() - 1);
    }
    SetBytes(content, codes, BoldFont(), matrix);
  }
  const ASInt32 rule[] = {kPDEMoveTo, Fx(kLeft), Fx(y - 5), kPDELineTo, Fx(kRuleRight), Fx(y - 5), kPDEClosePath};
  PDEPath path = PDEPathCreate();
  PDEPathSetData(path, rule, sizeof rule);
  PDEPathSetPaintOp(path, kPDEStroke);
  AddLast(content, reinterpret_cast<PDEElement>(path));
  y -= kHeadingAdvance;
}

void ReportPDFWriter::DrawRow(PDEContent content, const std::vector<ReportColumn>& columns,
                              const int32_t linkColumns[3], int32_t y, PDEFont unicodeFont) {
  for (size_t i = 0; i < columns.size(); ++i) {
    const int32_t number = static_cast<int32_t>(i) + 1;
    // One symbol is drawn even if several links point to the column, and the object link's symbol
    // wins. It stands 20 points left of the cell text, within the LinkBox of that column, and
    // appears even when the cell is empty.
    if (number == linkColumns[0] || number == linkColumns[1] || number == linkColumns[2]) {
      const uint8_t code = number == linkColumns[0] ? 56 : 78;
      SetBytes(content, GBytes(&code, 1), SymbolFont(), Scaled(kCellSize, 40 + columns[i].offset, y));
    }
    if (!columns[i].cell.IsEmpty())
      SetMixedText(content, columns[i].cell, RegularFont(), unicodeFont, kCellSize, kLeft + columns[i].offset, y);
  }
}

// Sets text that may hold characters outside the text encoding and returns its total width for
// size one. Without a Unicode font, or when everything fits, it is a single SetText call.
double ReportPDFWriter::SetMixedText(PDEContent content, const GText& text, PDEFont font, PDEFont unicodeFont,
                                     double size, double x, double y) {
  GBytes held;
  if (unicodeFont == nullptr || text.ConvertTo(held, fTextEncoding) == 1)
    return SetText(content, text, font, Scaled(size, x, y));
  // Runs of characters the text encoding holds, set in the font, between
  // runs of those it does not, set as UTF-16 codes in the Unicode font.
  GText units(text);
  units.EnsureUnicode();
  const int32_t count = units.Length() / 2;
  double advance = 0;
  for (int32_t start = 0; start < count;) {
    // The test for the first character is repeated by the loop below with the same answer, so each
    // run takes at least one character and the outer loop always moves on.
    const bool fits = Holds(units, start, fTextEncoding, held);
    int32_t end = start;
    while (end < count && Holds(units, end, fTextEncoding, held) == fits) end += CharacterUnits(units, end);
    GText run;
    units.Mid(run, start, end - start);
    // Widths add up for size one and are scaled here: with x at 60, size 10.5 and 2.5 already set,
    // the next run starts at 60 + 26.25 = 86.25.
    const ASFixedMatrix at = Scaled(size, x + advance * size, y);
    if (fits) {
      advance += SetText(content, run, font, at);
    } else {
      GBytes codes;
      for (int32_t i = 0; i < run.Length() / 2; ++i) {
        // The high byte comes first, as the UCS2 CMaps read their codes: U+AC00 becomes the bytes
        // AC 00.
        codes.AppendByte(static_cast<uint8_t>(run.UnitAt(i) >> 8));
        codes.AppendByte(static_cast<uint8_t>(run.UnitAt(i) & 0xFF));
      }
      advance += SetBytes(content, codes, unicodeFont, at);
    }
    start = end;
  }
  return advance;
}

// Returns a font the caller must release, or null when the text encoding holds the whole name and
// the usual fonts will do.
PDEFont ReportPDFWriter::NameFont(const GText& name, CosDoc cos) {
  GBytes held;
  if (!fFontsReady || name.ConvertTo(held, fTextEncoding) == 1) return nullptr;
  const UnicodeCollection& collection = CollectionFor(name);
  // The system's font for the collection where it has one, embedded as the
  // host embeds it.
  PDEFontAttrs attrs;
  attrs.name = Atom(collection.font);
  attrs.encoding = Atom(collection.cmap);
  // Here a missing system font is no error, unlike in InitFonts: the code goes on to describe a
  // font by its dictionaries.
  if (PDSysFont sysFont = PDFindSysFont(&attrs, sizeof attrs, 0)) {
    PDSysEncoding encoding = PDSysEncodingCreateFromCMapName(Atom(collection.cmap));
    PDEFont font = PDEFontCreateFromSysFontAndEncoding(sysFont, encoding, ASAtomNull, 0);
    PDERelease(reinterpret_cast<PDEObject>(encoding));
    return font;
  }
  // Else the font is named, not embedded: a viewer supplies one for the
  // collection, as it does for any such font.
  CosObj info = CosNewDict(cos, false, 3);
  // The collection named here has to be the one the CMap under "Encoding" maps to, as glyphs are
  // chosen by their number in that collection.
  Put(info, "Registry", CosNewString(cos, false, "Adobe", 5));
  Put(info, "Ordering", CosNewString(cos, false, collection.ordering, static_cast<ASInt32>(std::strlen(collection.ordering))));
  Put(info, "Supplement", Integer(cos, 2));
  CosObj bbox = CosNewArray(cos, false, 4);
  const long box[4] = {0, -141, 1000, 859};
  for (int i = 0; i < 4; ++i) CosArrayInsert(bbox, i, Integer(cos, box[i]));
  CosObj descriptor = CosNewDict(cos, true, 8);
  Put(descriptor, "Type", Name(cos, "FontDescriptor"));
  Put(descriptor, "FontName", Name(cos, collection.font));
  Put(descriptor, "Flags", Integer(cos, 4));
  Put(descriptor, "FontBBox", bbox);
  Put(descriptor, "ItalicAngle", Integer(cos, 0));
  Put(descriptor, "Ascent", Integer(cos, 859));
  Put(descriptor, "Descent", Integer(cos, -141));
  Put(descriptor, "CapHeight", Integer(cos, 700));
  Put(descriptor, "StemV", Integer(cos, 80));
  CosObj cidFont = CosNewDict(cos, true, 6);
  Put(cidFont, "Type", Name(cos, "Font"));
  Put(cidFont, "Subtype", Name(cos, "CIDFontType2"));
  Put(cidFont, "BaseFont", Name(cos, collection.font));
  Put(cidFont, "CIDSystemInfo", info);
  Put(cidFont, "FontDescriptor", descriptor);
  // There is no width table, so every glyph counts as 1000 units wide, a full em. Narrow Latin
  // letters are spaced accordingly.
  Put(cidFont, "DW", Integer(cos, 1000));
  CosObj descendants = CosNewArray(cos, false, 1);
  CosArrayInsert(descendants, 0, cidFont);
  CosObj font = CosNewDict(cos, true, 5);
  Put(font, "Type", Name(cos, "Font"));
  Put(font, "Subtype", Name(cos, "Type0"));
  Put(font, "BaseFont", Name(cos, collection.font));
  Put(font, "Encoding", Name(cos, collection.cmap));
  Put(font, "DescendantFonts", descendants);
  return PDEFontCreateFromCosObj(&font);
}

// Its three lines stand at 48 and 36, under the bottom limit of 72 for rows, so they cannot meet
// the table. Only the line with the file name may switch to the name font; the others are set in
// the text encoding alone.
void ReportPDFWriter::DrawFooter(PDEContent content, const GFile& checkedFile, const GText& product,
                                 int32_t pageNumber, PDEFont nameFont) {
  GText line1(GetLocalizedText(kReportForText));
  GText name;
  checkedFile.GetFileName(name);
  line1.Append(GText(" "));
  line1.Append(name);
  GDayTime now;
  now.SetNow();
  GText date, time;
  now.FormatDate(date, false);
  now.FormatTime(time, false);
  date.Append(GText(" "));
  date.Append(time);
  GText line2(GetLocalizedText(kCreatedOnText));
  line2.Format2(date, product);
  GText line3(GetLocalizedText(kPageText));
  line3.Append(GText(" "));
  line3.Append(GText(pageNumber));
  SetMixedText(content, line1, BoldFont(), nameFont, kFooterSize, kLeft, 48);
  SetText(content, line2, BoldFont(), Scaled(kFooterSize, kLeft, 36));
  SetText(content, line3, BoldFont(), Scaled(kFooterSize, 475, 36));
}

// Unpacks a cell whose bytes in the file were FE FF, a three-digit byte count and that many bytes
// in the system encoding. "012" announces 12 bytes, 17 with the header; the cell then has 18, as
// it is made of two-byte units, and the count leaves out the odd last one. Other cells stay as
// they are.
void ReportPDFWriter::DecodeCellText(GText& cell) {
  GText units(cell);
  units.EnsureUnicode();
  // The cell's bytes as they stood in the file: little-endian units.
  GBytes bytes;
  for (int32_t i = 0; i < units.Length() / 2; ++i) {
    const uint16_t unit = units.UnitAt(i);
    bytes.AppendByte(static_cast<uint8_t>(unit & 0xFF));
    bytes.AppendByte(static_cast<uint8_t>(unit >> 8));
  }
  constexpr int32_t kHeader = 5;  // FE FF and three digits
  if (bytes.Length() < kHeader || bytes[0] != 0xFE || bytes[1] != 0xFF) return;
  int32_t count = 0;
  for (int32_t i = 2; i < kHeader; ++i) {
    if (bytes[i] < '0' || bytes[i] > '9') return;
    count = count * 10 + (bytes[i] - '0');
  }
  // A count that reaches beyond the cell would read past the buffer; such a cell is left
  // undecoded.
  if (count > bytes.Length() - kHeader) return;
  cell.AssignRange(bytes.Data() + kHeader, count, GetSystemEncoding());
}

// Runs the whole build and lets no exception out. The ReportBuild object lives outside the host
// frame, so its destructor gives back the page, the name font and the document after the frame has
// ended, whatever the outcome.
bool ReportPDFWriter::BuildReport(const GFile& checkedFile, const GFileArray& recordFiles, const GText& releaseLabel,
                                  const GFile& reportFile, const GText& product) {
  bool built = false;
  fSaveError = 0;
  try {
    ReportBuild build(*this, checkedFile, reportFile, product);
    const ASInt32 error = RunInHostFrame([&] {
      build.Begin();
      built = true;
      // Stops at the first section that fails, and nothing is then saved: the report holds all its
      // sections or is not written.
      for (int32_t i = 0; built && i < recordFiles.Count(); ++i) built = build.Section(i, recordFiles[i], releaseLabel);
      if (built) {
        // All drawing is finished, so the shared fonts can go before the save; the next report
        // then chooses its fonts by its own language.
        ReleaseFonts();
        built = build.Save();
      }
    });
    // An error raised midway may leave built at true, since it is set before the sections run, so
    // the frame's result has the last word.
    if (error != 0) built = false;
    // Read while the build object still exists; after an exception the value stays at the 0 set
    // above.
    fSaveError = build.SaveError();
  } catch (...) {
    built = false;
  }
  return built;
}
