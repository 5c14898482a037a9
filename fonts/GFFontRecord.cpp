/*
 * Identifies font data by file, fork and names, so that record tables can drop duplicates. The
 * base comparisons cover info type, names and location; subclasses add what tells apart fonts
 * inside one file, such as a member offset or a resource location. Cloning goes two ways: the
 * Windows and PFA records pass through CopyInto, which carries the active state over, while the
 * Mac records are built anew through CopyNamesAndRights.
 */
#include "fonts/GFFontRecord.h"

#include "foundation/system/GStream.h"

GFFileInfo::GFFileInfo(const GForkSpec& fork, bool inSystemFolder, int32_t infoType)
    : fInSystemFolder(inSystemFolder), fInfoType(infoType), fFork(fork) {}

GFFileInfo::~GFFileInfo() = default;

GStream* GFFileInfo::Open() const { return fFork.OpenStream(fFork.File()); }

bool GFFileInfo::SameLocation(const GFFileInfo& other) const {
  return fFork.File().Equals(other.fFork.File()) && fFork.SameFork(other.fFork);
}

bool GFFileInfo::Equals(const GFFileInfo& other) const {
  return fInfoType == other.GetInfoType() && SameLocation(other);
}

void GFFileInfo::GetFolder(GFile& out) const {
  out = fFork.File();
  out.SetFileName(GText());
}

bool GFNamedFileInfo::Equals(const GFFileInfo& other) const {
  if (other.GetInfoType() != fInfoType) return false;
  // The static cast rests on the type test above, so a named record's info type must not be given
  // to a record of another class.
  const auto& named = static_cast<const GFNamedFileInfo&>(other);
  return fName == named.fName && SameLocation(other);
}

GFFontRecord::GFFontRecord(const GForkSpec& fork, const GText& name, bool inSystemFolder, int32_t infoType)
    : GFFileInfo(fork, inSystemFolder, infoType), fPostScriptName(name), fTrueTypeName(name), fCFFName(name) {}

bool GFFontRecord::Equals(const GFFileInfo& other) const {
  if (other.GetInfoType() != fInfoType) return false;
  // Info type 0 is shared by unknown files and unfilled sfnt records, so equal types do not prove
  // that the other record is a font; the cast then gives null and the answer is false.
  const auto* font = dynamic_cast<const GFFontRecord*>(&other);
  return font && fPostScriptName == font->fPostScriptName && fTrueTypeName == font->fTrueTypeName &&
         fCFFName == font->fCFFName && SameLocation(other);
}

// The least restrictive of the three bits wins and other bits stay: 0x000E becomes 0x0008, 0x0006
// becomes 0x0004, and 0x0002 is stored as it is.
void GFFontRecord::SetLicenseRights(uint16_t flags) {
  if (flags & 0x0008) flags &= ~0x0006;
  else if (flags & 0x0004) flags &= ~0x0002;
  fRights = flags;
}

// Fork, info type, folder flag and offset are missing here because each Clone passes them to the
// constructor; a field added to GFFontRecord has to be added here too.
void GFFontRecord::CopyInto(GFFontRecord& copy) const {
  copy.fPostScriptName = fPostScriptName;
  copy.fTrueTypeName = fTrueTypeName;
  copy.fCFFName = fCFFName;
  copy.fCIDFont = fCIDFont;
  copy.fRights = fRights;
  copy.fActive = fActive;
}

GFWinSfntFontRecord::GFWinSfntFontRecord(const GForkSpec& fork, const GText& name, int32_t infoType,
                                         bool inSystemFolder, int32_t offset)
    : GFFontRecord(fork, name, inSystemFolder, infoType), fOffset(offset) {}

GFWinSfntFontRecord::GFWinSfntFontRecord(const GForkSpec& fork, bool inSystemFolder)
    : GFFontRecord(fork, GText(), inSystemFolder, GFInfoType::Unknown), fOffset(0) {}

GFFontRecord* GFWinSfntFontRecord::Clone() const {
  auto* copy = new GFWinSfntFontRecord(fFork, GText(), fInfoType, fInSystemFolder, fOffset);
  CopyInto(*copy);
  return copy;
}

bool GFWinSfntFontRecord::Equals(const GFFileInfo& other) const {
  const auto* sfnt = dynamic_cast<const GFWinSfntFontRecord*>(&other);
  // Members of one collection share file and fork, so the offset keeps two of them with the same
  // names apart.
  return sfnt && GFFontRecord::Equals(other) && fOffset == sfnt->fOffset;
}

// The CFF info types 5 and 7 answer the CFF name; the others, including an unfilled record of type
// 0, answer the TrueType name.
const GText& GFWinSfntFontRecord::GetPrimaryName() const {
  if (fInfoType == GFInfoType::WinFontFileOpenTypeCFF || fInfoType == GFInfoType::WinFontInfoTTCOpenTypeCFF) return fCFFName;
  return fTrueTypeName;
}

GFFontRecord* GFWinType1FontRecord::Clone() const {
  auto* copy = new GFWinType1FontRecord(fFork, GText(), fInSystemFolder, fInfoType);
  CopyInto(*copy);
  return copy;
}

GFFontRecord* GFPSType1FontRecord::Clone() const {
  auto* copy = new GFPSType1FontRecord(fFork, GText(), fInSystemFolder);
  CopyInto(*copy);
  return copy;
}

namespace {
void CopyNamesAndRights(const GFFontRecord& from, GFFontRecord& to) {
  to.SetPostScriptName(from.PostScriptName());
  to.SetTrueTypeName(from.TrueTypeName());
  to.SetCFFName(from.CFFName());
  // The setter reduces the bits again, which changes nothing, as the source's rights were reduced
  // when they were set.
  to.SetLicenseRights(from.GetLicenseRights());
}
}  // namespace

GFFontRecord* GFMacType1FontRecord::Clone() const {
  auto* copy = new GFMacType1FontRecord(fFork, GetPrimaryName(), fInSystemFolder);
  CopyNamesAndRights(*this, *copy);
  return copy;
}

bool GFMacRsrcFontRecord::Equals(const GFFileInfo& other) const {
  const auto* mac = dynamic_cast<const GFMacRsrcFontRecord*>(&other);
  return mac && GFFontRecord::Equals(other) && fLocation == mac->fLocation;
}

// Defined in this source file, so it can be instantiated only here; a further concrete class needs
// its Clone beside the two below.
template <class Record>
GFFontRecord* GFMacRsrcFontRecord::CloneAs() const {
  auto* copy = new Record(fFork, GetPrimaryName(), fLocation, fInSystemFolder);
  CopyNamesAndRights(*this, *copy);
  return copy;
}

GFFontRecord* GFMacRsrcTrueTypeRecord::Clone() const { return CloneAs<GFMacRsrcTrueTypeRecord>(); }
GFFontRecord* GFMacRsrcType1Record::Clone() const { return CloneAs<GFMacRsrcType1Record>(); }

const GText& GFMacRsrcFontRecord::GetPrimaryName() const {
  return fInfoType == GFInfoType::MacFontFileRsrcTrueType ? fTrueTypeName : fPostScriptName;
}

GText GFStripSubsetPrefix(const GText& name) {
  GText text(name);
  for (;;) {
    const int32_t n = text.Length();
    // A tag with nothing after it is kept, so a name is not stripped to nothing: "ABCDEF+" has
    // length 7 and stays, while "ABCDEF+GHIJKL+Foo" takes two rounds to become "Foo".
    if (n <= 7 || text[6] != '+') break;
    bool tag = true;
    for (int i = 0; i < 6; ++i) tag = tag && text[i] >= 'A' && text[i] <= 'Z';
    if (!tag) break;
    // The remainder is built as a separate text first, because its bytes are read out of the text
    // that is then overwritten.
    GText rest(text.Data() + 7, n - 7, text.Encoding());
    text = rest;
  }
  return text;
}
