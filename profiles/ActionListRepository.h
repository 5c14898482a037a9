// The store in which actions keep their content elements: named elements of
// an Action List database's own document, shared by all its lists. The
// session layer owns the repository documents; it installs the maker at
// start-up. Without a maker a database keeps no elements (its lists still
// keep their actions).
#pragma once

#include <vector>

#include "foundation/base/GBytes.h"
#include "platform/hostapi/PDModel.h"

class XARepositoryDocument;

class ActionListRepository {
 public:
  virtual ~ActionListRepository() = default;
  // The document the operations read and store their elements through.
  virtual XARepositoryDocument* Document() = 0;
  virtual bool HasElement(const GBytes& name) = 0;
  // Stores a copy of the element `source` of `from` (which may be this one)
  // under the name, replacing an element of that name; false, storing
  // nothing, when `from` has no such element.
  virtual bool CopyElement(ActionListRepository& from, const GBytes& source, const GBytes& name) = 0;
  virtual void RemoveElement(const GBytes& name) = 0;
  virtual void ListNames(std::vector<GBytes>& out) = 0;
  // A name that no element has, made from the given one.
  virtual GBytes MakeNameUnique(const GBytes& name) = 0;
};

// Makes the repository over a database's document, which stays the
// database's: a document of one page gets a second page for the elements.
using ActionListRepositoryMaker = ActionListRepository* (*)(PDDoc doc);
void SetActionListRepositoryMaker(ActionListRepositoryMaker maker);
// Null without a maker or a document.
ActionListRepository* MakeActionListRepository(PDDoc doc);
