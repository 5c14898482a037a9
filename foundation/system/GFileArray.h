// An array of file handles. Copying an element clones its file node and
// destroying one deletes its node, so each element owns its own path.
#pragma once

#include "foundation/base/GArray.h"
#include "foundation/system/GFile.h"

using GFileArray = GArray<GFile>;
