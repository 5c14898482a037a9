/*
 * Builds a plain-text support report about the product, the system, the languages and folders in
 * use, and the files in the plug-in and preferences folders. BuildReport drives it: it appends
 * label lines one after another and then walks three folder trees through WriteFolderListing,
 * which hands single files to WriteListedFile. Everything is appended to the caller's GText by the
 * small Put helpers, which share the separators held in gPieces. SetSupportReport installs or
 * removes the one report object and makes or frees those separators with it.
 */
#include "plugin/services/GSupportReport.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "binding/GProductInfo.h"
#include "foundation/base/GDayTime.h"
#include "foundation/base/GEncoding.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GFoundation.h"
#include "foundation/system/GSystemInfoService.h"
#include "plugin/services/PluginFolders.h"

namespace {
constexpr int32_t kReportReserve = 131072;
constexpr int32_t kTimeTemplateId = 2414;

// The pieces every line is made of, in Unicode; made with the first
// collector and freed with the last.
struct LinePieces {
  GText lineEnd, space, tab, dateSeparator;
};
LinePieces* gPieces = nullptr;
GSupportReport* gSupportReport = nullptr;

GText Unicode(const char* text) {
  GText out(text);
  out.EnsureUnicode();
  return out;
}
void MakePieces() {
  if (gPieces) return;
  gPieces = new LinePieces;
  // The line end is made in the system code page first, like every text the
  // system hands over, then converted.
  GText lineEnd("\n", GetSystemEncoding());
  lineEnd.EnsureUnicode();
  gPieces->lineEnd = lineEnd;
  gPieces->space = Unicode(" ");
  gPieces->tab = Unicode("\t");
  gPieces->dateSeparator = Unicode("/");
}
void FreePieces() {
  delete gPieces;
  gPieces = nullptr;
}
// Makes the pieces on demand, so the Put helpers also work when no report object is installed. The
// reference is good until FreePieces runs.
const LinePieces& Pieces() {
  MakePieces();
  return *gPieces;
}

void Put(GText& text, const char* s) { text.Append(GText(s)); }
void Put(GText& text, const GText& s) { text.Append(s); }
void PutLineEnd(GText& text) { text.Append(Pieces().lineEnd); }
void PutTab(GText& text) { text.Append(Pieces().tab); }
void PutSpace(GText& text) { text.Append(Pieces().space); }
void PutNumber(GText& text, uint64_t value) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%" PRIu64, value);
  Put(text, digits);
}
// Pads to two places, so 7 becomes "07"; a larger number is not cut.
void PutTwoDigits(GText& text, int32_t value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", static_cast<int>(value));
  Put(text, digits);
}

// The local date fields of a file time: day, month, year.
void DateFields(const GDayTime& time, int32_t& day, int32_t& month, int32_t& year) {
  GBytes pdf;  // "D:YYYYMMDDHHmmSS..." in the time's own zone
  time.ToPDFString(pdf);
  int y = 0, m = 0, d = 0;
  // The fields have no separators, so the widths in the pattern do the splitting: "D:20240307"
  // gives 2024, 3 and 7. Ten characters is the shortest text that holds a full date; anything
  // shorter or unreadable falls back to the time's own accessors.
  if (pdf.Length() >= 10 && std::sscanf(pdf.CStr(), "D:%4d%2d%2d", &y, &m, &d) == 3) {
    day = d, month = m, year = y;
  } else {
    day = time.Day(), month = time.Month(), year = time.Year();
  }
}
void PutTime(GText& text, const GDayTime& time) {
  GText formatted;
  time.FormatTime(formatted, false, GetLocalizedText(kTimeTemplateId));
  Put(text, formatted);
}

// Answers 0 when there is no size service, so a listed 0 need not mean an empty file.
uint64_t FileSize(const GFile& file) {
  GFileSizeService* sizes = GetFileSizeService();
  return sizes ? sizes->GetFileSizeOf(file) : 0;
}

// The folder's own name: its last folder component.
GText FolderName(const GFile& folder) {
  const GTextArray& folders = folder.FoldersRef();
  return folders.Count() > 0 ? folders[folders.Count() - 1] : GText();
}

// The entries of a folder of one kind (files or folders), by name, so that
// listings read the same on every file system.
std::vector<GFile> Entries(const GFile& folder, uint32_t kind) {
  std::vector<GFile> out;
  // The listing runs on a copy, so the caller's folder object is not touched. A folder that cannot
  // be listed gives an empty result, which the report cannot tell from an empty folder.
  GFile listed(folder);
  if (!listed.BeginListing(kind, 0)) return out;
  GFile entry;
  while (listed.NextListed(entry)) {
    // Keeps an entry only if its own form agrees with the kind asked for: file paths when files
    // are wanted, other paths when folders are.
    if ((kind == kListFiles) == entry.IsFilePath()) out.push_back(entry);
  }
  listed.EndListing();
  // strcmp compares the native paths byte by byte, so the order is case-sensitive and does not
  // follow the user's language.
  std::sort(out.begin(), out.end(), [](const GFile& a, const GFile& b) {
    GText na, nb;
    a.GetNativePath(na);
    b.GetNativePath(nb);
    return std::strcmp(na.CStr(), nb.CStr()) < 0;
  });
  return out;
}

// Matches the extension without regard to case. Only the detailed file lines use this filter; the
// file count and size total of a summarised folder include such files.
bool IsBuildProduct(const GFile& file) {
  static const char* const kSkipped[] = {"obj", "sbr", "pch", "idb", "pdb", "res", "lib", "tra"};
  for (const char* extension : kSkipped)
    if (GText::EqualsIgnoreCase(file.ExtensionRef(), GText(extension))) return true;
  return false;
}

// Prefers the service set for support reports and falls back to the general one. The result can
// still be null, which callers have to test.
GSystemInfoService* InfoService() {
  if (GSystemInfoService* service = GetSupportInfoService()) return service;
  return GetSystemInfoService();
}
}  // namespace

GSupportReport::~GSupportReport() = default;

// Gives lines of the form label, tab, value, line end; an empty value still leaves its label in
// the report.
void GSupportReport::WriteLabelLine(GText& text, const char* label, const GText& value) {
  Put(text, label);
  PutTab(text);
  Put(text, value);
  PutLineEnd(text);
}

// Writes one line of day/month/year, time, size and name, indented by one space per level.
void GSupportReport::WriteListedFile(GText& text, const GFile& file, int32_t indent) {
  if (IsBuildProduct(file)) return;
  const LinePieces& p = Pieces();
  for (int32_t i = 0; i < indent; ++i) PutSpace(text);
  GDayTime modified;
  file.GetModificationTime(modified);
  int32_t day, month, year;
  DateFields(modified, day, month, year);
  PutTwoDigits(text, day);
  Put(text, p.dateSeparator);
  PutTwoDigits(text, month);
  Put(text, p.dateSeparator);
  // Only the last two digits of the year are shown: 2024 becomes "24" and 2005 becomes "05".
  PutTwoDigits(text, year % 100);
  PutSpace(text);
  PutTime(text, modified);
  PutSpace(text);  // an empty column between the time and the size
  PutSpace(text);
  char size[32];
  // Right-aligned in ten places so that sizes line up; a size with more digits widens the column
  // instead of being cut.
  std::snprintf(size, sizeof size, "%10" PRIu64, FileSize(file));
  Put(text, size);
  PutSpace(text);
  GText name;
  file.GetFileName(name);
  Put(text, name);
  PutLineEnd(text);
}

// The depth against maxDepth decides the form: below the limit a folder's files are listed and its
// subfolders visited, at the limit only a count and a total are given. With a maxDepth of 1 the
// start folder is listed in full and each direct subfolder is summarised.
void GSupportReport::WriteFolderListing(GText& text, const GFile& folder, int32_t depth, int32_t maxDepth) {
  const GText name = FolderName(folder);
  // Changes only this call's own copy of the limit, so sibling folders keep theirs. At depth 0
  // such a folder is summarised; deeper down its depth exceeds 0 and just its name line is
  // written.
  if (name == GText("Resources")) maxDepth = 0;
  for (int32_t i = 0; i < depth; ++i) Put(text, "-");
  // The start folder is shown with its full path, and those below it with their own name behind
  // one dash per level.
  if (depth == 0) {
    GText path;
    folder.GetNativePath(path);
    Put(text, path);
  } else {
    Put(text, name);
  }
  PutTab(text);
  if (depth == maxDepth) {
    uint64_t count = 0, total = 0;
    for (const GFile& file : Entries(folder, kListFiles)) {
      ++count;
      total += FileSize(file);
    }
    if (count == 0) {
      Put(text, " contains no files.");
    } else {
      Put(text, " contains ");
      PutNumber(text, count);
      Put(text, " files, size = ");
      PutNumber(text, total);
    }
    PutLineEnd(text);
  } else if (depth < maxDepth) {
    PutLineEnd(text);
    // Files come before subfolders, so a folder's own lines stay together under its heading and
    // are not split by nested listings.
    for (const GFile& file : Entries(folder, kListFiles)) WriteListedFile(text, file, depth + 1);
    for (const GFile& sub : Entries(folder, kListFolders)) WriteFolderListing(text, sub, depth + 1, maxDepth);
  } else {
    PutLineEnd(text);
  }
}

void GSupportReport::BuildReport(GText& text) {
  // Drops whatever the caller's text held and starts from an empty Unicode text. The room is
  // reserved up front so that the many small appends need not keep growing it.
  text = Unicode("");
  text.Reserve(kReportReserve);

  const GProductInfo* product = GProductInfo::Get();
  GText value;
  auto productLine = [&](const char* label, void (GProductInfo::*get)(GText&) const) {
    // The value is shared by all these lines; without the clearing, a missing product would repeat
    // text from an earlier line.
    value.Clear();
    if (product) (product->*get)(value);
    WriteLabelLine(text, label, value);
  };
  auto numberLine = [&](const char* label, int64_t number) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%" PRId64, number);
    WriteLabelLine(text, label, GText(digits));
  };
  productLine("Application:", &GProductInfo::GetProductTitle);
  productLine("BuildDate:", &GProductInfo::GetBuildDateText);
  numberLine("BuildType:", product ? product->GetBuildType() : 0);
  numberLine("BuildNumber:", product ? product->GetBuildNumber() : 0);
  productLine("Version:", &GProductInfo::GetVersionText);
  productLine("Cryptic name:", &GProductInfo::GetShortName);
  productLine("Productcode:", &GProductInfo::GetProductCode);
  PutLineEnd(text);

  // These three lines of information are left out without a service, whereas the memory numbers
  // below are always written, as 0 if need be.
  if (GSystemInfoService* info = InfoService()) {
    info->ReportProcessor(text);
    info->ReportOperatingSystem(text);
    info->ReportMemory(text);
  }
  GMemoryInfoService* memory = GetMemoryInfoService();
  numberLine("TotalRAM:", memory ? static_cast<int64_t>(memory->GetTotalPhysicalMemory()) : 0);
  numberLine("AvailableRAMforApp:", memory ? static_cast<int64_t>(memory->GetAvailablePhysicalMemory()) : 0);
  numberLine("AllocatedMem:", memory ? static_cast<int64_t>(memory->GetFreeMemory()) : 0);

  GetCurrentLanguage(value);
  WriteLabelLine(text, "Language:", value);
  GEncoding* system = GetSystemEncoding();
  WriteLabelLine(text, "Encoding:", system ? GText(system->Name().CStr()) : GText());
  // The interface languages: the language-independent table is none.
  GTextArray languages;
  for (int i = 0; i < GetKnownLanguages().Count(); ++i)
    if (GetKnownLanguages()[i] != GText("Neutral")) languages.Append(GetKnownLanguages()[i]);
  // The count and the names carry the same label: with two languages besides "Neutral" there is
  // one line with 2 and then two lines with names.
  numberLine("Installed Languages:", languages.Count());
  for (int i = 0; i < languages.Count(); ++i) WriteLabelLine(text, "Installed Languages:", languages[i]);
  static const struct {
    const char* label;
    int32_t kind;
  } kFolders[] = {{"GlobalSystemFolder:", kWindowsFolderKind}, {"GlobalTempFolder:", kTempFolderKind},
                  {"GlobalPreferences:", kCommonAppDataFolderKind}, {"UserPreferences:", kAppDataFolderKind},
                  {"AppPath:", kHostExecutableKind},        {"DllPath:", kPluginModuleKind},
                  {"ResourcePath:", kResourcesFolderKind}};
  for (const auto& folder : kFolders) {
    GetFolder(folder.kind).GetNativePath(value);
    WriteLabelLine(text, folder.label, value);
  }

  // Frames a listing with its start and end marks, so that each tree can be found in the long
  // text; the walk always begins at depth 0.
  auto listing = [&](const char* start, const GFile& folder, int32_t maxDepth, const char* end) {
    PutLineEnd(text);
    Put(text, start);
    PutLineEnd(text);
    WriteFolderListing(text, folder, 0, maxDepth);
    Put(text, end);
    PutLineEnd(text);
  };
  GFile pluginFolder;
  // The module kind names a file, so its folder is taken and the file name emptied to get a folder
  // that can be listed.
  pluginFolder.SetFolderOf(GetFolder(kPluginModuleKind));
  pluginFolder.SetFileName(GText());
  // The limit of 99 in effect lists the whole module tree, while the two preferences folders below
  // go one level deep.
  listing("*** Start Installed Module Files", pluginFolder, 99, "*** End Installed Module Files");
  listing("*** Start System Prefs Files", GetFolder(kCommonAppDataFolderKind), 1, "*** End System Prefs Files");
  listing("*** Start User Prefs Files", GetFolder(kAppDataFolderKind), 1, "*** End User Prefs Files");
}

// These members pass straight on to the helpers above, which are local to this source file, so
// that code outside it can write in the same format.
void GSupportReport::PutText(GText& text, const char* s) { Put(text, s); }
void GSupportReport::PutText(GText& text, const GText& s) { Put(text, s); }
void GSupportReport::PutLineEndTo(GText& text) { PutLineEnd(text); }
void GSupportReport::PutTabTo(GText& text) { PutTab(text); }
void GSupportReport::PutSpaceTo(GText& text) { PutSpace(text); }
void GSupportReport::PutNumberTo(GText& text, uint64_t value) { PutNumber(text, value); }
void GSupportReport::PutTimeOf(GText& text, const GDayTime& time) { PutTime(text, time); }
uint64_t GSupportReport::SizeOf(const GFile& file) { return FileSize(file); }
GSystemInfoService* GSupportReport::SystemInfo() { return InfoService(); }

// Takes ownership of the report: the previous object is deleted before the new one is set, so the
// object already installed must not be passed again. Null removes the report and frees the shared
// pieces; replacing one report by another keeps them.
void SetSupportReport(GSupportReport* report) {
  delete gSupportReport;
  gSupportReport = nullptr;
  if (report) {
    MakePieces();
  } else {
    FreePieces();
  }
  gSupportReport = report;
}

GSupportReport* GetSupportReport() { return gSupportReport; }
