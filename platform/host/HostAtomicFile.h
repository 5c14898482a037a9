// How a save reaches the disk: the new file is written beside the one it
// replaces and moved over it when complete, so that a save cut short (a full
// disk, a crash) leaves the old file as it was. Only a regular file (or one
// a link leads to) is replaced, never one the user may not write.
//
// A file with other names (hard links) keeps them where that is safe: a
// revision appended to the file goes into the file itself once the new file
// beside it is complete (only bytes past the old end change, and a failure
// cuts them off again). A document written whole would have to be written
// over the file's bytes, which a crash could leave neither old nor new: it
// becomes a file of its own under the path, and the host says so.
#pragma once

#include <string>

#include "platform/host/HostFiles.h"

class HostAtomicFile {
 public:
  // What the new content is to the file at the path.
  struct Plan {
    // The file the document reads its objects from, which is never
    // rewritten whole in place: the document still reads from its bytes.
    HostFileIdentity readFrom;
    // The content begins with the bytes of the file it replaces (a revision
    // appended to them).
    bool appends = false;
  };

  // Checks what stands at the path and makes the new file, removing what
  // earlier saves of the path left when they were killed. Raises
  // kErrPDSaveReadOnly for a file the user may not write, kErrPDSaveFailed
  // for anything that is not a regular file (a folder, a FIFO, a device, a
  // link to nothing) or where no file can be made; the failure is noted
  // with the path.
  HostAtomicFile(const std::string& path, const Plan& plan);
  // An unfinished or uncommitted new file is removed.
  ~HostAtomicFile();
  HostAtomicFile(const HostAtomicFile&) = delete;
  HostAtomicFile& operator=(const HostAtomicFile&) = delete;

  void Write(const std::string& bytes);
  // Everything written is on the disk, not yet in the path's place. Raises
  // for a write that failed: kErrPDSaveDiskFull when the disk or the
  // file-size limit was reached, else kErrPDSaveFailed.
  void Finish();
  // A descriptor of the new file open for reading and writing, the caller's
  // to close: what is written through it goes in with the file. -1 when the
  // system has none left.
  int OpenNewFile() const;
  // Puts the new file in the path's place; raises kErrPDSaveFailed, the
  // path keeping its file, when it cannot.
  void Commit();

  // The file written, links followed.
  const std::string& Target() const { return target_; }
  // The content was written over the old file in place: no new file could
  // be made beside it (a folder the user cannot write to, or an owner the
  // new file cannot keep), or a revision was appended to a file that other
  // names lead to.
  bool InPlace() const { return inPlace_; }

  // A file-size limit fails the write instead of stopping the program, and
  // a program stopped by a signal removes the new file it was writing.
  static void HandleSignals();

 private:
  [[noreturn]] void Refuse(int code, const std::string& why);
  // The reason a save failed before anything reached the path, with what
  // became of the file there.
  std::string Untouched(const std::string& why) const;
  void RemoveLeftovers() const;
  std::string TemporaryName() const;
  void StageInPlace(const std::string& why);
  void CommitInPlace();

  std::string path_;    // as the caller named it
  std::string target_;  // links followed
  std::string temp_;    // the new file beside the target; empty in place
  struct stat old_ {};
  bool exists_ = false;
  bool inPlace_ = false;
  std::string inPlaceWhy_;
  // The names of the file besides the path (hard links), and whether the
  // content goes into the file itself to keep them.
  nlink_t otherNames_ = 0;
  bool keepLinks_ = false;
  int fd_ = -1;
  bool ok_ = true;
  int error_ = 0;
  bool finished_ = false;
};
