// The host document of a database file, shared by the profile and Action
// List databases: opened through the host with repair allowed, or made new
// with one blank page of 500 x 500 points and the private catalog dictionary
// "KWEL:Tarlemo" holding the application dictionary "Dorvane"; saved through
// the host. Also the small helpers both databases use on their files.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/base/GText.h"
#include "foundation/system/GFile.h"
#include "platform/hostapi/PDModel.h"

class DatabaseDocument {
 public:
  DatabaseDocument() = default;
  DatabaseDocument(const DatabaseDocument&) = delete;
  DatabaseDocument& operator=(const DatabaseDocument&) = delete;
  // Releases the path and closes the document.
  ~DatabaseDocument();

  // Opens the file; false when the host gives no document (nothing is
  // reported).
  bool Open(const GFile& file);
  // Makes the file empty on disk and a new document for it with the page and
  // the two dictionaries; false when the file cannot be made.
  bool Create(const GFile& file);
  // The private dictionary and the application dictionary in it; null
  // objects when missing or of another type.
  CosObj PrivateDict() const;
  CosObj ApplicationDict() const;
  // Saves to the file's path; 0, or the host's error code. With pdf14 the
  // file is written as PDF 1.4 through the save with parameters.
  ASInt32 Save(ASUns16 flags, bool pdf14);

  PDDoc Doc() const { return fDoc; }
  CosDoc Cos() const { return fCosDoc; }
  int32_t PageCount() const;
  // Whether the database's own save runs (host notifications about the
  // document are its own then).
  bool IsSaving() const { return fSaveDepth > 0; }

  // The key names "KWEL:Tarlemo" and "Dorvane" (the storage start makes them).
  static void InitAtoms();

 private:
  PDDoc fDoc = nullptr;
  CosDoc fCosDoc = nullptr;
  ASPathName fPath = nullptr;
  int32_t fSaveDepth = 0;
};

// The integer value of a "Mutators" preference key.
int32_t MutatorsValue(int32_t key);
// The index of the first element of the array that the host finds equal to
// the dictionary; -1 when none.
int32_t IndexOfDict(CosObj array, CosObj dict);
// Writes a file through a staging copy: the writer makes the copy at the
// path it is given (beside the target), which is moved over the target in
// one step only when the writer answered true, so a failed write never costs
// the user an existing file.
bool WriteThroughStaging(const GFile& target, const std::function<bool(const GFile& staged)>& writer);
// Whether a file's first byte (after blanks) opens a PDF: a blank file, or a
// text whose first byte is '"' (a legacy text profile), never is one.
bool StartsLikePdf(const GFile& file);
