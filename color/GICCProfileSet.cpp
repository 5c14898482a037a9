/*
 * Builds the lists of profiles per kind by filtering the process-wide profile list on colour code,
 * after giving the set a chance to refresh it. Name search and the generic listing both go through
 * ListForKind, so they see the same refreshed entries. The folder stamp at the end lets a set tell
 * whether its folder needs another scan.
 */
#include "color/GICCProfileSet.h"

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GOSVersion.h"
#include "platform/win/Windows.h"

namespace {
GICCProfileFallbackSet* gFallbackSet = nullptr;
}  // namespace

GICCProfileSet::~GICCProfileSet() = default;

void GICCProfileSet::ListForKind(int32_t kind, GICCProfileFileArray& list) {
  Refresh();
  const int32_t wanted = ProfileKindToFamily(kind);
  list.RemoveAll();
  for (const GICCProfileFile& entry : GICCProfileList())
    if (entry.GetColorCode() == wanted) list.Append(entry);
}

bool GICCProfileSet::FindByName(int32_t kind, const GText& name, GICCProfileFile& out) {
  GICCProfileFileArray listed;
  ListForKind(kind, listed);
  bool found = false;
  for (const GICCProfileFile& entry : listed) {
    GText entryName;
    entry.GetFile().GetName(entryName);
    if (entryName == name) {
      out = entry;
      found = true;
    }
  }
  return found;
}

// Kinds 3 and 4 have no generic profile of their own, although they share the colour codes of
// kinds 0 and 1.
const char* GenericProfileName(int32_t kind) {
  switch (kind) {
    case 0: return "Generic Tarlemo Gray.icm";
    case 1: return "Generic Tarlemo RGB.icm";
    case 2: return "Generic Tarlemo CMYK.icm";
    case 5: return "Generic Tarlemo Lab.icm";
    default: return nullptr;
  }
}

bool GetGenericProfileFile(int32_t kind, GFile& out) {
  const char* fileName = GenericProfileName(kind);
  if (fileName == nullptr) return false;
  GFile file = ::GetFolder(kPluginModuleKind);
  // The file name is emptied before the folders are appended and set again last. The output is
  // assigned only on success, so a caller's value survives a false answer.
  file.SetFileName(GText());
  file.AppendFolder(GText("Resources"));
  file.AppendFolder(GText("ICC"));
  file.SetFileName(GText(fileName));
  if (!file.IsFilePath() || !file.Exists()) return false;
  out = file;
  return true;
}

void GICCProfileSet::LoadGeneric(int32_t kind, GICCProfileFileArray& list) {
  // Listing comes first because it empties the list; a generic entry inserted earlier would be
  // lost.
  ListForKind(kind, list);
  GFile file;
  if (!GetGenericProfileFile(kind, file)) return;
  GICCProfileFile generic(file);
  GText description;
  file.GetName(description);
  // The entry carries the colour code of its kind's family, as every listed
  // profile does, so that it counts as usable and matches its kind.
  generic.Set(file, description, ProfileKindToFamily(kind));
  list.InsertAt(0, generic);
}

GICCProfileFallbackSet* GICCProfileFallbackSet::Instance() {
  if (gFallbackSet == nullptr) gFallbackSet = new GICCProfileFallbackSet;
  return gFallbackSet;
}

void GICCProfileFallbackSet::Release() {
  GICCProfileFallbackSet* set = gFallbackSet;
  gFallbackSet = nullptr;
  delete set;
}

// Writes the folder's state as text and compares it with the text kept from last time: the path on
// the first line, then a line per entry with its name, the two halves of its size and the two
// halves of its write time. The new stamp is stored at once, so a caller that gets true has to
// rescan then; asking again without a change gives false.
bool GICCProfileFolderStamp::Changed(const GFile& folder) {
  GText native;
  folder.GetNativePath(native);
  GBytes path;
  native.ConvertTo(path, GetSystemEncoding());
  std::string stamp = path.CStr() ? path.CStr() : "";
  stamp += '\n';
  if (!folder.IsEmpty()) {
    // Drops the newline just added, which leaves the bare path for the search pattern.
    std::string pattern = stamp.substr(0, stamp.size() - 1);
    if (pattern.empty() || pattern.back() != GetPathSeparator()) pattern += GetPathSeparator();
    pattern += '*';
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(pattern.c_str(), &entry);
    // A folder that cannot be listed leaves a stamp of just its path, so its entries count as a
    // change once they appear.
    if (find != INVALID_HANDLE_VALUE) {
      do {
        stamp += entry.cFileName;
        for (DWORD word : {entry.nFileSizeHigh, entry.nFileSizeLow, entry.ftLastWriteTime.dwHighDateTime,
                           entry.ftLastWriteTime.dwLowDateTime})
          stamp += '\t' + std::to_string(word);
        stamp += '\n';
      } while (FindNextFileA(find, &entry));
      FindClose(find);
    }
  }
  if (fTaken && stamp == fStamp) return false;
  fStamp = std::move(stamp);
  fTaken = true;
  return true;
}
