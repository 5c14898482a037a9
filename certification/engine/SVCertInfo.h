// The certification information of a document: where its certification
// dictionary lies (catalog / "KWEL:Tarlemo" / "SealvantWF"), whether it is
// certified, and the PDF version the engine keeps for it. Every lookup goes
// to the Cos objects afresh; nothing of the dictionary is cached.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "certification/engine/SVOrigDocRecord.h"
#include "certification/engine/SVStamp.h"
#include "platform/hostapi/Cos.h"
#include "platform/hostapi/PDModel.h"

class SVHistorySession;
class SVPendingSession;
class SVSession;
class GText;

// Told with {host PDF document} when a session entry was added to or
// removed from a certified document's session list.
inline constexpr int32_t kSessionListChangedChannel = 1000051;

inline constexpr const char kPrivateDictKey[] = "KWEL:Tarlemo";
inline constexpr const char kCertificationDictKey[] = "SealvantWF";

class SVCertInfo {
 public:
  // Reads the versions: the catalog's "Version" name when it has one, else
  // the host's version of the document.
  explicit SVCertInfo(PDDoc doc);
  ~SVCertInfo();
  SVCertInfo(const SVCertInfo&) = delete;
  SVCertInfo& operator=(const SVCertInfo&) = delete;

  PDDoc GetDocument() const { return fDoc; }
  CosDoc GetCosDoc() const { return fCosDoc; }
  // The certification dictionary, or the Cos null object.
  CosObj GetCertificationDictionary() const;
  bool IsCertified() const;
  // Takes the certification dictionary out of the catalog (the file loses
  // it with the next save) and forgets the sessions read from it.
  void RemoveCertification();

  // The session list: "Sessions" of the certification dictionary, oldest
  // session first. GetSessionsArray makes it (indirect, empty) when it is
  // missing or of another type; FindSessionsArray answers the Cos null
  // object then.
  CosObj GetSessionsArray();
  CosObj FindSessionsArray() const;
  // 0 without a session list.
  int32_t SessionCount() const;
  // Appends the session's entry (its session document Flate-compressed,
  // or also ASCII85-encoded when not binary), hands the entry out and tells
  // channel 1000051; the index it took, -1 when the entry could not be
  // made (nothing is appended then).
  int32_t AddSession(SVSession& session, bool binary, CosObj* entry = nullptr);
  // Removes the entry at the index (one whose save failed), drops the last
  // cached session and tells channel 1000051.
  void RemoveSession(int32_t index);

  // The sessions read back from the list are cached and checked one by one,
  // when first asked for: a session is settled by the newest later session
  // that passes its own check and carries a list of the earlier sessions
  // (it vouches for those whose entries still digest to what it recorded),
  // else by its own stamp. Opening and saving thus check the newest stamp
  // only; the older ones wait until the history asks for them. Pending
  // sessions (of the save under way) follow the stored ones.
  void ClearSessionCache();
  // Reads and settles what the index needs; null outside the cache.
  SVHistorySession* SessionAt(int32_t index);
  // The session as its entry records it, its stamp not checked: its kind
  // is not settled, only its recorded contents may be asked. Pending
  // sessions are answered as SessionAt does.
  const SVHistorySession* RecordedSessionAt(int32_t index);
  // The stored sessions and the pending ones.
  int32_t CachedSessionCount();
  // Every cached session after loading them all, in order.
  void CollectSessions(std::vector<SVHistorySession*>& out);
  // 0 when not certified, 1 without a session, else the last cached
  // session's kind.
  int32_t LastSessionKind();
  // A session of the save under way, listed after the stored ones until the
  // file's list changes.
  void AddPendingSession(int32_t kind, const GText& comment);
  int32_t PendingSessionCount() const { return static_cast<int32_t>(fPending.size()); }

  // A changed version marks the document as needing a save; either call
  // sets the version-changed flag.
  void SetVersion(int32_t major, int32_t minor);
  void SetVersionChanged(bool changed);
  void GetVersion(int32_t& major, int32_t& minor) const;
  bool IsVersionChanged() const { return fVersionChanged; }

  // Makes the certification dictionary (version 1) with the records of the
  // original documents ("OrigDocs", when there are any) and the stamp of the
  // document's file as it is on disk; false when the host raised or the
  // document has no file.
  bool CreateCertificationDictionary(const std::vector<SVOrigDocRecord>& originals = {});
  // Appends the records of "OrigDocs"; their number (0 without the array).
  int32_t CollectOriginalDocuments(std::vector<SVOrigDocRecord>& out) const;
  // The "Stamp" array's 16 bytes when it holds 20 integers whose check value
  // matches.
  bool ReadCertificationStamp(uint8_t out[16]) const;
  // Whether the file's first L bytes still digest to the certification
  // stamp (L goes out); the header patch comes from the sessions.
  bool CheckCertificationStamp(int64_t& coveredLength, SVHeaderPatch& patch) const;

 private:
  PDDoc fDoc;
  CosDoc fCosDoc;
  int16_t fMajor = 1, fMinor = 3;
  bool fVersionChanged = false;
  // Sizes the cache to the file's list and drops the pending sessions of
  // a save that is over.
  void SyncSessionCache();
  // The entry read at the index, made when missing.
  SVHistorySession* ReadSession(int32_t index);
  // The newest session after the index that vouches for the earlier ones,
  // or null.
  SVHistorySession* ReferenceAfter(int32_t index);
  // Gives the session at the index its effective kind.
  void SettleSession(int32_t index);

  std::vector<std::unique_ptr<SVHistorySession>> fSessionCache;
  // Whether the session of the same index has its effective kind.
  std::vector<bool> fSettled;
  std::vector<std::unique_ptr<SVPendingSession>> fPending;
  // The cache's copies of the pending sessions, listed after the stored.
  std::vector<std::unique_ptr<SVHistorySession>> fPendingClones;
  // The length of the session list when the first pending session came.
  size_t fPendingBase = 0;
};

// Whether the information's certification dictionary exists and is a
// dictionary.
bool IsCertificationDictionary(const SVCertInfo& info);

// The catalog's private dictionary "KWEL:Tarlemo", or the Cos null object;
// made (indirect) and entered into the catalog when asked to.
CosObj GetPrivateDictionary(CosDoc doc, bool make);
