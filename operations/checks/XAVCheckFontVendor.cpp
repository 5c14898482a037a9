/*
 * Searches the embedded program of a text run's font for a vendor name and reports the run when
 * the answer breaks the rule, "must be" or "must not be". TestObject fetches the font dictionary
 * and FontVendorMatches picks the font file. Type 1 and CFF programs are then searched word by
 * word, TrueType programs through their name table, both in one forward pass over the stream. Hits
 * are grouped by vendor and rule in gSettings, which the Font Vendor checks share, so BeginRun and
 * EndRun must enclose the tests. Reports use the vendor and rule stored in the records.
 */
#include "operations/checks/XAVCheckFontVendor.h"

#include <algorithm>
#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XATextRun.h"
#include "pdfmodel/resources/XAFont.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kNameText = 492730;
constexpr uint32_t kFromVendorText = 308497;
constexpr uint32_t kNotFromVendorText = 308498;
// Binary parts of a font program can go on for long without a blank or line end; this limit keeps
// such a token from growing with them.
constexpr size_t kMaxTokenBytes = 512;

const GStringTableEntry kTexts[] = {
    {492730, "Check Font Vendor"},
    {492731, "must be"},
    {492732, "must not be"},
    {492734, "Font used"},
    {492735, "from font vendor"},
    {113188, "Checked font vendor"},
    {308497, "Font used from vendor %1"},
    {308498, "Font used which is not from vendor %1"},
};
XAVCheckRegistration gRegistration("XAVCheckFontVendor", [] { return static_cast<XAVOperation*>(new XAVCheckFontVendor); }, kTexts,
                                   static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// The editor's controls.
constexpr int32_t kRuleControl = 1;
constexpr int32_t kVendorControl = 3;
constexpr int32_t kEditorWords[] = {
    kClassView, 500154, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  31, 6, kBobLanguageAny, 4, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 0,  30, 4, 10, 10, 80, 16,  2, 1, 492734,  0,
    // The pop-up's entries are the texts after 492730.
    kClassPopupMenu, kRuleControl,  30, 4, 95, 8, 110, 20,  18, 1, 492730,  0,
    kClassCaption, 0,  30, 4, 215, 10, 120, 16,  2, 1, 492735,  0,
    kClassEditField, kVendorControl,  30, 4, 10, 34, 400, 20,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// The settings that have a record instance in the current run, shared by
// every Font Vendor check: instance n under the type code belongs to entry n
// of `reported`; `lastIndex` is the entry used last (-1: none).
struct ReportedSetting {
  GText vendor;
  bool mustBe;
};
// Entries are only appended during a run. Removing one would shift the numbers of those after it
// away from their records.
struct FontVendorSettings {
  std::vector<ReportedSetting> reported;
  int32_t lastIndex = -1;

  void Reset() {
    reported.clear();
    lastIndex = -1;
  }
};
FontVendorSettings gSettings;

// The list goes with the operation library's stop.
class FontVendorSettingsModule : public GModule {
 public:
  FontVendorSettingsModule() { RegisterEditModuleHook(this); }
  void Init() override { SetStarted(true); }
  void Exit() override {
    gSettings.Reset();
    gSettings.reported.shrink_to_fit();
    SetStarted(false);
  }
};
FontVendorSettingsModule gFontVendorSettingsModule;

ASAtom Atom(const char* name) { return ASAtomFromString(name); }

// The type is tested first, so that CosNameValue is asked only of a name.
bool IsName(CosObj obj, const char* name) {
  return CosObjGetType(obj) == CosName && CosNameValue(obj) == Atom(name);
}

// A stream read byte by byte against a budget; a failed read ends it.
class BudgetReader {
 public:
  BudgetReader(ASStm stm, int64_t budget) : fStm(stm), fBudget(budget) {}
  bool Left() const { return fBudget > 0; }
  // The budget is counted down only for bytes really read, and byte is set only when the result is
  // true.
  bool Next(uint8_t& byte) {
    if (fBudget <= 0) return false;
    char c = 0;
    if (ASStmRead(&c, 1, 1, fStm) != 1) {
      // Setting the budget to 0 makes Left() false as well, which ends the loops that keep asking
      // for tokens; without it a failing stream would be asked again and again.
      fBudget = 0;
      return false;
    }
    --fBudget;
    byte = static_cast<uint8_t>(c);
    return true;
  }

 private:
  ASStm fStm;
  int64_t fBudget;
};

// The two flags let the scan know where a line begins, which matters only while it is in the
// comment header.
struct FontToken {
  std::string bytes;
  bool newlineBefore = false;
  bool endsLine = false;
};

// A token of the font program; empty when the program ended inside it.
FontToken ReadFontToken(BudgetReader& in) {
  FontToken token;
  uint8_t b = 0;
  while (in.Next(b)) {
    if (b == '\r' || b == '\n') {
      if (token.bytes.empty()) {
        token.newlineBefore = true;
        token.bytes.push_back(static_cast<char>(b));
        continue;
      }
      // The line end that closes a token is consumed with it, so endsLine is the only trace of it.
      // "Foo\nType " gives "Foo" with endsLine set, then "Type".
      token.endsLine = true;
      return token;
    }
    if (b == ' ' || b == '\t') {
      if (token.bytes.empty()) {
        token.bytes.push_back(static_cast<char>(b));
        continue;
      }
      return token;
    }
    // Bytes over the limit are read and dropped, so the next token still begins after the next
    // blank or line end. A token of 600 bytes is kept as its first 512.
    if (token.bytes.size() < kMaxTokenBytes) token.bytes.push_back(static_cast<char>(b));
  }
  return FontToken{};
}

bool LeadingPunctuation(char c) { return c == '"' || c == '(' || c == '.' || c == ':' || c == ';'; }
bool TrailingPunctuation(char c) { return c == '"' || c == ')' || c == '.' || c == ':' || c == ';'; }

// Numbers of a TrueType program are big-endian.
uint32_t ReadBigEndian16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }
uint32_t ReadBigEndian32(const uint8_t* p) { return ReadBigEndian16(p) << 16 | ReadBigEndian16(p + 2); }

// Reads forward through a stream, keeping its position.
class ForwardReader {
 public:
  explicit ForwardReader(ASStm stm) : fStm(stm) {}
  // Asks for at most 4096 bytes at a time and goes on after short reads until n bytes are there or
  // the stream ends. The position grows by what was really read, even when the result is false.
  bool Read(size_t n, std::vector<uint8_t>& out) {
    out.resize(n);
    size_t got = 0;
    while (got < n) {
      const auto chunk = static_cast<ASInt32>(std::min<size_t>(n - got, 4096));
      const ASInt32 read = ASStmRead(reinterpret_cast<char*>(out.data() + got), 1, chunk, fStm);
      if (read <= 0) break;
      got += static_cast<size_t>(read);
    }
    fPosition += got;
    return got == n;
  }
  // Reads and drops n bytes in chunks of at most 4096; true when all were
  // there.
  bool SkipStreamBytes(uint64_t n) {
    std::vector<uint8_t> scratch;
    for (uint64_t left = n; left > 0;) {
      const size_t chunk = static_cast<size_t>(std::min<uint64_t>(left, 4096));
      if (!Read(chunk, scratch)) return false;
      left -= chunk;
    }
    return true;
  }
  // A position already passed cannot be reached, as the stream is not rewound; the result is then
  // false and nothing is read.
  bool SkipTo(uint64_t position) { return position >= fPosition && SkipStreamBytes(position - fPosition); }
  uint64_t Position() const { return fPosition; }

 private:
  ASStm fStm;
  uint64_t fPosition = 0;
};

struct NameRecord {
  uint32_t platform, encoding, language, nameId, length, offset;
};

// The name's text holds the vendor's (exact, case-sensitive, anywhere).
bool NameRecordHasVendor(const NameRecord& record, const std::vector<uint8_t>& bytes, const GText& vendor) {
  GText name;
  // Names of platform 0, and of platform 3 with encoding 1, are stored as big-endian 16-bit units
  // and are put together here in the machine's byte order. Other names are taken to be in the
  // system encoding.
  if (record.platform == 0 || (record.platform == 3 && record.encoding == 1)) {
    std::vector<char16_t> units;
    // The test on i + 1 leaves out an odd last byte: three bytes give one unit.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) units.push_back(static_cast<char16_t>(ReadBigEndian16(&bytes[i])));
    name.AssignRange(units.data(), static_cast<int32_t>(units.size() * 2), UnicodeEncoding::Instance());
  } else {
    name.AssignRange(bytes.data(), static_cast<int32_t>(bytes.size()), GetSystemEncoding());
  }
  // Both texts are brought into the same encoding, so that one search over bytes can compare them
  // whatever the name record used.
  GBytes nameUnits, vendorUnits;
  name.ConvertTo(nameUnits, UnicodeEncoding::Instance());
  vendor.ConvertTo(vendorUnits, UnicodeEncoding::Instance());
  // Conversions may end in a terminator; search only the text's units.
  while (vendorUnits.Length() >= 2 && vendorUnits[vendorUnits.Length() - 1] == 0 &&
         vendorUnits[vendorUnits.Length() - 2] == 0)
    vendorUnits.SetLength(vendorUnits.Length() - 2);
  // An empty search text must not count as found in every name.
  if (vendorUnits.IsEmpty()) return false;
  return nameUnits.Find(vendorUnits, 0, true) >= 0;
}
}  // namespace

// Runs of blanks and tabs separate the words and make no empty ones: " Foo  Type" gives "Foo" and
// "Type". The result is empty for a vendor of blanks, which the caller has to handle.
std::vector<std::string> SplitVendorWords(const GText& vendor) {
  GBytes ascii;
  vendor.ConvertTo(ascii, ASCIIEncoding::Instance());
  std::vector<std::string> words;
  std::string word;
  for (int32_t i = 0; i < ascii.Length(); ++i) {
    const char c = static_cast<char>(ascii[i]);
    if (c == '\0') break;
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// True means that the token began with a comment mark, not that something was left after it.
// "%%Title:" becomes "Title:", while a token of percent signs alone is kept as it is.
bool StripCommentMarks(std::string& token) {
  if (token.empty() || token[0] != '%') return false;
  const size_t first = token.find_first_not_of('%');
  if (first != std::string::npos) token.erase(0, first);
  return true;
}

// Compares the first words.size() tokens with the vendor's words. A mismatch drops one token from
// the front, so the next call tries the sequence that starts one token later; a match removes the
// tokens used. With fewer tokens than words the window is left alone until the caller adds more.
bool MatchVendorWords(std::deque<std::string>& window, const std::vector<std::string>& words) {
  const size_t n = words.size();
  if (n == 0 || window.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    std::string token = window[i];
    if (token == words[i]) continue;
    bool dropped = false;
    // One mark may be dropped before the first word and one after the last, so the tokens "(Foo"
    // and "Type)" match the words "Foo" and "Type". Marks between the words are not forgiven, and
    // "((Foo" keeps one too many.
    if (i == 0 && !token.empty() && LeadingPunctuation(token.front())) {
      token.erase(0, 1);
      dropped = true;
    }
    if (i == n - 1 && !token.empty() && TrailingPunctuation(token.back())) {
      token.pop_back();
      dropped = true;
    }
    if (!dropped || token != words[i]) {
      window.pop_front();
      return false;
    }
  }
  window.erase(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(n));
  return true;
}

// Works in two stages. While lines begin with a percent sign, the marks are removed from the first
// token of a line, so that a vendor named right after them is found. After that the rest is
// searched as plain tokens. The window carries over from one stage to the next.
bool ScanTextTokensForVendor(CosObj stream, const GText& vendor) {
  const std::vector<std::string> words = SplitVendorWords(vendor);
  // Without words nothing could match, so the stream is not even opened.
  if (words.empty()) return false;
  bool matched = false;
  RunInHostFrame([&] {
    // A Type 1 program is read over its clear-text part ("Length1"); a CFF
    // program to the end of its decoded data.
    const CosObj dict = CosStreamDict(stream);
    const CosObj length1 = CosDictGet(dict, Atom("Length1"));
    // A program without an integer Length1 gets a budget that no real stream uses up, so the end
    // of its data stops the reading.
    const int64_t budget = CosObjGetType(length1) == CosInteger ? CosIntegerValue(length1) : INT64_MAX;
    ASStm stm = CosStreamOpenStm(stream, 2);
    if (stm == nullptr) return;
    BudgetReader in(stm, budget);
    std::deque<std::string> window;
    bool lineStart = true;
    while (!matched && in.Left()) {
      FontToken token = ReadFontToken(in);
      // Tokens in the middle of a line are not checked for a mark; only the first one on a line
      // decides whether the header goes on.
      if (lineStart || token.newlineBefore) {
        if (!StripCommentMarks(token.bytes)) break;  // the comment header ends; the token is dropped
      }
      window.push_back(token.bytes);
      lineStart = token.endsLine;
      matched = MatchVendorWords(window, words);
    }
    if (!matched) matched = MatchVendorWords(window, words);
    // Here blanks and line ends count alike, so a vendor name broken over two lines is still
    // found.
    while (!matched && in.Left()) {
      window.push_back(ReadFontToken(in).bytes);
      matched = MatchVendorWords(window, words);
    }
    ASStmClose(stm);
  });
  return matched;
}

// Finds the name table through the table directory, collects the name records of interest, and
// reads their texts in order of offset. Anything cut short or out of order ends in false, or in
// the skipping of a record, since the stream cannot go back.
bool ScanTrueTypeNamesForVendor(CosObj stream, const GText& vendor) {
  bool matched = false;
  RunInHostFrame([&] {
    ASStm stm = CosStreamOpenStm(stream, 2);
    if (stm == nullptr) return;
    ForwardReader in(stm);
    std::vector<uint8_t> b;
    // The search is a function of its own so that each early return still comes to ASStmClose
    // below.
    matched = [&] {
      if (!in.Read(12, b)) return false;
      // The table count is at byte 4 of the 12-byte header. Each directory entry has 16 bytes,
      // with the tag first, the offset at byte 8 and the length at byte 12.
      const uint32_t numTables = ReadBigEndian16(&b[4]);
      uint32_t nameOffset = 0, nameLength = 0;
      for (uint32_t i = 0; i < numTables && in.Read(16, b); ++i) {
        if (std::memcmp(b.data(), "name", 4) == 0) {
          nameOffset = ReadBigEndian32(&b[8]);
          nameLength = ReadBigEndian32(&b[12]);
          break;
        }
      }
      // A length of 0 also covers a directory that has no name table or ends early. Table offsets
      // count from the start of the program, as Position() does, so the two can be compared
      // directly.
      if (nameLength == 0 || in.Position() >= nameOffset || !in.SkipTo(nameOffset)) return false;
      if (!in.Read(6, b)) return false;
      const uint32_t count = ReadBigEndian16(&b[2]);
      // The sum is made in 64 bits because both numbers come from the font; in 32 bits a large
      // table offset could wrap around to a small one.
      const uint64_t storage = uint64_t{nameOffset} + ReadBigEndian16(&b[4]);
      std::vector<NameRecord> kept;  // ordered by offset, so the stream only moves forward
      for (uint32_t i = 0; i < count; ++i) {
        if (!in.Read(12, b)) return false;
        const NameRecord r{ReadBigEndian16(&b[0]), ReadBigEndian16(&b[2]), ReadBigEndian16(&b[4]),
                           ReadBigEndian16(&b[6]), ReadBigEndian16(&b[8]), ReadBigEndian16(&b[10])};
        if (r.nameId != 0 && r.nameId != 7 && r.nameId != 8 && r.nameId != 9) continue;
        // After the last kept record with a smaller offset.
        auto at = std::lower_bound(kept.begin(), kept.end(), r.offset,
                                   [](const NameRecord& k, uint32_t offset) { return k.offset < offset; });
        kept.insert(at, r);
      }
      // The texts must begin after the records just read. Record offsets count from here, not from
      // the start of the table.
      if (storage < in.Position() || !in.SkipTo(storage)) return false;
      for (const NameRecord& r : kept) {
        // Passes over empty texts and texts that begin before the current position. If two records
        // share offset 10 and length 4, the reader stands at 14 after the first, and the second is
        // left out.
        if (r.length == 0 || storage + r.offset < in.Position()) continue;
        if (!in.SkipTo(storage + r.offset) || !in.Read(r.length, b)) break;
        if (NameRecordHasVendor(r, b, vendor)) return true;
      }
      return false;
    }();
    ASStmClose(stm);
  });
  return matched;
}

// False also stands for "cannot tell": a font that is not embedded, or whose program is of a kind
// not read here, counts as not from the vendor.
bool FontVendorMatches(CosObj font, const GText& vendor) {
  bool matches = false;
  RunInHostFrame([&] {
    if (CosObjGetType(font) != CosDict || CosObjGetType(CosDictGet(font, Atom("Subtype"))) != CosName) return;
    CosObj descriptor = CosDictGet(font, Atom("FontDescriptor"));
    // A composite font has no descriptor of its own; it is taken from the first descendant.
    if (CosObjGetType(descriptor) != CosDict) {
      const CosObj descendants = CosDictGet(font, Atom("DescendantFonts"));
      if (CosObjGetType(descendants) != CosArray || CosArrayLength(descendants) < 1) return;
      const CosObj first = CosArrayGet(descendants, 0);
      if (CosObjGetType(first) != CosDict) return;
      descriptor = CosDictGet(first, Atom("FontDescriptor"));
      if (CosObjGetType(descriptor) != CosDict) return;
    }
    const CosObj file = CosDictGet(descriptor, Atom("FontFile"));
    const CosObj file2 = CosDictGet(descriptor, Atom("FontFile2"));
    const CosObj file3 = CosDictGet(descriptor, Atom("FontFile3"));
    // The first key that holds a stream decides, and the others are not tried, even if no vendor
    // is found in it.
    if (CosObjGetType(file) == CosStream) {
      matches = ScanTextTokensForVendor(file, vendor);
    } else if (CosObjGetType(file2) == CosStream) {
      matches = ScanTrueTypeNamesForVendor(file2, vendor);
    } else if (CosObjGetType(file3) == CosStream) {
      const CosObj subtype = CosDictGet(CosStreamDict(file3), Atom("Subtype"));
      // Of the programs under FontFile3 only the bare CFF kinds are searched; with another subtype
      // the result stays false.
      if (IsName(subtype, "Type1C") || IsName(subtype, "CIDFontType0C"))
        matches = ScanTextTokensForVendor(file3, vendor);
    }
  });
  return matches;
}

void XAVCheckFontVendor::GetName(GText& out) const { out = CheckText(kNameText); }
// Empties the list for all Font Vendor checks, so it must not be called once one of them has
// reported a hit.
void XAVCheckFontVendor::BeginRun() { gSettings.Reset(); }
void XAVCheckFontVendor::EndRun() { gSettings.Reset(); }

void XAVCheckFontVendor::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetText(1, fVendor);
  dict.SetBool(2, fMustBe);
}

void XAVCheckFontVendor::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // Missing entries fall back to an empty vendor, with which TestObject reports nothing, and to
  // "must not be".
  if (!dict.GetText(1, fVendor)) fVendor = GText();
  if (!dict.GetBool(2, fMustBe)) fMustBe = false;
}

void XAVCheckFontVendor::TestObject(XANode& item, XARecordDatabase* report) {
  auto* run = dynamic_cast<XATextRun*>(&item);
  if (run == nullptr || fVendor.IsEmpty()) return;
  XAFont font = run->GetFont();
  CosObj fontDict{};
  if (PDEFont pde = font.GetPDEFont()) PDEFontGetCosObj(reinterpret_cast<PDEObject>(pde), &fontDict);
  // The run is in order when finding and rule agree. With "must be" a font without the vendor is a
  // hit, and so is one that is not embedded; with "must not be" a font with the vendor is.
  if (FontVendorMatches(fontDict, fVendor) == fMustBe) return;
  auto same = [&](int32_t i) {
    return i >= 0 && i < static_cast<int32_t>(gSettings.reported.size()) && gSettings.reported[i].mustBe == fMustBe &&
           gSettings.reported[i].vendor == fVendor;
  };
  // The entry used last is tried first, since the same check usually has several hits in a row. A
  // hit of another check in between leads to the search through the list, newest entry first.
  if (!same(gSettings.lastIndex)) {
    gSettings.lastIndex = -1;
    for (int32_t i = static_cast<int32_t>(gSettings.reported.size()) - 1; i >= 0; --i)
      if (same(i)) {
        gSettings.lastIndex = i;
        break;
      }
  }
  // In report data mode a known setting still gets a new entry and a new record, one for each hit.
  if (gSettings.lastIndex >= 0 && !IsReportDataMode()) {
    XACosDict record = XACosDict::OpenChildAt(report, kCheckFontVendorCode, gSettings.lastIndex);
    WriteObjectEntry(record, *run, true);
    return;
  }
  // The index must be taken before the entry is added, and entry and record must be added
  // together: with two entries in the list, the new one is number 2 and belongs to the third
  // record.
  gSettings.lastIndex = static_cast<int32_t>(gSettings.reported.size());
  gSettings.reported.push_back(ReportedSetting{fVendor, fMustBe});
  XACosDict record = XACosDict::OpenChild(report, kCheckFontVendorCode, true);
  WriteObjectEntry(record, *run, false);
  // The vendor and rule go into the record because Report and GetReportName may be called on a
  // check whose own settings differ from those of the record.
  record.SetText(kRecordValueKey, fVendor);
  record.SetBool(kRecordValue2Key, fMustBe);
}

void XAVCheckFontVendor::GetReportName(XACosDict& record, GText& out) const {
  GText vendor;
  bool mustBe = false;
  record.GetText(kRecordValueKey, vendor);
  record.GetBool(kRecordValue2Key, mustBe);
  // The text names what was found, not the rule: breaking "must be" means that the font is not
  // from the vendor.
  out = CheckText(mustBe ? kNotFromVendorText : kFromVendorText);
  out.Format1(vendor);
}

bool XAVCheckFontVendor::Report(XACosDict& record, ReportWriter& writer) {
  // Becomes false at the first record that is not a warning and stays so; without records it is
  // true.
  bool allWarnings = true;
  const int32_t count = record.CountChildren(kCheckFontVendorCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckFontVendorCode, i);
    XAObjectRef ref;
    FirstObjectRef(record, ref);
    GText vendor;
    bool mustBe = false;
    record.GetText(kRecordValueKey, vendor);
    record.GetBool(kRecordValue2Key, mustBe);
    writer.AddCountedResultWithText(SeverityTextOf(record), mustBe ? kNotFromVendorText : kFromVendorText, vendor,
                                    OccurrencesOf(record), 1, ref.page + 1, ref);
    allWarnings = allWarnings && IsWarningRecord(record);
  }
  EndCheckReport(writer);
  return allWarnings;
}

void XAVCheckFontVendor::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVCheckFontVendor::ToEditor(UIDialog& dialog) const {
  // Item 0 is "must be" and item 1 "must not be", in the order of the texts 492731 and 492732;
  // FromEditor relies on the same order.
  dialog.SetControlValue(kRuleControl, fMustBe ? 0 : 1);
  dialog.SetControlText(kVendorControl, fVendor);
}

void XAVCheckFontVendor::FromEditor(UIDialog& dialog, int32_t control) {
  // Only the control that changed is read, so the other setting keeps its value.
  if (control == kRuleControl) fMustBe = dialog.GetControlValue(kRuleControl) == 0;
  if (control == kVendorControl) dialog.GetControlText(kVendorControl, fVendor);
  dialog.Update();
}
