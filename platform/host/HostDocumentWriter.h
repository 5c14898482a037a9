// Writes a document's file: a whole new file without unreferenced objects, or
// a revision appended after the file's bytes, which stay as they were.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostDocuments.h"

class HostDocumentWriter {
 public:
  HostDocumentWriter(HostDocument& doc, std::string version);
  ~HostDocumentWriter();

  // The whole document into target (through a temporary file and a rename).
  void WriteFull(const std::string& target);
  // The changed objects as a revision appended to the document's file, into
  // target: the same file (appended in place) or a copy of the file plus the
  // revision. Answers kAppended, kUnchanged when nothing had changed (the
  // file is the saved document), or kNone when the file has no
  // cross-reference to append to (the caller then saves whole).
  HostSaveKind WriteIncremental(const std::string& target);

  // One object as PDF text: strings marked hexadecimal are written so.
  std::string Serialize(QPDFObjectHandle object, int depth = 0);

 private:
  class Encryptor;
  // plain: the object is written as it is (the encryption dictionary).
  std::string ObjectText(int number, int generation, QPDFObjectHandle object, bool plain = false);
  std::string TrailerEntries(int size);
  std::string PreviousTrailerEntries();
  std::string NewFileID();

  HostDocument& doc_;
  std::string version_;  // header version to write, empty: the document's
  // Strings and streams of an encrypted document are encrypted again with
  // the file's key, for the object being written.
  std::unique_ptr<Encryptor> encryptor_;
  int objectNumber_ = 0, objectGeneration_ = 0;
  bool plain_ = true;
};

// A file written through a temporary file in the same folder, renamed over
// the path by Commit; until then the path keeps what it held, and a file
// never committed is removed. Raises kErrPDSaveFailed (on opening or at
// Commit, a failed write being noted until then).
class HostAtomicFile {
 public:
  explicit HostAtomicFile(const std::string& path);
  HostAtomicFile(const HostAtomicFile&) = delete;
  HostAtomicFile& operator=(const HostAtomicFile&) = delete;
  ~HostAtomicFile();
  void Write(const std::string& bytes);
  void Commit();

 private:
  std::string path_;
  std::filesystem::path target_;
  std::vector<char> temp_;
  int fd_ = -1;
  bool ok_ = true;
  int error_ = 0;
};

// Writes bytes to path through a HostAtomicFile.
void HostWriteFileAtomically(const std::string& path, const std::string& head, const std::string& tail);
