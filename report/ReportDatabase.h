// The report database: a Cos dictionary of a host document whose keys are
// base-62 names of record kinds, each holding an array of instances; with the
// cache of instance selections that the record accessor computes.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "foundation/system/GFile.h"
#include "pdfmodel/cos/XACosDict.h"
#include "platform/hostapi/Cos.h"
#include "platform/hostapi/PDModel.h"

class ReportDatabase : public XARecordDatabase {
 public:
  // A database on a dictionary the caller made.
  ReportDatabase(CosDoc doc, CosObj root) : fDoc(doc), fRoot(root) {}
  // The database of a host document, under "KWEL:Tarlemo" of its catalog:
  // opened, or made (and the document's Info stamped as a report) when it
  // is missing or replace is set.
  ReportDatabase(PDDoc document, bool replace);
  // Whether the document holds a database (readers open only such).
  static bool IsPresentIn(PDDoc document);
  ReportDatabase(const ReportDatabase&) = delete;
  ReportDatabase& operator=(const ReportDatabase&) = delete;
  ~ReportDatabase() override = default;

  CosDoc Doc() const override { return fDoc; }
  CosObj StoredRoot() const override { return fRoot; }
  PDDoc HostDocument() const { return fDocument; }

  // Copies every entry of the other database, with the objects it refers
  // to, into this one, replacing entries of the same key.
  virtual void CopyEntriesFrom(const ReportDatabase& other);
  // The same copy, for a database that is not read again (the scratch
  // database of a run): each record of the other is let go once it is
  // copied, so that the records are not held twice at once.
  void MoveEntriesFrom(ReportDatabase& other);
  // The length of the array under an integer key; 0 when absent.
  int32_t GetArrayLength(int32_t key) const;

  // A name for the database (the run's scratch database has one in the
  // temporary folder).
  const GFile& GetFile() const { return fFile; }
  void SetFile(const GFile& file) { fFile = file; }

  // The cached instance list of a key when it was stored for the same array
  // length, else null.
  const std::vector<int32_t>* FindCachedInstances(int32_t key, int32_t arrayLength) const override;
  // Stores the list for the key and length, replacing an older one.
  void StoreCachedInstances(int32_t key, int32_t arrayLength, std::vector<int32_t> instances) override;

  // The integer keys of the database in the order of its dictionary; the
  // type mark (key 2) and the single-error entry are no record keys.
  void ListKeys(std::vector<int32_t>& keys) const { ListKeysOf(fRoot, keys); }
  static void ListKeysOf(CosObj root, std::vector<int32_t>& keys);

 private:
  void StampAsReport() const;

  struct Cached {
    int32_t length;
    std::vector<int32_t> indices;
  };
  PDDoc fDocument = nullptr;
  CosDoc fDoc;
  CosObj fRoot;
  GFile fFile;
  std::map<int32_t, Cached> fCache;
};
