// The host's documents over qpdf: open (with repair), create, close, save
// whole or incrementally, pages. The table entries of "PDModel" and "Cos" and
// the host's views work through this interface.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/host/HostCosDoc.h"
#include "platform/host/HostErrorText.h"
#include "platform/host/HostExceptions.h"
#include "platform/host/HostFiles.h"
#include "platform/hostapi/PDModel.h"

class HostAtomicFile;

// Points where the host tells the rest of the application about documents.
// The notification layer fills them; an empty hook does nothing.
struct HostDocumentHooks {
  // Before anything of a save is written; the handler may change the record.
  std::function<void(PDDoc, PDDocSaveParamsRec&)> willSave;
  // After a save, 0 when the file is complete, else the error. A host error
  // it raises after a complete file makes the save fail for its caller.
  std::function<void(PDDoc, ASInt32 error)> didSave;
  // A document was opened or created (not yet shown anywhere).
  std::function<void(PDDoc)> didOpen;
  // A document is about to go (its last reference or a close).
  std::function<void(PDDoc)> willClose;
  std::function<void(PDDoc)> didClose;
  // Pages [first, last] were inserted or deleted (indices after / before).
  std::function<void(PDDoc, ASInt32 first, ASInt32 last)> didInsertPages;
  std::function<void(PDDoc, ASInt32 first, ASInt32 last)> willDeletePages;
  std::function<void(PDDoc, ASInt32 first, ASInt32 last)> didDeletePages;
  // A page's boxes, rotation or content changed.
  std::function<void(PDPage)> pageChanged;
  // Annotations added to or removed from a page, at an index.
  std::function<void(PDPage, ASInt32 index)> didAddAnnot;
  std::function<void(PDPage, ASInt32 index)> didRemoveAnnot;
  // Around the change of an annotation's key.
  std::function<void(PDAnnot, ASAtom key)> annotWillChange;
  std::function<void(PDAnnot, ASAtom key, ASInt32 error)> annotDidChange;
};

// What a save did with the document's file.
enum class HostSaveKind {
  kNone,       // not saved yet
  kWhole,      // a whole new file
  kAppended,   // a revision appended after the file's bytes
  kUnchanged,  // nothing had changed: the file as it was
};

struct HostDocument {
  ASUns32 id = 0;
  std::unique_ptr<HostCosDoc> cos;
  std::string path;          // the file; empty for a document never saved
  ASFile file = nullptr;     // open while the document is, made on first ask
  HostFileIdentity identity;  // the file as the host read or last wrote it
  ASInt32 flags = 0;
  uint64_t seenChanges = 0;
  int refs = 1;
  bool encrypted = false;
  bool needsFullSave = false;  // a new or repaired document has no revision to append to
  std::string newVersion;      // the version a new document is written at ("1.6" as this host)
  PDStdSecurityDataRec security;
  // What qpdf reported while opening or repairing, and what could not be
  // read of the pages' content (each with its offset in the content).
  std::vector<std::string> warnings;
  HostSaveKind lastSave = HostSaveKind::kNone;
  // The place of each page in the page list, as last seen (qpdf's own page
  // lookup flattens the page tree, which the file must keep as it is).
  std::map<QPDFObjGen, ASInt32> pageIndexes;
};

class HostDocuments {
 public:
  explicit HostDocuments(HostFiles& files);
  ~HostDocuments();
  HostDocuments(const HostDocuments&) = delete;
  HostDocuments& operator=(const HostDocuments&) = delete;

  HostDocumentHooks& Hooks() { return hooks_; }

  // Opens a PDF file; with repair a damaged file is rebuilt where qpdf can
  // and opens with PDDocWasRepaired. Raises kErrPDFileOpen (not a readable
  // PDF), kErrPDBadFile (damaged beyond repair) or kErrPDNeedPassword.
  PDDoc Open(const std::string& path, bool repair = true);
  // The password the host answers with when a document asks for one
  // (empty: none); it is never shown or noted.
  void SetPassword(std::string password) { password_ = std::move(password); }
  // A new document with no pages and no file.
  PDDoc Create();
  // Closes whatever the references: never saves.
  void Close(PDDoc doc);
  void Acquire(PDDoc doc);
  // One reference less; the last one closes the document.
  void Release(PDDoc doc);
  // Saves as the record says (flags, new path, version, cancel procedure),
  // with the will-save and did-save hooks called from inside. Raises on
  // failure; a file that existed is never left half-written.
  void Save(PDDoc doc, PDDocSaveParamsRec params);

  HostDocument& Doc(PDDoc doc);
  HostDocument* Find(PDDoc doc);
  HostDocument& DocOf(CosDoc doc);
  HostCosDoc& Cos(CosDoc doc);
  // The document of an object handle; raises for the null handle or a
  // handle of a closed document.
  HostCosDoc& CosOf(CosObj obj);
  HostCosDoc* FindCos(ASUns32 id);
  // The host's own Cos document for objects made before they belong to a
  // document (image XObjects and fonts the editing layer creates); made on
  // first ask and never listed among the documents.
  HostCosDoc& Scratch();
  bool IsScratch(ASUns32 cosDoc) const { return cosDoc != 0 && cosDoc == scratch_; }
  std::vector<PDDoc> Documents() const;
  static PDDoc DocHandle(ASUns32 id) { return reinterpret_cast<PDDoc>(static_cast<uintptr_t>(id)); }
  static CosDoc CosHandle(ASUns32 id) { return reinterpret_cast<CosDoc>(static_cast<uintptr_t>(id)); }
  static ASUns32 IdOf(const void* handle) { return static_cast<ASUns32>(reinterpret_cast<uintptr_t>(handle)); }

  // The document's flags with PDDocNeedsSave set after any change.
  ASInt32 Flags(PDDoc doc);
  void SetFlags(PDDoc doc, ASInt32 flags);
  void ClearFlags(PDDoc doc, ASInt32 flags);
  // The document's open file (made on first ask), or null for a document
  // never saved.
  ASFile File(PDDoc doc);
  // "1.7" as (1, 7): the header's version, or the catalog's when later.
  void Version(PDDoc doc, ASInt16* major, ASInt16* minor);

  // Pages.
  ASInt32 PageCount(PDDoc doc);
  // Raises kErrPDBadPage for an index the document does not have.
  PDPage AcquirePage(PDDoc doc, ASInt32 index);
  // A page handle for a page dictionary of the document.
  PDPage AcquirePage(PDDoc doc, const QPDFObjectHandle& pageDict);
  void AcquirePage(PDPage page);
  void ReleasePage(PDPage page);
  QPDFObjectHandle& PageDict(PDPage page);
  PDDoc PageDoc(PDPage page);
  ASInt32 PageIndex(PDPage page);
  // Inserts a new page after index (-1: before the first) with a media box.
  PDPage CreatePage(PDDoc doc, ASInt32 afterIndex, const ASFixedRect& mediaBox);
  void DeletePages(PDDoc doc, ASInt32 first, ASInt32 last);
  // Copies count pages of source from first (with their resources and
  // annotations) after index.
  void InsertPages(PDDoc doc, ASInt32 afterIndex, PDDoc source, ASInt32 first, ASInt32 count);
  // An attribute of a page, looked up through the page tree when the page
  // does not carry it (MediaBox, CropBox, Rotate, Resources).
  QPDFObjectHandle Inherited(const QPDFObjectHandle& pageDict, const std::string& key);
  // Records that page objects and the page tree changed (after qpdf moved
  // inherited attributes onto the pages).
  void TouchPageTree(HostDocument& doc);
  // Puts a new page object into the page tree after the page at an index
  // (-1: before the first), in that page's own node, keeping the tree's
  // shape; false when the tree cannot take it so (no page, a broken node).
  bool InsertBeside(HostDocument& doc, QPDFObjectHandle page, ASInt32 afterIndex);

  // The text of the last failure, for messages.
  HostFiles& Files() { return files_; }

 private:
  struct Page {
    ASUns32 doc;
    QPDFObjectHandle dict;
    int refs;
  };
  void Destroy(ASUns32 id);
  void RefreshPages(HostDocument& doc);
  // The new file of a save, written and on the disk, not yet at its path;
  // null when nothing was written (an unchanged document in its own file).
  std::unique_ptr<HostAtomicFile> WriteSave(HostDocument& doc, PDDocSaveParamsRec& params);
  // A save whose new file did not take its path's place.
  void Uncommitted(HostDocument& doc, const std::string& previousPath);

  HostFiles& files_;
  HostDocumentHooks hooks_;
  std::string password_;
  ASUns32 nextDoc_ = 1;
  ASUns32 scratch_ = 0;
  ASUns32 nextPage_ = 1;
  std::map<ASUns32, std::unique_ptr<HostDocument>> docs_;
  std::unordered_map<ASUns32, Page> pages_;
};

// Runs qpdf work; a qpdf failure becomes a host error with the code.
template <class F>
auto HostQpdfCall(ASInt32 code, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const HostError&) {
    throw;
  } catch (const std::exception& e) {
    HostNoteError(HostFailureWords(e));
    HostExceptions::Raise(code);
  }
}
