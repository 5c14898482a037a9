// The identity card of a checked document: read from the document when a
// report is made, written into the report PDF as its private "FileInfo"
// dictionary, and read back from there to find the checked document again
// and to tell whether it changed since.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"
#include "platform/hostapi/Cos.h"
#include "platform/hostapi/PDModel.h"

class DatabaseItem;

// The standard security permissions of a document (all allowed when it has
// no security).
struct PermissionBits {
  bool MayPrint = false, MayEdit = false, MayCopy = false, MayEditNotes = false;
};

class DocumentInfo {
 public:
  // A fresh card: empty texts, version -1.-1, trapping unknown.
  DocumentInfo() = default;
  // Reads the card from the document itself, or (fromFileInfo) from the
  // "FileInfo" dictionary of its private catalog dictionary; a missing or
  // damaged dictionary leaves the card fresh.
  DocumentInfo(PDDoc doc, bool fromFileInfo);

  // Writes the card as a new indirect "FileInfo" dictionary of the Cos
  // document into the given dictionary, replacing an older one.
  void WriteFileInfo(CosDoc doc, CosObj dict) const;
  // One bit per stored field that is equal in both cards.
  uint32_t Equals(const DocumentInfo& other) const;
  void CopyFrom(const DocumentInfo& other) { *this = other; }
  // The name, author and company of the PDF Profile or Action List the
  // report comes from; null changes nothing.
  void SetOriginNames(const DatabaseItem* source);

  const GText& GetPath() const { return fPath; }
  const GText& GetRelativePath() const { return fRelativePath; }
  void SetRelativePath(const GText& path) { fRelativePath = path; }
  // 0 "False", 1 unknown, 2 "True".
  int32_t TrappedState() const { return fTrapped; }
  int32_t GetMajor() const { return fMajor; }
  int32_t GetMinor() const { return fMinor; }
  const GText& GetCreationDate() const { return fCreationDate; }
  const GText& GetModificationDate() const { return fModificationDate; }
  const GText& GetTitle() const { return fTitle; }
  const GBytes& GetUniqueId(int part) const { return fUniqueId[part == 0 ? 0 : 1]; }
  const GText& GetProducer() const { return fProducer; }
  const GText& GetCreator() const { return fCreator; }
  const GText& GetAuthor() const { return fAuthor; }
  const GText& GetSubject() const { return fSubject; }
  const GText& GetKeywords() const { return fKeywords; }
  const GText& GetProfileName() const { return fProfileName; }
  const GText& GetProfileAuthor() const { return fProfileAuthor; }
  const GText& GetProfileCompany() const { return fProfileCompany; }
  // What only the document itself tells (never stored in "FileInfo").
  bool WasRepaired() const { return fWasRepaired; }
  bool IsLinearized() const { return fIsLinearized; }
  // Over the pages: 0 none has thumbnails (trap information), 2 all have,
  // 1 some have.
  int32_t ThumbnailState() const { return fThumbnailState; }
  int32_t TrapInfoState() const { return fTrapInfoState; }
  bool LeftToRight() const { return fLeftToRight; }
  bool HasJobTicket() const { return fHasJobTicket; }
  const PermissionBits& GetPermissions() const { return fPermissions; }

 private:
  void ReadDocument(PDDoc doc);
  void ReadFileInfo(PDDoc doc);
  void ReadPageStates(PDDoc doc);
  void ReadCatalogFacts(PDDoc doc);

  GBytes fUniqueId[2];
  GText fPath;
  GText fCreationDate, fModificationDate;
  GText fProducer, fCreator, fAuthor, fTitle, fSubject, fKeywords;
  int32_t fTrapped = 1;  // 0 "False", 1 unknown, 2 "True"
  GText fProfileName, fProfileAuthor, fProfileCompany;
  GText fRelativePath;
  int32_t fMajor = -1, fMinor = -1;
  bool fWasRepaired = false;
  bool fIsLinearized = false;
  int32_t fThumbnailState = 0;
  bool fLeftToRight = false;
  bool fHasJobTicket = false;
  PermissionBits fPermissions;
  int32_t fTrapInfoState = 0;
};
