// The operation library's start and stop, and the prototypes of every
// operation class that init registers. The operation subsystems add a maker
// per prototype to its group from static initialisers; each group's Register
// function hands one new prototype per maker to the prototype registry in the
// fixed catalogue order, whatever the link order of the makers (makers of
// classes the catalogue does not list follow, in the order they were added).
#pragma once

#include "foundation/base/GModule.h"

class XAVOperation;

// Reference counted. The first start starts the foundation, creates the edit
// manager and the prototype registry and runs every module hook's Init in
// registration order (a throwing Init leaves the library stopped, see
// GLibraryStart); the last stop runs every hook's Exit in the same order,
// frees the prototype registry and the edit manager and stops the foundation.
bool InitOperationLibrary();
void TermOperationLibrary();
// Appends a module hook; source files that need a start and stop register
// one from their static initialisers.
void RegisterEditModuleHook(GModule* hook);
// Registers texts that several source files list, from the one file that
// keeps them; a file's start hook calls it beside its own texts.
using SharedTextsRegistrar = void (*)();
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
// The class name places the maker's prototype in the catalogue; several
// makers of one class give its prototypes in the order they were added.
void AddOperationMaker(OperationGroup group, const char* className, OperationMaker make);

void RegisterGathererPrototypes();
void RegisterCheckPrototypes();
void RegisterActionPrototypes();
void RegisterSelectionPrototypes();
void RegisterOptimizePrototypes();
void RegisterJobTicketPrototypes();
void RegisterOverprintSelectionPrototypes();
void RegisterSubpathCommandPrototypes();
void RegisterMaskSelectionPrototype();
// The nine above, in the order of a plug-in's start: gatherers, checks,
// actions and fixes, selections, optimisation, job tickets, overprint
// selections, sub-path commands, the mask selection.
void RegisterOperationPrototypeGroups();
