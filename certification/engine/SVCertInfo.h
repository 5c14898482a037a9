// The certification information of a document: where its certification
// dictionary lies (catalog / "KWEL:Tarlemo" / "SealvantWF"), whether it is
// certified, and the PDF version the engine keeps for it. Every lookup goes
// to the Cos objects afresh; nothing of the dictionary is cached.
#pragma once

#include <cstdint>
#include <vector>

#include "certification/engine/SVOrigDocRecord.h"
#include "certification/engine/SVStamp.h"
#include "platform/hostapi/Cos.h"
#include "platform/hostapi/PDModel.h"

inline constexpr const char kPrivateDictKey[] = "KWEL:Tarlemo";
inline constexpr const char kCertificationDictKey[] = "SealvantWF";

class SVCertInfo {
 public:
  // Reads the versions: the catalog's "Version" name when it has one, else
  // the host's version of the document.
  explicit SVCertInfo(PDDoc doc);
  SVCertInfo(const SVCertInfo&) = delete;
  SVCertInfo& operator=(const SVCertInfo&) = delete;

  PDDoc GetDocument() const { return fDoc; }
  CosDoc GetCosDoc() const { return fCosDoc; }
  // The certification dictionary, or the Cos null object.
  CosObj GetCertificationDictionary() const;
  bool IsCertified() const;
  // Takes the certification dictionary out of the catalog (the file loses
  // it with the next save).
  void RemoveCertification();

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
};

// Whether the information's certification dictionary exists and is a
// dictionary.
bool IsCertificationDictionary(const SVCertInfo& info);

// The catalog's private dictionary "KWEL:Tarlemo", or the Cos null object;
// made (indirect) and entered into the catalog when asked to.
CosObj GetPrivateDictionary(CosDoc doc, bool make);
