// The main plug-in's two links with the certification plug-in: EngineLink,
// the client of its public table "KWEL_SealifyPDF", and EnginePrivateLink,
// the client of its private table "KWEL_SealifyPDF_Private". Either table may
// be missing; every operation then answers false and calls nothing.
#pragma once

#include <cstdint>

#include "binding/HostBinding.h"
#include "platform/hostapi/AcroSupport.h"

struct EngineProductRecord;
struct XAChangeDescription;

inline constexpr const char kEnginePublicHftName[] = "KWEL_SealifyPDF";
inline constexpr ASVersion kEnginePublicHftVersion = 1;
inline constexpr const char kEnginePrivateHftName[] = "KWEL_SealifyPDF_Private";
inline constexpr ASVersion kEnginePrivateHftVersion = 2;
// Passed first to private entry 1; the engine opens a session only for it.
inline constexpr uint32_t kEngineSessionGuard = 0x4B57454C;

// Public table selectors; entries answer 0 or an error number.
enum : ASUns32 {
  kEnginePublicSel_GetVersion = 1,
  kEnginePublicSel_Register = 2,
  kEnginePublicSel_Unregister = 3,
  kEnginePublicSel_IsCertified = 4,
  kEnginePublicSel_CheckCertified = 5,
  kEnginePublicSel_BeginChanges = 6,
  kEnginePublicSel_EndChanges = 7,
  kEnginePublicSel_AddChangeDescription = 8,
  kEnginePublicSel_RemoveChangeDescription = 9,
};
// Private table selectors; entries answer above 0 for success, -1 else.
enum : ASUns32 {
  kEnginePrivateSel_OpenSession = 1,
  kEnginePrivateSel_CloseSession = 2,
  kEnginePrivateSel_GetPersonalInfo = 4,
  kEnginePrivateSel_StartCertification = 5,
  kEnginePrivateSel_RunPreflight = 6,
  kEnginePrivateSel_QueryStatus = 8,
  kEnginePrivateSel_ConfirmPreflight = 9,
  kEnginePrivateSel_AddListener = 10,
  kEnginePrivateSel_RemoveListener = 11,
  kEnginePrivateSel_RefreshSession = 12,
  kEnginePrivateSel_GetEngineText = 13,
  kEnginePrivateSel_SendFileList = 14,
  kEnginePrivateSel_GetDocumentVersion = 15,
  kEnginePrivateSel_SetDocumentVersion = 16,
};

// An engine event callback, as added with private entry 10.
typedef void (*EngineEventProc)(int32_t eventId, void* data);

// Entry procedure types of the two tables.
typedef ASInt32 (*EnginePublicRegisterProc)(const char* shortName, const char* productName,
                                            const char* productCode, const char* versionText,
                                            ASInt32* outIndex);
typedef ASInt32 (*EnginePublicIndexProc)(ASInt32 index);
typedef ASInt32 (*EnginePublicDocFlagProc)(PDDoc doc, ASBool* out);
typedef ASInt32 (*EnginePublicIndexDocProc)(ASInt32 index, PDDoc doc);
// The wire forms of a change description: a language code (ASCII) with its
// text (a PDF text string), and the rectangles changed on one page.
struct EngineChangePair {
  const char* languageCode;
  const char* text;
};
struct EngineChangeGroup {
  int32_t pageNumber;
  int32_t rectangleCount;
  const ASFixedRect* rectangles;
};
typedef ASInt32 (*EnginePublicAddChangeProc)(ASInt32 index, PDDoc doc, ASInt32 pairCount, const EngineChangePair* pairs,
                                             ASInt32 groupCount, const EngineChangeGroup* groups, ASInt32* outChangeId);
typedef ASInt32 (*EnginePublicRemoveChangeProc)(ASInt32 index, PDDoc doc, ASInt32 changeId);
typedef ASInt32 (*EnginePrivateOpenProc)(ASUns32 guard, ASInt32* outSession, ASInt32 version, void* block);
typedef ASInt32 (*EnginePrivateSessionProc)(ASInt32 session);
typedef ASInt32 (*EnginePrivateListenerProc)(ASInt32 session, ASInt32 eventId, EngineEventProc callback);
typedef ASInt32 (*EnginePrivateRecordProc)(ASInt32 session, ASInt32 version, void* block);
typedef ASInt32 (*EnginePrivateTextProc)(ASInt32 session, const char16_t** outText);

// Process-wide table bindings, null when the table is absent.
extern HFT gEnginePublicHft;
extern HFT gEnginePrivateHft;

class EngineLink {
 public:
  EngineLink() = default;
  virtual ~EngineLink() = default;
  EngineLink(const EngineLink&) = delete;
  EngineLink& operator=(const EngineLink&) = delete;

  virtual int32_t GetApplicationIndex() const { return fApplicationIndex; }
  virtual bool IsCertified(PDDoc doc);
  virtual bool CheckCertified(PDDoc doc);
  virtual bool BeginChanges(PDDoc doc, int32_t applicationIndex);
  virtual bool EndChanges(PDDoc doc, int32_t applicationIndex);
  virtual bool AddChangeDescription(PDDoc doc, int32_t unused, const XAChangeDescription& changes, int32_t* outChangeId);
  virtual bool RemoveChangeDescription(PDDoc doc, int32_t applicationIndex, int32_t changeId);
  virtual void Unregister();
  virtual void Register();

  bool IsRegistered() const { return fRegistered; }

 private:
  // -1 until registered; the engine's answer, or -1 again when it refused
  // (index 0 is the engine's own entry and is never used for us).
  int32_t fApplicationIndex = -1;
  bool fRegistered = false;
};

// The published link of the document-record code; set at init, null at
// unload (the previous one is deleted).
void SetEngineLink(EngineLink* link);
EngineLink* GetEngineLink();

class EnginePrivateLink {
 public:
  // Binds the private table (null when absent).
  EnginePrivateLink();
  virtual ~EnginePrivateLink() = default;
  EnginePrivateLink(const EnginePrivateLink&) = delete;
  EnginePrivateLink& operator=(const EnginePrivateLink&) = delete;

  virtual bool IsPresent() const;
  virtual bool OpenSession(const EngineProductRecord& product, int32_t unused = 0);
  virtual bool CloseSession(int32_t unused = 0);
  virtual bool RefreshSession(int32_t unused = 0);
  virtual bool AddListener(int32_t eventId, EngineEventProc callback, int32_t unused = 0);
  virtual bool RemoveListener(int32_t eventId, EngineEventProc callback, int32_t unused = 0);
  virtual int32_t GetSessionId() const { return fSessionId; }

  // The process-wide link; Set deletes the previous one.
  static void Set(EnginePrivateLink* link);
  static EnginePrivateLink* Get();

 private:
  int32_t fSessionId = 0;
};
