#include "tools/EditingTools.h"

#include "tools/PathTools.h"

void RegisterEditingTools() { RegisterPathTools(); }

void UnregisterEditingTools() { UnregisterPathTools(); }
