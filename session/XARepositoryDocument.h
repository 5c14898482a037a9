// A hidden PDF document that keeps page elements under names: two pages of
// 500 x 500 points, the second holding one marked-content container per
// item, tagged "KWEL:Repository" with the property dictionary {ID: name},
// whose content is the stored element.
#pragma once

#include "foundation/base/GBytes.h"
#include "plugin/PDFEditCalls.h"
#include "plugin/PDModelCalls.h"

class XARepositoryDocument {
 public:
  XARepositoryDocument() = default;
  XARepositoryDocument(const XARepositoryDocument&) = delete;
  XARepositoryDocument& operator=(const XARepositoryDocument&) = delete;
  ~XARepositoryDocument() { Close(); }

  // Makes the atoms "KWEL:Repository" and "ID".
  static void InitAtoms();

  // A new empty document kept in memory, owned by this object.
  void Reset();
  // Closes the document when this object owns it.
  void Close();
  PDDoc GetDocument() const { return fDoc; }

  // The name itself when no item has it, else name + "_" + n with the
  // first unused n from 1.
  GBytes MakeUniqueName(const GBytes& name);
  // Stores a copy of the element under the name, replacing an item of that
  // name. Without a document nothing is stored.
  void StoreElement(const GBytes& name, PDEElement element);
  // A copy of the named item's element for the caller to release, or null.
  PDEElement FindElement(const GBytes& name);

 private:
  // The index of the named item in the items page's content, or -1.
  static ASInt32 IndexOf(PDEContent content, const char* name);

  PDDoc fDoc = nullptr;
  bool fOwner = false;
};
