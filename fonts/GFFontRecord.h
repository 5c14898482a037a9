// The records of the font database: one per font file, CMap file, font
// metrics file or file that is no font, or per font inside a collection.
// A record knows its info type, where its data lies (file and fork, and for
// collection members the offset of the member), and whether it is active.
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GForkSpec.h"
#include "fonts/GMacResourceFile.h"

class GStream;

// The info types of the records, by their names.
struct GFInfoType {
  enum : int32_t {
    Unknown = 0,
    FileCMap = 1,
    WinFontFileTrueType = 2,
    WinFontFileType1 = 3,
    PSFontFileType1 = 4,
    WinFontFileOpenTypeCFF = 5,
    WinFontFileTTCTrueType = 6,
    WinFontInfoTTCOpenTypeCFF = 7,
    MacFontFileRsrcTrueType = 8,
    MacFontFileRsrcType1 = 9,
    MacFontFileType1 = 10,
    FileFontMetrics = 11,
    WinFontFileMMType1 = 12,
  };
};

class GFFileInfo {
 public:
  GFFileInfo(const GForkSpec& fork, bool inSystemFolder, int32_t infoType);
  GFFileInfo(const GFFileInfo&) = delete;
  GFFileInfo& operator=(const GFFileInfo&) = delete;
  virtual ~GFFileInfo();

  // A new stream over the record's data, owned by the caller.
  virtual GStream* Open() const;
  virtual bool IsActive() const { return fActive; }
  virtual void SetActive(bool active) { fActive = active; }
  virtual int32_t GetInfoType() const { return fInfoType; }
  virtual bool Equals(const GFFileInfo& other) const;
  // The folder that holds the record's file.
  virtual void GetFolder(GFile& out) const;
  virtual bool IsInSystemFolder() const { return fInSystemFolder; }
  virtual void GetFile(GFile& out) const { out = fFork.File(); }

  const GForkSpec& Fork() const { return fFork; }

 protected:
  bool SameLocation(const GFFileInfo& other) const;

  bool fInSystemFolder;
  int32_t fInfoType;
  bool fActive = false;
  GForkSpec fFork;
};

class GFUnknownFileInfo : public GFFileInfo {
 public:
  GFUnknownFileInfo(const GForkSpec& fork, bool inSystemFolder) : GFFileInfo(fork, inSystemFolder, GFInfoType::Unknown) {}
};

// A record that carries one name: CMap files and font metrics files.
class GFNamedFileInfo : public GFFileInfo {
 public:
  GFNamedFileInfo(const GForkSpec& fork, const GText& name, bool inSystemFolder, int32_t infoType)
      : GFFileInfo(fork, inSystemFolder, infoType), fName(name) {}
  bool Equals(const GFFileInfo& other) const override;
  virtual const GText& GetName() const { return fName; }

 private:
  GText fName;
};

class GFCMapFileInfo : public GFNamedFileInfo {
 public:
  GFCMapFileInfo(const GForkSpec& fork, const GText& name, bool inSystemFolder)
      : GFNamedFileInfo(fork, name, inSystemFolder, GFInfoType::FileCMap) {}
};

class GFFontMetricsFileInfo : public GFNamedFileInfo {
 public:
  GFFontMetricsFileInfo(const GForkSpec& fork, const GText& name, bool inSystemFolder)
      : GFNamedFileInfo(fork, name, inSystemFolder, GFInfoType::FileFontMetrics) {}
};

class GFFontRecord : public GFFileInfo {
 public:
  GFFontRecord(const GForkSpec& fork, const GText& name, bool inSystemFolder, int32_t infoType);
  bool Equals(const GFFileInfo& other) const override;
  virtual GFFontRecord* Clone() const = 0;
  virtual uint16_t GetLicenseRights() const { return fRights; }
  // Editable drops restricted and preview; preview drops restricted.
  virtual void SetLicenseRights(uint16_t flags);
  virtual const GText& GetName() const { return GetPrimaryName(); }
  virtual const GText& GetPrimaryName() const { return fPostScriptName; }

  const GText& PostScriptName() const { return fPostScriptName; }
  const GText& TrueTypeName() const { return fTrueTypeName; }
  const GText& CFFName() const { return fCFFName; }
  void SetPostScriptName(const GText& name) { fPostScriptName = name; }
  void SetTrueTypeName(const GText& name) { fTrueTypeName = name; }
  void SetCFFName(const GText& name) { fCFFName = name; }
  bool IsCIDFont() const { return fCIDFont; }
  void SetCIDFont(bool cid) { fCIDFont = cid; }

 protected:
  // Copies names, flags, licence rights and the active state.
  void CopyInto(GFFontRecord& copy) const;

  GText fPostScriptName;
  GText fTrueTypeName;
  GText fCFFName;
  bool fCIDFont = false;
  uint16_t fRights = 0;
};

// TrueType and OpenType fonts, alone or in a collection.
class GFWinSfntFontRecord : public GFFontRecord {
 public:
  GFWinSfntFontRecord(const GForkSpec& fork, const GText& name, int32_t infoType, bool inSystemFolder,
                      int32_t offset);
  // An unfilled record of info type 0 that the scan fills.
  GFWinSfntFontRecord(const GForkSpec& fork, bool inSystemFolder);
  GFFontRecord* Clone() const override;
  bool Equals(const GFFileInfo& other) const override;
  const GText& GetPrimaryName() const override;
  int32_t Offset() const { return fOffset; }
  void SetOffset(int32_t offset) { fOffset = offset; }
  void SetInfoType(int32_t type) { fInfoType = type; }

 private:
  int32_t fOffset;
};

// Type 1 fonts: PFB (3), multiple master (12).
class GFWinType1FontRecord : public GFFontRecord {
 public:
  GFWinType1FontRecord(const GForkSpec& fork, const GText& name, bool inSystemFolder, int32_t infoType)
      : GFFontRecord(fork, name, inSystemFolder, infoType) {}
  GFFontRecord* Clone() const override;
};

// Type 1 fonts in PFA form.
class GFPSType1FontRecord : public GFFontRecord {
 public:
  GFPSType1FontRecord(const GForkSpec& fork, const GText& name, bool inSystemFolder)
      : GFFontRecord(fork, name, inSystemFolder, GFInfoType::PSFontFileType1) {}
  GFFontRecord* Clone() const override;
};

// A Mac Type 1 font kept in "POST" resources.
class GFMacType1FontRecord : public GFFontRecord {
 public:
  GFMacType1FontRecord(const GForkSpec& fork, const GText& name, bool inSystemFolder)
      : GFFontRecord(fork, name, inSystemFolder, GFInfoType::MacFontFileType1) {}
  // Made afresh: inactive and without the CID flag.
  GFFontRecord* Clone() const override;
};

// A font in an "sfnt" resource: TrueType (8) or wrapped Type 1 (9).
class GFMacRsrcFontRecord : public GFFontRecord {
 public:
  GFMacRsrcFontRecord(const GForkSpec& fork, const GText& name, const GMacResourceRecord& location,
                      bool inSystemFolder, int32_t infoType)
      : GFFontRecord(fork, name, inSystemFolder, infoType), fLocation(location) {}
  bool Equals(const GFFileInfo& other) const override;
  const GText& GetPrimaryName() const override;
  const GMacResourceRecord& Location() const { return fLocation; }

 protected:
  // Made afresh (inactive, without the CID flag) with this record's names
  // and licence rights: the copy of each concrete class goes through here.
  template <class Record>
  GFFontRecord* CloneAs() const;

 private:
  GMacResourceRecord fLocation;
};

class GFMacRsrcTrueTypeRecord : public GFMacRsrcFontRecord {
 public:
  GFMacRsrcTrueTypeRecord(const GForkSpec& fork, const GText& name, const GMacResourceRecord& location,
                          bool inSystemFolder)
      : GFMacRsrcFontRecord(fork, name, location, inSystemFolder, GFInfoType::MacFontFileRsrcTrueType) {}
  GFFontRecord* Clone() const override;
};

class GFMacRsrcType1Record : public GFMacRsrcFontRecord {
 public:
  GFMacRsrcType1Record(const GForkSpec& fork, const GText& name, const GMacResourceRecord& location,
                       bool inSystemFolder)
      : GFMacRsrcFontRecord(fork, name, location, inSystemFolder, GFInfoType::MacFontFileRsrcType1) {}
  GFFontRecord* Clone() const override;
};

// Removes leading subset tags ("ABCDEF+"), several in a row.
GText GFStripSubsetPrefix(const GText& name);
