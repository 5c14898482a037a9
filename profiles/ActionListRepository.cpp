/*
 * Keeps the installed maker function and calls it to build the repository for a document.
 */
#include "profiles/ActionListRepository.h"

namespace {
ActionListRepositoryMaker gMaker = nullptr;
}

void SetActionListRepositoryMaker(ActionListRepositoryMaker maker) { gMaker = maker; }

ActionListRepository* MakeActionListRepository(PDDoc doc) {
  return gMaker != nullptr && doc != nullptr ? gMaker(doc) : nullptr;
}
