// The public host function table "KWEL_SealifyPDF": nine entries through
// which another plug-in registers as an application, asks whether a document
// is certified, brackets its changes to a certified document and describes
// them. Every entry answers 0 or an error number.
#pragma once

#include <cstdint>

#include "plugin/services/EngineLink.h"

// Result codes of the entries.
enum SVPublicResult : ASInt32 {
  kSVOk = 0,
  kSVMissingArgument = 2,
  kSVBadApplication = 3,
  kSVNoRecord = 4,
  kSVNotOrdinary = 5,
  kSVNoEnglishText = 6,
  kSVNotRemoved = 7,
  kSVSaving = 8,
  kSVNotCertified = 9,
  kSVRefused = 10,
};

class SVCertData;
// The record checks of the entries that name a document: 0 with the
// document's certification data, 4 when no record exists or can be made,
// 5 when the record is not an ordinary document.
ASInt32 CheckDocumentRecord(PDDoc doc, SVCertData** data = nullptr);

// The entries' work; holds no state.
class SVPublicFacade {
 public:
  static SVPublicFacade& Instance();
  void GetVersion(ASInt32& major, ASInt32& minor);
  ASInt32 IsCertified(PDDoc doc, ASBool* out) { return AnswerCertified(doc, out, false); }
  ASInt32 QueryCertified(PDDoc doc, ASBool* out) { return AnswerCertified(doc, out, true); }
  ASInt32 BeginChanges(ASInt32 application, PDDoc doc);
  ASInt32 EndChanges(ASInt32 application, PDDoc doc);
  ASInt32 AddChangeDescription(PDDoc doc, ASInt32 application, ASInt32 pairCount, const EngineChangePair* pairs,
                               ASInt32 groupCount, const EngineChangeGroup* groups, ASInt32* outChangeId);
  ASInt32 RemoveChangeDescription(ASInt32 application, PDDoc doc, ASInt32 changeId);

 private:
  ASInt32 AnswerCertified(PDDoc doc, ASBool* out, bool query);
};

// The table's provider: null for a version above 1, else the one table
// (made at the first request).
HFT ProvidePublicHft(HFTServer server, ASVersion version, void* clientData);
// Creates the table server (export callback); the table is made afresh on the
// next request.
void ServePublicHft();
void WithdrawPublicHft();
