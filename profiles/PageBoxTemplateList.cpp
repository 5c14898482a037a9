/*
 * Reads page box templates from text files and keeps a working copy of the selected one. Load goes
 * through the folder, parses each file into named sections of integer-keyed texts, builds a
 * template from them and appends it to the list. Select then copies an entry into fCurrent, so
 * changes made through GetCurrent leave the stored entry untouched. GetMenuName compares the two
 * to show what was switched. One published list is held in a global that SetInstance replaces and
 * deletes.
 */
#include "profiles/PageBoxTemplateList.h"

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFileStream.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GStream.h"
#include "foundation/system/GTextReader.h"

namespace {
PageBoxTemplateList* gInstance = nullptr;

constexpr int32_t kPageBoxTemplatesFolderKind = 8;
// Points per unit: pt, pi, in, cm, mm.
constexpr double kUnitFactors[] = {1.0, 12.0, 72.0, 72.0 / 2.54, 72.0 / 25.4};
// The order must match the first index of PageBoxTemplate::boxes, because BuildPageBoxTemplate
// uses one counter for both.
const char* const kBoxSections[] = {"TrimBox", "BleedBox", "MediaBox", "CropBox", "SafetyBox"};

bool StartsWithNumberSign(const GText& token) {
  GBytes bytes;
  token.ConvertTo(bytes, GetSystemEncoding());
  return bytes.Length() > 0 && bytes.CStr()[0] == '#';
}

// The result points into sections, so it holds only while that vector is unchanged.
const GDictTextBlock* FindSection(const TemplateSectionMap& sections, const char* name) {
  const GText wanted(name);
  for (const auto& section : sections)
    if (section.first == wanted) return &section.second;
  return nullptr;
}

// Accepting a null block lets a missing section look like a missing key, which ReadTemplateBox
// relies on.
const GText* FindKey(const GDictTextBlock* block, int32_t key) {
  if (!block) return nullptr;
  auto it = block->find(key);
  return it == block->end() ? nullptr : &it->second;
}

// Sets the box from its section's keys 1 to 4 in the unit; false (the box
// stays zero) when the section or a key is missing.
bool ReadTemplateBox(const TemplateSectionMap& sections, const char* name, double factor, double (&box)[4]) {
  const GDictTextBlock* block = FindSection(sections, name);
  // Values are collected here and copied only once all four are present, so a box is never half
  // filled. With the factor for inches, 2 becomes 144 points.
  double values[4];
  for (int32_t key = 1; key <= 4; ++key) {
    const GText* value = FindKey(block, key);
    if (!value) return false;
    values[key - 1] = value->ToDouble() * factor;
  }
  for (int i = 0; i < 4; ++i) box[i] = values[i];
  return true;
}

void ReadTemplateFile(const GFile& file, PageBoxTemplateList& list) {
  GFileStream stream(file);
  GBufferedStream buffered(&stream, 1024);
  GTextReader reader(&buffered, nullptr);
  TemplateSectionMap sections;
  GText token;
  // Without this opening token the sections stay empty, and BuildPageBoxTemplate then refuses the
  // file because it finds no "Info".
  if (reader.ReadToken(token) && token == GText("#BEGINTEMPLATE")) {
    for (;;) {
      reader.SkipSeparators(true);
      GText name;
      if (!reader.ReadDelimited(name)) {
        reader.ReadToken(token);  // normally "#ENDTEMPLATE"
        break;
      }
      GDictTextBlock block;
      // A broken block ends the reading, but the sections before it are kept and may still make a
      // template.
      if (!ReadDictTextBlock(reader, block)) break;
      bool replaced = false;
      for (auto& section : sections)
        if (section.first == name) {
          section.second = block;  // a later section of the name replaces it
          replaced = true;
        }
      if (!replaced) sections.emplace_back(name, block);
    }
  }
  PageBoxTemplate entry;
  if (BuildPageBoxTemplate(sections, entry)) list.InsertAt(list.Count(), entry);
}
}  // namespace

// Templates are appended to what the list already holds. With none at all, the selection is left
// as it was.
void PageBoxTemplateList::Load() {
  ReadPageBoxTemplates(*this);
  if (Count() > 0) Select(0);
}

namespace {
PageBoxTemplateList::ViewRefresher gViewRefresher = nullptr;
}

void PageBoxTemplateList::SetViewRefresher(ViewRefresher refresher) { gViewRefresher = refresher; }

// Selecting the same index again copies the stored template afresh and so drops changes to the
// current one. An invalid index leaves fCurrent's contents, but fSelected makes the getters return
// null.
void PageBoxTemplateList::Select(int32_t index, bool refresh) {
  if (index < 0 || index >= Count()) {
    fCurrentIndex = -1;
    fSelected = false;
  } else {
    fCurrentIndex = index;
    fCurrent = fTemplates[static_cast<size_t>(index)];
    fSelected = true;
  }
  if (refresh && gViewRefresher != nullptr) gViewRefresher();
}

void PageBoxTemplateList::InsertAt(int32_t index, const PageBoxTemplate& entry) {
  if (index < 0) index = 0;
  if (index > Count()) index = Count();
  fTemplates.insert(fTemplates.begin() + index, entry);
}

// The list is owned from here on and must come from new. Passing the published list again does
// nothing, since it would otherwise be deleted while in use. The new pointer is set before the old
// list is deleted.
void PageBoxTemplateList::SetInstance(PageBoxTemplateList* list) {
  if (list == gInstance) return;
  PageBoxTemplateList* old = gInstance;
  gInstance = list;
  delete old;
}

PageBoxTemplateList* PageBoxTemplateList::Instance() { return gInstance; }

void ReadPageBoxTemplates(PageBoxTemplateList& list) {
  GFile folder;
  if (!GetFolderCopy(kPageBoxTemplatesFolderKind, folder) || folder.IsFilePath() || !folder.Exists()) return;
  // The names are gathered first, so the folder listing is closed before any template file is
  // opened.
  GArray<GFile> files;
  if (folder.BeginListing(kListFiles, 0)) {
    GFile entry;
    while (folder.NextListed(entry)) files.Append(entry);
    folder.EndListing();
  }
  for (int i = 0; i < files.Count(); ++i) {
    GText extension;
    files[i].GetExtension(extension);
    // Makes the extension test ignore case, so "pbt" is accepted too.
    extension.MakeUpper();
    if (extension == GText("PBT")) ReadTemplateFile(files[i], list);
  }
}

bool ReadDictTextBlock(GTextReader& reader, GDictTextBlock& out) {
  out.clear();
  GText token;
  if (!reader.ReadToken(token) || token != GText("#BEGINDICT")) return false;
  reader.SkipSeparators(true);
  for (;;) {
    reader.SkipSeparators(false);
    GText key;
    if (reader.ReadDelimited(key)) {
      reader.SkipSeparators(false);
      GText value;
      if (!reader.ReadDelimited(value)) return false;
      GText rest;
      // Whatever follows the value on its line is dropped. A key that appears twice keeps the
      // later value.
      reader.ReadLine(rest);
      out[static_cast<int32_t>(key.ToInteger())] = value;
      continue;
    }
    // Only blanks and tabs may stand before an entry: an empty line ends
    // the block as a failure.
    if (reader.SkipAnyOf(GText("\r\n")) > 0) return false;
    // No further entry was found, so a token starting with a number sign must close the block. The
    // rest of its line is consumed, leaving the reader ready for the next section name.
    if (!reader.ReadToken(token) || !StartsWithNumberSign(token)) return false;
    GText rest;
    reader.ReadLine(rest);
    return true;
  }
}

bool BuildPageBoxTemplate(const TemplateSectionMap& sections, PageBoxTemplate& out) {
  // The reset means a refused template leaves plain defaults in out, not remains of an earlier
  // one.
  out = PageBoxTemplate();
  const GDictTextBlock* info = FindSection(sections, "Info");
  const GText* kind = FindKey(info, 101);
  const GText* version = FindKey(info, 102);
  if (!kind || *kind != GText("ISPBT") || !version || version->ToInteger() > 1) return false;
  if (const GText* name = FindKey(info, 100)) out.name = *name;
  if (const GDictTextBlock* options = FindSection(sections, "Options")) {
    if (const GText* v = FindKey(options, 1000)) out.option1000 = v->ToInteger() != 0;
    if (const GText* v = FindKey(options, 1001)) out.option1001 = v->ToInteger() != 0;
    if (const GText* v = FindKey(options, 1002)) {
      const long mode = v->ToInteger();
      // The file's 0, 1 and 2 are stored in reverse as 2, 1 and 0; any other number gives 2, the
      // default.
      out.option1002 = mode == 0 ? 2 : mode == 1 ? 1 : mode == 2 ? 0 : 2;
    }
    if (const GText* v = FindKey(options, 1004)) out.option1004 = v->ToInteger() != 0;
    if (const GText* v = FindKey(options, 1003)) {
      const long unit = v->ToInteger();
      // The unit indexes the five entries of kUnitFactors, so anything outside 0 to 4 falls back
      // to 0, points. It has to be known before the boxes are read.
      out.unit = unit >= 0 && unit <= 4 ? static_cast<int32_t>(unit) : 0;
    }
  }
  bool complete = true;
  // The loop goes on after an incomplete box, so the complete ones are still filled.
  for (int i = 0; i < 5; ++i)
    if (!ReadTemplateBox(sections, kBoxSections[i], kUnitFactors[out.unit], out.boxes[i])) complete = false;
  if (!complete) out.name.Append(GText(" (!!!)"));
  return true;
}

void PageBoxTemplateList::GetMenuName() {
  if (fCurrentIndex < 0 || fCurrentIndex >= Count()) return;
  const PageBoxTemplate& stored = fTemplates[static_cast<size_t>(fCurrentIndex)];
  // A change of option 1000 takes precedence over the other two. Changes to option 1004, the unit
  // or the boxes give no mark.
  const char* mark = fCurrent.option1000 != stored.option1000 ? "*"
                     : fCurrent.option1001 == stored.option1001 && fCurrent.option1002 == stored.option1002 ? "  "
                                                                                                             : "=";
  // Starting from the stored name keeps marks from piling up over repeated calls.
  fCurrent.name = stored.name;
  fCurrent.name.Append(GText(mark));
}
