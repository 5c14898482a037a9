// The cross-references of a PDF file as the host reads them: the streams that
// hold them, and the object streams they point into, are read only within
// the host's limit of one stream (qpdf inflates them whole, and a few
// megabytes of Flate data can inflate to gigabytes); and when they lead
// astray, they are rebuilt from the objects the file holds, also where those
// lie inside object streams.
#pragma once

#include <qpdf/InputSource.hh>
#include <qpdf/QPDF.hh>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostCosDoc.h"

// Whether every cross-reference stream of the file's chain (from its last
// startxref, through /Prev and /XRefStm) decodes within the host's limit.
// One that does not is told on standard error and the answer is false: the
// file can then be opened only by rebuilding its cross-references.
bool HostCrossReferenceStreamsWithinLimit(const std::shared_ptr<InputSource>& file);

// The object streams of an opened document that decode past the host's
// limit are left unread: the objects inside them read as null, and the
// document remembers the streams (a whole save would lose those objects).
// Each is told on standard error and noted.
void HostLeaveOutLargeObjectStreams(HostCosDoc& cos, std::vector<std::string>& notes);

// Whether the file's bytes hold cross-reference streams or object streams,
// whose objects a rebuild from "N G obj" and "trailer" keywords misses.
bool HostHoldsStreamsOfObjects(const std::string& bytes);

// The file's bytes (their startxref made unreadable), followed by a
// cross-reference stream that lists every object found in them: the objects
// written out in the file, and those inside its object streams; where the
// same number is found twice, the later in the file counts. The trailer is
// the dictionary of the newest cross-reference stream that names a catalog,
// else the file's own trailer. Throws std::runtime_error when neither names
// a catalog.
// `name` names the file in messages.
std::string HostRebuiltCrossReferences(const std::string& bytes, const std::string& name, const char* password,
                                       std::vector<std::string>& notes);
