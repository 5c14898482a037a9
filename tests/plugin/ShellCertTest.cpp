// The shell's side of the certification plug-in: the flattened records, the
// two engine links and the engine session, against a fake of the
// certification plug-in's two tables served by the host's table server.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/base/GEventChannel.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/base/UnicodeEncoding.h"
#include "plugin/EngineLink.h"
#include "plugin/EngineRecords.h"
#include "plugin/GProductInfo.h"
#include "plugin/HostCalls.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/plugin/TestPlugin.h"

namespace {
constexpr size_t P = sizeof(void*);

GText U(const char* s) { return GText(s, UTF8Encoding::Instance()); }
std::string Str(const GText& t) {
  GBytes b;
  t.ConvertTo(b, UTF8Encoding::Instance());
  return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Length()));
}
int32_t WordAt(const std::vector<uint8_t>& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
uintptr_t PointerAt(const std::vector<uint8_t>& b, size_t at) {
  uintptr_t v;
  std::memcpy(&v, b.data() + at, P);
  return v;
}
void PutPointer(std::vector<uint8_t>& b, size_t at, const void* p) { std::memcpy(b.data() + at, &p, P); }
std::u16string TextAt(uintptr_t p) { return std::u16string(reinterpret_cast<const char16_t*>(p)); }
uintptr_t Base(const std::vector<uint8_t>& b) { return reinterpret_cast<uintptr_t>(b.data()); }

template <class Record>
std::vector<uint8_t> Flatten(const Record& r) {
  const int32_t size = r.Size(kEngineRecordVersion);
  std::vector<uint8_t> block(static_cast<size_t>(size), 0xEE);
  EXPECT_TRUE(r.Store(kEngineRecordVersion, block.data()));
  return block;
}

class EngineRecordsTest : public StartedFoundation {};
}  // namespace

TEST_F(EngineRecordsTest, ProductRecordPutsItsTextsAfterTheHeaderInPointerOrder) {
  EngineProductRecord r;
  r.productName = U("A");
  r.shortName = U("B");
  r.versionText = U("1.0");
  r.versionNumber = 6530;
  const size_t header = 3 * P + 4;
  EXPECT_EQ(r.Size(1), static_cast<int32_t>(header + 4 + 4 + 8));
  const auto b = Flatten(r);
  EXPECT_EQ(PointerAt(b, 0), Base(b) + header);
  EXPECT_EQ(PointerAt(b, P), Base(b) + header + 4);
  EXPECT_EQ(PointerAt(b, 2 * P), Base(b) + header + 8);
  EXPECT_EQ(TextAt(PointerAt(b, 2 * P)), u"1.0");
  EXPECT_EQ(WordAt(b, 3 * P), 6530);
}

TEST_F(EngineRecordsTest, EveryRecordRefusesAnotherVersion) {
  uint8_t block[256] = {7};
  EngineProductRecord product;
  PersonalInfoRecord info;
  EngineStatusRecord status;
  EngineRunRecord run;
  EngineFlagsRecord flags;
  DocumentNumberRecord number;
  for (int32_t v : {0, 2}) {
    EXPECT_EQ(product.Size(v), -1);
    EXPECT_EQ(info.Size(v), -1);
    EXPECT_EQ(status.Size(v), -1);
    EXPECT_EQ(run.Size(v), -1);
    EXPECT_EQ(flags.Size(v), -1);
    EXPECT_EQ(number.Size(v), -1);
    EXPECT_EQ(FileListRecordSize({FileListElement{}}, v), -1);
    EXPECT_FALSE(product.Store(v, block) || info.Store(v, block) || status.Store(v, block) ||
                 run.Store(v, block) || flags.Store(v, block) || number.Store(v, block) ||
                 StoreFileListRecord({FileListElement{}}, v, block));
    EXPECT_FALSE(info.Load(v, block, sizeof block) || status.Load(v, block, sizeof block) ||
                 flags.Load(v, block, sizeof block));
  }
  EXPECT_EQ(block[0], 7);  // nothing written
}

TEST_F(EngineRecordsTest, RunRecordWithoutFileTextOrBlocks) {
  EngineRunRecord r;
  r.document = 12;
  const size_t header = 3 * 4 + 4 * P;
  EXPECT_EQ(r.Size(1), static_cast<int32_t>(header + 4));
  const auto b = Flatten(r);
  EXPECT_EQ(WordAt(b, 0), 12);
  EXPECT_EQ(PointerAt(b, 4), 0u);                        // no file
  EXPECT_EQ(WordAt(b, 4 + P), -1);                       // profile reference
  EXPECT_EQ(PointerAt(b, 8 + P), Base(b) + header);      // the empty text's terminator
  EXPECT_EQ(b[header], 0);
  EXPECT_EQ(b[header + 1], 0);
  EXPECT_EQ(PointerAt(b, 8 + 2 * P), 0u);
  EXPECT_EQ(PointerAt(b, 8 + 3 * P), 0u);
  EXPECT_EQ(WordAt(b, 8 + 4 * P), 0);
}

TEST_F(EngineRecordsTest, RunRecordCarriesItsPersonalBlocksWhole) {
  EngineRunRecord r;
  r.text = U("go");
  r.secondPresent = true;
  r.secondInfo.texts[0] = U("Ann");
  r.secondInfo.texts[10] = U("1000");
  r.flag = true;
  const auto b = Flatten(r);
  EXPECT_EQ(r.Size(1), static_cast<int32_t>(3 * 4 + 4 * P + 2 + 6 + r.secondInfo.Size(1)));
  EXPECT_EQ(PointerAt(b, 8 + 2 * P), 0u);  // first block absent
  const uintptr_t second = PointerAt(b, 8 + 3 * P);
  // Right after the text; the absent path takes no bytes.
  EXPECT_EQ(second, Base(b) + 3 * 4 + 4 * P + 6);
  // The inner block's pointers point inside the same block.
  const size_t offset = second - Base(b);
  EXPECT_EQ(TextAt(PointerAt(b, offset)), u"Ann");
  EXPECT_EQ(TextAt(PointerAt(b, offset + 10 * P)), u"1000");
  EXPECT_EQ(WordAt(b, 8 + 4 * P), 1);
}

TEST_F(EngineRecordsTest, StatusAndFlagsRecordsReadBackWhatWasStored) {
  EngineStatusRecord s;
  s.document = 3;
  s.profileReference = 9;
  s.certificationState = kEngineNotCertified;
  s.profileState = kEngineProfileSame;
  s.file.SetNativePath(U("/tmp/a b.pdf"));
  auto block = Flatten(s);
  EngineStatusRecord back;
  ASSERT_TRUE(back.Load(1, block.data(), block.size()));
  EXPECT_EQ(back.document, 3);
  EXPECT_EQ(back.profileReference, 9);
  EXPECT_EQ(back.certificationState, kEngineNotCertified);
  EXPECT_EQ(back.profileState, kEngineProfileSame);
  GText path;
  back.file.GetNativePath(path);
  EXPECT_EQ(Str(path), "/tmp/a b.pdf");

  // No file: a null pointer, size still counts a terminator, and it reads
  // back as an empty file.
  EngineStatusRecord none;
  EXPECT_EQ(none.Size(1), static_cast<int32_t>(16 + P + 2));
  block = Flatten(none);
  EXPECT_EQ(PointerAt(block, 8), 0u);
  ASSERT_TRUE(back.Load(1, block.data(), block.size()));
  EXPECT_TRUE(back.file.IsEmpty());

  EngineFlagsRecord f;
  f.document = 5;
  f.flags[0] = f.flags[1] = false;
  f.flags[3] = true;
  block = Flatten(f);
  EXPECT_EQ(block.size(), 20u);
  block[12] = 7;  // any non-zero word is true
  EngineFlagsRecord g;
  ASSERT_TRUE(g.Load(1, block.data(), block.size()));
  EXPECT_EQ(g.document, 5);
  EXPECT_FALSE(g.flags[0]);
  EXPECT_FALSE(g.flags[1]);
  EXPECT_TRUE(g.flags[2]);
  EXPECT_TRUE(g.flags[3]);
}

TEST_F(EngineRecordsTest, LoadRefusesPointersAndTextsOutsideTheBlockAndReadsNothing) {
  PersonalInfoRecord info;
  for (int i = 0; i < PersonalInfoRecord::kTextCount; ++i) info.texts[i] = GText(static_cast<int32_t>(i));
  const auto good = Flatten(info);
  std::vector<uint8_t> outside(64, 0);
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
  };
  std::vector<Case> cases;
  {
    auto b = good;
    PutPointer(b, 4 * P, outside.data());  // a text in another block
    cases.push_back({"pointer outside", b});
  }
  {
    auto b = good;
    PutPointer(b, 2 * P, nullptr);  // personal texts are never absent
    cases.push_back({"null pointer", b});
  }
  {
    auto b = good;
    b.back() = 'x';  // the last text runs past the end
    cases.push_back({"unterminated", b});
  }
  {
    auto b = good;
    b.resize(5 * P);  // shorter than the header
    cases.push_back({"short", b});
  }
  for (const Case& c : cases) {
    PersonalInfoRecord r;
    r.texts[0] = U("kept");
    EXPECT_FALSE(r.Load(1, c.block.data(), c.block.size())) << c.what;
    EXPECT_EQ(Str(r.texts[0]), "kept") << c.what;
    EXPECT_TRUE(r.texts[1].IsEmpty()) << c.what;
  }
  PersonalInfoRecord r;
  ASSERT_TRUE(r.Load(1, good.data(), good.size()));
  EXPECT_EQ(Str(r.texts[10]), "10");

  // The status record's path pointer is checked the same way.
  EngineStatusRecord s;
  s.file.SetNativePath(U("/x.pdf"));
  auto block = Flatten(s);
  PutPointer(block, 8, outside.data());
  EngineStatusRecord back;
  back.document = 44;
  EXPECT_FALSE(back.Load(1, block.data(), block.size()));
  EXPECT_EQ(back.document, 44);
}

TEST_F(EngineRecordsTest, FileListChainsItsItemsBeforeTheTexts) {
  EXPECT_EQ(FileListRecordSize({}, 1), 0);
  std::vector<FileListElement> one(1);
  one[0].file.SetNativePath(U("/p.pdf"));
  one[0].flag = 1;
  one[0].text = U("t");
  const size_t item = 3 * P + 4;
  std::vector<uint8_t> b(static_cast<size_t>(FileListRecordSize(one, 1)));
  EXPECT_EQ(b.size(), item + 14 + 4);
  ASSERT_TRUE(StoreFileListRecord(one, 1, b.data()));
  EXPECT_EQ(PointerAt(b, 0), 0u);
  EXPECT_EQ(WordAt(b, P), 1);
  EXPECT_EQ(PointerAt(b, P + 4), Base(b) + item);
  EXPECT_EQ(TextAt(PointerAt(b, P + 4)), u"/p.pdf");
  EXPECT_EQ(TextAt(PointerAt(b, 2 * P + 4)), u"t");

  std::vector<FileListElement> two(2);
  two[1].text = U("second");
  b.assign(static_cast<size_t>(FileListRecordSize(two, 1)), 0);
  ASSERT_TRUE(StoreFileListRecord(two, 1, b.data()));
  EXPECT_EQ(PointerAt(b, 0), Base(b) + item);
  EXPECT_EQ(PointerAt(b, item), 0u);
  EXPECT_EQ(PointerAt(b, P + 4), 0u);  // an empty file is a null pointer
  EXPECT_EQ(TextAt(PointerAt(b, item + 2 * P + 4)), u"second");
}
