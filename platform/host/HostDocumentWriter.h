// Writes a document's file: a whole new file without unreferenced objects, or
// a revision appended after the file's bytes, which stay as they were.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/host/HostAtomicFile.h"
#include "platform/host/HostDocuments.h"
#include "platform/host/HostRevisionObjects.h"

class HostEncryption;

class HostDocumentWriter {
 public:
  HostDocumentWriter(HostDocument& doc, std::string version);
  ~HostDocumentWriter();

  // Both write a new file for target, which takes the target's place when
  // the caller commits it (TakeNewFile).
  // The whole document.
  void WriteFull(const std::string& target);
  // The changed objects as a revision appended to the document's file: the
  // file's bytes, then the revision. Answers kAppended, kUnchanged when
  // nothing had changed (the file is the saved document: no new file for
  // the document's own path), or kNone when the file has no cross-reference
  // to append to (the caller then saves whole). Raises when the file on
  // disk is no longer the one the document was read from.
  HostSaveKind WriteIncremental(const std::string& target);
  // The new file written, complete and on the disk, not yet in the
  // target's place; null when nothing was written.
  std::unique_ptr<HostAtomicFile> TakeNewFile() { return std::move(newFile_); }

  // What narrowing the document's changed objects found before an appended
  // revision is written (nothing unless it is filled in).
  HostRevisionReach& Reach() { return reach_; }

  // One object as PDF text: strings marked hexadecimal are written so.
  std::string Serialize(QPDFObjectHandle object, int depth = 0);

 private:
  // Appends an object as PDF text (Serialize).
  void Write(std::string& out, QPDFObjectHandle& object, int depth);
  // A name as PDF text, made once per name.
  const std::string& NameText(const std::string& name);
  // Appends "n g obj ... endobj"; plain: the object is written as it is
  // (the encryption dictionary).
  void WriteObject(std::string& out, int number, int generation, QPDFObjectHandle object, bool plain = false);
  // Gives the objects numbered far past the others, new since the file was
  // read, the next numbers from `from` on, for the file (HostCosDoc::FileNumber).
  void RenumberFarObjects(const std::map<int, QPDFObjectHandle>& objects, int from);
  std::string TrailerEntries(int size);
  // The trailer's other entries (a producer's own): an appended revision
  // repeats them all; a whole file leaves out those that told of the old
  // file's bytes (OtherTrailerKeys).
  std::string PreviousTrailerEntries(bool wholeFile = false);
  std::string NewFileID();
  // Makes the new file for target and writes the file's bytes into it; a
  // revision goes after them.
  void StartAppendedFile(const std::string& target, const std::string& file);

  HostDocument& doc_;
  std::string version_;  // header version to write, empty: the document's
  // Strings and streams of an encrypted document are encrypted again with
  // the file's key, for the object being written.
  std::unique_ptr<HostEncryption> encryptor_;
  int objectNumber_ = 0, objectGeneration_ = 0;
  bool plain_ = true;
  std::unique_ptr<HostAtomicFile> newFile_;
  std::unordered_map<std::string, std::string> names_;
  HostRevisionReach reach_;
};
