/*
 * Ties a selection class to the library's start: the constructor hooks the object in and adds the
 * makers, while the texts wait for Init.
 */
#include "operations/selections/XAVSelectionRegistration.h"

XAVSelectionRegistration::XAVSelectionRegistration(const char* className, std::initializer_list<OperationMaker> makers,
                                                   const GStringTableEntry* texts, int32_t count, OperationGroup group,
                                                   SharedTextsRegistrar shared)
    : fTexts(texts), fCount(count), fShared(shared) {
  RegisterEditModuleHook(this);
  for (OperationMaker make : makers) AddOperationMaker(group, className, make);
}

void XAVSelectionRegistration::Init() {
  // A class whose texts stand in another's table passes 0.
  if (fCount > 0) RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), fTexts, fCount);
  if (fShared) fShared();
  SetStarted(true);
}
