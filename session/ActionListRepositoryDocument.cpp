/*
 * Adapts a repository document to the element store that the storage layer works with, copying
 * elements between two such stores and listing their names.
 */
#include "session/ActionListRepositoryDocument.h"

#include "binding/PDFEditCalls.h"

bool ActionListRepositoryDocument::CopyElement(ActionListRepository& from, const GBytes& source, const GBytes& name) {
  XARepositoryDocument* sourceDocument = from.Document();
  if (sourceDocument == nullptr) return false;
  PDEElement element = sourceDocument->FindElement(source);
  if (element == nullptr) return false;
  fDocument.StoreElement(name, element);
  // The reference obtained from FindElement is given up only after StoreElement has used the
  // element.
  PDERelease(element);
  return true;
}

void RegisterActionListRepository() {
  SetActionListRepositoryMaker([](PDDoc doc) -> ActionListRepository* { return new ActionListRepositoryDocument(doc); });
}

void ActionListRepositoryDocument::ListNames(std::vector<GBytes>& out) {
  GArray<GBytes> names;
  fDocument.ListNames(names);
  // Names the caller already had in the vector are dropped, not added to.
  out.clear();
  for (int32_t i = 0; i < names.Count(); ++i) out.push_back(names[i]);
}
