// The files that host paths and open documents stand for.
#pragma once

#include "foundation/system/GFile.h"
#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/PDModel.h"

// The file a host path names (the default file system when none is given),
// and the file a document was opened from; an empty GFile when there is none.
GFile FileOfHostPath(ASFileSys fileSys, ASPathName path);
// The text of a host path as the host shows it: in Unicode when the system
// code page cannot hold the name, else in the system code page. The text of
// the path of a document's file, empty when it has none.
GText HostPathText(ASFileSys fileSys, ASPathName path);
GText DocumentPathText(PDDoc doc);
GFile FileOfDocument(PDDoc doc);
