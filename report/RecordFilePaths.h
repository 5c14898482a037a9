// The record file paths of one report run.
#pragma once

#include "foundation/system/GFile.h"
#include "foundation/system/GFileArray.h"

// The eight record files of a run, in number order, in the process's own
// temporary folder (the system's when the process has none): each named by
// the text of its string id (300000 + n) with a number that no other file
// there has, and created empty so that no later run takes the name. Several
// hosts and several runs never share a record file. False (and out empty,
// nothing left on disk) when a file could not be made.
bool MakeRecordFilePaths(GFileArray& out);
