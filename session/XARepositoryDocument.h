// A hidden PDF document that keeps page elements under names: two pages of
// 500 x 500 points, the second holding one marked-content container per
// item, tagged "KWEL:Repository" with the property dictionary {ID: name},
// whose content is the stored element.
#pragma once

#include <string>

#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/system/GFile.h"

class XARepositoryDocument {
 public:
  XARepositoryDocument() = default;
  // A document over a file: the file is opened when it holds a repository
  // PDF (two pages). A file that is missing gets a new empty document that
  // is written to it when saved; a file that exists but cannot be read is
  // reported, and replaced only when the user agrees (else the document is
  // kept in memory and the file left alone). With readOnly set nothing is
  // ever written.
  XARepositoryDocument(const GFile& file, bool readOnly, bool create);
  XARepositoryDocument(const XARepositoryDocument&) = delete;
  XARepositoryDocument& operator=(const XARepositoryDocument&) = delete;
  ~XARepositoryDocument() { Close(); }

  // Makes the atoms "KWEL:Repository" and "ID".
  static void InitAtoms();

  // A new empty document kept in memory, owned by this object.
  void Reset();
  // Binds to a document that stays its owner's and is never saved from
  // here; a document of one page gets a second page of the same box for
  // the items.
  void Bind(PDDoc doc);
  // Closes the document when this object owns it.
  void Close();
  PDDoc GetDocument() const { return fDoc; }

  // The name, "__" and the current UTC time as 14 digits, then "_" and the
  // first n from 1 that no item has.
  GBytes MakeUniqueName(const GBytes& name);
  // A name that already carries such a time stamp keeps it and only gets
  // the first free number again; any other name is stamped anew.
  GBytes RefreshUniqueName(const GBytes& name);
  // Stores a copy of the element under the name, replacing an item of that
  // name. Without a document nothing is stored.
  void StoreElement(const GBytes& name, PDEElement element);
  // A copy of the named item's element for the caller to release, or null.
  PDEElement FindElement(const GBytes& name);
  // True when an item has the name.
  bool HasElement(const GBytes& name);
  // The names of all items, in content order (the list is emptied first).
  void ListNames(GArray<GBytes>& names);
  // Removes the named item and saves when there was one; false when the
  // removal could not be written to the file (a name no item has is no
  // failure).
  bool RemoveElement(const GBytes& name);
  // Writes the document to its file when it changed since it was opened or
  // last saved; true when the file holds the document's state afterwards
  // (a document bound to another owner's document counts as saved). When
  // the host cannot write the file, an alert names it and the document
  // stays open with its changes unsaved; a document without a writable
  // file answers false without an alert.
  bool Save();
  // Whether the document can be saved to its file: it has a file and was
  // neither opened read-only nor kept in memory after a failed open.
  bool IsWritable() const { return fDoc != nullptr && fHasFile && !fReadOnly; }

  // Tells the user that the document's file could not be read.
  void ReportOpenFailure() const;
  // Tells the user that the document's file could not be written.
  void ReportSaveFailure() const;

 private:
  GText ReadErrorText() const;
  // Whether the user wants an unreadable file replaced by an empty one.
  bool AskToReplaceUnreadable() const;
  // The index of the named item in the items page's content, or -1.
  // The base, "_" and the first n from 1 that no item has.
  GBytes WithFreeNumber(const std::string& base);
  static ASInt32 IndexOf(PDEContent content, const char* name);

  PDDoc fDoc = nullptr;
  bool fOwner = false;
  GFile fFile;             // empty for a document kept in memory
  bool fHasFile = false;
  bool fReadOnly = false;
  bool fChanged = false;
};
