// The file node of this platform: every operation of GFileNode that touches
// the file system, the shell or the clock of a file, through the Windows
// calls of the platform layer. Native paths are POSIX paths ("/" between
// components); a one-letter root is written "C:" and any other root as a
// network name "//server", as stored paths may carry them.
#pragma once

#include <memory>

#include "foundation/system/GFile.h"

// Gives a file node its Windows side: the queries, changes, listings and path conversions that
// GFileNode leaves to the platform are overridden here. Most calls answer with a bool and put any
// result in a reference argument, so a caller tests the return before it uses the output. A
// listing runs over several calls, BeginListing, then NextEntry until it answers false, then
// EndListing, and its progress is kept in the node between them. The file size service at the end
// stands apart and works on a GFile, not on a node.
class GWinFileNode : public GFileNode {
 public:
  GWinFileNode();
  // Defined out of line because Listing is only declared in this header: unique_ptr must see the
  // complete type where it deletes it, so an inline or defaulted destructor here would not compile
  // in files that include it.
  ~GWinFileNode() override;

  bool HasPath() const override;
  bool Exists() const override;
  bool IsInUse() const override;
  int32_t GetDriveKind() const override;
  void GetRelativeNativePath(GText& out, const GFileNode& base) const override;
  void SetRelativeNativePath(const GText& relative, const GFileNode& base) override;
  void BeginListing(uint32_t reportFlags, uint32_t descendFlags) override;
  bool NextEntry(GText& out) override;
  void EndListing() override;
  bool OpenInShell() const override;
  bool OpenWith(const GFileNode& application) const override;
  // The flag is not stored on this platform: SetExtraFlag(true) reports success, yet this still
  // answers false afterwards.
  bool QueryExtraFlag() const override { return false; }
  bool Create(const GFileType* type) override;
  bool CreateOfType(const GFileType& type) override;
  bool CreateFileInFolder(const GText& fileName, const GFileType* type, bool useTypeExtension,
                          GFileNode& out) override;
  bool CreateSubFolder(const GText& folderName, GFileNode& out) override;
  bool Rename(const GText& newFileName, const GFileType* type, bool useTypeExtension) override;
  bool MoveToFolder(const GFileNode& destination, bool replace) override;
  bool CopyTo(const GFileNode& destination, bool unused, bool replace) override;
  bool Delete() override;
  bool MoveToRecycleBin() override;
  bool DeleteFolder(uint32_t whatFlags, uint32_t recurseFlags) override;
  void GetFileType(GFileType& out) const override;
  bool ApplyTypeExtension(const GFileType& type, bool apply) override;
  bool SetHidden(bool hidden) override;
  bool IsReadOnly() const override;
  bool SetReadOnly(bool readOnly) override;
  bool SetExtraFlag(bool) override { return true; }
  // Write protection and the read-only state are one thing here, so clearing either clears both.
  bool SetWriteProtected(bool flag) override { return SetReadOnly(flag); }
  bool GetCreationTime(GDayTime& out) const override;
  bool SetCreationTime(const GDayTime& time) override;
  bool GetModificationTime(GDayTime& out) const override;
  bool SetModificationTime(const GDayTime& time) override;
  bool GetWindowsFolder(GFileNode& target) const override;
  bool GetDesktopFolder(GFileNode& target) const override;
  bool GetTempFolder(GFileNode& target) const override;
  bool GetDebugFolder(GFileNode& target) const override;
  bool GetDocumentsFolder(GFileNode& target) const override;
  bool GetProgramFilesFolder(GFileNode& target) const override;
  bool GetCommonAppDataFolder(GFileNode& target) const override;
  bool GetAppDataFolder(GFileNode& target) const override;
  bool GetHostFolder(GFileNode& target) const override;
  bool GetPluginFolder(GFileNode& target) const override;
  bool GetResourcesFolder(GFileNode& target) const override;
  bool CreateTempFile(const GText& fileName, const GFileType* type, bool useTypeExtension,
                      GFileNode& out) const override;
  // The unique_ptr member removes the implicit copy constructor, so a clone has to be built
  // explicitly and cannot be a plain copy of the node.
  GFileNode* Clone() const override;
  bool GetVersion(int32_t& major, int32_t& minor) const override;
  void MakeValidName(GText& text, bool alternativeSet) const override;
  bool Equals(const GFileNode& other) const override;
  void BuildNativePath(GText& out, const GText& root, const GTextArray& folders, const GText& name,
                       const GText& extension) const override;
  // Yields the same four parts that BuildNativePath takes. Being const, it hands them back through
  // the arguments and leaves the node's own path alone.
  void ParseNativePath(const GText& text, GText& root, GTextArray& folders, GText& name,
                       GText& extension) const override;

 private:
  struct Listing;
  void StartNested(Listing& l, const GText& folder);
  bool HandOutPending(GText& out);
  bool GetShellFolder(int csidl, GFileNode& target) const;
  bool GetTime(GDayTime& out, bool creation) const;
  bool SetTime(const GDayTime& time, bool creation);
  bool SetAttribute(uint32_t bit, bool on);

  // One slot per node, so code that needs two independent listings at once should use two nodes.
  std::unique_ptr<Listing> fListing;
};

// The size of the file a handle names (low 32 bits), 0 when it is missing.
class GWinFileSizeService : public GFileSizeService {
 public:
  // A 32-bit result wraps at 4 GiB: a file of 4294967301 bytes gives 5. A result of 0 therefore
  // does not prove that the file is missing, as an empty file gives it too.
  uint32_t GetFileSizeOf(const GFile& file) override;
};
