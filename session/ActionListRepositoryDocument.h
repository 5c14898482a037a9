// The repository of an Action List database: a repository document bound
// to the database's own document, offered to the storage layer as its
// element store.
#pragma once

#include "profiles/ActionListRepository.h"
#include "session/XARepositoryDocument.h"

class ActionListRepositoryDocument : public ActionListRepository {
 public:
  explicit ActionListRepositoryDocument(PDDoc doc) { fDocument.Bind(doc); }
  XARepositoryDocument* Document() override { return &fDocument; }
  bool HasElement(const GBytes& name) override { return fDocument.HasElement(name); }
  bool CopyElement(ActionListRepository& from, const GBytes& source, const GBytes& name) override;
  void RemoveElement(const GBytes& name) override { fDocument.RemoveElement(name); }
  void ListNames(std::vector<GBytes>& out) override;
  GBytes MakeNameUnique(const GBytes& name) override { return fDocument.MakeUniqueName(name); }

 private:
  XARepositoryDocument fDocument;
};

// Installs the maker of Action List database repositories (at start-up).
void RegisterActionListRepository();
