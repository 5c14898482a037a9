/*
 * Finds the fonts, CMaps and metrics files in a folder and registers them under their names.
 * GFAddFontFolder passes each listed entry to GFScanFontFile, which splits it into forks; ScanFork
 * sniffs the kind of each fork and picks the scanner that reads the names and hands new records to
 * the font source. The bool results travel back up: true means that something was registered, and
 * GFScanFontFile then notes the path so that later scans skip the file. Registered locations can
 * afterwards be switched on or off as a whole.
 */
#include "fonts/GFFontFolder.h"

#include <algorithm>
#include <memory>

#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFileSniff.h"
#include "foundation/system/GForkSpec.h"
#include "foundation/system/GStream.h"
#include "fonts/GFAFMReader.h"
#include "fonts/GFCMapReader.h"
#include "fonts/GFCMapRegistry.h"
#include "fonts/GFException.h"
#include "fonts/GFFontFileProbe.h"
#include "fonts/GFFontRecord.h"
#include "fonts/GFFontRecordTable.h"
#include "fonts/GFFontSource.h"
#include "fonts/GFMacResourceStream.h"
#include "fonts/GFSfnt.h"

namespace {
// Hands clones of a filled TrueType template over under its PostScript
// name and, when different, its TrueType name.
bool AddTrueTypeClones(GFFontSource* source, const GFFontRecord& sample) {
  // Stays false when the font has neither name, so a nameless font registers nothing.
  bool added = false;
  if (!sample.PostScriptName().IsEmpty()) {
    // The source gets a clone for each name, since the sample is a local object of the caller and
    // may be refilled for the next font.
    source->AddTrueType(sample.Clone(), GFNormalizeName(sample.PostScriptName()));
    added = true;
  }
  if (!sample.TrueTypeName().IsEmpty() && sample.TrueTypeName() != sample.PostScriptName()) {
    source->AddTrueType(sample.Clone(), GFNormalizeName(sample.TrueTypeName()));
    added = true;
  }
  return added;
}

// offset serves twice: the record keeps it as the place of the font, and GFReadSfntNames needs it
// to locate the tables.
bool ScanTrueType(GFFontSource* source, const GForkSpec& fork, GStream& stream, int32_t infoType, int32_t offset) {
  GFWinSfntFontRecord sample(fork, false);
  sample.SetInfoType(infoType);
  sample.SetOffset(offset);
  GFReadSfntNames(stream, sample, offset);
  return AddTrueTypeClones(source, sample);
}

// Registers one record for each name in the CFF table. The texts in names belong to this function
// and are freed on both the normal and the throwing path.
bool ScanOpenTypeCFF(GFFontSource* source, const GForkSpec& fork, GStream& stream) {
  GPtrArray names;
  GFReadCFFFontNames(stream, names);
  bool added = false;
  try {
    for (int i = 0; i < names.Count(); ++i) {
      const GText& name = *static_cast<GText*>(names[i]);
      auto* record = new GFWinSfntFontRecord(fork, name, GFInfoType::WinFontFileOpenTypeCFF, false, 0);
      // Holds the record while the CFF table is examined, because a corrupt table makes
      // GFIsCIDKeyedCFF throw. Ownership is given up only in the call that hands the record to the
      // source.
      std::unique_ptr<GFWinSfntFontRecord> owned(record);
      GFReadSfntNames(stream, *record, 0);
      record->SetCFFName(name);
      record->SetCIDFont(GFIsCIDKeyedCFF(stream, name));
      source->AddOpenTypeCFF(owned.release(), GFNormalizeName(name));
      added = true;
    }
  } catch (...) {
    // Records added before the throw stay registered; just the name texts are cleaned up before
    // the exception goes on.
    for (int i = 0; i < names.Count(); ++i) delete static_cast<GText*>(names[i]);
    throw;
  }
  for (int i = 0; i < names.Count(); ++i) delete static_cast<GText*>(names[i]);
  return added;
}

bool ScanCollection(GFFontSource* source, const GForkSpec& fork, GStream& stream) {
  GFFontFileProbe probe;
  probe.OpenCollection(stream);
  bool added = false;
  GFWinSfntFontRecord sample(fork, false);
  int32_t offset, kind;
  while (probe.NextCollectionFont(sample, offset, kind)) {
    // The probe reports an offset beyond INT32_MAX as -1; the member is passed over and the walk
    // continues.
    if (offset < 0) continue;
    sample.SetOffset(offset);
    if (kind == GFInfoType::WinFontFileOpenTypeCFF) {
      // The probe names the kind as for a single font file, so it is exchanged here for the
      // collection's own kind. The TrueType branch does the same.
      sample.SetInfoType(GFInfoType::WinFontInfoTTCOpenTypeCFF);
      if (sample.PostScriptName().IsEmpty()) continue;
      GFFontRecord* clone = sample.Clone();
      // The name comes from the sfnt name table, not from the CFF table, so a member without a
      // PostScript name was left out above. The cast relies on the clone having the sample's type.
      static_cast<GFWinSfntFontRecord*>(clone)->SetCFFName(sample.PostScriptName());
      source->AddOpenTypeCFF(clone, GFNormalizeName(sample.PostScriptName()));
      added = true;
    } else {
      sample.SetInfoType(GFInfoType::WinFontFileTTCTrueType);
      // The call stands to the left of ||, so it still runs when added is already true. In the
      // other order, members after the first success would be lost.
      added = AddTrueTypeClones(source, sample) || added;
    }
  }
  probe.CloseCollection();
  return added;
}

// kind must be one of the three Type 1 kinds that ScanFork passes; what is neither multiple master
// nor PFB is recorded as PFA. A font without a name is not registered.
bool ScanType1(GFFontSource* source, const GForkSpec& fork, GStream& stream, int32_t kind) {
  GText name;
  GFReadType1FontName(stream, name);
  if (name.IsEmpty()) return false;
  const GFNormalizedName key = GFNormalizeName(name);
  if (kind == kFileKindMultipleMaster) {
    source->AddMultipleMasterType1(new GFWinType1FontRecord(fork, name, false, GFInfoType::WinFontFileMMType1), key);
  } else if (kind == kFileKindPFB) {
    source->AddType1(new GFWinType1FontRecord(fork, name, false, GFInfoType::WinFontFileType1), key);
  } else {
    source->AddType1(new GFPSType1FontRecord(fork, name, false), key);
  }
  return true;
}

// The fonts of a Mac resource file: "sfnt" resources (TrueType or wrapped
// Type 1) and a Type 1 font in "POST" resources whose companion holds the
// rest of its program.
bool ScanMacResources(GFFontSource* source, const GFile& file, const GForkSpec& fork, GStream& stream) {
  bool added = false;
  GFMacResourceIterator sfnts(stream, GFTag("sfnt"));
  while (sfnts.Next()) {
    const GMacResourceRecord& location = sfnts.Record();
    // A window takes 32-bit signed positions: a resource that starts beyond them is skipped, and a
    // longer length is cut to INT32_MAX.
    if (location.fOffset > INT32_MAX) continue;
    std::unique_ptr<GStream> window(GStreamWindow::OverClone(
        stream, static_cast<int32_t>(location.fOffset), static_cast<int32_t>(std::min<uint32_t>(location.fLength, INT32_MAX))));
    if (!window) continue;
    const int32_t kind = SniffFontFileKind(*window);
    // Sniffing has moved the position, and the name readers are to start at the beginning of the
    // resource.
    window->Rewind();
    if (kind == kFileKindTrueType || kind == kFileKindTrueWrapper) {
      GFMacRsrcTrueTypeRecord sample(fork, GText(), location, false);
      GFReadSfntNames(*window, sample, 0);
      added = AddTrueTypeClones(source, sample) || added;
    } else if (kind == kFileKindTyp1Wrapper) {
      GText name;
      GFReadType1FontName(*window, name);
      if (name.IsEmpty()) continue;
      source->AddType1(new GFMacRsrcType1Record(fork, name, location, false), GFNormalizeName(name));
      added = true;
    }
  }
  // The POST font is looked for after the sfnt resources, so the early returns from here on pass
  // back what those have already added.
  GMacResourceFile resources(stream);
  if (resources.GetResourcesOfType(GFTag("POST")).count <= 0) return added;
  GForkSpec companion;
  // A named fork has its companion in the unnamed fork of the same file. For an unnamed fork the
  // companion is the path one step up, which must exist and differ from the file itself.
  if (!fork.ForkName().IsEmpty()) {
    companion = GForkSpec(GText(), file);
  } else {
    GFile up(file);
    GText removed;
    up.RemoveLastFolder(removed);
    if (removed.IsEmpty() || !up.Exists() || up.Equals(file)) return added;
    companion = GForkSpec(GText(), up);
  }
  GFPostResourceStream program(companion, resources);
  GText name;
  GFReadType1FontName(program, name);
  if (name.IsEmpty()) return added;
  // The name was read from the joined program, but the record keeps the fork that was scanned, not
  // the companion.
  source->AddType1(new GFMacType1FontRecord(fork, name, false), GFNormalizeName(name));
  return true;
}

// Returns true when the fork was registered in a way that need not be repeated. A fork that cannot
// be opened, is empty or has no usable name gives false, so it does not mark its file as scanned.
bool ScanFork(const GFile& file, const GForkSpec& fork) {
  std::unique_ptr<GStream> stream(fork.OpenStream(file));
  if (!stream) return false;
  GFFontSource* source = GFFontSource::Get();
  const int32_t kind = SniffFontFileKind(*stream);
  // Sniffing consumed the first bytes; the scanners expect the stream at its start.
  stream->Rewind();
  switch (kind) {
    case kFileKindEmpty:
      return false;
    case kFileKindCMap: {
      GFCMapRegistry* registry = GFCMapRegistry::Get();
      GText name;
      GFCMapReader().ReadName(stream.get(), name);
      if (name.IsEmpty() || !registry) return false;
      registry->Add(new GFCMapFileInfo(fork, name, false));
      return true;
    }
    case kFileKindMultipleMaster: case kFileKindPFB: case kFileKindPFA:
      return source && ScanType1(source, fork, *stream, kind);
    case kFileKindOpenTypeCFF:
      return source && ScanOpenTypeCFF(source, fork, *stream);
    case kFileKindTrueType: case kFileKindTrueWrapper:
      return source && ScanTrueType(source, fork, *stream, GFInfoType::WinFontFileTrueType, 0);
    case kFileKindOpenTypeAndTrueType: {
      if (!source) return false;
      const bool cff = ScanOpenTypeCFF(source, fork, *stream);
      // The TrueType scan stands first in the expression so that it runs even when the CFF scan
      // has succeeded. Such a file can be registered in both tables.
      return ScanTrueType(source, fork, *stream, GFInfoType::WinFontFileTrueType, 0) || cff;
    }
    case kFileKindTrueTypeCollection:
      return source && ScanCollection(source, fork, *stream);
    case kFileKindMacResource:
      return source && ScanMacResources(source, file, fork, *stream);
    case kFileKindAFM:
      GFRegisterAFMFile(fork, false);
      return false;  // read again by every scan
    default: {
      // A file that the source accepts is not listed as unknown, and the false result keeps this
      // fork from marking the file as scanned.
      if (source && source->AcceptFile(file, false, false)) return false;
      GFFontRecordTable& unknown = GFUnknownFileTable();
      // The key count makes the key differ as the table grows: with 3 keys present the next one is
      // "Unknown3".
      GText key("Unknown");
      key.Append(GText(unknown.KeyCount()));
      unknown.Add(new GFUnknownFileInfo(fork, false), GFNormalizeName(key));
      return true;
    }
  }
}
}  // namespace

bool GFScanFontFile(const GFile& file) {
  GText path;
  file.GetNativePath(path);
  GHashTable<GText, uint8_t>* scanned = GFScannedFileTable();
  // A path noted earlier counts as registered, and this is decided before the file is checked for
  // existence.
  if (scanned && scanned->Contains(path)) return true;
  if (!file.IsFilePath() || !file.Exists()) return false;
  GPtrArray forks;
  ListFileForks(file, forks);
  bool registered = false;
  try {
    for (int i = 0; i < forks.Count(); ++i) {
      // ScanFork comes before || so that later forks are scanned too. One registered fork is
      // enough for the whole file.
      registered = ScanFork(file, *static_cast<GForkSpec*>(forks[i])) || registered;
    }
  } catch (...) {
    // The forks are owned here and have to be freed before the exception goes on. The path is then
    // not noted, so a later scan tries the file again.
    for (int i = 0; i < forks.Count(); ++i) delete static_cast<GForkSpec*>(forks[i]);
    throw;
  }
  for (int i = 0; i < forks.Count(); ++i) delete static_cast<GForkSpec*>(forks[i]);
  // Files that registered nothing are not noted and will be read again by the next scan.
  if (registered && scanned) scanned->Set(path, 1);
  return registered;
}

// The result tells whether the folder could be listed, not whether it held a font.
bool GFAddFontFolder(const GFile& folder) {
  if (!folder.IsFolderPath() || !folder.Exists()) return false;
  GFile listed(folder);
  if (!listed.BeginListing(kListFiles | kListFolders, 0)) return false;
  GFile entry;
  while (listed.NextListed(entry)) {
    // One corrupt or unreadable file must not end the scan: it is skipped.
    try {
      // The result is not needed. Listed subfolders are turned away by the IsFilePath test, so the
      // scan does not descend. Two handlers are required because GFFloatingPointException does not
      // derive from GException.
      GFScanFontFile(entry);
    } catch (const GException&) {
    } catch (const GFFloatingPointException&) {
    }
  }
  listed.EndListing();
  return true;
}

// Switches what was registered from the folder without reading it again. The four font tables and
// the CMap registry are passed over when their owner does not exist; the metrics list is updated
// in either case.
void GFRegisterFontLocation(const GFile& folder, bool active) {
  if (GFFontSource* source = GFFontSource::Get()) {
    for (auto table : {GFFontSource::kType1Table, GFFontSource::kMultipleMasterTable, GFFontSource::kTrueTypeTable,
                       GFFontSource::kOpenTypeCFFTable}) {
      source->SetActiveInFolder(table, folder, active);
    }
  }
  GFMetricsListSetActiveInFolder(folder, active);
  if (GFCMapRegistry* registry = GFCMapRegistry::Get()) registry->SetActiveAt(folder, active);
}
