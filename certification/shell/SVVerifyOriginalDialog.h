// The check of a certified document's original documents (the files it was
// made from, named when the workflow started) against the files on disk
// now: each one identical, different or missing, with its dates and type;
// the user may compare a record with another file. Nothing is written.
#pragma once

#include <vector>

#include "certification/engine/SVOrigDocRecord.h"
#include "foundation/system/GFile.h"
#include "ui/toolkit/UIDialog.h"

class SVVerifyOriginalDialog : public UIModalDialog {
 public:
  enum : int32_t { kDefinition = 100700, kList = 100703, kCompareButton = 100712, kOK = 100711 };
  // The status texts; a file without a resource part gives kNoResources,
  // which is never shown by itself.
  enum : int32_t {
    kIdentical = 100712,
    kMissing = 100714,
    kDifferent = 100716,
    kDifferentData = 100722,
    kDifferentResources = 100724,
    kNoResources = 0,
  };
  // The records belong to the caller; the document file resolves their
  // relative paths.
  SVVerifyOriginalDialog(const std::vector<SVOrigDocRecord>& records, const GFile& documentFile);

  // The record's file: its full path, or when no file is there (or the path
  // leads to another computer) its path relative to the certified document.
  static GFile LocateFile(const SVOrigDocRecord& record, const GFile& documentFile);
  // The status text ids of comparing the record with a file: the data part,
  // the resource part (0 when the file has none) and both combined.
  static int32_t CompareData(const SVOrigDocRecord& record, const GFile& file);
  static int32_t CompareResources(const SVOrigDocRecord& record, const GFile& file);
  static int32_t Combine(int32_t data, int32_t resources);

 protected:
  void Refresh() override;
  void OnControl(int32_t id) override;

 private:
  void FillList();
  void ShowDetails();
  void EnableCompareButton();
  void CompareWithChosenFile();

  const std::vector<SVOrigDocRecord>& fRecords;
  GFile fDocumentFile;
  bool fFilled = false;
};

// The menu command: the dialog over the current document's original
// documents, or a message that none were named.
void VerifyOriginalDocumentDialog();
void RegisterVerifyOriginalStrings();
