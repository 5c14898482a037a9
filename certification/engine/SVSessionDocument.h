// The private one-page PDF document of a running session, in a temporary
// file of its own: the session's certification dictionary is written into
// its catalog, and at the certified save the document is saved and embedded
// whole into the certified file as the session entry.
#pragma once

#include "foundation/system/GFile.h"
#include "platform/hostapi/Cos.h"
#include "platform/hostapi/PDModel.h"

class SVSessionDocument {
 public:
  // A new host document of one 500 by 500 point page; its file is made from
  // "ActSes_XXXXX.pdf" in the temporary folder.
  SVSessionDocument();
  // Closes the document and deletes its file.
  ~SVSessionDocument();
  SVSessionDocument(const SVSessionDocument&) = delete;
  SVSessionDocument& operator=(const SVSessionDocument&) = delete;

  PDDoc GetDocument() const { return fDoc; }
  // Null when the document could not be made or reopened.
  CosDoc GetCosDoc() const;
  // Saves the document into its file, makes a new indirect stream of those
  // bytes in `target` ("FlateDecode" when compress, else ["ASCII85Decode",
  // "FlateDecode"]) and reopens the saved file; the Cos null object when the
  // save or the stream failed.
  CosObj Embed(CosDoc target, bool compress);

 private:
  PDDoc fDoc = nullptr;
  GFile fFile;
};

// The session document of a stored session entry, extracted into a
// temporary file of its own ("HistSes_XXXXX.pdf") and opened through the
// host; closing it (or destroying it) deletes the file.
class SVHistoryDocument {
 public:
  // Extracts the entry's decoded data and opens it with repair allowed; a
  // host error or an unreadable entry leaves no host document.
  SVHistoryDocument(CosObj entry, const GFile& file);
  ~SVHistoryDocument() { Close(); }
  SVHistoryDocument(const SVHistoryDocument&) = delete;
  SVHistoryDocument& operator=(const SVHistoryDocument&) = delete;

  PDDoc GetDocument() const { return fDoc; }
  // Null when the document could not be opened.
  CosDoc GetCosDoc() const;
  void Close();

 private:
  PDDoc fDoc = nullptr;
  GFile fFile;
};

// Copies a file into a new indirect stream of `target` that the host encodes
// with `filter` (a name or an array of names); the Cos null object when the
// file cannot be read or the host raised.
CosObj EmbedFileAsStream(const GFile& file, CosDoc target, CosObj filter);
// Writes a stream's decoded data into a file (replaced); false when the
// object is not a stream or the file cannot be written.
bool ExtractStreamToFile(CosObj stream, const GFile& file);
