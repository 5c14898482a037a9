// What the workflow asks of a host document: whether it needs a save, and
// the save of a report database's document into the database's file. The
// file a document was opened from is FileOfDocument (binding).
#pragma once

class ReportDatabase;
class XADocument;

// True when the host marks the node's document as needing a save.
bool IsHostDocumentFlagSet(const XADocument& document);

// Saves the database's document to the database's file: whole when full is
// set, else incrementally. Nothing happens when the database names no file;
// a failed save is swallowed and leaves the document open as it was.
void TryRun(ReportDatabase& database, bool full);
