// Keeping the links between two linked document records true when one of
// their files moves: a report or an edit log names the document it was made
// from by a path relative to its own file, in its link actions and in its
// private dictionary's file information.
#pragma once

#include "platform/hostapi/PDModel.h"

class XADocumentRecord;

class MovedPageAnnots {
 public:
  // Points the links of the other record's document at the record's
  // document again: every link annotation whose action ("A") is a dictionary
  // with a file ("F") gets the path of the record's document relative to the
  // other document's file (the file being written when save parameters with
  // a new path are given, else its current file), and the other document's
  // private dictionary gets the record's document information with that
  // path. Actions without "F" are left as they are. Nothing without both
  // documents.
  static void Carry(XADocumentRecord* record, XADocumentRecord* other, PDDocSaveParams params);
};
