// The files that host paths and open documents stand for.
#pragma once

#include "foundation/system/GFile.h"
#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/PDModel.h"

// The file a host path names (the default file system when none is given),
// and the file a document was opened from; an empty GFile when there is none.
GFile FileOfHostPath(ASFileSys fileSys, ASPathName path);
GFile FileOfDocument(PDDoc doc);
