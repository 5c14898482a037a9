// The records a certified file keeps beside its sessions: the original
// documents with their data digests, and, after a full save that keeps the
// document certified, the newest session's list of the earlier sessions
// (which vouches for them although their bytes moved) and the file mapping.
#include <gtest/gtest.h>

#include "binding/CosCalls.h"
#include "certification/engine/SVHostFile.h"
#include "certification/engine/SVSaveDecision.h"
#include "certification/engine/SVSessionList.h"
#include "certification/engine/SVSessionWriter.h"
#include "foundation/base/GLocalizedText.h"
#include "tests/certification/SealvantHostTest.h"

namespace {
ASAtom ListKey(const char* name) { return ASAtomFromString(name); }

int ListQpdfCheck(const std::filesystem::path& path) {
  const std::string command = std::string(QPDF_PROGRAM) + " --check '" + path.string() + "' > /dev/null 2>&1";
  return std::system(command.c_str());
}

GFile ListFileAt(const std::filesystem::path& path) {
  GFile file;
  file.SetNativePath(GText(path.c_str()));
  return file;
}

// A test double of the interactive provider: always the same answer.
class FixedListDecision : public SVSaveDecisionProvider {
 public:
  explicit FixedListDecision(SVSaveDecisionAnswer answer) : fAnswer(answer) {}
  SVSaveDecisionProvider* Clone() const override { return new FixedListDecision(*this); }
  SVSaveDecisionAnswer Decide(PDDoc) override { return fAnswer; }

 private:
  SVSaveDecisionAnswer fAnswer;
};

std::string StreamData(CosObj stream) {
  ASStm stm = CosStreamOpenStm(stream, 2);
  std::string data;
  char block[4096];
  for (ASInt32 got; (got = ASStmRead(block, 1, sizeof block, stm)) > 0;) data.append(block, static_cast<size_t>(got));
  ASStmClose(stm);
  return data;
}

class SVSessionLists : public SealvantHostTest {
 protected:
  // Certified, saved incrementally twice, then saved whole with the answer.
  PDDoc TwoSessionsThenFullSave(SVSaveDecisionAnswer answer, std::string* beforeFullSave = nullptr) {
    path_ = Write("doc.pdf", OnePagePdf());
    PDDoc doc = Open(path_);
    EXPECT_TRUE(CertData(doc).GetCertInfo().CreateCertificationDictionary());
    SaveIncremental(doc);
    SaveIncremental(doc);
    if (beforeFullSave) *beforeFullSave = Read(path_);
    SVSaveDecisionProvider::Install(new FixedListDecision(answer));
    PDDocClose(doc);
    opened_.pop_back();
    doc = Open(path_);
    CertData(doc);  // its record, as the host's view of it would have made it
    EXPECT_EQ(RunInHostFrame([&] {
                PDDocSave(doc, PDSaveFull | PDSaveLinearized, nullptr, ASGetDefaultFileSys(), nullptr, nullptr);
              }),
              0);
    return doc;
  }
  CosObj CertDict(PDDoc doc) { return CertData(doc).GetCertInfo().GetCertificationDictionary(); }
  std::filesystem::path path_;
};

TEST_F(SVSessionLists, OriginalDocumentsAreRecordedWithTheirDigestsAndReadBackExactly) {
  const std::string artwork = std::string("artwork\0bytes", 13) + std::string(5000, 'x');
  const auto artworkPath = Write("artwork.indd", artwork);
  SVHostFile artworkFile(ListFileAt(artworkPath));
  SVChecksum digest;
  ASSERT_TRUE(artworkFile.DataDigest(digest.data()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(digest.data()), 16), Md4(artwork));
  SVChecksum resource;
  EXPECT_FALSE(artworkFile.ResourceDigest(resource.data()));

  GDayTime created(3, 4, 2021, true), modified(5, 6, 2022, true);
  const std::vector<SVOrigDocRecord> originals = {
      {GText(artworkPath.c_str()), GText("artwork.indd"), GText("InDesign Document"), created, modified, digest,
       std::nullopt},
      {GText("/gone/logo.eps"), GText("../gone/logo.eps"), GText("EPS"), created, created, std::nullopt, std::nullopt}};
  const auto path = Write("doc.pdf", OnePagePdf());
  PDDoc doc = Open(path);
  ASSERT_TRUE(CertData(doc).GetCertInfo().CreateCertificationDictionary(originals));
  SaveIncremental(doc);
  EXPECT_EQ(ListQpdfCheck(path), 0);
  // Only the first record has a data checksum; neither a resource one.
  const std::string file = Read(path);
  EXPECT_NE(file.find("/DataChecksum"), std::string::npos);
  EXPECT_EQ(file.find("/DataChecksum"), file.rfind("/DataChecksum"));
  EXPECT_EQ(file.find("/ResourceChecksum"), std::string::npos);

  PDDoc reopened = Open(path);
  std::vector<SVOrigDocRecord> read;
  ASSERT_EQ(CertData(reopened).GetCertInfo().CollectOriginalDocuments(read), 2);
  ASSERT_EQ(read.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(read[i].GetFullPath() == originals[i].GetFullPath());
    EXPECT_TRUE(read[i].GetRelativePath() == originals[i].GetRelativePath());
    EXPECT_TRUE(read[i].GetTypeDescription() == originals[i].GetTypeDescription());
    EXPECT_EQ(read[i].GetCreationDate().Compare(originals[i].GetCreationDate()), 0);
    EXPECT_EQ(read[i].GetModificationDate().Compare(originals[i].GetModificationDate()), 0);
    EXPECT_FALSE(read[i].GetResourceChecksum().has_value());
  }
  ASSERT_TRUE(read[0].GetDataChecksum().has_value());
  EXPECT_EQ(*read[0].GetDataChecksum(), digest);
  EXPECT_FALSE(read[1].GetDataChecksum().has_value());

  // A checksum that is not 16 bytes long is no checksum.
  const CosDoc cos = PDDocGetCosDoc(reopened);
  const CosObj dict = read[0].Write(cos);
  CosDictPut(dict, ListKey("DataChecksum"), CosNewString(cos, false, "fifteen bytes!!", 15));
  EXPECT_FALSE(SVOrigDocRecord(dict).GetDataChecksum().has_value());
  EXPECT_TRUE(SVOrigDocRecord(CosNewInteger(cos, false, 1)).GetFullPath().IsEmpty());
  // An uncertified document has none.
  PDDoc plain = Open(Write("plain.pdf", OnePagePdf()));
  std::vector<SVOrigDocRecord> none;
  EXPECT_EQ(CertData(plain).GetCertInfo().CollectOriginalDocuments(none), 0);
}

TEST_F(SVSessionLists, NewFileIdsTakeTheSmallestFreeNumber) {
  EXPECT_EQ(NewFileId({}), "FID0");
  EXPECT_EQ(NewFileId({"FID0", "FID2"}), "FID1");
  EXPECT_EQ(NewFileId({"FID1", "FID0", "other"}), "FID2");
}

TEST_F(SVSessionLists, AFullSaveKeptCertifiedVouchesForTheEarlierSessionsThroughItsList) {
  PDDoc doc = TwoSessionsThenFullSave({1, 0});
  EXPECT_EQ(ListQpdfCheck(path_), 0);
  EXPECT_TRUE(CertData(doc).GetCertInfo().IsCertified());
  // The newest session carries the list of the two before it.
  const CosObj sessions = CertData(doc).GetCertInfo().GetSessionsArray();
  ASSERT_EQ(CosArrayLength(sessions), 3);
  const CosObj info = CosDictGet(CosStreamDict(CosArrayGet(sessions, 2)), ListKey("Info"));
  ASSERT_EQ(CosObjGetType(info), CosDict);
  EXPECT_TRUE(CosBooleanValue(CosDictGet(info, ListKey("Molvar"))));
  // The file mapping names the file the save wrote to and the file it was
  // opened from, without copies of the file.
  const CosObj mapping = CosDictGet(CertDict(doc), ListKey("FileMapping"));
  const std::vector<std::string> ids = CollectFileIds(mapping);
  ASSERT_EQ(ids.size(), 2u);
  GText portable;
  ListFileAt(path_).GetPortablePath(portable);
  GBytes portableBytes;
  portable.ConvertTo(portableBytes, GetSystemEncoding());
  for (const std::string& id : ids) {
    const CosObj entry = CosDictGet(mapping, ListKey(id.c_str()));
    EXPECT_FALSE(CosDictKnown(entry, ListKey("FileStream")));
    ASInt32 length = 0;
    const char* bytes = CosStringValue(CosDictGet(entry, ListKey("DIPath")), &length);
    EXPECT_EQ(std::string(bytes, length), std::string(portableBytes.CStr()));
  }

  // Every session holds: the newest by its stamp, the others through its
  // list, although the whole rewrite moved their bytes.
  PDDoc reopened = Open(path_);
  SVFileCheck check = CertData(reopened).CheckFile();
  ASSERT_EQ(check.sessions.size(), 3u);
  EXPECT_FALSE(check.sessions[2].vouched);
  EXPECT_TRUE(check.sessions[2].molvar);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(check.sessions[i].valid) << i;
    EXPECT_EQ(check.sessions[i].kind, kSessionNotPreflighted) << i;
  }
  EXPECT_TRUE(check.sessions[0].vouched);
  EXPECT_EQ(check.sessions[0].fileId, "FID0");
  EXPECT_FALSE(check.changedOutsideWorkflow);

  // An incremental save on top: the list still vouches, the new session's
  // own stamp holds.
  const std::string whole = Read(path_);
  SaveIncremental(reopened);
  EXPECT_EQ(Read(path_).substr(0, whole.size()), whole);
  check = CertData(reopened).CheckFile();
  ASSERT_EQ(check.sessions.size(), 4u);
  for (const SVSessionCheck& s : check.sessions) EXPECT_TRUE(s.valid);
  EXPECT_FALSE(check.sessions[3].vouched);
  EXPECT_FALSE(check.sessions[2].vouched);
  EXPECT_TRUE(check.sessions[1].vouched);
}

TEST_F(SVSessionLists, AnEarlierSessionWhoseDataChangedIsNotVouchedFor) {
  PDDoc doc = TwoSessionsThenFullSave({1, 0});
  PDDocClose(doc);
  opened_.pop_back();
  // The oldest entry replaced by another one: its data no longer digests to
  // what the list recorded, while the newest session's stamp still holds.
  PDDoc reopened = Open(path_);
  const CosObj sessions = CertData(reopened).GetCertInfo().GetSessionsArray();
  CosArrayPut(sessions, 0, CosArrayGet(sessions, 1));
  SVFileCheck check = CertData(reopened).CheckFile();
  ASSERT_EQ(check.sessions.size(), 3u);
  EXPECT_FALSE(check.sessions[0].valid);
  EXPECT_FALSE(check.sessions[0].vouched);
  EXPECT_EQ(check.sessions[0].kind, kSessionTampered);
  EXPECT_TRUE(check.sessions[1].vouched);
  EXPECT_TRUE(check.sessions[2].valid);
  PDDocClose(reopened);
  opened_.pop_back();

  // A changed byte in the file breaks the newest stamp, which covers every
  // byte; nothing vouches for the older sessions then.
  std::string file = Read(path_);
  const size_t data = file.find("stream", file.find("/Stamp")) + 8;
  file[data + 20] = static_cast<char>(file[data + 20] ^ 0x5A);
  Write("doc.pdf", file);
  PDDoc damaged = Open(path_);
  ASSERT_NE(damaged, nullptr);
  check = CertData(damaged).CheckFile();
  ASSERT_EQ(check.sessions.size(), 3u);
  for (const SVSessionCheck& s : check.sessions) {
    EXPECT_FALSE(s.valid);
    EXPECT_FALSE(s.vouched);
  }
}

TEST_F(SVSessionLists, AnswerFlagOneEmbedsTheFileAsItWasBeforeTheSave) {
  std::string before;
  PDDoc doc = TwoSessionsThenFullSave({1, 1}, &before);
  EXPECT_EQ(ListQpdfCheck(path_), 0);
  const CosObj mapping = CosDictGet(CertDict(doc), ListKey("FileMapping"));
  const std::vector<std::string> ids = CollectFileIds(mapping);
  ASSERT_FALSE(ids.empty());
  for (const std::string& id : ids) {
    const CosObj stream = CosDictGet(CosDictGet(mapping, ListKey(id.c_str())), ListKey("FileStream"));
    ASSERT_EQ(CosObjGetType(stream), CosStream) << id;
    EXPECT_STREQ(ASAtomGetString(CosNameValue(CosDictGet(CosStreamDict(stream), ListKey("Filter")))), "FlateDecode");
    EXPECT_EQ(StreamData(stream), before) << id;
  }
}
TEST_F(SVSessionLists, ALinearizedRepeatOfAFullSaveIsStampedAgainAndAddsNoSession) {
  PDDoc doc = TwoSessionsThenFullSave({1, 0});
  auto save = [&](ASUns16 flags) {
    return RunInHostFrame([&] { PDDocSave(doc, flags, nullptr, ASGetDefaultFileSys(), nullptr, nullptr); });
  };
  ASSERT_EQ(save(PDSaveFull), 0);
  ASSERT_EQ(CosArrayLength(CertData(doc).GetCertInfo().GetSessionsArray()), 4);
  ASSERT_EQ(save(PDSaveFull | PDSaveLinearized), 0);
  EXPECT_EQ(CosArrayLength(CertData(doc).GetCertInfo().GetSessionsArray()), 4);
  EXPECT_EQ(ListQpdfCheck(path_), 0);
  PDDoc reopened = Open(path_);
  const SVFileCheck check = CertData(reopened).CheckFile();
  ASSERT_EQ(check.sessions.size(), 4u);
  for (const SVSessionCheck& s : check.sessions) EXPECT_TRUE(s.valid);
  EXPECT_FALSE(check.changedOutsideWorkflow);
}
}  // namespace
