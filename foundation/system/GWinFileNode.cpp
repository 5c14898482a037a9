/*
 * Implements paths and file operations on Windows. A path is kept as root, folders, name and
 * extension; ParseNativePath splits native text into these parts, BuildNativePath joins them, and
 * the operations ask for the native text just before they call the system. Small helpers choose
 * between the wide and ANSI form of the common calls. A listing is state inside the node:
 * BeginListing prepares it, NextEntry hands out one path per call, and EndListing drops it, while
 * subfolders are walked by child nodes with listings of their own.
 */
#include "foundation/system/GWinFileNode.h"

#include <cstring>
#include <string>
#include <vector>

#include "foundation/base/GDayTime.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GModuleVersion.h"
#include "foundation/system/GOSVersion.h"
#include "foundation/system/GPathText.h"
#include "platform/win/Windows.h"

using gpath::Ansi;
using gpath::FromAnsi;
using gpath::FromWide;
using gpath::UseAnsiCalls;
using gpath::Wide;

namespace {

constexpr char16_t kSep = u'/';
// Deeper listings than this cannot name a path the system can open.
constexpr size_t kMaxListingDepth = 128;

// The Windows calls in their wide form, or in their ANSI form on the 9x
// family, with the path in the system encoding.
DWORD Attributes(const GText& path) {
  if (UseAnsiCalls()) return GetFileAttributesA(Ansi(path).c_str());
  return GetFileAttributesW(Wide(path).c_str());
}

BOOL SetAttributes(const GText& path, DWORD attributes) {
  if (UseAnsiCalls()) return SetFileAttributesA(Ansi(path).c_str(), attributes);
  return SetFileAttributesW(Wide(path).c_str(), attributes);
}

// One entry of a search.
struct FoundEntry {
  GText name;
  DWORD attributes = 0;
  FILETIME creation{};
  FILETIME write{};
  DWORD sizeLow = 0;
};

void Take(const WIN32_FIND_DATAW& data, FoundEntry& entry) {
  entry.name = FromWide(data.cFileName);
  entry.attributes = data.dwFileAttributes;
  entry.creation = data.ftCreationTime;
  entry.write = data.ftLastWriteTime;
  entry.sizeLow = data.nFileSizeLow;
}

void Take(const WIN32_FIND_DATAA& data, FoundEntry& entry) {
  entry.name = FromAnsi(data.cFileName);
  entry.attributes = data.dwFileAttributes;
  entry.creation = data.ftCreationTime;
  entry.write = data.ftLastWriteTime;
  entry.sizeLow = data.nFileSizeLow;
}

// The entry is filled only when a search was opened. The caller owns the returned handle and must
// end it with FindClose. The call form is a parameter, so that a listing keeps the form it began
// with.
HANDLE FindFirst(const GText& pattern, FoundEntry& entry, bool ansi) {
  HANDLE find;
  if (ansi) {
    WIN32_FIND_DATAA data{};
    find = FindFirstFileA(Ansi(pattern).c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) Take(data, entry);
  } else {
    WIN32_FIND_DATAW data{};
    find = FindFirstFileW(Wide(pattern).c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) Take(data, entry);
  }
  return find;
}

// False means the end of the matches or an error alike, and the entry then keeps its former
// values.
bool FindNext(HANDLE find, FoundEntry& entry, bool ansi) {
  if (ansi) {
    WIN32_FIND_DATAA data{};
    if (!FindNextFileA(find, &data)) return false;
    Take(data, entry);
  } else {
    WIN32_FIND_DATAW data{};
    if (!FindNextFileW(find, &data)) return false;
    Take(data, entry);
  }
  return true;
}

// The single entry a path names.
bool FindOne(const GText& path, FoundEntry& entry) {
  // A search reads the directory entry without opening the file, so this also answers for a file
  // that another process holds exclusively.
  HANDLE find = FindFirst(path, entry, UseAnsiCalls());
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

// The share mode is 0: the open fails while the file is open elsewhere, and nobody else can open
// it until the handle is closed. IsInUse relies on this.
HANDLE OpenFile(const GText& path, DWORD access, DWORD disposition) {
  if (UseAnsiCalls()) {
    return CreateFileA(Ansi(path).c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
  }
  return CreateFileW(Wide(path).c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

BOOL MakeFolder(const GText& path) {
  if (UseAnsiCalls()) return CreateDirectoryA(Ansi(path).c_str(), nullptr);
  return CreateDirectoryW(Wide(path).c_str(), nullptr);
}

BOOL MoveEntry(const GText& from, const GText& to) {
  if (UseAnsiCalls()) return MoveFileA(Ansi(from).c_str(), Ansi(to).c_str());
  return MoveFileW(Wide(from).c_str(), Wide(to).c_str());
}

// Deletes a file, clearing a read-only attribute first.
bool DeleteFilePath(const GText& path) {
  const DWORD attributes = Attributes(path);
  // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would look
  // read-only.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    SetAttributes(path, attributes & ~FILE_ATTRIBUTE_READONLY);
  }
  if (UseAnsiCalls()) return DeleteFileA(Ansi(path).c_str()) != 0;
  return DeleteFileW(Wide(path).c_str()) != 0;
}

// Puts a file in the place of an existing one in one step, so the old file
// is never lost when the step fails. A read-only target is replaced too:
// its attribute is cleared first and restored on failure.
bool ReplaceWith(const GText& from, const GText& to) {
  const DWORD attributes = Attributes(to);
  const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
  if (readOnly) SetAttributes(to, attributes & ~FILE_ATTRIBUTE_READONLY);
  // Without MOVEFILE_COPY_ALLOWED the system renames within one volume and refuses a move to
  // another, so there is no half-copied target.
  const BOOL moved = UseAnsiCalls()
                         ? MoveFileExA(Ansi(from).c_str(), Ansi(to).c_str(), MOVEFILE_REPLACE_EXISTING)
                         : MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING);
  // The saved value still contains the read-only bit, so writing it back restores the full set.
  // After a successful move the target is the moved file with its own attributes, and there is
  // nothing to restore.
  if (!moved && readOnly) SetAttributes(to, attributes);
  return moved != 0;
}

// TRUE makes the copy fail when the target exists. CopyTo depends on this to refuse an existing
// destination when it may not replace it.
BOOL CopyEntry(const GText& from, const GText& to) {
  if (UseAnsiCalls()) return CopyFileA(Ansi(from).c_str(), Ansi(to).c_str(), TRUE);
  return CopyFileW(Wide(from).c_str(), Wide(to).c_str(), TRUE);
}

// The root as the native form writes it: "C:" or "//server".
std::u16string RootPrefix(const GText& root) {
  if (root.IsEmpty()) return std::u16string();
  const std::u16string wide = Wide(root);
  // One ASCII character is taken as a drive letter, so "C" gives "C:". Longer text, or a single
  // character from 0x80 up, is taken as a server name.
  if (wide.size() == 1 && wide[0] < 0x80) return wide + u":";
  return u"//" + wide;
}

std::u16string WithSeparator(std::u16string text) {
  // Empty text stays empty; a separator added to it would name the top of the file system.
  if (!text.empty() && text.back() != kSep) text += kSep;
  return text;
}

bool IsTrue(BOOL b) { return b != 0; }

}  // namespace

// The state of one listing; nested listings live in their own nodes.
struct GWinFileNode::Listing {
  ~Listing() {
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
  }
  // Resetting the handle marks the search as finished and keeps the destructor from closing it a
  // second time.
  void CloseSearch() {
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
    find = INVALID_HANDLE_VALUE;
  }
  // Once the search has ended this does nothing, so it may be called again without harm.
  void Advance() {
    if (find != INVALID_HANDLE_VALUE && !FindNext(find, entry, ansi)) CloseSearch();
  }

  bool notStarted = true;
  bool nestedListing = false;
  // Set while target holds a resolved shortcut target that has not been handed out yet.
  bool pendingTarget = false;
  // Selects the entries that are handed out; descendFlags separately selects the folders that are
  // entered and the shortcuts that are followed.
  uint32_t reportFlags = 0;
  uint32_t descendFlags = 0;
  GText pattern;
  // Ends with a separator, so that entry names can be appended directly and StartNested can
  // compare folders as plain text.
  std::u16string folder;
  // The folders of the listings this one is nested in, from the top.
  std::vector<std::u16string> outer;
  std::unique_ptr<GWinFileNode> nested;
  std::unique_ptr<GWinFileNode> target;
  FoundEntry entry;
  bool ansi = false;
  HANDLE find = INVALID_HANDLE_VALUE;
};

GWinFileNode::GWinFileNode() = default;

GWinFileNode::~GWinFileNode() = default;

bool GWinFileNode::HasPath() const { return !IsEmpty(); }

bool GWinFileNode::Exists() const {
  if (IsEmpty()) return false;
  GText path;
  GetNativePath(path);
  // A file path is looked up as a directory entry. A folder path must also carry the directory
  // attribute, so a file at that place does not count as the folder.
  if (IsFilePath()) {
    FoundEntry entry;
    return FindOne(path, entry);
  }
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool GWinFileNode::IsInUse() const {
  if (!IsFilePath() || !Exists()) return false;
  GText path;
  GetNativePath(path);
  HANDLE file = OpenFile(path, GENERIC_READ, OPEN_EXISTING);
  // Any failure to open counts as in use, a refused access right as well as a sharing conflict.
  // Folders and missing files have already been answered with false.
  if (file == INVALID_HANDLE_VALUE) return true;
  CloseHandle(file);
  return false;
}

int32_t GWinFileNode::GetDriveKind() const {
  if (IsEmpty()) return kDriveOther;
  auto kind = [](const std::u16string& path) {
    switch (GetDriveTypeW(path.c_str())) {
      case DRIVE_FIXED: return kDriveFixed;
      case DRIVE_REMOTE: return kDriveRemote;
      default: return kDriveOther;
    }
  };
  const std::u16string prefix = RootPrefix(fRoot);
  // Without a root the path lies on this platform's one tree: ask for the
  // file system that holds its folder.
  GText folder;
  GetFolderNativePath(folder);
  int32_t answer = kind(fRoot.IsEmpty() ? WithSeparator(Wide(folder)) : prefix + u"/");
  // A server name alone is not a volume. For root "server" and first folder "share" the first
  // question was "//server/", and this one asks about "//server/share/".
  if (answer == kDriveOther && !fFolders.IsEmpty()) {
    answer = kind(prefix + u"/" + Wide(fFolders[0]) + u"/");
  }
  return answer;
}

void GWinFileNode::GetRelativeNativePath(GText& out, const GFileNode& base) const {
  // Paths under different roots have no relative form, so the full path is given instead.
  if (fRoot != base.RootRef()) {
    GetNativePath(out);
    return;
  }
  const GTextArray& baseFolders = base.FoldersRef();
  int common = 0;
  while (common < fFolders.Count() && common < baseFolders.Count() &&
         fFolders[common] == baseFolders[common]) {
    ++common;
  }
  std::u16string text;
  // One step up is written for each base folder beyond the common part, then the way down. From
  // base folders a, b to a, c with the file x.txt, one folder is common and the result is
  // "../c/x.txt".
  for (int i = common; i < baseFolders.Count(); ++i) text += u"../";
  for (int i = common; i < fFolders.Count(); ++i) text += Wide(fFolders[i]) + u"/";
  if (!fName.IsEmpty()) {
    text += Wide(fName);
    if (!fExtension.IsEmpty()) text += u"." + Wide(fExtension);
  }
  out = FromWide(text);
}

void GWinFileNode::SetRelativeNativePath(const GText& relative, const GFileNode& base) {
  GText root;
  GTextArray folders;
  GText name;
  GText extension;
  ParseNativePath(relative, root, folders, name, extension);
  // A root, or on this platform a leading separator, makes the text
  // absolute.
  const std::u16string wide = Wide(relative);
  if (!root.IsEmpty() || (!wide.empty() && wide[0] == kSep)) {
    SetNativePath(relative);
    return;
  }
  // Starts from the root and folders of the base; its name and extension are replaced further down
  // by those of the relative text.
  CopyPath(base);
  const GText up("..");
  int i = 0;
  // Only the leading ".." parts are resolved; one that follows an ordinary folder is appended like
  // any other. With base "C:/a/b", the text "../x.txt" removes b and gives "C:/a/x.txt".
  for (; i < folders.Count() && folders[i] == up; ++i) {
    // More steps up than there are folders leave the node empty instead of stopping at the root.
    if (fFolders.IsEmpty()) {
      Clear();
      OnChanged();
      return;
    }
    fFolders.RemoveAt(fFolders.Count() - 1);
  }
  for (; i < folders.Count(); ++i) fFolders.Append(folders[i]);
  fName = name;
  fExtension = extension;
  OnChanged();
}

void GWinFileNode::BeginListing(uint32_t reportFlags, uint32_t descendFlags) {
  GText path;
  GetNativePath(path);
  // A listing still in progress is dropped. The new one only records what to search for; the first
  // NextEntry opens the search.
  fListing.reset();
  auto listing = std::make_unique<Listing>();
  listing->folder = WithSeparator(Wide(path));
  // Windows matches "*.*" with names that have no dot as well.
  listing->pattern = FromWide(listing->folder + u"*.*");
  listing->reportFlags = reportFlags;
  listing->descendFlags = descendFlags;
  listing->ansi = UseAnsiCalls();
  fListing = std::move(listing);
}

void GWinFileNode::StartNested(Listing& l, const GText& folder) {
  // A shortcut that leads back to a folder being listed, or a nesting
  // deeper than any path can be, would never end: such folders are handed
  // out but not entered.
  const std::u16string text = WithSeparator(Wide(folder));
  if (l.outer.size() >= kMaxListingDepth || text == l.folder) return;
  for (const std::u16string& outer : l.outer) {
    if (outer == text) return;
  }
  l.nested = std::make_unique<GWinFileNode>();
  l.nested->SetNativePath(folder);
  l.nested->BeginListing(l.reportFlags, l.descendFlags);
  // This must follow BeginListing, which creates the nested listing. Adding the current folder
  // gives the child its full chain: a listing of C:/a/b/ begun from C:/a/ gets C:/a/ in outer, and
  // one level further down both are there.
  l.nested->fListing->outer = l.outer;
  l.nested->fListing->outer.push_back(l.folder);
  l.nestedListing = true;
}

// Hands out at most one path that the current entry still owes: first the target of a shortcut,
// then the contents of a nested listing. False means that nothing is left and the search may move
// on.
bool GWinFileNode::HandOutPending(GText& out) {
  Listing& l = *fListing;
  if (l.pendingTarget) {
    l.target->GetNativePath(out);
    l.target.reset();
    l.pendingTarget = false;
    return true;
  }
  if (l.nestedListing) {
    if (l.nested->NextEntry(out)) return true;
    l.nested.reset();
    l.nestedListing = false;
  }
  return false;
}

// Each call resumes behind the path handed out last. A folder or shortcut is returned before what
// lies behind it, because the entry itself returns at once and its contents wait for the next
// calls. On false the listing is over or was never begun, and out is empty.
bool GWinFileNode::NextEntry(GText& out) {
  if (!fListing) {
    out.Clear();
    return false;
  }
  Listing& l = *fListing;
  if (l.notStarted) {
    if (!IsFolderPath()) {
      out.Clear();
      return false;
    }
    l.notStarted = false;
    l.find = FindFirst(l.pattern, l.entry, l.ansi);
  } else {
    // The entry returned last may have started a nested listing or left a target; both must be
    // used up before Advance overwrites the entry.
    if (HandOutPending(out)) return true;
    l.Advance();
  }
  while (l.find != INVALID_HANDLE_VALUE) {
    const std::u16string name = Wide(l.entry.name);
    const bool hidden = (l.entry.attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    const std::u16string full = l.folder + name;
    // The entries for the folder itself and its parent are passed over, since entering them would
    // lead back up.
    if (name != u"." && name != u"..") {
      if (l.entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
        // Entering and reporting are decided separately. With folders only in descendFlags, the
        // files of a subfolder are handed out but the subfolder is not. A hidden folder needs
        // kListHidden in the set that is being tested.
        if ((l.descendFlags & kListFolders) && (!hidden || (l.descendFlags & kListHidden))) {
          StartNested(l, FromWide(full));
        }
        if ((l.reportFlags & kListFolders) && (!hidden || (l.reportFlags & kListHidden))) {
          out = FromWide(full);
          return true;
        }
      } else {
        bool shortcut = false;
        // The name test spares other files the shell query. The length test has to come first,
        // since size() - 4 would wrap around for a shorter name.
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, u".lnk") == 0) {
          SHFILEINFOA info{};
          shortcut = SHGetFileInfoA(Ansi(FromWide(full)).c_str(), 0, &info, sizeof(info),
                                    SHGFI_ATTRIBUTES) != 0 &&
                     (info.dwAttributes & SFGAO_LINK) != 0;
        }
        if (shortcut && (l.descendFlags & kListShortcuts) &&
            (!hidden || (l.descendFlags & kListHidden))) {
          IShellLinkA* link = nullptr;
          // This needs COM to be initialised on the calling thread. If it fails, the target is not
          // followed, but the shortcut can still be reported as a file below.
          if (CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                               reinterpret_cast<void**>(&link)) >= 0 && link) {
            IPersistFile* file = nullptr;
            char target[MAX_PATH + 1] = {};
            if (link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)) >= 0 && file) {
              // The path reaches the link object in UTF-16 made with the ANSI
              // code page.
              const std::u16string loadPath = Wide(FromAnsi(Ansi(FromWide(full)).c_str()));
              // SLR_NO_UI keeps a broken shortcut from opening a dialog in the middle of a
              // listing. GetPath is compared with 0 because S_FALSE, also a success code, means
              // that it found no path.
              if (file->Load(loadPath.c_str(), STGM_READ) >= 0 &&
                  link->Resolve(nullptr, SLR_NO_UI | SLR_ANY_MATCH) >= 0 &&
                  link->GetPath(target, MAX_PATH, nullptr, 0) == 0 && target[0] != 0) {
                // The target is handed out by HandOutPending whatever reportFlags says; following
                // shortcuts in descendFlags is enough.
                l.pendingTarget = true;
                l.target = std::make_unique<GWinFileNode>();
                l.target->SetNativePath(FromAnsi(target));
                GText targetPath;
                l.target->GetNativePath(targetPath);
                // For a folder, the target path comes first and the nested listing then supplies
                // its contents.
                if (l.target->IsFolderPath() && (l.descendFlags & kListFolders) &&
                    (!hidden || (l.descendFlags & kListHidden))) {
                  StartNested(l, targetPath);
                }
              }
              file->Release();
            }
            link->Release();
          }
        }
        // A shortcut is a file here, but reporting the shortcut itself also takes kListShortcuts.
        if ((l.reportFlags & kListFiles) && (!hidden || (l.reportFlags & kListHidden)) &&
            (!shortcut || (l.reportFlags & kListShortcuts))) {
          out = FromWide(full);
          return true;
        }
      }
    }
    // Reached when the entry itself was not reported. What lies behind it is still handed out
    // before the search moves on.
    if (HandOutPending(out)) return true;
    l.Advance();
  }
  out.Clear();
  return false;
}

void GWinFileNode::EndListing() { fListing.reset(); }

bool GWinFileNode::OpenInShell() const {
  GText path;
  GetNativePath(path);
  const HINSTANCE result =
      ShellExecuteA(nullptr, "open", Ansi(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecute reports success with a value above 32; smaller values are error codes.
  return reinterpret_cast<intptr_t>(result) > 32;
}

bool GWinFileNode::OpenWith(const GFileNode& application) const {
  GText app;
  GText path;
  application.GetNativePath(app);
  GetNativePath(path);
  // The quotes keep a path with spaces together as one argument.
  const std::string parameter = "\"" + Ansi(path) + "\"";
  const HINSTANCE result = ShellExecuteA(nullptr, "open", Ansi(app).c_str(), parameter.c_str(),
                                         nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<intptr_t>(result) > 32;
}

bool GWinFileNode::Create(const GFileType*) {
  if (IsEmpty()) return false;
  std::u16string prefix = RootPrefix(fRoot);
  // Builds the path folder by folder and makes the missing ones. For root "C" and folders a, b it
  // checks "C:/a" and then "C:/a/b". Folders made before a failure stay.
  for (const GText& folder : fFolders) {
    prefix += kSep + Wide(folder);
    const GText path = FromWide(prefix);
    if (Attributes(path) == INVALID_FILE_ATTRIBUTES && !MakeFolder(path)) return false;
  }
  if (IsFolderPath()) return true;
  GText fileName;
  GetFileName(fileName);
  // CREATE_ALWAYS empties a file that already exists, so calling Create on an existing file loses
  // its contents.
  HANDLE file = OpenFile(FromWide(prefix + kSep + Wide(fileName)), GENERIC_READ | GENERIC_WRITE,
                         CREATE_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool GWinFileNode::CreateOfType(const GFileType& type) {
  SetExtension(type.ExtensionRef());
  return Create(&type);
}

bool GWinFileNode::CreateFileInFolder(const GText& fileName, const GFileType* type,
                                      bool useTypeExtension, GFileNode& out) {
  // out is cleared before this node is read, so it must be a different node. After an early return
  // it holds no stale path.
  out.Clear();
  if (fileName.IsEmpty() || !IsFolderPath()) return false;
  // The result is not needed here: out.Create walks the same folders again and reports the
  // failure.
  if (!Exists()) Create(type);
  out.SetFolderOf(*this);
  out.SetFileName(fileName);
  if (useTypeExtension && type) out.SetExtension(type->ExtensionRef());
  return out.Create(type);
}

bool GWinFileNode::CreateSubFolder(const GText& folderName, GFileNode& out) {
  out.Clear();
  if (folderName.IsEmpty() || !IsFolderPath()) return false;
  if (!Exists()) Create(nullptr);
  out.SetFolderOf(*this);
  out.AppendFolder(folderName);
  return out.Create(nullptr);
}

bool GWinFileNode::Rename(const GText& newFileName, const GFileType* type, bool useTypeExtension) {
  if (IsEmpty()) return false;
  GText oldPath;
  // The old path has to be read before the name changes, since both paths are built from this one
  // node.
  GetNativePath(oldPath);
  SetFileName(newFileName);
  if (useTypeExtension && type) SetExtension(type->ExtensionRef());
  GText newPath;
  GetNativePath(newPath);
  return IsTrue(MoveEntry(oldPath, newPath));
}

bool GWinFileNode::MoveToFolder(const GFileNode& destination, bool replace) {
  if (IsEmpty() || destination.IsEmpty() || !destination.IsFolderPath() || !destination.Exists()) {
    return false;
  }
  GText folder;
  GText fileName;
  GText from;
  destination.GetNativePath(folder);
  GetFileName(fileName);
  GetNativePath(from);
  // The name is kept and only the folder changes: "C:/a/x.txt" moved to "D:/b" becomes
  // "D:/b/x.txt".
  const GText to = FromWide(WithSeparator(Wide(folder)) + Wide(fileName));
  // An existing target is replaced in one step rather than deleted first.
  const bool moved = replace && Attributes(to) != INVALID_FILE_ATTRIBUTES ? ReplaceWith(from, to)
                                                                         : IsTrue(MoveEntry(from, to));
  if (!moved) return false;
  // The node follows the file only after the move has succeeded; until then it names the old
  // place.
  SetFolderOf(destination);
  return true;
}

// The destination is the full path of the copy, not a folder to copy into.
bool GWinFileNode::CopyTo(const GFileNode& destination, bool, bool replace) {
  if (IsEmpty() || destination.IsEmpty()) return false;
  GText from;
  GText to;
  GetNativePath(from);
  destination.GetNativePath(to);
  if (!replace || !destination.Exists()) return IsTrue(CopyEntry(from, to));
  // The copy is made beside the destination and then put in its place, so
  // a failed copy leaves the destination as it was.
  const GText temp = FromWide(Wide(to) + u".~copy");
  // A copy left over from an interrupted run would make CopyEntry fail, since it refuses an
  // existing target.
  DeleteFilePath(temp);
  if (CopyEntry(from, temp) && ReplaceWith(temp, to)) return true;
  DeleteFilePath(temp);
  return false;
}

bool GWinFileNode::Delete() {
  if (!Exists() || IsFolderPath()) return false;
  GText path;
  GetNativePath(path);
  return DeleteFilePath(path);
}

bool GWinFileNode::MoveToRecycleBin() {
  if (!IsFilePath() || !Exists()) return false;
  GText path;
  GetNativePath(path);
  std::string from = Ansi(path);
  from.push_back('\0');  // the list ends with a second zero
  SHFILEOPSTRUCTA operation{};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  // FOF_ALLOWUNDO is what sends the file to the recycle bin instead of deleting it; the silent and
  // no-confirmation flags keep dialogs away.
  operation.fFlags = FOF_SILENT | FOF_RENAMEONCOLLISION | FOF_NOCONFIRMATION | FOF_ALLOWUNDO |
                     FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;
  return SHFileOperationA(&operation) == 0;
}

bool GWinFileNode::DeleteFolder(uint32_t whatFlags, uint32_t recurseFlags) {
  if (!Exists() || IsFilePath()) return false;
  std::vector<std::unique_ptr<GWinFileNode>> entries;
  // Without descend flags the listing stays in this folder and follows no shortcuts. Its entries
  // are collected and the search is closed before anything is deleted, so the search never runs
  // over a folder that is changing.
  BeginListing(whatFlags, 0);
  GText path;
  while (NextEntry(path)) {
    auto entry = std::make_unique<GWinFileNode>();
    entry->SetNativePath(path);
    entries.push_back(std::move(entry));
  }
  EndListing();
  bool ok = true;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    GWinFileNode& entry = **it;
    if (entry.IsFilePath()) {
      if (whatFlags & kListFiles) {
        // The result is not collected: a file that stays behind makes the removal of this folder
        // fail at the end, since only an empty folder can be removed.
        entry.Delete();
      } else {
        ok = false;
      }
      continue;
    }
    // A folder that is a link to another place is removed as the link it
    // is; emptying it would delete what lies outside this folder.
    if (whatFlags & kListFolders) {
      GText link;
      entry.GetNativePath(link);
      const BOOL unlinked =
          UseAnsiCalls() ? DeleteFileA(Ansi(link).c_str()) : DeleteFileW(Wide(link).c_str());
      if (unlinked) continue;
    }
    // whatFlags says what may be deleted, recurseFlags whether subfolders are emptied first. The
    // recursive call also removes the subfolder itself when it ends up empty.
    if ((recurseFlags & kListFolders) && !entry.DeleteFolder(whatFlags, recurseFlags)) ok = false;
    if (whatFlags & kListFolders) {
      // With both flag sets 0 no entries are listed, so this call just tries to remove the folder
      // and succeeds only if it is empty.
      if (entry.Exists() && !entry.DeleteFolder(0, 0)) ok = false;
    } else {
      ok = false;
    }
  }
  GText self;
  GetNativePath(self);
  const BOOL removed = UseAnsiCalls() ? RemoveDirectoryA(Ansi(self).c_str())
                                      : RemoveDirectoryW(Wide(self).c_str());
  return ok && removed;
}

void GWinFileNode::GetFileType(GFileType& out) const { out = *GFileType::FindByExtension(fExtension); }

bool GWinFileNode::ApplyTypeExtension(const GFileType& type, bool apply) {
  // When the extension is not to be applied there is nothing to do, and that counts as success.
  if (!apply) return true;
  GText fileName;
  GetFileName(fileName);
  return Rename(fileName, &type, true);
}

bool GWinFileNode::SetAttribute(uint32_t bit, bool on) {
  if (!Exists()) return false;
  GText path;
  GetNativePath(path);
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  // Changes the one bit and writes the others back as read. Clearing read-only (0x01) in 0x21
  // leaves 0x20, the archive bit.
  return IsTrue(SetAttributes(path, on ? (attributes | bit) : (attributes & ~bit)));
}

bool GWinFileNode::SetHidden(bool hidden) { return SetAttribute(FILE_ATTRIBUTE_HIDDEN, hidden); }

bool GWinFileNode::SetReadOnly(bool readOnly) {
  return SetAttribute(FILE_ATTRIBUTE_READONLY, readOnly);
}

bool GWinFileNode::IsReadOnly() const {
  if (!Exists()) return false;
  GText path;
  GetNativePath(path);
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

bool GWinFileNode::GetTime(GDayTime& out, bool creation) const {
  if (!Exists()) return false;
  GText path;
  GetNativePath(path);
  FoundEntry entry;
  if (!FindOne(path, entry)) return false;
  SYSTEMTIME st{};
  // The result is in UTC, and SetTime also takes its fields as UTC, so a time read here can be set
  // again without a shift. Fractions of a second are dropped.
  if (!FileTimeToSystemTime(creation ? &entry.creation : &entry.write, &st)) return false;
  GDayTimeFields fields{st.wDay, st.wMonth, st.wYear, st.wHour, st.wMinute, st.wSecond, 1};
  out.SetFields(fields);
  return true;
}

bool GWinFileNode::SetTime(const GDayTime& time, bool creation) {
  if (!Exists()) return false;
  GText path;
  GetNativePath(path);
  // The exclusive open for writing fails for a read-only file and for one open elsewhere. It also
  // fails for a folder, which CreateFile opens only with FILE_FLAG_BACKUP_SEMANTICS.
  HANDLE file = OpenFile(path, GENERIC_WRITE, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) return false;
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(time.Year());
  st.wMonth = static_cast<WORD>(time.Month());
  st.wDay = static_cast<WORD>(time.Day());
  st.wHour = static_cast<WORD>(time.Hour());
  st.wMinute = static_cast<WORD>(time.Minute());
  st.wSecond = static_cast<WORD>(time.Second());
  st.wMilliseconds = 777;
  FILETIME ft{};
  // Fields that form no valid date, such as month 13, fail here; the file then keeps its times,
  // and the handle is still closed.
  BOOL ok = SystemTimeToFileTime(&st, &ft);
  // A null pointer leaves that time unchanged. Setting the modification time sets the last access
  // time along with it.
  if (ok) ok = creation ? SetFileTime(file, &ft, nullptr, nullptr) : SetFileTime(file, nullptr, &ft, &ft);
  CloseHandle(file);
  return IsTrue(ok);
}

bool GWinFileNode::GetCreationTime(GDayTime& out) const { return GetTime(out, true); }
bool GWinFileNode::SetCreationTime(const GDayTime& time) { return SetTime(time, true); }
bool GWinFileNode::GetModificationTime(GDayTime& out) const { return GetTime(out, false); }
bool GWinFileNode::SetModificationTime(const GDayTime& time) { return SetTime(time, false); }

// Special folders.

bool GWinFileNode::GetWindowsFolder(GFileNode& target) const {
  std::u16string text;
  UINT n;
  if (UseAnsiCalls()) {
    char buffer[MAX_PATH + 1] = {};
    n = GetWindowsDirectoryA(buffer, MAX_PATH);
    text = Wide(FromAnsi(buffer));
  } else {
    char16_t buffer[MAX_PATH + 1] = {};
    n = GetWindowsDirectoryW(buffer, MAX_PATH);
    text = buffer;
  }
  target.Clear();
  // 0 means failure, and a value above MAX_PATH is the buffer size that would have been needed.
  if (n == 0 || n > MAX_PATH) return false;
  // The closing separator lets ParseNativePath recognise a folder even when its name has a dot and
  // the attributes cannot be read.
  target.SetNativePath(FromWide(WithSeparator(text)));
  return true;
}

bool GWinFileNode::GetTempFolder(GFileNode& target) const {
  std::u16string text;
  DWORD n;
  if (UseAnsiCalls()) {
    char buffer[MAX_PATH + 1] = {};
    n = GetTempPathA(MAX_PATH, buffer);
    text = Wide(FromAnsi(buffer));
  } else {
    char16_t buffer[MAX_PATH + 1] = {};
    n = GetTempPathW(MAX_PATH, buffer);
    text = buffer;
  }
  target.Clear();
  if (n == 0 || n > MAX_PATH) return false;
  target.SetNativePath(FromWide(WithSeparator(text)));
  return true;
}

// CSIDL_FLAG_CREATE has the system make the folder if it is missing. The target is cleared first
// and stays empty on failure.
bool GWinFileNode::GetShellFolder(int csidl, GFileNode& target) const {
  target.Clear();
  std::u16string text;
  HRESULT result;
  if (UseAnsiCalls()) {
    char buffer[MAX_PATH + 1] = {};
    result = SHGetFolderPathA(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer);
    text = Wide(FromAnsi(buffer));
  } else {
    char16_t buffer[MAX_PATH + 1] = {};
    result = SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer);
    text = buffer;
  }
  if (result < 0 || text.empty()) return false;
  target.SetNativePath(FromWide(WithSeparator(text)));
  return true;
}

bool GWinFileNode::GetDesktopFolder(GFileNode& target) const {
  return GetShellFolder(CSIDL_DESKTOPDIRECTORY, target);
}

bool GWinFileNode::GetDocumentsFolder(GFileNode& target) const {
  return GetShellFolder(CSIDL_PERSONAL, target);
}

bool GWinFileNode::GetProgramFilesFolder(GFileNode& target) const {
  return GetShellFolder(CSIDL_PROGRAM_FILES, target);
}

bool GWinFileNode::GetCommonAppDataFolder(GFileNode& target) const {
  // The Windows folder stands in when the shell cannot supply this one.
  return GetShellFolder(CSIDL_COMMON_APPDATA, target) || GetWindowsFolder(target);
}

bool GWinFileNode::GetAppDataFolder(GFileNode& target) const {
  return GetShellFolder(CSIDL_APPDATA, target) || GetWindowsFolder(target);
}

bool GWinFileNode::GetHostFolder(GFileNode& target) const {
  target.Clear();
  char buffer[MAX_PATH + 1] = {};
  // A null module means the executable of the running process. The target receives its full path,
  // file name included.
  GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  target.SetNativePath(FromAnsi(buffer));
  return target.Exists();
}

bool GWinFileNode::GetPluginFolder(GFileNode& target) const {
  target.Clear();
  char buffer[MAX_PATH + 1] = {};
  GetModuleFileNameA(GetModuleInstance(), buffer, MAX_PATH);
  target.SetNativePath(FromAnsi(buffer));
  return target.Exists();
}

bool GWinFileNode::GetResourcesFolder(GFileNode& target) const {
  if (!GetPluginFolder(target)) {
    target.Clear();
    return false;
  }
  // The file name has to go so that the result is a folder: "C:/p/x.dll" becomes "C:/p/Resources".
  // Whether that folder exists is not checked.
  target.SetFileName(GText());
  target.AppendFolder(GText("Resources"));
  return true;
}

bool GWinFileNode::GetDebugFolder(GFileNode& target) const {
  if (!GetPluginFolder(target)) return false;
  target.AppendFolder(GText("TarlemoDebug"));
  return true;
}

bool GWinFileNode::CreateTempFile(const GText& fileName, const GFileType* type,
                                  bool useTypeExtension, GFileNode& out) const {
  GWinFileNode temp;
  if (!GetTempFolder(temp)) return false;
  out.Clear();
  if (fileName.IsEmpty() || !temp.IsFolderPath()) return false;
  if (!temp.Exists()) temp.Create(type);
  out.SetFolderOf(temp);
  out.SetFileName(fileName);
  if (useTypeExtension && type) out.SetExtension(type->ExtensionRef());
  // The name is used as given, not made unique, so an existing temporary file of that name is
  // emptied.
  return out.Create(type);
}

GFileNode* GWinFileNode::Clone() const {
  // The caller owns the new node.
  auto* node = new GWinFileNode;
  node->CopyPath(*this);
  return node;
}

bool GWinFileNode::GetVersion(int32_t& major, int32_t& minor) const {
  GText path;
  GetNativePath(path);
  int32_t build = 0;
  return GetModuleVersion(Ansi(path).c_str(), major, minor, build);
}

void GWinFileNode::MakeValidName(GText& text, bool alternativeSet) const {
  // Each character of the chosen set becomes an underscore, so the length stays the same: "a/b:c"
  // becomes "a_b_c" with the second set, and "a,b!" becomes "a_b_" with the alternative one.
  const std::u16string set = alternativeSet ? u"\\,!" : u"\\/?*:<>|";
  std::u16string wide = Wide(text);
  bool changed = false;
  for (char16_t& c : wide) {
    if (set.find(c) != std::u16string::npos) {
      c = u'_';
      changed = true;
    }
  }
  if (changed) text = FromWide(wide);
}

// Compares the stored parts without regard to case and does not look at the disk, so two different
// routes to the same file are unequal.
bool GWinFileNode::Equals(const GFileNode& other) const {
  const GTextArray& folders = other.FoldersRef();
  if (folders.Count() != fFolders.Count()) return false;
  for (int i = 0; i < fFolders.Count(); ++i) {
    if (!gpath::SameIgnoringCase(fFolders[i], folders[i])) return false;
  }
  return gpath::SameIgnoringCase(fRoot, other.RootRef()) &&
         gpath::SameIgnoringCase(fName, other.NameRef()) &&
         gpath::SameIgnoringCase(fExtension, other.ExtensionRef());
}

void GWinFileNode::BuildNativePath(GText& out, const GText& root, const GTextArray& folders,
                                   const GText& name, const GText& extension) const {
  // Root "C", folders a, b, name x and extension txt give "C:/a/b/x.txt". An empty root gives a
  // path that begins with the separator, which ParseNativePath reads back as a path without a
  // root.
  std::u16string text = RootPrefix(root);
  for (const GText& folder : folders) text += kSep + Wide(folder);
  // Without a name nothing follows the folders: an extension alone does not
  // make a folder path name a file inside it.
  if (!name.IsEmpty()) {
    text += kSep + Wide(name);
    if (!extension.IsEmpty()) text += u"." + Wide(extension);
  }
  out = FromWide(text);
}

void GWinFileNode::ParseNativePath(const GText& text, GText& root, GTextArray& folders,
                                   GText& name, GText& extension) const {
  // What is on disk decides whether the last part is a folder or a file; the form of the text
  // decides only when the path cannot be found.
  const DWORD attributes = text.IsEmpty() ? INVALID_FILE_ATTRIBUTES : Attributes(text);
  root.Clear();
  folders.RemoveAll();
  name.Clear();
  extension.Clear();
  const std::u16string wide = Wide(text);
  if (wide.empty()) return;
  size_t dot = wide.rfind(u'.');
  const size_t sep = wide.rfind(kSep);
  // A dot before the last separator belongs to a folder name, as in "C:/v1.2/data", and does not
  // begin an extension.
  if (dot != std::u16string::npos && sep != std::u16string::npos && dot < sep) {
    dot = std::u16string::npos;
  }
  // For a path not on disk, "C:/a/b" counts as a folder and "C:/a/b.txt" as a file. A bare "b"
  // without a separator is a file name.
  const bool folder = attributes != INVALID_FILE_ATTRIBUTES
                          ? (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                          : (sep != std::u16string::npos && dot == std::u16string::npos);
  size_t restEnd = wide.size();
  if (!folder) {
    // Split as a file name is split, so that a name that begins with "."
    // (".cfg") stays the name: an empty name would build back to the folder.
    const size_t nameStart = sep == std::u16string::npos ? 0 : sep + 1;
    SplitFileName(FromWide(wide.substr(nameStart)), name, extension);
    restEnd = sep == std::u16string::npos ? 0 : sep;
  }
  const std::u16string rest = wide.substr(0, restEnd);
  size_t pos = 0;
  while (pos <= rest.size()) {
    size_t end = rest.find(kSep, pos);
    if (end == std::u16string::npos) end = rest.size();
    // Empty parts are skipped, so doubled or trailing separators add no folders. For the file
    // "C:/a/x.txt" the rest is "C:/a", which gives "C:" and "a"; the root is taken out below.
    if (end > pos) folders.Append(FromWide(rest.substr(pos, end - pos)));
    pos = end + 1;
  }
  // In "//server/share/x.txt" the folders are server and share at this point; the first becomes
  // the root and share remains.
  if (wide.size() >= 2 && wide[0] == kSep && wide[1] == kSep) {
    if (!folders.IsEmpty()) {
      root = folders[0];
      folders.RemoveAt(0);
    }
  } else if (wide[0] == kSep) {
    // No root: a path from the top of the file system.
  } else if (!folders.IsEmpty()) {
    const std::u16string first = Wide(folders[0]);
    const size_t firstEnd = rest.find(kSep);
    // A first part that ends in a colon is the drive. "C:" is stored as root "C", and RootPrefix
    // puts the colon back when the path is built.
    if (!first.empty() && first.back() == u':' &&
        (firstEnd == std::u16string::npos ? rest.size() : firstEnd) == first.size()) {
      root = FromWide(first.substr(0, first.size() - 1));
      folders.RemoveAt(0);
    }
  }
}

// The size comes from the directory entry, so the file need not be opened. An empty path and a
// missing file also give 0, which callers cannot tell from an empty file.
uint32_t GWinFileSizeService::GetFileSizeOf(const GFile& file) {
  if (file.IsEmpty()) return 0;
  GText path;
  file.GetNativePath(path);
  FoundEntry entry;
  if (!FindOne(path, entry)) return 0;
  return entry.sizeLow;
}
