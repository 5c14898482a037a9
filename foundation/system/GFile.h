// File handles and file nodes. A GFile is a value handle that owns one
// GFileNode; the node keeps a path as separate components (root, folders,
// name, extension) and offers both the path algebra and the file-system
// operations. Handles clone a prototype node that the platform installs at
// start (SetFileNodePrototype), so they never know the platform class.
//
// Two textual forms exist:
// - the native form, the path text of the file system ("/dir/file.pdf" on
//   this platform, whose native paths are POSIX paths; a one-letter root is
//   written "C:", any other root "//server" as a network name);
// - the portable form, "/"-separated, beginning with "/" and the root
//   ("/C/dir/file.pdf", "//dir/file.pdf" for a path without root), used where
//   a path is stored as text, absolute or relative to a base folder.
//
// Equality ignores letter case (the Windows rule that stored paths rely on),
// and so does the hash, so equal nodes hash alike.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GText.h"

class GDayTime;
class GFileType;
class GFile;

// Listing flags (BeginListing): report flags choose what is handed out,
// descend flags where the listing goes deeper.
enum : uint32_t {
  kListFiles = 1,          // report: files
  kListFolders = 2,        // report: folders; descend: enter sub-folders
  kListShortcuts = 4,      // report: shortcut files too; descend: resolve them
  kListHidden = 8,         // report / descend: hidden entries as well
  kListAll = 0xFFFFFFFFu,
};

// Drive kinds (GetDriveKind).
enum : int32_t { kDriveOther = 0, kDriveFixed = 1, kDriveRemote = 2 };

class GFileNode {
 public:
  GFileNode() = default;
  GFileNode(const GFileNode&) = delete;
  GFileNode& operator=(const GFileNode&) = delete;
  virtual ~GFileNode();

  // Path state.
  virtual void Clear();
  virtual bool IsEmpty() const;
  virtual bool IsFolderPath() const;
  virtual bool IsFilePath() const;
  // The roots are equal texts (case-sensitive).
  virtual bool IsOnSameRoot(const GFileNode& other) const;
  virtual void SetNativePath(const GText& path);
  virtual void SetPortablePath(const GText& path);
  virtual void SetRoot(const GText& root);
  virtual void SetFolders(const GTextArray& folders);
  virtual void SetName(const GText& name);
  virtual void SetExtension(const GText& extension);
  virtual void SetFileName(const GText& fileName);
  // Root and folders of the other node; name and extension kept.
  virtual void SetFolderOf(const GFileNode& other);
  virtual void SetRelativePortablePath(const GText& relative, const GFileNode& base);
  virtual void GetNativePath(GText& out) const;
  virtual void GetPortablePath(GText& out) const;
  virtual const GText& RootRef() const;
  virtual void GetRoot(GText& out) const;
  virtual const GTextArray& FoldersRef() const;
  virtual void GetFolders(GTextArray& out) const;
  virtual const GText& NameRef() const;
  virtual void GetName(GText& out) const;
  // Name, then "." and the extension when there is one.
  virtual void GetFileName(GText& out) const;
  virtual const GText& ExtensionRef() const;
  virtual void GetExtension(GText& out) const;
  virtual void GetFolderNativePath(GText& out) const;
  virtual void GetRelativePortablePath(GText& out, const GFileNode& base) const;
  // A new file in this folder named by the template with its run of "X"
  // replaced by a process-wide counter ("a_XXX.tmp" -> "a_000.tmp", ...).
  virtual bool CreateUniqueFile(const GText& nameTemplate, const GFileType* type,
                                bool useTypeExtension, GFileNode& out);

  // File-system operations (the platform class).
  virtual bool HasPath() const = 0;
  virtual bool Exists() const = 0;
  virtual bool IsInUse() const = 0;
  virtual int32_t GetDriveKind() const = 0;
  virtual void GetRelativeNativePath(GText& out, const GFileNode& base) const = 0;
  virtual void SetRelativeNativePath(const GText& relative, const GFileNode& base) = 0;
  virtual void BeginListing(uint32_t reportFlags, uint32_t descendFlags) = 0;
  virtual bool NextEntry(GText& out) = 0;
  virtual void EndListing() = 0;
  virtual bool OpenInShell() const = 0;
  virtual bool OpenWith(const GFileNode& application) const = 0;
  virtual bool QueryExtraFlag() const = 0;
  // Creates the missing folders and, for a file path, the file (emptied
  // when it exists). The type is not used.
  virtual bool Create(const GFileType* type) = 0;
  virtual bool CreateOfType(const GFileType& type) = 0;
  virtual bool CreateFileInFolder(const GText& fileName, const GFileType* type,
                                  bool useTypeExtension, GFileNode& out) = 0;
  virtual bool CreateSubFolder(const GText& folderName, GFileNode& out) = 0;
  virtual bool Rename(const GText& newFileName, const GFileType* type, bool useTypeExtension) = 0;
  virtual bool MoveToFolder(const GFileNode& destination, bool replace) = 0;
  virtual bool CopyTo(const GFileNode& destination, bool unused, bool replace) = 0;
  virtual bool CopyFolderTree(const GFileNode& destination, bool replace);
  virtual bool Delete() = 0;
  virtual bool MoveToRecycleBin() = 0;
  // Empties the folder (what: 1 files, 2 folders; recurse: 2 into
  // sub-folders) and removes it.
  virtual bool DeleteFolder(uint32_t whatFlags, uint32_t recurseFlags) = 0;
  virtual void GetFileType(GFileType& out) const = 0;
  virtual bool ApplyTypeExtension(const GFileType& type, bool apply) = 0;
  virtual bool SetHidden(bool hidden) = 0;
  virtual bool IsReadOnly() const = 0;
  virtual bool SetReadOnly(bool readOnly) = 0;
  virtual bool SetExtraFlag(bool flag) = 0;
  virtual bool SetWriteProtected(bool flag) = 0;
  virtual bool GetCreationTime(GDayTime& out) const = 0;
  virtual bool SetCreationTime(const GDayTime& time) = 0;
  virtual bool GetModificationTime(GDayTime& out) const = 0;
  virtual bool SetModificationTime(const GDayTime& time) = 0;
  // Special folders: each fills the target node and answers whether it found
  // the folder; this node is not changed.
  virtual bool GetWindowsFolder(GFileNode& target) const = 0;
  virtual bool GetDesktopFolder(GFileNode& target) const = 0;
  virtual bool GetTempFolder(GFileNode& target) const = 0;
  virtual bool GetDebugFolder(GFileNode& target) const = 0;
  virtual bool GetDocumentsFolder(GFileNode& target) const = 0;
  virtual bool GetProgramFilesFolder(GFileNode& target) const = 0;
  virtual bool GetCommonAppDataFolder(GFileNode& target) const = 0;
  virtual bool GetAppDataFolder(GFileNode& target) const = 0;
  virtual bool GetHostFolder(GFileNode& target) const = 0;
  virtual bool GetPluginFolder(GFileNode& target) const = 0;
  virtual bool GetResourcesFolder(GFileNode& target) const = 0;
  virtual bool CreateTempFile(const GText& fileName, const GFileType* type, bool useTypeExtension,
                              GFileNode& out) const = 0;
  virtual GFileNode* Clone() const = 0;

  // Path algebra again.
  virtual uint32_t Hash() const;
  // Removes the last folder into out (empty when there is none); answers out.
  virtual GText& RemoveLastFolder(GText& out);
  virtual void AppendFolder(const GText& folder);
  virtual bool GetVersion(int32_t& major, int32_t& minor) const = 0;
  // Replaces the characters not allowed in a file name by "_".
  virtual void MakeValidName(GText& text, bool alternativeSet) const = 0;
  virtual bool IsValid() const;
  // Same components, letter case ignored.
  virtual bool Equals(const GFileNode& other) const = 0;
  // Called last by every setter; a hook for subclasses.
  virtual void OnChanged();
  virtual void BuildNativePath(GText& out, const GText& root, const GTextArray& folders,
                               const GText& name, const GText& extension) const = 0;
  virtual void ParseNativePath(const GText& text, GText& root, GTextArray& folders, GText& name,
                               GText& extension) const = 0;
  virtual void ParsePortablePath(const GText& text, GText& root, GTextArray& folders) const;
  virtual void BuildPortablePath(GText& out, const GText& root, const GTextArray& folders,
                                 const GText& name, const GText& extension) const;

  // Name and extension of a file name: split at the last "." unless it is
  // the first character.
  static void SplitFileName(const GText& fileName, GText& name, GText& extension);

 protected:
  // Copies the four components of another node (no listing state).
  void CopyPath(const GFileNode& other);

  GText fRoot;
  GTextArray fFolders;
  GText fName;
  GText fExtension;
};

// The prototype node: SetFileNodePrototype deletes the installed one and
// installs the given one (may be null); NewFileNode clones it. Handles can
// be made only while a prototype is installed.
void SetFileNodePrototype(GFileNode* prototype);
GFileNode* GetFileNodePrototype();
GFileNode* NewFileNode();

class GFile {
 public:
  GFile();
  GFile(const GFile& other);
  GFile& operator=(const GFile& other);
  ~GFile();

  GFileNode* Node() const { return fNode; }
  // Replaces the node by the given one, which the handle owns from now on.
  void AdoptNode(GFileNode* node);

  void Clear() { fNode->Clear(); }
  bool IsEmpty() const { return fNode->IsEmpty(); }
  bool HasPath() const { return fNode->HasPath(); }
  bool IsFolderPath() const { return fNode->IsFolderPath(); }
  bool IsFilePath() const { return fNode->IsFilePath(); }
  bool Exists() const { return fNode->Exists(); }
  // False when the file does not exist.
  bool IsInUse() const { return Exists() && fNode->IsInUse(); }
  void SetNativePath(const GText& path) { fNode->SetNativePath(path); }
  void SetPortablePath(const GText& path) { fNode->SetPortablePath(path); }
  // A slash-separated path as stored in a report ("/root/folder/file.pdf"
  // or "root/folder/file.pdf"): root, folders and file name.
  void SetPortableFolderPath(const GText& path);
  // An absolute portable text ("/..."), else one relative to the base.
  void SetPortablePathRelativeTo(const GText& text, const GFile& base);
  // A path text a document keeps about another file: one that begins with
  // "/" is a portable path, any other is relative to the base file's folder
  // (the base's own name plays no part).
  void SetPathText(const GText& text, const GFile& baseFile) { SetPortablePathRelativeTo(text, baseFile); }
  void SetRoot(const GText& root) { fNode->SetRoot(root); }
  void SetFolders(const GTextArray& folders) { fNode->SetFolders(folders); }
  void SetName(const GText& name) { fNode->SetName(name); }
  void SetExtension(const GText& extension) { fNode->SetExtension(extension); }
  void SetFileName(const GText& fileName) { fNode->SetFileName(fileName); }
  void SetFolderOf(const GFile& other) { fNode->SetFolderOf(*other.fNode); }
  void GetNativePath(GText& out) const { fNode->GetNativePath(out); }
  void GetPortablePath(GText& out) const { fNode->GetPortablePath(out); }
  // Relative to the base when both lie on the same root, else absolute.
  void GetPathRelativeTo(GText& out, const GFile& base) const;
  void GetFolders(GTextArray& out) const { fNode->GetFolders(out); }
  void GetName(GText& out) const { fNode->GetName(out); }
  void GetFileName(GText& out) const { fNode->GetFileName(out); }
  void GetExtension(GText& out) const { fNode->GetExtension(out); }
  const GText& RootRef() const { return fNode->RootRef(); }
  const GTextArray& FoldersRef() const { return fNode->FoldersRef(); }
  const GText& NameRef() const { return fNode->NameRef(); }
  const GText& ExtensionRef() const { return fNode->ExtensionRef(); }
  bool Equals(const GFile& other) const { return fNode->Equals(*other.fNode); }
  bool operator==(const GFile& other) const { return Equals(other); }
  bool Create(const GFileType* type = nullptr) { return fNode->Create(type); }
  // Creates the file together with any missing folders.
  bool CreateWithFolders();
  bool CreateUniqueFile(const GText& nameTemplate, const GFileType* type, bool useTypeExtension,
                        GFile& out) {
    return fNode->CreateUniqueFile(nameTemplate, type, useTypeExtension, *out.fNode);
  }
  bool CreateSubFolder(const GText& folderName, GFile& out) {
    return fNode->CreateSubFolder(folderName, *out.fNode);
  }
  bool Delete() { return fNode->Delete(); }
  bool DeleteFolder(uint32_t whatFlags, uint32_t recurseFlags) {
    return fNode->DeleteFolder(whatFlags, recurseFlags);
  }
  bool CopyTo(const GFile& destination, bool unused, bool replace) {
    return fNode->CopyTo(*destination.fNode, unused, replace);
  }
  bool CopyFolderTree(const GFile& destination, bool replace) {
    return fNode->CopyFolderTree(*destination.fNode, replace);
  }
  GFileType& GetFileType(GFileType& out) const;
  bool ApplyTypeExtension(const GFileType& type, bool apply) {
    return fNode->ApplyTypeExtension(type, apply);
  }
  bool SetHidden(bool hidden) { return fNode->SetHidden(hidden); }
  bool GetCreationTime(GDayTime& out) const { return fNode->GetCreationTime(out); }
  bool SetCreationTime(const GDayTime& time) { return fNode->SetCreationTime(time); }
  bool GetModificationTime(GDayTime& out) const { return fNode->GetModificationTime(out); }
  bool SetModificationTime(const GDayTime& time) { return fNode->SetModificationTime(time); }
  uint32_t Hash() const { return fNode->Hash(); }
  GText& RemoveLastFolder(GText& out) { return fNode->RemoveLastFolder(out); }
  void AppendFolder(const GText& folder) { fNode->AppendFolder(folder); }
  bool IsValid() const { return fNode->IsValid(); }

  // Listing of a folder that exists (see the listing flags); each answers
  // false otherwise. NextListed clears out at the end.
  bool BeginListing(uint32_t reportFlags, uint32_t descendFlags);
  bool NextListed(GFile& out);
  bool EndListing();

 private:
  GFileNode* fNode;
};

// The size of the file a handle names; installed by platform start.
class GFileSizeService {
 public:
  virtual ~GFileSizeService();
  virtual uint32_t GetFileSizeOf(const GFile& file) = 0;
};
// Deletes the installed service and installs the given one (may be null).
void SetFileSizeService(GFileSizeService* service);
GFileSizeService* GetFileSizeService();
