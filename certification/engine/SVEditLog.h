// The edit log of a certified document: a separate document listing the
// changes of its sessions, with links to the changed regions.
#pragma once

#include <vector>

#include "foundation/system/GFile.h"

class SVCertData;

// Writes the edit log of the document's certification data and opens it.
void WriteEditLogDocument(SVCertData& data, const std::vector<GFile>& compareWith);
