/*
 * Keeps a path as root, folder list, name and extension, converts it to and from text, and builds
 * unique-file creation and tree copying on operations that a subclass supplies. Portable text is
 * cut into components, turned into native text and parsed again, so the subclass's native parser
 * decides what is a file name. Each GFile owns one node, cloned from the installed prototype, and
 * forwards its calls to it. The prototype, the size service and the unique-name counter are shared
 * by the whole process.
 */
#include "foundation/system/GFile.h"

#include <memory>
#include <string>

#include "foundation/base/GDayTime.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GPathText.h"

using gpath::FromWide;
using gpath::Wide;

namespace {

// Owned here; null until SetFileNodePrototype installs a node.
GFileNode* gPrototype = nullptr;
GFileSizeService* gFileSizeService = nullptr;
// The counter of CreateUniqueFile, shared by all templates.
int64_t gUniqueCounter = 0;

// "/" inside a portable component is written "\/".
std::u16string EscapePortable(const GText& component) {
  std::u16string out;
  for (char16_t c : Wide(component)) {
    if (c == u'/') out += u'\\';
    out += c;
  }
  return out;
}

// Drops a backslash only where "/" follows it: "a\/b" becomes "a/b", while "a\b" stays unchanged.
GText UnescapePortable(const std::u16string& component) {
  std::u16string out;
  for (size_t i = 0; i < component.size(); ++i) {
    if (component[i] == u'\\' && i + 1 < component.size() && component[i + 1] == u'/') continue;
    out += component[i];
  }
  return FromWide(out);
}

// The end of the component that starts at pos: the next "/" not preceded
// by "\", or the end.
size_t ComponentEnd(const std::u16string& text, size_t pos) {
  for (size_t i = pos; i < text.size(); ++i) {
    if (text[i] == u'/' && (i == 0 || text[i - 1] != u'\\')) return i;
  }
  return text.size();
}

}  // namespace

GFileNode::~GFileNode() = default;

void GFileNode::Clear() {
  fRoot.Clear();
  fFolders.RemoveAll();
  fName.Clear();
  fExtension.Clear();
}

bool GFileNode::IsEmpty() const {
  return fRoot.IsEmpty() && fFolders.IsEmpty() && fName.IsEmpty() && fExtension.IsEmpty();
}

// An empty path is neither a folder path nor a file path; a root alone already counts as a folder
// path.
bool GFileNode::IsFolderPath() const { return fName.IsEmpty() && fExtension.IsEmpty() && !IsEmpty(); }

bool GFileNode::IsFilePath() const { return !IsFolderPath() && !IsEmpty(); }

bool GFileNode::IsOnSameRoot(const GFileNode& other) const { return fRoot == other.fRoot; }

void GFileNode::SetNativePath(const GText& path) {
  ParseNativePath(path, fRoot, fFolders, fName, fExtension);
  OnChanged();
}

// ParsePortablePath leaves the file name among the folders: "/C/dir/file.pdf" gives root "C" and
// folders "dir", "file.pdf". The detour through native text lets ParseNativePath move the last
// part into name and extension.
void GFileNode::SetPortablePath(const GText& path) {
  ParsePortablePath(path, fRoot, fFolders);
  GText native;
  BuildNativePath(native, fRoot, fFolders, GText(), GText());
  ParseNativePath(native, fRoot, fFolders, fName, fExtension);
  OnChanged();
}

void GFileNode::SetRoot(const GText& root) {
  fRoot = root;
  OnChanged();
}

void GFileNode::SetFolders(const GTextArray& folders) {
  fFolders.Assign(folders);
  OnChanged();
}

void GFileNode::SetName(const GText& name) {
  fName = name;
  OnChanged();
}

void GFileNode::SetExtension(const GText& extension) {
  fExtension = extension;
  OnChanged();
}

void GFileNode::SetFileName(const GText& fileName) {
  SplitFileName(fileName, fName, fExtension);
  OnChanged();
}

void GFileNode::SetFolderOf(const GFileNode& other) {
  if (&other != this) {
    fRoot = other.fRoot;
    fFolders.Assign(other.fFolders);
  }
  OnChanged();
}

// Each leading ".." removes one folder of the base. With base "/C/x/y", "../z/f.pdf" gives
// "/C/x/z/f.pdf". A ".." met when no folder is left switches the root instead: with base "/C/x",
// "../../D/f.pdf" gives "/D/f.pdf". A ".." after the first ordinary component is kept as a folder
// name.
void GFileNode::SetRelativePortablePath(const GText& relative, const GFileNode& base) {
  GText ignored;
  GTextArray components;
  ParsePortablePath(relative, ignored, components);
  // Root and folders are copied before this node is set, so base may be this very node.
  GText root = base.fRoot;
  GTextArray folders;
  folders.Assign(base.fFolders);
  const GText up("..");
  int first = 0;
  while (first < components.Count() && components[first] == up) {
    if (!folders.IsEmpty()) {
      folders.RemoveAt(folders.Count() - 1);
      ++first;
      continue;
    }
    // Above the root: the next component names the new root. With nothing
    // after the "..", the root stays.
    if (first + 1 < components.Count()) {
      root = components[first + 1];
      first += 2;
    } else {
      first += 1;
    }
    break;
  }
  for (int i = first; i < components.Count(); ++i) folders.Append(components[i]);
  GText portable;
  BuildPortablePath(portable, root, folders, GText(), GText());
  SetPortablePath(portable);
}

void GFileNode::GetNativePath(GText& out) const { BuildNativePath(out, fRoot, fFolders, fName, fExtension); }

void GFileNode::GetPortablePath(GText& out) const {
  BuildPortablePath(out, fRoot, fFolders, fName, fExtension);
}

const GText& GFileNode::RootRef() const { return fRoot; }
void GFileNode::GetRoot(GText& out) const { out = fRoot; }
const GTextArray& GFileNode::FoldersRef() const { return fFolders; }
void GFileNode::GetFolders(GTextArray& out) const { out.Assign(fFolders); }
const GText& GFileNode::NameRef() const { return fName; }
void GFileNode::GetName(GText& out) const { out = fName; }
const GText& GFileNode::ExtensionRef() const { return fExtension; }
void GFileNode::GetExtension(GText& out) const { out = fExtension; }

void GFileNode::GetFileName(GText& out) const {
  std::u16string text = Wide(fName);
  if (!fExtension.IsEmpty()) text += u"." + Wide(fExtension);
  out = FromWide(text);
}

void GFileNode::GetFolderNativePath(GText& out) const {
  BuildNativePath(out, fRoot, fFolders, GText(), GText());
}

// The counterpart of SetRelativePortablePath. On the same root the common leading folders are
// dropped: "/C/a/b/f.pdf" seen from folder "/C/a/c" gives "../b/f.pdf".
void GFileNode::GetRelativePortablePath(GText& out, const GFileNode& base) const {
  std::u16string text;
  const GTextArray& baseFolders = base.fFolders;
  if (IsOnSameRoot(base)) {
    int common = 0;
    while (common < fFolders.Count() && common < baseFolders.Count() &&
           fFolders[common] == baseFolders[common]) {
      ++common;
    }
    for (int i = common; i < baseFolders.Count(); ++i) text += u"../";
    bool wroteFolder = false;
    for (int i = common; i < fFolders.Count(); ++i) {
      if (wroteFolder) text += u'/';
      text += Wide(fFolders[i]);
      wroteFolder = true;
    }
    if (!fName.IsEmpty()) {
      if (wroteFolder) text += u'/';
      text += Wide(fName);
      if (!fExtension.IsEmpty()) text += u"." + Wide(fExtension);
    }
  } else {
    // One "../" more than the base has folders: the extra one tells the reader that the next
    // component is a root. The leading "/" of the portable form is cut off, since the last "../"
    // already ends with one.
    for (int i = 0; i <= baseFolders.Count(); ++i) text += u"../";
    GText portable;
    GetPortablePath(portable);
    text += Wide(portable).substr(1);
  }
  out = FromWide(text);
}

// Fails for an empty template, one without "X", or a node that is not a folder path. The result
// node is cleared first, so it must be a different node from this one.
bool GFileNode::CreateUniqueFile(const GText& nameTemplate, const GFileType* type,
                                 bool useTypeExtension, GFileNode& out) {
  out.Clear();
  if (nameTemplate.IsEmpty() || !IsFolderPath()) return false;
  if (!Exists()) Create(type);
  const std::string ansi = gpath::Ansi(nameTemplate);
  // An "X" after "_" is preferred, so in "MAX_XXX.tmp" the run starts behind the underscore and
  // the "X" of "MAX" stays.
  size_t run = ansi.find("_X");
  run = run == std::string::npos ? ansi.find('X') : run + 1;
  // A template without a run of "X" names no series of files.
  if (run == std::string::npos) return false;
  size_t k = 0;
  while (run + k < ansi.size() && ansi[run + k] == 'X') ++k;
  // At most nine characters are replaced, which keeps the limit at 10^9 or below; further "X" stay
  // in the name.
  if (k > 9) k = 9;
  int64_t limit = 1;
  for (size_t i = 0; i < k; ++i) limit *= 10;
  // The counter may come from a template with a longer run; three "X" allow 0 to 999, so a count
  // of 1000 starts again at 0.
  if (gUniqueCounter >= limit) gUniqueCounter = 0;
  for (;;) {
    std::string digits = std::to_string(gUniqueCounter);
    if (digits.size() < k) digits.insert(0, k - digits.size(), '0');
    std::string candidate = ansi;
    candidate.replace(run, k, digits);
    out.CopyPath(*this);
    out.SetFileName(gpath::FromAnsi(candidate.c_str()));
    if (useTypeExtension && type) out.SetExtension(type->ExtensionRef());
    // The counter moves on before the file is created, so the next call starts with another number
    // even if Create fails.
    if (out.HasPath() && !out.Exists()) {
      ++gUniqueCounter;
      return out.Create(type);
    }
    // Numbers below the one this call started with are not tried. The counter is left at the
    // limit, and the next call with the same run length begins at 0.
    if (++gUniqueCounter >= limit) {
      out.Clear();
      return false;
    }
  }
}

// Both nodes must be folder paths. With replace, an existing destination is emptied and removed
// before it is created anew.
bool GFileNode::CopyFolderTree(const GFileNode& destination, bool replace) {
  if (!HasPath() || !destination.HasPath() || !IsFolderPath() || !destination.IsFolderPath()) {
    return false;
  }
  std::unique_ptr<GFileNode> target(destination.Clone());
  if (replace && target->Exists()) target->DeleteFolder(kListAll, kListAll);
  target->Create(nullptr);
  // Only this folder's own entries are listed: sub-folders are copied by
  // the recursion, so no file is copied twice (a second copy without
  // replace would fail on the file the first one made).
  BeginListing(kListAll, 0);
  bool ok = true;
  GText path;
  // Entries are handled by a separate clone, because this node is busy with the listing while the
  // recursion starts one of its own.
  std::unique_ptr<GFileNode> entry(Clone());
  while (NextEntry(path)) {
    entry->SetNativePath(path);
    GText relative;
    entry->GetRelativeNativePath(relative, *this);
    std::unique_ptr<GFileNode> to(destination.Clone());
    to->SetRelativeNativePath(relative, destination);
    if (entry->IsFilePath()) {
      // A file name can come back from the native parser as a last folder; it is then moved into
      // the name, so that CopyTo gets a file path.
      if (to->IsFolderPath()) {
        GText last;
        to->RemoveLastFolder(last);
        to->SetName(last);
      }
      // After the first failure nothing more is copied, but the loop still runs to the end of the
      // listing and EndListing is reached.
      if (ok) ok = entry->CopyTo(*to, false, replace);
    } else if (ok) {
      ok = entry->CopyFolderTree(*to, replace);
    }
  }
  EndListing();
  return ok;
}

uint32_t GFileNode::Hash() const {
  // Letter case is ignored, as Equals ignores it.
  auto hash = [](const GText& text) -> uint32_t {
    if (text.IsEmpty()) return text.Hash();
    GText lower(text);
    lower.MakeLower();
    return lower.Hash();
  };
  // XOR ignores order, so folders "a", "b" and "b", "a" hash alike; an equal hash does not prove
  // equal paths.
  uint32_t h = hash(fExtension) ^ hash(fName) ^ hash(fRoot);
  for (const GText& folder : fFolders) h ^= hash(folder);
  return h;
}

GText& GFileNode::RemoveLastFolder(GText& out) {
  // With no folder to remove the path is unchanged, so OnChanged is not called.
  if (fFolders.IsEmpty()) {
    out.Clear();
    return out;
  }
  out = fFolders[fFolders.Count() - 1];
  fFolders.RemoveAt(fFolders.Count() - 1);
  OnChanged();
  return out;
}

void GFileNode::AppendFolder(const GText& folder) {
  fFolders.Append(folder);
  OnChanged();
}

bool GFileNode::IsValid() const { return true; }

void GFileNode::OnChanged() {}

// Only text that begins with "/" has a root; "dir/f.pdf" leaves it empty and yields two
// components. "//dir" has an empty root, and a trailing "/" adds an empty last component.
void GFileNode::ParsePortablePath(const GText& text, GText& root, GTextArray& folders) const {
  root.Clear();
  folders.RemoveAll();
  const std::u16string wide = Wide(text);
  if (wide.empty()) return;
  size_t pos = 0;
  if (wide[0] == u'/') {
    const size_t end = ComponentEnd(wide, 1);
    root = UnescapePortable(wide.substr(1, end - 1));
    if (end >= wide.size()) return;
    pos = end + 1;
  }
  for (;;) {
    const size_t end = ComponentEnd(wide, pos);
    folders.Append(UnescapePortable(wide.substr(pos, end - pos)));
    if (end >= wide.size()) break;
    pos = end + 1;
  }
}

void GFileNode::BuildPortablePath(GText& out, const GText& root, const GTextArray& folders,
                                  const GText& name, const GText& extension) const {
  // The root's "/" is written even when the root is empty, so that ParsePortablePath does not take
  // the first folder for the root.
  std::u16string text = u"/" + EscapePortable(root);
  for (const GText& folder : folders) text += u"/" + EscapePortable(folder);
  if (!name.IsEmpty()) text += u"/" + EscapePortable(name);
  if (!extension.IsEmpty()) text += u"." + EscapePortable(extension);
  out = FromWide(text);
}

// "a.tar.gz" gives "a.tar" and "gz"; ".profile" stays whole as a name without extension.
void GFileNode::SplitFileName(const GText& fileName, GText& name, GText& extension) {
  const std::u16string wide = Wide(fileName);
  const size_t dot = wide.rfind(u'.');
  if (dot == std::u16string::npos || dot == 0) {
    name = fileName;
    extension.Clear();
    return;
  }
  name = FromWide(wide.substr(0, dot));
  extension = FromWide(wide.substr(dot + 1));
}

// Does not call OnChanged; a caller that needs the hook must follow with a setter, as
// CreateUniqueFile does with SetFileName.
void GFileNode::CopyPath(const GFileNode& other) {
  if (&other == this) return;
  fRoot = other.fRoot;
  fFolders.Assign(other.fFolders);
  fName = other.fName;
  fExtension = other.fExtension;
}

// The prototype.

void SetFileNodePrototype(GFileNode* prototype) {
  // Installing the same node again must not delete it.
  if (prototype == gPrototype) return;
  delete gPrototype;
  gPrototype = prototype;
}

GFileNode* GetFileNodePrototype() { return gPrototype; }

GFileNode* NewFileNode() { return gPrototype ? gPrototype->Clone() : nullptr; }

// The handle.

GFile::GFile() : fNode(NewFileNode()) {}

GFile::GFile(const GFile& other) : fNode(other.fNode->Clone()) {}

GFile& GFile::operator=(const GFile& other) {
  if (&other != this) {
    // The clone is made before the old node is deleted, so this handle never points to a deleted
    // node.
    GFileNode* copy = other.fNode->Clone();
    delete fNode;
    fNode = copy;
  }
  return *this;
}

GFile::~GFile() { delete fNode; }

void GFile::AdoptNode(GFileNode* node) {
  if (node == fNode) return;
  delete fNode;
  fNode = node;
}

// Empty text takes the relative branch and gives the base's root and folders.
void GFile::SetPortablePathRelativeTo(const GText& text, const GFile& base) {
  const std::string ansi = gpath::Ansi(text);
  if (!ansi.empty() && ansi[0] == '/') {
    fNode->SetPortablePath(text);
  } else {
    fNode->SetRelativePortablePath(text, *base.fNode);
  }
}

// Without a leading "/" the first component would be read as a folder; "root/folder/f.pdf" is
// therefore prefixed, which makes "root" the root.
void GFile::SetPortableFolderPath(const GText& path) {
  const std::string ansi = gpath::Ansi(path);
  if (!ansi.empty() && ansi[0] != '/') {
    GText rooted("/");
    rooted.Append(path);
    fNode->SetPortablePath(rooted);
    return;
  }
  fNode->SetPortablePath(path);
}

// Across roots the absolute form is written, not the node's "../" form; SetPortablePathRelativeTo
// tells the two apart by the leading "/".
void GFile::GetPathRelativeTo(GText& out, const GFile& base) const {
  if (RootRef() == base.RootRef()) {
    fNode->GetRelativePortablePath(out, *base.fNode);
  } else {
    fNode->GetPortablePath(out);
  }
}

bool GFile::CreateWithFolders() {
  GText fileName;
  GetFileName(fileName);
  GFile folder(*this);
  folder.SetFileName(GText());
  // A path without a file name uses its last folder as the name: "/C/a/readme" held as folders
  // creates "readme" in "/C/a".
  if (fileName.IsEmpty()) folder.RemoveLastFolder(fileName);
  const GFileType* type = GFileType::FindByExtension(ExtensionRef());
  GFile made;
  return folder.fNode->CreateFileInFolder(fileName, type, false, *made.fNode);
}

GFileType& GFile::GetFileType(GFileType& out) const {
  fNode->GetFileType(out);
  return out;
}

bool GFile::BeginListing(uint32_t reportFlags, uint32_t descendFlags) {
  if (!Exists() || !IsFolderPath()) return false;
  fNode->BeginListing(reportFlags, descendFlags);
  return true;
}

// The folder is checked again at every step, so one that disappears during the listing ends it
// like the last entry does.
bool GFile::NextListed(GFile& out) {
  GText path;
  if (Exists() && IsFolderPath() && fNode->NextEntry(path)) {
    out.SetNativePath(path);
    return true;
  }
  out.Clear();
  return false;
}

bool GFile::EndListing() {
  if (!Exists() || !IsFolderPath()) return false;
  fNode->EndListing();
  return true;
}

GFileSizeService::~GFileSizeService() = default;

void SetFileSizeService(GFileSizeService* service) {
  // The installed service is owned here, so passing it again must leave it alive.
  if (service == gFileSizeService) return;
  delete gFileSizeService;
  gFileSizeService = service;
}

GFileSizeService* GetFileSizeService() { return gFileSizeService; }
