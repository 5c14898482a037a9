// The operation library's start and stop, and the prototypes of every
// operation class that init registers. The operation subsystems add a maker
// per class to its group from static initialisers; each group's Register
// function hands one new prototype per maker, in the order they were added,
// to the prototype registry.
#pragma once

#include "foundation/base/GModule.h"

class XAVOperation;

// Reference counted. The first start starts the foundation, runs every
// operation module's Init (a throwing Init leaves the library stopped, see
// GLibraryStart) and creates the prototype registry; the last stop runs every
// module's Exit, frees the prototype registry and stops the foundation.
bool InitOperationLibrary();
void TermOperationLibrary();
void RegisterOperationModule(GModule* module);
int OperationLibraryStartCount();

enum class OperationGroup {
  kGatherers,
  kChecks,
  kActionsAndFixes,
  kSelections,
  kOptimize,
  kJobTicket,
  kOverprintSelections,
  kSubpathCommands,
  kMaskSelection,
};
using OperationMaker = XAVOperation* (*)();
void AddOperationMaker(OperationGroup group, OperationMaker make);

void RegisterGathererPrototypes();
void RegisterCheckPrototypes();
void RegisterActionPrototypes();
void RegisterSelectionPrototypes();
void RegisterOptimizePrototypes();
void RegisterJobTicketPrototypes();
void RegisterOverprintSelectionPrototypes();
void RegisterSubpathCommandPrototypes();
void RegisterMaskSelectionPrototype();
