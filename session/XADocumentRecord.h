// The records the document sessions keep per open document and the registry
// that holds them. Every document view the host opens gets one record: an
// ordinary document (kind 1, the editing session XADocSession), a preflight
// report (kind 2) or an edit log (kind 3). One record is the current one:
// that of the front document.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/AcroView.h"
#include "platform/hostapi/Cos.h"
#include "platform/hostapi/PDModel.h"

class XADocument;
class XAPage;
class GCosObjectPool;
class GText;

enum XADocumentKind : int32_t { kOrdinaryDocument = 1, kReportDocument = 2, kEditLogDocument = 3 };

class XADocumentRecord {
 public:
  // A record over a host document view: its document model is made over the
  // view's document and owned by the record.
  XADocumentRecord(AVDoc view, int32_t kind);
  // A record without a view over a model that the caller keeps.
  XADocumentRecord(int32_t kind, XADocument* model) : fKind(kind), fModel(model) {}
  XADocumentRecord(const XADocumentRecord&) = delete;
  XADocumentRecord& operator=(const XADocumentRecord&) = delete;
  // Deletes an owned model and empties the linked records.
  virtual ~XADocumentRecord();

  virtual int32_t GetKind() const { return fKind; }
  XADocument* GetDocumentModel() const { return fModel; }
  AVDoc GetView() const { return fView; }
  // The host document: the view's, else the model's (null without either).
  PDDoc GetHostDocument() const;
  CosDoc GetCosDoc() const;
  // The pool in which the page model shares equal Cos objects of this
  // document: a session's is made with it; other records make theirs on
  // first use, copying objects of other documents in; null without a
  // document. Destroyed with the record.
  GCosObjectPool* GetCosObjectPool();

  // The save flag, stored before each save: 1 when the host asked that the
  // save leave the record as it is (bit 0x800 of the save parameters' second
  // flags word, from the host version on that the plug-in honours it), else 0.
  void SetKindFlags(int32_t value) { fSaveFlag = value; }
  int32_t GetSaveFlag() const { return fSaveFlag & 0xFF; }

  // Hands a page node's edited content to the host page, with content flag
  // 0x10 set; the host's answer.
  virtual bool CommitPageContent(XAPage& page);

  // The save bracket: before the host writes the document the model gives
  // back every host reference it holds on the document (WillSave); after the
  // save it takes one again (DidSave).
  virtual void WillSave();
  virtual void DidSave();
  // The front document changed to this record (Activate) or away from it.
  virtual void Activate() {}
  virtual void Deactivate() {}

  // Linked records, at most one per kind: a report links the ordinary
  // document it reports on, and that document's session links the report.
  void Unlink(XADocumentRecord* record);
  XADocumentRecord* FindLinked(int32_t kind) const;
  // Replaces the link of that kind (null removes it), or adds one.
  void SetLinked(int32_t kind, XADocumentRecord* record);

  // The title of the document's window, at most maxLength bytes (255 when
  // 0), from the host's platform encoding.
  void GetTitle(GText& text, int32_t maxLength) const;
  // The host's permission to modify the document (true without a view).
  bool CanModify() const;
  // Permission tests on the document's permission word as the host answers
  // it for whatever security handler protects the file (every bit for an
  // unprotected one): true when the word holds a bit of the mask, the owner's
  // 0x8000 among them. Copying: 0x10 (a session's own CanCopy, whether its
  // selection can go to the clipboard, hides this one).
  bool CanEditNotes() const { return HasPermission(0x8020); }
  bool CanPrint() const { return HasPermission(0x8004); }
  bool CanCopy() const { return HasPermission(0x8010); }
  // Copying for accessibility: only where the word holds a bit of 0x8200.
  bool CanCopyForAccessibility() const { return HasPermission(0x8200) && HasPermission(0x8010); }
  bool HasPermission(uint32_t mask) const;
  // Bit 0x1 of the host document's flags.
  bool NeedsSave() const;
  void ClearNeedsSave();
  // The frame of the document's window (zero without one).
  void GetWindowFrame(AVRect16& rect) const;
  // Asks the page view to redraw a rectangle of the current page.
  void InvalidatePageRect(const ASFixedRect& rect);
  // Scrolls the page view so that the rectangle of the current page shows,
  // with the margin in device pixels around it.
  void ScrollToRect(const ASFixedRect& rect, int32_t margin);
  // Brings the document's window to the front; sends its view to page n when
  // it shows another page.
  void BringToFront();
  void SetCurrentPageOfView(int32_t n);

  // A matrix that undoes the rotation of 90, 180 or 270 degrees of a page
  // (-1: the page shown in the front view), mapping the rotated media box
  // back to the origin; the identity for an unrotated page or without a
  // document.
  void GetPageRotationMatrix(ASInt32 page, ASFixedMatrix& out) const;

 protected:
  // Makes the pool now (a document session does at its construction), with
  // or without copying objects of other documents in; nothing without a
  // document or when the pool exists.
  void MakeCosObjectPool(bool copyForeign);

 private:
  friend void RegisterDocumentRecord(CosDoc doc, XADocumentRecord* record);
  friend bool RemoveRegisteredRecord(XADocumentRecord* record, bool destroy);
  friend XADocumentRecord* OnDocumentOpened(AVDoc view);
  friend XADocumentRecord* CreateDocumentSession(AVDoc view, int32_t pageNumber, bool makeCurrent);
  int32_t fKind;
  XADocument* fModel;
  AVDoc fView = nullptr;
  CosDoc fCosDoc = nullptr;
  int32_t fSaveFlag = 0;
  bool fOwnsModel = false;
  bool fOwnedByRegistry = false;
  GPtrArray fLinked;
  GCosObjectPool* fPool = nullptr;
};

// The record of an edit-log document of the certification workflow. Its
// report state is 2 (not looked up yet) when it is made.
class XAEditLogRecord : public XADocumentRecord {
 public:
  // Posts the current-record event with itself.
  explicit XAEditLogRecord(AVDoc view);
  // Posts the current-record event with none when it was the last value.
  ~XAEditLogRecord() override;
  int32_t GetKind() const override { return kEditLogDocument; }
  int32_t GetOrigin() const { return fOrigin; }
  void SetOrigin(int32_t origin) { fOrigin = origin; }
  // Follows a link of the edit log (its action): opens the certified
  // document it was made for and shows the change the link names.
  virtual void FollowLink(PDAction action);

 private:
  int32_t fOrigin = 2;
};

// The registry. A document view that opens gets its record (kind chosen by
// the document's private data and producer); none when it has one already.
XADocumentRecord* OnDocumentOpened(AVDoc view);
// Removes a record from the registry and deletes it (records entered with
// RegisterDocumentRecord stay their owner's); the current record when it was
// current is none any more. Unknown records are left alone.
void RemoveDocumentRecord(XADocumentRecord* record);
bool GetDocumentRecordIndex(XADocumentRecord* record);
// A new session over a view that has no record yet, on the given page, made
// current when asked; none when the view has a record (a report or edit log
// the user chose to edit is removed first).
XADocumentRecord* CreateDocumentSession(AVDoc view, int32_t pageNumber, bool makeCurrent);
// The current record (that of the front document), or null.
XADocumentRecord* GetCurrentDocumentRecord();
// Stores the record as current; no other effect. True.
bool SetCurrentDocumentRecord(XADocumentRecord* record);
// Look-ups: by Cos document, host document, view; with a kind test (1
// ordinary, 2 report, 3 edit log) the record only when its kind matches.
XADocumentRecord* GetDocumentRecordByCosDoc(CosDoc doc);
XADocumentRecord* GetDocumentRecordOf(PDDoc doc);
XADocumentRecord* GetDocumentRecordOfView(AVDoc view);
XADocumentRecord* GetDocumentRecordOfKind(PDDoc doc, int32_t kind);
XADocumentRecord* GetDocumentRecordOfViewKind(AVDoc view, int32_t kind);
// The record whose view is the page view's document view.
XADocumentRecord* GetDocumentRecordOfWindow(AVPageView pageView);
// The record of the host's document view with that index (as the host
// enumerates them); with a kind test.
XADocumentRecord* GetDocumentRecordOfWindow(int32_t index);
XADocumentRecord* GetDocumentRecordOfWindowKind(int32_t index, int32_t kind);
// The records in the order they were made (a copy).
GPtrArray GetDocumentRecords();
// Whether the view's document holds a report database or an edit log in its
// private catalog dictionary.
bool HasReportDatabase(AVDoc view);
bool HasEditLog(AVDoc view);

// Finds the document a report describes: among the open documents, at its
// path relative to the current document's folder, at its own path, or as
// the user chooses; the record of the document found when it matches the
// description (changed: it may differ from the described one), else null.
// A document opened that does not match stays open.
class DocumentInfo;
XADocumentRecord* OpenDocumentByPath(const DocumentInfo& info, bool& changed);

// Enters a record that the caller keeps under a Cos document (made current);
// UnregisterDocumentRecord takes it out again without deleting it.
void RegisterDocumentRecord(CosDoc doc, XADocumentRecord* record);
void UnregisterDocumentRecord(CosDoc doc);
inline XADocumentRecord* GetDocumentRecordByPD(CosDoc doc) { return GetDocumentRecordByCosDoc(doc); }
