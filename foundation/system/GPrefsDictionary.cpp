/*
 * Holds preferences as sections of key and value texts and moves them between memory and their
 * storage. Changes mark the dictionary dirty, and the save methods of both storage classes do
 * nothing while it is unmarked. BeginChanges and EndChanges bracket edits that may be taken back,
 * using a deep copy of the sections and the dirty flag of that time. The file variant reads
 * through a stream, a buffer and a text reader, and writes a temporary file that is flushed and
 * then renamed over the old one.
 */
#include "foundation/system/GPrefsDictionary.h"

#include "foundation/base/GEncoding.h"
#include "foundation/base/GException.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFileStream.h"
#include "foundation/system/GTextMapSections.h"
#include "foundation/system/GTextReader.h"
#include "foundation/system/GTextWriter.h"
#include "platform/win/Windows.h"

namespace {

// The buffer of the reading stream.
constexpr int32_t kReadBuffer = 1024;

// A path's UTF-16 form, terminated, for the wide calls.
class WidePath {
 public:
  // The pointer from Get leads into fText, so the object has to stay alive as long as the path is
  // in use.
  explicit WidePath(const GFile& file) {
    file.GetNativePath(fText);
    fText.EnsureUnicode();
    fText.AppendUnit(0);
  }
  LPCWSTR Get() const { return reinterpret_cast<LPCWSTR>(fText.Data()); }

 private:
  GText fText;
};

// Puts the bytes of a file on disk before it replaces another one.
bool SyncFile(const GFile& file) {
  const WidePath path(file);
  // FlushFileBuffers needs a handle with write access, hence GENERIC_WRITE although nothing is
  // written here.
  HANDLE h = CreateFileW(path.Get(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool synced = FlushFileBuffers(h) != 0;
  CloseHandle(h);
  return synced;
}

}  // namespace

// --- sections ---------------------------------------------------------------

GStringMap* GPrefsSections::Find(const GBytes& section) const {
  GStringMap* const* map = fTable.FindValue(section);
  return map ? *map : nullptr;
}

GStringMap& GPrefsSections::Get(const GBytes& section) {
  if (GStringMap* map = Find(section)) return *map;
  return Replace(section);
}

GStringMap& GPrefsSections::Replace(const GBytes& section) {
  // The new map is made before the old one is deleted, so a failed allocation leaves the section
  // as it was.
  GStringMap* map = new GStringMap(7);
  GStringMap** present = fTable.FindValue(section);
  if (present) {
    delete *present;
    *present = map;
    return *map;
  }
  // The table owns the map only once Set has succeeded; until then a throw would leak it.
  try {
    fTable.Set(section, map);
  } catch (...) {
    delete map;
    throw;
  }
  return *map;
}

bool GPrefsSections::Remove(const GBytes& section) {
  int32_t slot = -1;
  // Find answers the home position and puts the entry's slot into its second argument; RemoveAt
  // needs both. The map is deleted first, since its pointer is gone once the entry is removed.
  const int32_t home = fTable.Find(section, slot);
  if (home < 0) return false;
  delete fTable.SlotAt(slot).Value();
  fTable.RemoveAt(slot, home);
  return true;
}

// The table holds plain pointers, so the maps are deleted one by one before the entries are
// dropped.
void GPrefsSections::Clear() {
  GHashTable<GBytes, GStringMap*>::Iterator it(fTable);
  while (it.Next()) delete it.Value();
  fTable.Clear();
}

void GPrefsSections::CopyFrom(const GPrefsSections& other) {
  // Copying onto itself would clear the source before reading it.
  if (&other == this) return;
  Clear();
  GHashTable<GBytes, GStringMap*>::Iterator it(other.fTable);
  while (it.Next()) {
    GStringMap& map = Replace(it.Key());
    CopyStringMap(*it.Value(), map);
  }
}

// --- dictionary -------------------------------------------------------------

GPrefsDictionary::~GPrefsDictionary() {
  delete fSnapshot;
  GEncoding::Assign(fEncoding, nullptr);
}

void GPrefsDictionary::BeginChanges() {
  GPrefsSections* snapshot = new GPrefsSections;
  snapshot->CopyFrom(fSections);
  delete fSnapshot;
  fSnapshot = snapshot;
  // Taking changes back also restores the flag: a clean dictionary that was edited and then
  // reverted has 0 again, and the next save writes nothing.
  fSavedDirty = fDirty;
}

void GPrefsDictionary::EndChanges(bool keep) {
  if (fSnapshot == nullptr) return;
  if (!keep) {
    fSections.CopyFrom(*fSnapshot);
    fDirty = fSavedDirty;
  }
  delete fSnapshot;
  fSnapshot = nullptr;
}

bool GPrefsDictionary::Has(const GBytes& section, const GBytes& key) const {
  const GStringMap* map = fSections.Find(section);
  return map != nullptr && map->Contains(key);
}

const GText& GPrefsDictionary::Get(const GBytes& section, const GBytes& key) const {
  const GStringMap* map = fSections.Find(section);
  const GText* value = map ? map->FindValue(key) : nullptr;
  return value ? *value : gEmptyText;
}

void GPrefsDictionary::Set(const GBytes& section, const GBytes& key, const GText& value) {
  // Marked before the change, so even a Set that throws halfway leaves the dictionary due for
  // saving.
  fDirty = 1;
  fSections.Get(section).Set(key, value);
}

void GPrefsDictionary::RemoveSection(const GBytes& section) {
  fDirty = 1;
  fSections.Remove(section);
}

void GPrefsDictionary::Remove(const GBytes& section, const GBytes& key) {
  fDirty = 1;
  // Find is used rather than Get so that removing from an unknown section does not create it. A
  // section that loses its last entry stays in memory, but WritePrefs leaves it out.
  if (GStringMap* map = fSections.Find(section)) map->Remove(key);
}

void GPrefsDictionary::SetEncoding(GEncoding* encoding) { GEncoding::Assign(fEncoding, encoding); }

void GPrefsDictionary::GetSectionNames(GBytesArray& out) const {
  GHashTable<GBytes, GStringMap*>::Iterator it(fSections.Table());
  while (it.Next()) out.Append(it.Key());
}

void GPrefsDictionary::WritePrefs(GTextWriter& writer) const {
  writer.Write(GText("#BEGINPREFS"));
  writer.WriteLineEnd();
  GHashTable<GBytes, GStringMap*>::Iterator it(fSections.Table());
  while (it.Next()) {
    if (it.Value()->IsEmpty()) continue;
    writer.WriteLineEnd();
    writer.WriteQuoted(GText(it.Key(), ASCIIEncoding::Instance()));
    writer.WriteLineEnd();
    WriteDict(writer, *it.Value());
  }
  writer.WriteLineEnd();
  writer.Write(GText("#ENDPREFS"));
  writer.WriteLineEnd();
}

void GPrefsDictionary::ReadPrefs(GTextReader& reader) {
  fSections.Clear();
  GText token;
  // Input that does not start with the marker reads as an empty dictionary.
  if (!reader.ReadToken(token) || token != GText("#BEGINPREFS")) return;
  GText name;
  for (;;) {
    reader.SkipSeparators(true);
    // Where no quoted section name follows, the next token, normally #ENDPREFS, is consumed
    // unchecked and reading ends.
    if (!reader.ReadDelimited(name)) {
      reader.ReadToken(token);
      return;
    }
    GBytes section;
    name.ConvertTo(section, ASCIIEncoding::Instance());
    // A section name that appears twice keeps just the later block; the entries of the two are not
    // merged.
    GStringMap& map = fSections.Replace(section);
    if (!ReadDict(reader, map)) {
      fSections.Remove(section);
      return;
    }
  }
}

// --- file -------------------------------------------------------------------

GPrefsFile::GPrefsFile(const GFile& file, GEncoding* encoding) : fFile(file) {
  SetEncoding(encoding);
  // Inside a constructor this virtual call runs GPrefsFile's own version, even when a derived
  // object is being built.
  ReadStore();
}

// Destruction does not save; changes not yet written are lost with the object.
GPrefsFile::~GPrefsFile() = default;

void GPrefsFile::ReadStore() {
  fDirty = 0;
  fSections.Clear();
  // Each object reads from the one declared before it, and destruction in reverse order takes the
  // reader down first and the file last.
  GFileStream file(fFile);
  GBufferedStream buffer(&file, kReadBuffer);
  GTextReader reader(&buffer, nullptr);
  ReadPrefs(reader);
}

void GPrefsFile::WriteStore() {
  if (!fDirty) return;
  // A read-only file stays as it is, although the folder would let a new
  // file take its place.
  if (fFile.Exists() && fFile.Node()->IsReadOnly()) ThrowCannotWrite(fFile);
  // The temporary file only adds to the name, "a.uprefs" becoming "a.uprefs.new". It stays in the
  // same folder because MoveFileExW, without the flag that allows copying, cannot move a file to
  // another volume.
  GFile temporary(fFile);
  GText fileName;
  fFile.GetFileName(fileName);
  fileName.Append(GText(".new"));
  temporary.SetFileName(fileName);
  bool written = false;
  try {
    GFileOutputStream out(temporary);
    GTextWriter writer(&out, fEncoding);
    WritePrefs(writer);
    // The closing must succeed too, and the stream is gone at the end of this block, before the
    // file is opened again for flushing and renamed.
    written = !writer.Failed() && out.Close();
  } catch (const GException&) {
    ThrowCannotWrite(fFile);  // the message names the store's own file
  }
  // Without the flush, a power failure after the rename could leave the new name on a file whose
  // contents never reached the disk.
  if (written) written = SyncFile(temporary);
  if (written) {
    const WidePath from(temporary);
    const WidePath to(fFile);
    // The new file keeps the attributes of the one it replaces (hidden).
    const DWORD attributes = GetFileAttributesW(to.Get());
    // INVALID_FILE_ATTRIBUTES is the answer when there is no earlier file to copy from, as on the
    // first save.
    if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(from.Get(), attributes);
    written = MoveFileExW(from.Get(), to.Get(), MOVEFILE_REPLACE_EXISTING) != 0;
  }
  if (!written) {
    temporary.Delete();
    ThrowCannotWrite(fFile);
  }
  fDirty = 0;
}

// --- memory -----------------------------------------------------------------

void GMemoryPrefs::ReadStore() {
  fDirty = 0;
  fSections.CopyFrom(fSaved);
}

void GMemoryPrefs::WriteStore() {
  if (!fDirty) return;
  // A deep copy, so later edits do not reach the saved state that ReadStore goes back to.
  fSaved.CopyFrom(fSections);
  fDirty = 0;
}
