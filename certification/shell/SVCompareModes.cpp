/*
 * Holds a list of records in memory, each tying a profile's file, id and stamp to a compare mode,
 * and reads and writes it as numbered blocks of the shared preference store. Load fills the list,
 * drops records that no longer fit their profile and writes the rest again. Lookups go through
 * FindOrAdd, which may append a record and so mark the list as changed; the save calls write only
 * while that mark is set. A record's position in the list is its key in the store, so a removal
 * renumbers the records behind it.
 */
#include "certification/shell/SVCompareModes.h"

#include <string>

#include "foundation/base/GBytes.h"
#include "foundation/base/GException.h"
#include "foundation/base/GText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GPrefs.h"
#include "foundation/system/GPrefsDictionary.h"
#include "foundation/system/GStream.h"
#include "foundation/system/GTextReader.h"
#include "plugin/services/PluginFolders.h"
#include "profiles/DatabaseRegistry.h"
#include "profiles/ItemDatabase.h"
#include "profiles/PageBoxTemplateList.h"

namespace {
constexpr const char kSection[] = "ComparePrefs";

std::vector<SVCompareRecord>& State() {
  static std::vector<SVCompareRecord> records;
  return records;
}
// WriteAll clears this only after its last record, so an exception on the way leaves it set and a
// later save tries again.
bool gDirty = false;

GBytes KeyOf(int32_t index) { return GBytes(std::to_string(index).c_str()); }

// The local profile database changes with any of its profiles: its
// records carry a fixed stamp instead of its modification time.
GDayTime FixedDatabaseStamp() {
  GDayTime stamp;
  // Stored records carry this value and FindOrAdd compares it: with another date here the old
  // database records would no longer match, and their profiles would start again with a new
  // record.
  stamp.SetFields({1, 1, 2000, 0, 0, 0, 1});
  return stamp;
}

bool IsProfileDatabase(const GFile& file) {
  const GFile& database = GetFolder(kProfilesDatabaseKind);
  // Without a database path no file counts as the database, not even an empty one.
  return !database.IsEmpty() && file.Equals(database);
}

GDayTime StampOf(const GFile& file) {
  if (IsProfileDatabase(file)) return FixedDatabaseStamp();
  GDayTime stamp;
  file.GetModificationTime(stamp);
  return stamp;
}

void AppendLine(GText& block, int32_t key, GText value) {
  GText line(std::to_string(key).c_str());
  line.Quote();
  value.Quote();
  block.Append(line);
  block.Append(GText(" "));
  block.Append(value);
  block.Append(GText("\r\n"));
}

// The key numbers 0 to 3 (path, profile id, date, mode) are those that ParseBlock reads; both must
// change together.
GText Block(const SVCompareRecord& record) {
  GText path;
  record.file.GetNativePath(path);
  GBytes date;
  record.stamp.ToPDFString(date);
  GText block("#BEGINDICT\r\n");
  AppendLine(block, 0, path);
  AppendLine(block, 1, GText(std::to_string(record.profileId).c_str()));
  AppendLine(block, 2, GText(date.CStr()));
  AppendLine(block, 3, GText(std::to_string(record.mode).c_str()));
  block.Append(GText("#ENDDICT\r\n"));
  return block;
}

// False when the value is no block with the four keys.
bool ParseBlock(const GText& value, SVCompareRecord& out) {
  GBytes bytes;
  value.ConvertTo(bytes, UnicodeEncoding::Instance());
  GMemoryStream stream(&bytes);
  GTextReader reader(&stream, UnicodeEncoding::Instance());
  GDictTextBlock block;
  if (!ReadDictTextBlock(reader, block)) return false;
  // All four keys are checked before the record is touched, so a block that lacks one leaves it as
  // it was.
  for (int32_t key = 0; key < 4; ++key)
    if (block.find(key) == block.end()) return false;
  out.file.SetNativePath(block[0]);
  out.profileId = static_cast<int32_t>(block[1].ToInteger());
  GBytes date;
  block[2].ConvertTo(date, ASCIIEncoding::Instance());
  out.stamp.FromPDFString(date);
  out.mode = static_cast<int32_t>(block[3].ToInteger());
  return true;
}

// Whether the record's profile is still there as it was. A database that
// cannot be opened now proves nothing: its records stay.
bool StillThere(const SVCompareRecord& record, ItemDatabase* database, bool databaseOpened) {
  if (!record.file.Exists()) return false;
  if (IsProfileDatabase(record.file)) return !databaseOpened || database->GetItemById(record.profileId);
  GDayTime now;
  // A file whose time cannot be read counts as gone, like one whose time differs from the stamp.
  return record.file.GetModificationTime(now) && now == record.stamp;
}

void WriteAll() {
  const std::vector<SVCompareRecord>& records = State();
  for (size_t i = 0; i < records.size(); ++i) SVCompareModes::WriteRecord(records[i], static_cast<int32_t>(i));
  gDirty = false;
}
}  // namespace

const std::vector<SVCompareRecord>& SVCompareModes::Records() { return State(); }
bool SVCompareModes::IsDirty() { return gDirty; }

void SVCompareModes::Clear() {
  State().clear();
  gDirty = false;
}

void SVCompareModes::Load() {
  std::vector<SVCompareRecord>& records = State();
  records.clear();
  const GBytes section(kSection);
  for (int32_t i = 0;; ++i) {
    GPrefsDictionary* store = FindPrefsStore(kSharedPrefsStore);
    // The first missing key ends the reading; a block behind a gap in the numbers is not reached.
    if (!store || !store->Has(section, KeyOf(i))) break;
    SVCompareRecord record;
    // A damaged block is dropped with the pruning below.
    if (!ParseBlock(store->Get(section, KeyOf(i)), record)) record.file = GFile();
    records.push_back(record);
  }
  gDirty = false;
  // The database is opened only when a record names it and it exists, so
  // that loading the modes never makes a database.
  const GFile& databaseFile = GetFolder(kProfilesDatabaseKind);
  DatabaseRegistry* registry = DatabaseRegistry::Instance();
  bool named = false;
  for (const SVCompareRecord& record : records) named = named || (!record.file.IsEmpty() && IsProfileDatabase(record.file));
  const bool acquired = named && registry && databaseFile.Exists();
  ItemDatabase* database = acquired ? registry->FindEntry(databaseFile) : nullptr;
  // Runs from the end so that an erase moves only records already judged: with A, B, C and B gone,
  // C moves from 2 to 1 after its turn.
  for (size_t i = records.size(); i-- > 0;) {
    if (!records[i].file.IsEmpty() && StillThere(records[i], database, database != nullptr)) continue;
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
    gDirty = true;
  }
  // Released only after the loop, since StillThere looks up profile ids in the open database.
  if (acquired) registry->Release(databaseFile);
  if (!gDirty) return;
  try {
    WriteAll();
  } catch (const GException&) {
    // Written again at the next save.
  }
}

void SVCompareModes::SaveAtUnload() {
  if (!gDirty) return;
  try {
    WriteAll();
  } catch (const GException&) {
  }
}

void SVCompareModes::SaveIfDirty() {
  if (gDirty) WriteAll();
}

// A profile file saved again has a new stamp, so its old record no longer matches and a new one
// with the starting mode is appended. The old record stays in the list until Load prunes it.
int32_t SVCompareModes::FindOrAdd(const DatabaseEntry& entry) {
  std::vector<SVCompareRecord>& records = State();
  const GDayTime stamp = StampOf(entry.file);
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].file.Equals(entry.file) && records[i].profileId == entry.id && records[i].stamp == stamp)
      return static_cast<int32_t>(i);
  records.push_back({entry.file, entry.id, stamp, kCompareEqual});
  gDirty = true;
  return static_cast<int32_t>(records.size() - 1);
}

// Even this query can append a record and mark the list as changed. FindOrAdd hands back an index,
// not a reference, because an append may move the records.
int32_t SVCompareModes::GetMode(const DatabaseEntry& entry) { return State()[static_cast<size_t>(FindOrAdd(entry))].mode; }

void SVCompareModes::SetMode(const DatabaseEntry& entry, int32_t mode) {
  State()[static_cast<size_t>(FindOrAdd(entry))].mode = mode;
  gDirty = true;
}

void SVCompareModes::WriteRecord(const SVCompareRecord& record, int32_t index) {
  GPrefsDictionary* store = FindPrefsStore(kSharedPrefsStore);
  if (!store) return;
  store->Set(GBytes(kSection), KeyOf(index), Block(record));
  store->Save();
}
