/*
 * Maps each normalised name to a heap-allocated list of records, and owns both the lists and the
 * records. Several records may share a name as long as they are not equal; lookups walk them in
 * the order they were added and take the first active one that yields data. The process-wide
 * tables follow a start count: the first start creates the table of scanned paths, and the last
 * stop frees it and empties the unknown-file table.
 */
#include "fonts/GFFontRecordTable.h"

#include <cstring>

#include "foundation/base/GTextUtils.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GStream.h"
#include "fonts/GFFontRecord.h"

namespace {
GHashTable<GText, uint8_t>* gScanned = nullptr;
int32_t gDatabaseCount = 0;
}  // namespace

// Works on two-byte units after the conversion to Unicode and keeps letter case: "Times
// New-Roman,Bold" becomes "TimesNewRomanBold", which differs from "timesnewromanbold".
GFNormalizedName GFNormalizeName(const GText& name) {
  GText text(name);
  text.EnsureUnicode();
  GBytes units;
  const int32_t n = text.Length() / 2;
  for (int32_t i = 0; i < n; ++i) {
    uint16_t u;
    std::memcpy(&u, text.Data() + 2 * i, 2);
    if (u == 0x20 || u == 0x2D || u == 0x5F || u == 0x2C) continue;
    units.AppendUnit(u);
  }
  return GText(units, UnicodeEncoding::Instance());
}

GFNormalizedName GFNormalizeName(const GBytes& name) {
  GText text;
  GPtrArray none;
  DecodeTextBytes(name, text, none);
  return GFNormalizeName(text);
}

bool GFFontRecordTable::Add(GFFileInfo* record, const GFNormalizedName& name) {
  if (GPtrArray** found = fTable.FindValue(name)) {
    GPtrArray* list = *found;
    for (int i = list->Count() - 1; i >= 0; --i) {
      if (static_cast<GFFileInfo*>((*list)[i])->Equals(*record)) {
        // The record is gone once false is returned, so a caller must not touch its pointer after
        // a refused Add.
        delete record;
        return false;
      }
    }
    list->Append(record);
    return true;
  }
  auto* list = new GPtrArray;
  list->Append(record);
  fTable.Set(name, list);
  return true;
}

const GPtrArray* GFFontRecordTable::Records(const GFNormalizedName& name) const {
  const GPtrArray* const* found = fTable.FindValue(name);
  return found ? *found : nullptr;
}

GStream* GFFontRecordTable::FirstActiveStream(const GFNormalizedName& name) const {
  const GPtrArray* list = Records(name);
  if (!list) return nullptr;
  for (int i = 0; i < list->Count(); ++i) {
    auto* record = static_cast<GFFileInfo*>((*list)[i]);
    if (!record->IsActive()) continue;
    GStream* stream = record->Open();
    if (!stream) continue;
    GBytes probe;
    if (stream->Read(probe, 1) > 0) {  // a stream over a file that is gone reads nothing
      // The probe consumed one byte, so the stream goes back to its start before the caller gets
      // it.
      stream->Rewind();
      return stream;
    }
    delete stream;
  }
  return nullptr;
}

void GFFontRecordTable::Clear() {
  GHashTable<GText, GPtrArray*>::Iterator it(fTable);
  while (it.Next()) {
    GPtrArray* list = it.Value();
    for (int i = list->Count() - 1; i >= 0; --i) delete static_cast<GFFileInfo*>((*list)[i]);
    delete list;
  }
  // Emptied last, since the table holds the only pointers to the lists that the loop deletes.
  fTable.Clear();
}

void GFFontRecordTable::SetActiveAt(const GFile& folder, bool active) {
  GHashTable<GText, GPtrArray*>::Iterator it(fTable);
  while (it.Next()) {
    GPtrArray* list = it.Value();
    for (int i = 0; i < list->Count(); ++i) {
      auto* record = static_cast<GFFileInfo*>((*list)[i]);
      // The folder is worked out from each record's own file, so records in subfolders do not
      // match and keep their state.
      GFile recordFolder;
      record->GetFolder(recordFolder);
      if (recordFolder.Equals(folder) && record->IsActive() != active) record->SetActive(active);
    }
  }
}

GHashTable<GText, uint8_t>* GFScannedFileTable() { return gScanned; }

GFFontRecordTable& GFUnknownFileTable() {
  static GFFontRecordTable table;
  return table;
}

int32_t GFStartFontDatabase() {
  if (gDatabaseCount++ == 0) gScanned = new GHashTable<GText, uint8_t>();
  return gDatabaseCount;
}

int32_t GFStopFontDatabase() {
  // A stop without a start leaves the count at 0, so the next start still creates the table.
  if (gDatabaseCount <= 0) return 0;
  if (--gDatabaseCount == 0) {
    delete gScanned;
    gScanned = nullptr;
    // The table is a function-local static that outlives the stop; without this its records would
    // still be there at the next start.
    GFUnknownFileTable().Clear();
  }
  return gDatabaseCount;
}
