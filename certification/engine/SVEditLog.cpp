#include "certification/engine/SVEditLog.h"

// The edit log is not part of this plug-in yet.
void WriteEditLogDocument(SVCertData&, const std::vector<GFile>&) {}
