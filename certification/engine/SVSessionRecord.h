// The certification plug-in's record of an ordinary document: a kind-1
// record of the shared document registry that owns the document's
// certification data. Records are made on demand for the documents the
// engine is asked about, and go when the host closes the document.
#pragma once

#include <cstdint>
#include <vector>

#include "certification/engine/SVCertData.h"
#include "session/XADocumentRecord.h"

// Besides the certification data, the record keeps the document's current
// page through page insertions and deletions, tells the broadcaster which
// record and page are current, and can be locked while the workflow's own
// preflight runs, so that the page notifications leave it alone then.
class SVSessionRecord : public XADocumentRecord {
 public:
  // Starts on the page: the one its view shows, else 0. Posts events 4
  // (this record) and 5 (the page).
  SVSessionRecord(PDDoc doc, int32_t page = 0);
  // Posts events 6 (none), 5 (-1) and 4 (none).
  ~SVSessionRecord() override;
  int32_t GetKind() const override { return kOrdinaryDocument; }
  PDDoc GetDocument() const { return fDoc; }
  SVCertData& GetCertData() { return fCertData; }

  int32_t CurrentPage() const { return fCurrentPage; }
  // Nothing when the page is current already, or when locked unless forced;
  // else keeps it and posts event 5 with it.
  void SetCurrentPage(int32_t page, bool force = false);
  // The current page, when deleted, gives way to the page before it (page
  // 1 for page 0) before the index moves down; a page inserted at or before
  // the current one moves its index up. Locked records ignore both.
  void OnPageDeleted(int32_t page);
  void OnPageInserted(int32_t page);
  // Events 4 (this record) and 5 (its page); or 4 (none), 5 (-1), 6 (none).
  void PostAsCurrent();
  void PostNoCurrent();
  // The host's save bracket. Before the host writes the document the
  // record lets go of what it holds of it (PrepareForSave); afterwards it
  // takes the document up again (AfterSave). A locked record, whose
  // workflow preflight saves the document itself, does neither.
  void WillSave() override { PrepareForSave(); }
  void DidSave() override { AfterSave(); }
  void PrepareForSave();
  void AfterSave();
  void BeginLock() { ++fLockCount; }
  void EndLock() {
    if (fLockCount > 0) --fLockCount;
  }
  bool IsLocked() const { return fLockCount > 0; }

  // What the page drawing highlights: the items given, else while the
  // highlight is on the changes of the remembered session, the remembered
  // change over the others. SetHighlight turns it on for a session and a
  // change (indexes as CollectSessions and CollectChanges list them) and
  // shows the change's first page; EndHighlight turns it off; ClearHighlight
  // empties the items; AssignHighlight turns it off and shows the items.
  // Each redraws the document's page view.
  void SetHighlight(int32_t session, int32_t change);
  void EndHighlight();
  void ClearHighlight();
  void AssignHighlight(const std::vector<XAChangePageArea>& items);
  bool IsHighlightOn() const { return fHighlightOn; }
  int32_t HighlightedSession() const { return fHighlightSession; }
  int32_t HighlightedChange() const { return fHighlightChange; }
  const std::vector<XAChangePageArea>& HighlightedItems() const { return fHighlightItems; }
  // Shows the document's window in front, on its current page.
  void BringDocumentToFront();

 private:
  void RedrawPageView();

  PDDoc fDoc;
  SVCertData fCertData;
  int32_t fCurrentPage;
  int32_t fLockCount = 0;
  bool fHighlightOn = false;
  int32_t fHighlightSession = -1;
  int32_t fHighlightChange = -1;
  std::vector<XAChangePageArea> fHighlightItems;
};

// Channels of the certification plug-in's save notifications, each with
// {host document, save parameters or error}: a document that has a record is
// about to be saved (kWillSaveChannel), has been saved (kDidSaveChannel);
// any document has been saved (kSavedChannel).
enum : int32_t { kWillSaveChannel = 1000014, kDidSaveChannel = 1000015, kSavedChannel = 1000050 };
// Told with {host document} when a document's view opened and its record was made.
inline constexpr int32_t kDocumentOpenedChannel = 1000013;

// The document's record; a kind-1 record is made and entered when it has
// none. Null without a document or when the host raised.
XADocumentRecord* CreateDocumentRecordIfMissing(PDDoc doc);
// The first of the host's document views that shows the document; null
// when none does.
AVDoc FindViewOfDocument(PDDoc doc);
// The certification data of a kind-1 record of this plug-in, or null.
SVCertData* GetCertDataOf(XADocumentRecord* record);
// Ends the change batches that an application left open in every document.
void CloseChangeBatchesOf(int32_t application);
struct NotificationHandler;
// The engine's handler of a host notification, or null: those that keep the
// records and their certification data (view opened and closed, will-save,
// did-save, document closed, pages deleted and inserted) and those that post
// the document's changes on the event channels (SVChangeChannels). The
// plug-in's notification table registers each in its place.
const NotificationHandler* FindCertDataHandler(ASInt32 selector);
// Removes and deletes every record made here.
void RemoveAllSessionRecords();
