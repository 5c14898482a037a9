// The host callbacks behind the certification plug-in's menu items and
// workflow button: enable procedures and execute procedures. Execute
// procedures that find no suitable document do nothing; the enable
// procedures keep them disabled then.
#pragma once

#include <vector>

#include "foundation/system/GFile.h"
#include "platform/hostapi/HostTypes.h"

class SVCertData;
class SVSessionRecord;

// The current document record (that of the front view, made current) when
// it is an ordinary document of this plug-in, and its certification data;
// null otherwise.
SVSessionRecord* CurrentOrdinaryRecord();
SVCertData* CurrentOrdinaryCertData();

// The files of the client items registered through the private table, each
// once, with one empty file (the local profile database) appended unless an
// equal entry is there.
std::vector<GFile> ClientFileList();

// A current ordinary document that is not certified and may be modified.
ASBool IsStartEnabled(void*);
// A current ordinary document that is certified.
ASBool IsCertifiedCommandEnabled(void*);
ASBool IsAlwaysEnabled(void*);

// The job information of the current document's active session.
void DoShowJobInfo(void*);
// The operator's personal information.
void DoShowPersonalInfo(void*);
// The original documents of the current document checked against their files.
void DoVerifyOriginalDocument(void*);
// The edit log and the history of the current certified document.
void DoShowEditLog(void*);
void DoShowHistory(void*);
