// The certification plug-in's session record around the host's saves: the
// save bracket runs in the will-save and did-save notifications, the save
// channels are told in order, and the certified file gets its session
// entry with a valid stamp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "foundation/base/GEventChannel.h"
#include "tests/certification/SealvantHostTest.h"

namespace {

// What the save channels told of one document (the engine saves documents
// of its own while it writes a session).
class SaveChannels : public GEventListener {
 public:
  explicit SaveChannels(PDDoc doc) : fDoc(reinterpret_cast<uintptr_t>(doc)) {
    for (int32_t id : {kWillSaveChannel, kDidSaveChannel, kSavedChannel}) Subscribe(id);
  }
  void OnEvent(int32_t id, const void* record) override {
    const auto* words = static_cast<const uintptr_t*>(record);
    if (words[0] == fDoc) heard.emplace_back(id, words[0], words[1]);
  }
  struct Heard {
    Heard(int32_t i, uintptr_t d, uintptr_t v) : id(i), doc(d), value(v) {}
    int32_t id;
    uintptr_t doc, value;
  };
  std::vector<Heard> heard;

 private:
  uintptr_t fDoc;
};

class SVSaveHooks : public SealvantHostTest {
 protected:
  // A one-page document certified and saved once, open again.
  PDDoc CertifiedDocument() {
    path_ = Write("doc.pdf", OnePagePdf());
    PDDoc doc = Open(path_);
    EXPECT_TRUE(CertData(doc).GetCertInfo().CreateCertificationDictionary());
    SaveIncremental(doc);
    return doc;
  }
  // Every stamp of the file covers MD4 of the bytes it stamps, without the
  // stamp's own value when it lies inside.
  void ExpectStampsHold(size_t expectedCount) {
    const std::string file = Read(path_);
    const auto stamps = FileStamps(file);
    ASSERT_EQ(stamps.size(), expectedCount);
    for (const auto& [position, bytes] : stamps) {
      const uint32_t length = BigEndianAt(bytes, 12);
      ASSERT_LE(length, file.size());
      const std::string covered = position < length
                                      ? file.substr(0, position) + file.substr(position + 34, length - position - 34)
                                      : file.substr(0, length);
      EXPECT_EQ(bytes.substr(0, 12), Md4(covered).substr(0, 12));
    }
    EXPECT_EQ(BigEndianAt(stamps.back().second, 12), file.size());
    const std::string check = std::string(QPDF_PROGRAM) + " --check '" + path_.string() + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0);
  }
  std::filesystem::path path_;
};

TEST_F(SVSaveHooks, ASaveIsAnnouncedBeforeAndAfterAndTheNewSessionIsStamped) {
  PDDoc doc = CertifiedDocument();
  ExpectStampsHold(1);
  SaveChannels channels(doc);
  SaveIncremental(doc);
  ASSERT_EQ(channels.heard.size(), 3u);
  EXPECT_EQ(channels.heard[0].id, kWillSaveChannel);
  EXPECT_NE(channels.heard[0].value, 0u);  // the save parameters
  EXPECT_EQ(channels.heard[1].id, kDidSaveChannel);
  EXPECT_EQ(channels.heard[2].id, kSavedChannel);
  for (const auto& h : channels.heard) EXPECT_EQ(h.doc, reinterpret_cast<uintptr_t>(doc));
  EXPECT_EQ(channels.heard[1].value, 0u);
  ExpectStampsHold(2);
}

TEST_F(SVSaveHooks, ALockedRecordStillHasItsSaveStampedAndAnnounced) {
  PDDoc doc = CertifiedDocument();
  auto* record = static_cast<SVSessionRecord*>(CreateDocumentRecordIfMissing(doc));
  record->BeginLock();
  SaveChannels channels(doc);
  SaveIncremental(doc);
  record->EndLock();
  EXPECT_EQ(channels.heard.size(), 3u);
  ExpectStampsHold(2);
}

TEST_F(SVSaveHooks, ASaveThatKeepsTheRecordIsNotAnnouncedButStillStamped) {
  PDDoc doc = CertifiedDocument();
  SaveChannels channels(doc);
  PDDocSaveParamsRec params;
  params.saveFlags = PDSaveIncremental;
  params.saveFlags2 = 0x800;
  RunInHostFrame([&] { PDDocSaveWithParams(doc, &params); });
  EXPECT_TRUE(channels.heard.empty());
  EXPECT_EQ(CreateDocumentRecordIfMissing(doc)->GetSaveFlag(), 1);
  ExpectStampsHold(2);
  // The next ordinary save is announced again.
  SaveIncremental(doc);
  EXPECT_EQ(channels.heard.size(), 3u);
  EXPECT_EQ(CreateDocumentRecordIfMissing(doc)->GetSaveFlag(), 0);
  ExpectStampsHold(3);
}

TEST_F(SVSaveHooks, ADocumentWithoutARecordIsOnlyAnnouncedAsSaved) {
  path_ = Write("plain.pdf", OnePagePdf());
  PDDoc doc = Open(path_);
  ASSERT_NE(doc, nullptr);
  SaveChannels channels(doc);
  SaveIncremental(doc);
  ASSERT_EQ(channels.heard.size(), 1u);
  EXPECT_EQ(channels.heard[0].id, kSavedChannel);
  EXPECT_EQ(channels.heard[0].doc, reinterpret_cast<uintptr_t>(doc));
  EXPECT_EQ(GetDocumentRecordOf(doc), nullptr);
}

}  // namespace
