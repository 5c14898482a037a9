// The session list record a session keeps of the file's earlier sessions
// (its "Molvar" dictionary): for each earlier session whether it was valid,
// the stamp its entry held, the digest of its entry's data and the id of
// the file it was saved to, with copies of the certification's original
// documents and stamp. A newer session that passes its own check vouches
// through it for the earlier sessions whose entries still digest to the
// recorded value, so a whole rewrite of the file keeps them accepted. Like
// the stamps, the digests are unkeyed MD4: they show that bytes are as they
// were, not that nobody could have forged them.
// The files are named in the certification dictionary's "FileMapping":
// ids "FID0", "FID1", ... each naming a file's paths and, when asked, the
// file itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "certification/engine/SVSaveDecision.h"
#include "foundation/system/GFile.h"
#include "platform/hostapi/Cos.h"
#include "platform/hostapi/PDModel.h"

class SVCertInfo;

// One earlier session as a session list records it.
struct SVSessionListEntry {
  bool valid = false;
  bool molvar = false;
  std::string oldStamp;  // the entry's "Stamp" bytes as the file held them
  std::array<uint8_t, 16> sessionStamp{};
  std::string fileId;
};

// What the writer knows of one stored session.
struct SVStoredSessionState {
  int32_t kind = 5;
  bool molvar = false;
  // The ids named by the session's own list, when it has one.
  std::vector<std::string> listedFileIds;
  // The file id a newer session's list gave it, when it vouched for it.
  std::string fileId;
};

// The keys of "FileMapping"; none when it is not a dictionary.
std::vector<std::string> CollectFileIds(CosObj mapping);
// "FID" and the smallest number not among the known ids.
std::string NewFileId(const std::vector<std::string>& known);
// The file ids named by a session list's entries, appended in order.
void CollectListedFileIds(CosObj molvar, std::vector<std::string>& out);
// The entry at the index of a session list; false when it has none (or the
// list is not a dictionary with a "Sessions" array).
bool ReadSessionListEntry(CosObj molvar, int32_t index, SVSessionListEntry& out);

// A new "FileMapping" entry for the file: its portable path and its path
// relative to the base; with a host file, also the file's bytes as a stream
// ("FlateDecode" when binary, else ["ASCII85Decode", "FlateDecode"]).
CosObj MakeFileMappingEntry(CosDoc doc, const GFile& file, const GFile& base);
CosObj MakeFileMappingEntryWithStream(CosDoc doc, const GFile& file, const GFile& base, bool binary, ASFile hostFile);

