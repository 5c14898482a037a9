// The shell's side of the certification plug-in: the flattened records, the
// two engine links and the engine session, against a fake of the
// certification plug-in's two tables served by the host's table server.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "binding/GProductInfo.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "foundation/base/GEventChannel.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/base/UnicodeEncoding.h"
#include "plugin/EngineNotifierProxy.h"
#include "plugin/EngineSession.h"
#include "plugin/services/EngineLink.h"
#include "plugin/services/EngineRecords.h"
#include "session/XAChangeDescription.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/plugin/TestPlugin.h"

namespace {
// Offsets and sizes in these tests are written in terms of the pointer size, so they hold on
// 32-bit and 64-bit builds alike. The records are packed: a header of three pointers and one word
// is 3 * P + 4, which is 28 bytes with 8-byte pointers, with no padding to 32.
constexpr size_t P = sizeof(void*);

GText U(const char* s) { return GText(s, UTF8Encoding::Instance()); }
std::string Str(const GText& t) {
  GBytes b;
  t.ConvertTo(b, UTF8Encoding::Instance());
  return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Length()));
}
// Copies the bytes out instead of casting, because packed fields can fall on unaligned addresses.
// There is no bounds check: the caller keeps at + 4 within the block.
int32_t WordAt(const std::vector<uint8_t>& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
// Returned as an integer so that a test can compare it with Base(b) plus an offset. A pointer
// field may start at offset 4, as in the run record, hence the copy.
uintptr_t PointerAt(const std::vector<uint8_t>& b, size_t at) {
  uintptr_t v;
  std::memcpy(&v, b.data() + at, P);
  return v;
}
void PutPointer(std::vector<uint8_t>& b, size_t at, const void* p) { std::memcpy(b.data() + at, &p, P); }
// Reads up to the 16-bit zero, so the address must be that of a terminated text in a block that is
// still alive.
std::u16string TextAt(uintptr_t p) { return std::u16string(reinterpret_cast<const char16_t*>(p)); }
uintptr_t Base(const std::vector<uint8_t>& b) { return reinterpret_cast<uintptr_t>(b.data()); }

// Sizes a block with Size, then fills it with Store, as a sender of the record would. The stored
// pointers are absolute addresses into this buffer; returning the local vector moves or elides it,
// so the buffer stays put and the pointers remain valid for the caller.
template <class Record>
std::vector<uint8_t> Flatten(const Record& r) {
  const int32_t size = r.Size(kEngineRecordVersion);
  // The non-zero fill exposes bytes that Store leaves out: a text terminator read back as 0 must
  // have been written by Store and cannot be left over from the allocation.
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
  // Each text takes two bytes per character plus a two-byte terminator: "A" and "B" need 4 each
  // and "1.0" needs 8. With 8-byte pointers that is 28 + 16 = 44.
  EXPECT_EQ(r.Size(1), static_cast<int32_t>(header + 4 + 4 + 8));
  const auto b = Flatten(r);
  EXPECT_EQ(PointerAt(b, 0), Base(b) + header);
  EXPECT_EQ(PointerAt(b, P), Base(b) + header + 4);
  EXPECT_EQ(PointerAt(b, 2 * P), Base(b) + header + 8);
  EXPECT_EQ(TextAt(PointerAt(b, 2 * P)), u"1.0");
  EXPECT_EQ(WordAt(b, 3 * P), 6530);
}

TEST_F(EngineRecordsTest, EveryRecordRefusesAnotherVersion) {
  // The 7 in the first byte is a marker: a Store that wrote its first field before checking the
  // version would overwrite it.
  uint8_t block[256] = {7};
  EngineProductRecord product;
  PersonalInfoRecord info;
  EngineStatusRecord status;
  EngineRunRecord run;
  EngineFlagsRecord flags;
  DocumentNumberRecord number;
  // The two values on either side of version 1, the one the records accept.
  for (int32_t v : {0, 2}) {
    EXPECT_EQ(product.Size(v), -1);
    EXPECT_EQ(info.Size(v), -1);
    EXPECT_EQ(status.Size(v), -1);
    EXPECT_EQ(run.Size(v), -1);
    EXPECT_EQ(flags.Size(v), -1);
    EXPECT_EQ(number.Size(v), -1);
    EXPECT_EQ(FileListRecord::Size({FileListElement{}}, v), -1);
    // The chain stops at the first call that returns true, and that also fails the check. A pass
    // therefore means that each Store in it ran and refused.
    EXPECT_FALSE(product.Store(v, block) || info.Store(v, block) || status.Store(v, block) ||
                 run.Store(v, block) || flags.Store(v, block) || number.Store(v, block) ||
                 FileListRecord::Store({FileListElement{}}, v, block));
    EXPECT_FALSE(info.Load(v, block, sizeof block) || status.Load(v, block, sizeof block) ||
                 flags.Load(v, block, sizeof block));
  }
  EXPECT_EQ(block[0], 7);  // nothing written
}

TEST_F(EngineRecordsTest, RunRecordWithoutFileTextOrBlocks) {
  EngineRunRecord r;
  r.document = 12;
  // Three words and four pointers, in this order: document at 0, file at 4, profile reference at 4
  // + P, text at 8 + P, the two personal blocks at 8 + 2 * P and 8 + 3 * P, and the flag at 8 + 4
  // * P. With 8-byte pointers the header is 44 bytes.
  const size_t header = 3 * 4 + 4 * P;
  // The 4 is two terminators of two bytes: one for the empty text and one that Size counts for the
  // absent path, although the path's pointer is null.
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

// The certification plug-in reads the start request back: every field and
// both blocks, and refuses a block whose pointer leads outside it.
TEST_F(EngineRecordsTest, RunRecordLoadsWhatWasStoredAndRefusesAStrayPointer) {
  EngineRunRecord r;
  r.document = 3;
  r.file.SetNativePath(U("C:\\Profiles\\press.vqz"));
  r.profileReference = 17;
  r.text = U("Sent to the printer");
  r.firstPresent = true;
  r.firstInfo.texts[0] = U("Ann");
  r.secondPresent = true;
  r.secondInfo.texts[10] = U("1000");
  r.flag = true;
  auto b = Flatten(r);
  EngineRunRecord loaded;
  ASSERT_TRUE(loaded.Load(1, b.data(), b.size()));
  EXPECT_EQ(loaded.document, 3);
  EXPECT_TRUE(loaded.file == r.file);
  EXPECT_EQ(loaded.profileReference, 17);
  EXPECT_TRUE(loaded.text == r.text);
  EXPECT_TRUE(loaded.firstPresent && loaded.secondPresent && loaded.flag);
  EXPECT_TRUE(loaded.firstInfo.texts[0] == U("Ann"));
  EXPECT_TRUE(loaded.secondInfo.texts[10] == U("1000"));
  // The second block's pointer moved past the block's end: nothing is taken.
  const uintptr_t outside = Base(b) + b.size() + 64;
  // 8 + 3 * P is the slot of the second personal block. The other fields stay valid, so this
  // pointer alone decides the result.
  std::memcpy(b.data() + 8 + 3 * P, &outside, P);
  EngineRunRecord refused;
  EXPECT_FALSE(refused.Load(1, b.data(), b.size()));
  // The block still holds document 3 in its first word. A 0 here shows that a refused Load leaves
  // the record untouched, including fields that come before the bad pointer.
  EXPECT_EQ(refused.document, 0);
  EXPECT_FALSE(refused.secondPresent);
}

TEST_F(EngineRecordsTest, RunRecordCarriesItsPersonalBlocksWhole) {
  EngineRunRecord r;
  r.text = U("go");
  r.secondPresent = true;
  r.secondInfo.texts[0] = U("Ann");
  r.secondInfo.texts[10] = U("1000");
  r.flag = true;
  const auto b = Flatten(r);
  // After the header, 2 is the terminator counted for the absent path and 6 is "go" with its
  // terminator. The personal block is then counted at its own full size, its texts included.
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
  // Two words, the path pointer at 8, then the two state words at 8 + P and 12 + P make 16 + P.
  // With the counted terminator that is 26 bytes when pointers take 8.
  EXPECT_EQ(none.Size(1), static_cast<int32_t>(16 + P + 2));
  block = Flatten(none);
  EXPECT_EQ(PointerAt(block, 8), 0u);
  // The record still holds the path from the earlier Load, so the empty file below shows that a
  // null pointer clears the field and does not merely leave it alone.
  ASSERT_TRUE(back.Load(1, block.data(), block.size()));
  EXPECT_TRUE(back.file.IsEmpty());

  EngineFlagsRecord f;
  f.document = 5;
  f.flags[0] = f.flags[1] = false;
  f.flags[3] = true;
  block = Flatten(f);
  // Five words: the document at 0 and flag i at 4 + 4 * i. The byte changed next, at 12, therefore
  // belongs to flags[2].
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
  // Each text is its own index in decimal, so a text read from the wrong slot would show;
  // texts[10] must come back as "10".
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
    // A marker in the first text shows whether a refused Load has already replaced some of the
    // fields.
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
  // The target is readable memory full of zeros, which would pass for an empty text. Only a check
  // of the address against the block's range can refuse it.
  PutPointer(block, 8, outside.data());
  EngineStatusRecord back;
  back.document = 44;
  EXPECT_FALSE(back.Load(1, block.data(), block.size()));
  EXPECT_EQ(back.document, 44);
}

TEST_F(EngineRecordsTest, FileListChainsItsItemsBeforeTheTexts) {
  // An empty list has no item to flatten and takes no bytes, which differs from the -1 given for a
  // version that is not accepted.
  EXPECT_EQ(FileListRecord::Size({}, 1), 0);
  std::vector<FileListElement> one(1);
  one[0].file.SetNativePath(U("/p.pdf"));
  one[0].flag = 1;
  one[0].text = U("t");
  // An item is the next pointer at 0, the flag word at P, the path pointer at P + 4 and the text
  // pointer at 2 * P + 4.
  const size_t item = 3 * P + 4;
  std::vector<uint8_t> b(static_cast<size_t>(FileListRecord::Size(one, 1)));
  // "/p.pdf" is six characters and a terminator, 14 bytes; "t" takes 4. With 8-byte pointers the
  // total is 28 + 14 + 4 = 46.
  EXPECT_EQ(b.size(), item + 14 + 4);
  ASSERT_TRUE(FileListRecord::Store(one, 1, b.data()));
  EXPECT_EQ(PointerAt(b, 0), 0u);
  EXPECT_EQ(WordAt(b, P), 1);
  EXPECT_EQ(PointerAt(b, P + 4), Base(b) + item);
  EXPECT_EQ(TextAt(PointerAt(b, P + 4)), u"/p.pdf");
  EXPECT_EQ(TextAt(PointerAt(b, 2 * P + 4)), u"t");

  std::vector<FileListElement> two(2);
  two[1].text = U("second");
  b.assign(static_cast<size_t>(FileListRecord::Size(two, 1)), 0);
  ASSERT_TRUE(FileListRecord::Store(two, 1, b.data()));
  // The items lie side by side, so the first one's next pointer leads exactly one item length on.
  // A null next pointer ends the chain.
  EXPECT_EQ(PointerAt(b, 0), Base(b) + item);
  EXPECT_EQ(PointerAt(b, item), 0u);
  EXPECT_EQ(PointerAt(b, P + 4), 0u);  // an empty file is a null pointer
  EXPECT_EQ(TextAt(PointerAt(b, item + 2 * P + 4)), u"second");
}

// ---- The links and the session against the fake certification plug-in ----
namespace {
// What the fake engine saw, and how it answers.
struct FakeEngine {
  std::vector<std::string> calls;
  // The public table answers 0 for success, so any other registerAnswer is a refusal.
  ASInt32 registerAnswer = 0, registerIndex = 3;
  std::vector<std::string> registered;
  ASBool certified = true, checked = true;
  // The session and request entries of the private table count the other way round from the public
  // ones: a positive answer is success, and the tests use -1 for failure.
  ASInt32 privateAnswer = 1;
  uint32_t guard = 0;
  std::u16string product;
  int32_t productVersion = 0;
  int32_t personalSize = 0;
  const char16_t* engineText = nullptr;
  std::vector<intptr_t> listenerArgs;
  int32_t statusWrite = kEngineNotCertified;
  bool redirectPath = false;  // the answer points the path outside the block
  std::vector<std::string> changeTexts;  // code, then text bytes, per pair
  std::vector<int32_t> changeAreas;       // page, count, first left, per group
  ASInt32 versionAnswer = 0;  // entries 15 and 16 answer 0 for success
  int32_t keptMajor = 1, keptMinor = 3;
};
// Set by the fixture's SetUp and cleared in TearDown after the session is gone, because closing a
// session still writes to the calls list.
FakeEngine* gFake = nullptr;
// Stands for memory outside a request block. It stays allocated and zeroed, so an address in it
// can be read; an answer pointing here has to be refused for its range alone.
std::vector<uint8_t> gElsewhere(32, 0);

void Saw(const std::string& what) { gFake->calls.push_back(what); }

// Hands out the index whatever the answer is. A link that looked only at the index would take 3
// even from a refused registration.
ASInt32 PubRegister(const char* shortName, const char* name, const char* code, const char* version, ASInt32* index) {
  Saw("register");
  gFake->registered = {shortName, name, code, version};
  *index = gFake->registerIndex;
  return gFake->registerAnswer;
}
// The comma expression logs the call first and then yields 0, the success answer. The other
// one-line entries work the same way, setting their output in between.
ASInt32 PubUnregister(ASInt32 index) { return Saw("unregister " + std::to_string(index)), 0; }
ASInt32 PubIsCertified(PDDoc, ASBool* out) { return Saw("is certified"), *out = gFake->certified, 0; }
ASInt32 PubCheckCertified(PDDoc, ASBool* out) { return Saw("check certified"), *out = gFake->checked, 0; }
ASInt32 PubBegin(ASInt32 index, PDDoc) { return Saw("begin " + std::to_string(index)), 0; }
ASInt32 PubEnd(ASInt32 index, PDDoc) { return Saw("end " + std::to_string(index)), 0; }
// Copies what it needs into the fake during the call, so the checks afterwards do not depend on
// how long the caller keeps its pair and group arrays.
ASInt32 PubAdd(ASInt32 index, PDDoc, ASInt32 pairCount, const EngineChangePair* pairs, ASInt32 groupCount,
               const EngineChangeGroup* groups, ASInt32* outId) {
  Saw("add " + std::to_string(index));
  for (ASInt32 i = 0; i < pairCount; ++i) {
    gFake->changeTexts.push_back(pairs[i].languageCode);
    std::string text(pairs[i].text);
    // The std::string above ends at the first zero byte, which in UTF-16 can be half of a
    // character: "A" is 00 41. After the FE FF mark the text is therefore measured again in steps
    // of two bytes until both are zero. For FE FF 82 72 00 00 this gives n = 4.
    if (text.size() >= 2 && uint8_t(text[0]) == 0xFE) {  // UTF-16 up to its 16-bit zero
      const char* p = pairs[i].text;
      size_t n = 2;
      while (p[n] || p[n + 1]) n += 2;
      text.assign(p, n);
    }
    gFake->changeTexts.push_back(text);
  }
  for (ASInt32 i = 0; i < groupCount; ++i) {
    gFake->changeAreas.push_back(groups[i].pageNumber);
    gFake->changeAreas.push_back(groups[i].rectangleCount);
    // The first rectangle may be read only when there is one. A group without rectangles adds two
    // numbers to the list, one with rectangles adds three.
    if (groups[i].rectangleCount > 0) gFake->changeAreas.push_back(groups[i].rectangles[0].left);
  }
  *outId = 5;
  return 0;
}
ASInt32 PubRemove(ASInt32 index, PDDoc, ASInt32 id) {
  return Saw("remove " + std::to_string(index) + " " + std::to_string(id)), 0;
}

ASInt32 PrivOpen(ASUns32 guard, ASInt32* session, ASInt32 version, void* block) {
  Saw("open");
  gFake->guard = guard;
  if (version != 1) return -1;
  const char16_t* name;
  // The product record starts with the address of the product name, and its version number follows
  // the three text pointers. The name is copied at once, as the block belongs to the caller.
  std::memcpy(&name, block, sizeof name);
  gFake->product = name;
  std::memcpy(&gFake->productVersion, static_cast<uint8_t*>(block) + 3 * P, 4);
  // A session number is given out only on success, so a refused open leaves the caller without
  // one.
  if (gFake->privateAnswer > 0) *session = 41;
  return gFake->privateAnswer;
}
ASInt32 PrivClose(ASInt32 session) { return Saw("close " + std::to_string(session)), gFake->privateAnswer; }
ASInt32 PrivRefresh(ASInt32 session) { return Saw("refresh " + std::to_string(session)), gFake->privateAnswer; }
ASInt32 PrivAddListener(ASInt32 session, ASInt32 id, EngineEventProc cb) {
  Saw("add listener");
  gFake->listenerArgs = {session, id, reinterpret_cast<intptr_t>(cb)};
  return gFake->privateAnswer;
}
ASInt32 PrivRemoveListener(ASInt32 session, ASInt32 id, EngineEventProc cb) {
  Saw("remove listener");
  // Removal must name the same session, id and callback address as the addition before it; the
  // fake keeps just the latest of these.
  EXPECT_EQ(gFake->listenerArgs, (std::vector<intptr_t>{session, id, reinterpret_cast<intptr_t>(cb)}));
  return gFake->privateAnswer;
}
// Works in two steps: a null block asks how many bytes are needed, and a second call fills a block
// of that size. A size of 0 means there is nothing to fetch.
ASInt32 PrivPersonal(ASInt32, ASInt32, void* block) {
  Saw(block ? "personal block" : "personal size");
  if (!block) return gFake->personalSize;
  PersonalInfoRecord r;
  r.texts[0] = GText(u"Eve");
  return r.Store(1, block) ? gFake->privateAnswer : -1;
}
ASInt32 PrivStart(ASInt32 session, ASInt32, void* block) {
  int32_t document;
  std::memcpy(&document, block, 4);
  Saw("start " + std::to_string(session) + " " + std::to_string(document));
  return gFake->privateAnswer;
}
ASInt32 PrivPreflight(ASInt32, ASInt32, void* block) {
  Saw("preflight");
  const int32_t one = 1;
  // Offset 4 is flags[0], right after the document word. It is written even when the answer is a
  // failure, which lets a test see whether the caller ignores the block then.
  std::memcpy(static_cast<uint8_t*>(block) + 4, &one, 4);  // the engine writes the first flag back
  return gFake->privateAnswer;
}
ASInt32 PrivStatus(ASInt32, ASInt32, void* block) {
  Saw("status");
  auto* b = static_cast<uint8_t*>(block);
  // The answer goes into the block that was sent: the two state words follow the path pointer.
  // That pointer is left as it came unless redirectPath is set.
  std::memcpy(b + 8 + P, &gFake->statusWrite, 4);
  const int32_t same = kEngineProfileSame;
  std::memcpy(b + 12 + P, &same, 4);
  if (gFake->redirectPath) {
    const void* p = gElsewhere.data();
    std::memcpy(b + 8, &p, P);
  }
  return gFake->privateAnswer;
}
ASInt32 PrivConfirm(ASInt32, ASInt32, void* block) {
  int32_t document;
  std::memcpy(&document, block, 4);
  return Saw("confirm " + std::to_string(document)), gFake->privateAnswer;
}
ASInt32 PrivText(ASInt32, const char16_t** out) {
  Saw("text");
  *out = gFake->engineText;
  return gFake->privateAnswer;
}
ASInt32 PrivFiles(ASInt32, ASInt32, void* block) {
  const char16_t* text;
  std::memcpy(&text, static_cast<uint8_t*>(block) + 2 * P + 4, P);
  // Looks only at the first item's text. Narrowing each 16-bit unit to a char is enough for the
  // plain ASCII the test sends.
  std::u16string t(text);
  return Saw("files " + std::string(t.begin(), t.end())), gFake->privateAnswer;
}

// The version record: the document in a pointer-sized slot, major, minor.
ASInt32 PrivGetVersion(ASInt32 session, ASInt32, void* block) {
  Saw("get version " + std::to_string(session));
  auto* b = static_cast<uint8_t*>(block);
  if (gFake->versionAnswer == 0) {
    std::memcpy(b + 4, &gFake->keptMajor, 4);  // the record: document word, major, minor
    std::memcpy(b + 8, &gFake->keptMinor, 4);
  }
  return gFake->versionAnswer;
}
// Takes the numbers from the offsets that PrivGetVersion fills, so a caller that sends back what
// it has just read is logged with the kept version.
ASInt32 PrivSetVersion(ASInt32, ASInt32, void* block) {
  int32_t major, minor;
  std::memcpy(&major, static_cast<uint8_t*>(block) + 4, 4);
  std::memcpy(&minor, static_cast<uint8_t*>(block) + 8, 4);
  Saw("set version " + std::to_string(major) + "." + std::to_string(minor));
  return gFake->versionAnswer;
}

// The providers below need their server to build a table, so both servers are kept where a plain
// function can reach them.
HFTServer gPublicServer = nullptr, gPrivateServer = nullptr;
HFT ProvidePublic(HFTServer, ASVersion, void*) {
  HFT t = HFTNew(gPublicServer, 10);
  // The generic lambda takes each function with its own signature, so MakeHostCallback can wrap it
  // by its exact type. Entries not replaced here have no fake behind them.
  auto put = [&](ASUns32 sel, auto fn) { HFTReplaceEntry(t, sel, MakeHostCallback(fn), 0); };
  put(kEnginePublicSel_Register, &PubRegister);
  put(kEnginePublicSel_Unregister, &PubUnregister);
  put(kEnginePublicSel_IsCertified, &PubIsCertified);
  put(kEnginePublicSel_CheckCertified, &PubCheckCertified);
  put(kEnginePublicSel_BeginChanges, &PubBegin);
  put(kEnginePublicSel_EndChanges, &PubEnd);
  put(kEnginePublicSel_RemoveChangeDescription, &PubRemove);
  put(kEnginePublicSel_AddChangeDescription, &PubAdd);
  return t;
}
HFT ProvidePrivate(HFTServer, ASVersion, void*) {
  // The table must be large enough for the highest selector replaced below; the two version
  // entries are 15 and 16.
  HFT t = HFTNew(gPrivateServer, 17);
  auto put = [&](ASUns32 sel, auto fn) { HFTReplaceEntry(t, sel, MakeHostCallback(fn), 0); };
  put(kEnginePrivateSel_OpenSession, &PrivOpen);
  put(kEnginePrivateSel_CloseSession, &PrivClose);
  put(kEnginePrivateSel_RefreshSession, &PrivRefresh);
  put(kEnginePrivateSel_AddListener, &PrivAddListener);
  put(kEnginePrivateSel_RemoveListener, &PrivRemoveListener);
  put(kEnginePrivateSel_GetPersonalInfo, &PrivPersonal);
  put(kEnginePrivateSel_StartCertification, &PrivStart);
  put(kEnginePrivateSel_RunPreflight, &PrivPreflight);
  put(kEnginePrivateSel_QueryStatus, &PrivStatus);
  put(kEnginePrivateSel_ConfirmPreflight, &PrivConfirm);
  put(kEnginePrivateSel_GetEngineText, &PrivText);
  put(kEnginePrivateSel_SendFileList, &PrivFiles);
  put(kEnginePrivateSel_GetDocumentVersion, &PrivGetVersion);
  put(kEnginePrivateSel_SetDocumentVersion, &PrivSetVersion);
  return t;
}

void EngineEvent(int32_t, void*) {}

// A host with the test plug-in loaded, a started foundation with the product
// object, and, when asked, the fake certification plug-in's two tables.
class EngineLinkTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    ASSERT_TRUE(LoadTestPlugin(host_).loaded);
    GProductInfo::Set(new GProductInfo("Dorvane Pro", "Dorvane", "DV", 6, 530, kBuildRelease, 0, 12, GText(), 0));
    gFake = &fake_;
  }
  // The session goes first, since closing it calls through the private link and logs in the fake.
  // The links and then the cached table pointers follow, so that the next test starts unbound.
  // Destroy also runs here when a test has already destroyed its session or never made one.
  void TearDown() override {
    EngineSession::Destroy();
    SetCertificationHooks(nullptr);
    EnginePrivateLink::Set(nullptr);
    SetEngineLink(nullptr);
    gEnginePublicHft = gEnginePrivateHft = nullptr;
    GProductInfo::Set(nullptr);
    gFake = nullptr;
    StartedFoundation::TearDown();
  }
  // Called before StartLinks when a test wants the engine present, because creating the session
  // there tries to open it straight away.
  void ServeEngine() {
    gPublicServer = HFTServerNew(kEnginePublicHftName, MakeHostCallback(&ProvidePublic), nullptr, nullptr);
    gPrivateServer = HFTServerNew(kEnginePrivateHftName, MakeHostCallback(&ProvidePrivate), nullptr, nullptr);
  }
  // The plug-in's start-up of the links, the hooks and the session.
  void StartLinks() {
    SetEngineLink(new EngineLink());
    // The private link must be in place before EngineSession::Create, which opens its session
    // through it. Registration on the public link is not part of this: each test that needs it
    // calls Register itself.
    EnginePrivateLink::Set(new EnginePrivateLink());
    SetCertificationHooks(new EngineCertificationHooks());
    EngineSession::Create();
  }
  Host host_;
  FakeEngine fake_;
};
}  // namespace

TEST_F(EngineLinkTest, WithoutTheCertificationPlugInNothingIsCalledAndEverythingAnswersFalse) {
  StartLinks();
  EngineLink& link = *GetEngineLink();
  link.Register();
  // -1 means that no registration took place at all; a registration the engine refused leaves 0
  // instead.
  EXPECT_EQ(link.GetApplicationIndex(), -1);
  EXPECT_FALSE(link.IsCertified(nullptr) || link.CheckCertified(nullptr) || link.BeginChanges(nullptr, 0) ||
               link.EndChanges(nullptr, 0) || link.RemoveChangeDescription(nullptr, 0, 1));
  EnginePrivateLink& priv = *EnginePrivateLink::Get();
  EXPECT_FALSE(priv.IsPresent());
  EXPECT_FALSE(priv.OpenSession(EngineProductRecord()) || priv.AddListener(0, &EngineEvent) ||
               priv.RefreshSession(0) || priv.CloseSession(0));
  // The session stayed closed but joined its channel; a refresh answers false.
  ASSERT_NE(EngineSession::Get(), nullptr);
  // A failed open does not undo the session object. It stays on the refresh channel, so a
  // broadcast still reaches it and sets the last result to false.
  EXPECT_FALSE(EngineSession::Get()->IsOpen());
  EXPECT_EQ(GEventChannel::GetOrCreate(kEngineRefreshChannel)->ListenerCount(), 1);
  GEventChannel::GetOrCreate(kEngineRefreshChannel)->Broadcast(nullptr);
  EXPECT_FALSE(EngineSession::Get()->LastRefreshResult());
  CertificationHooks& hooks = *GetCertificationHooks();
  PersonalInfoRecord info;
  EngineFlagsRecord flags;
  EngineStatusRecord status;
  GText text;
  EXPECT_FALSE(hooks.GetPersonalInfo(info) || hooks.RunPreflight(flags) || hooks.QueryStatus(status) ||
               hooks.ConfirmPreflight(DocumentNumberRecord()) || hooks.GetEngineText(text) ||
               hooks.SendFileList({}));
  // This request hands back a number and not a bool, so -1 is how it reports that there was no
  // engine to ask.
  EXPECT_EQ(hooks.StartCertification(EngineRunRecord()), -1);
  link.Unregister();
  EngineSession::Destroy();
  EXPECT_EQ(GEventChannel::GetOrCreate(kEngineRefreshChannel)->ListenerCount(), 0);
  EXPECT_TRUE(fake_.calls.empty());
}

TEST_F(EngineLinkTest, RegisteredLinkPassesItsIndexAndAsksTheSecondQueryOnlyForCertifiedDocuments) {
  ServeEngine();
  StartLinks();
  EngineLink& link = *GetEngineLink();
  // The fake would answer true here, and the log below has no entry for this call: before Register
  // the link answers by itself.
  EXPECT_FALSE(link.IsCertified(nullptr));  // nothing bound before registration
  link.Register();
  EXPECT_EQ(link.GetApplicationIndex(), 3);
  // The engine gets the short name before the full name. The version text comes through an output
  // argument, so the lambda turns it into a value that fits in the list.
  EXPECT_EQ(fake_.registered, (std::vector<std::string>{"Dorvane", "Dorvane Pro", "DV", Str([] {
                                                          GText v;
                                                          GProductInfo::Get()->GetVersionText(v);
                                                          return v;
                                                        }())}));
  // With the first query answering no, the second is not made: the log shows "is certified" once
  // on its own, then twice followed by "check certified".
  fake_.certified = false;
  EXPECT_FALSE(link.CheckCertified(nullptr));
  fake_.certified = true;
  fake_.checked = false;
  EXPECT_FALSE(link.CheckCertified(nullptr));
  fake_.checked = true;
  EXPECT_TRUE(link.CheckCertified(nullptr));
  EXPECT_TRUE(link.BeginChanges(nullptr, 3));
  EXPECT_TRUE(link.EndChanges(nullptr, 3));
  EXPECT_TRUE(link.RemoveChangeDescription(nullptr, 3, 8));
  link.Unregister();
  EXPECT_FALSE(link.IsCertified(nullptr));
  // The leading "open" comes from the session made in StartLinks. The last IsCertified, after
  // Unregister, leaves no entry because the link no longer asks the engine.
  EXPECT_EQ(fake_.calls,
            (std::vector<std::string>{"open", "register", "is certified", "is certified", "check certified",
                                      "is certified", "check certified", "begin 3", "end 3", "remove 3 8",
                                      "unregister 3"}));
}

TEST_F(EngineLinkTest, RefusedRegistrationNeverActsUnderTheEnginesOwnIndex) {
  ServeEngine();
  fake_.registerAnswer = 3;  // bad application
  // A link of its own, without StartLinks, so no session is opened and the log can be compared
  // with "register" alone.
  EngineLink link;
  link.Register();
  // The fake handed out 3 along with its refusal, yet the link holds 0. As 0 is the engine's own
  // index, the link has to rely on IsRegistered and not on the number before it acts; even
  // Unregister stays silent.
  EXPECT_EQ(link.GetApplicationIndex(), 0);
  EXPECT_FALSE(link.IsRegistered());
  EXPECT_FALSE(link.BeginChanges(nullptr, 0) || link.EndChanges(nullptr, 0) ||
               link.RemoveChangeDescription(nullptr, 0, 1) ||
               link.AddChangeDescription(nullptr, 0, XAChangeDescription(), nullptr));
  link.Unregister();
  EXPECT_EQ(fake_.calls, std::vector<std::string>{"register"});
}

TEST_F(EngineLinkTest, SessionOpensWithTheProductRecordRefreshesOnItsChannelAndClosesOnce) {
  ServeEngine();
  StartLinks();
  EnginePrivateLink& priv = *EnginePrivateLink::Get();
  EXPECT_TRUE(priv.IsPresent());
  EXPECT_TRUE(EngineSession::Get()->IsOpen());
  EXPECT_EQ(fake_.guard, kEngineSessionGuard);
  EXPECT_EQ(fake_.product, u"Dorvane Pro");
  // The 6 and 530 given to the product object in SetUp arrive as one number: 6 * 1000 + 530 =
  // 6530.
  EXPECT_EQ(fake_.productVersion, 6530);
  EXPECT_EQ(priv.GetSessionId(), 41);
  EXPECT_TRUE(priv.AddListener(0, &EngineEvent));
  // The fake checks that these arguments match the ones just added, so the link must pass the same
  // session number and callback address both times.
  EXPECT_TRUE(priv.RemoveListener(0, &EngineEvent));
  EXPECT_EQ(fake_.listenerArgs, (std::vector<intptr_t>{41, 0, reinterpret_cast<intptr_t>(&EngineEvent)}));
  GEventChannel::GetOrCreate(603)->Broadcast(nullptr);  // not the session's channel
  GEventChannel::GetOrCreate(kEngineRefreshChannel)->Broadcast(nullptr);
  EXPECT_TRUE(EngineSession::Get()->LastRefreshResult());
  EngineSession::Destroy();
  EXPECT_EQ(fake_.calls, (std::vector<std::string>{"open", "add listener", "remove listener", "refresh 41",
                                                   "close 41"}));

  // A session the engine refused is not closed.
  fake_.calls.clear();
  fake_.privateAnswer = -1;
  // A new session can be made after Destroy. The engine now refuses it, and the log then holds
  // "open" with no "close" after it.
  EngineSession::Create();
  EXPECT_FALSE(EngineSession::Get()->IsOpen());
  EngineSession::Destroy();
  EXPECT_EQ(fake_.calls, std::vector<std::string>{"open"});
}

TEST_F(EngineLinkTest, RequestsFlattenTheirRecordsAndReadTheAnswersBack) {
  ServeEngine();
  StartLinks();
  CertificationHooks& hooks = *GetCertificationHooks();
  // Drops the "open" logged by StartLinks, so that the list at the end holds the requests alone.
  fake_.calls.clear();

  PersonalInfoRecord info;
  EXPECT_FALSE(hooks.GetPersonalInfo(info));  // size 0: no second call
  // An empty record already counts a two-byte terminator for each text. "Eve" needs 8 bytes where
  // the empty text needed 2, hence 6 more.
  fake_.personalSize = PersonalInfoRecord().Size(1) + 6;
  EXPECT_TRUE(hooks.GetPersonalInfo(info));
  EXPECT_EQ(Str(info.texts[0]), "Eve");

  EngineRunRecord run;
  run.document = 17;
  EXPECT_EQ(hooks.StartCertification(run), 1);

  EngineFlagsRecord flags;
  flags.document = 17;
  flags.flags[0] = flags.flags[1] = flags.flags[2] = false;
  flags.flags[3] = true;
  EXPECT_TRUE(hooks.RunPreflight(flags));
  EXPECT_TRUE(flags.flags[0]);  // written back by the engine

  EngineStatusRecord status;
  status.file.SetNativePath(U("/docs/a.pdf"));
  fake_.statusWrite = kEnginePreflightedWithoutErrors;
  EXPECT_TRUE(hooks.QueryStatus(status));
  EXPECT_EQ(status.certificationState, kEnginePreflightedWithoutErrors);
  EXPECT_EQ(status.profileState, kEngineProfileSame);
  // An answer whose path points outside the block is refused; the record
  // keeps what it was sent with.
  fake_.redirectPath = true;
  // A state different from the one the record holds, so that taking over any of the refused answer
  // would show in the check below.
  fake_.statusWrite = kEngineNotCertified;
  EXPECT_FALSE(hooks.QueryStatus(status));
  EXPECT_EQ(status.certificationState, kEnginePreflightedWithoutErrors);

  DocumentNumberRecord number;
  number.document = 17;
  EXPECT_TRUE(hooks.ConfirmPreflight(number));

  // The engine's text is added to the end of what the caller already has, so the prefix must
  // survive both calls.
  GText text = U("Report: ");
  EXPECT_TRUE(hooks.GetEngineText(text));  // a null text leaves it alone
  EXPECT_EQ(Str(text), "Report: ");
  fake_.engineText = u"engine 2.1";
  EXPECT_TRUE(hooks.GetEngineText(text));
  EXPECT_EQ(Str(text), "Report: engine 2.1");

  std::vector<FileListElement> files(1);
  files[0].text = U("job");
  EXPECT_TRUE(hooks.SendFileList(files));

  // A failing entry answers false, and in-and-out records keep their values.
  fake_.privateAnswer = -1;
  // The fake still writes a 1 into the first flag while answering -1. Starting from false shows
  // that the block is not read back after a failure.
  flags.flags[0] = false;
  EXPECT_FALSE(hooks.RunPreflight(flags));
  EXPECT_FALSE(flags.flags[0]);
  EXPECT_EQ(hooks.StartCertification(run), -1);

  // The first "personal size" stands alone because a size of 0 ended that request; the second is
  // followed by the call that fills the block.
  EXPECT_EQ(fake_.calls, (std::vector<std::string>{"personal size", "personal size", "personal block", "start 41 17",
                                                   "preflight", "status", "status", "confirm 17", "text", "text",
                                                   "files job", "preflight", "start 41 17"}));
}

TEST_F(EngineLinkTest, NotifierAsksTheEngineForTheKeptVersionElseTheHostsAndRefreshesWithIt) {
  PDDoc doc = PDDocCreate();
  ASInt16 hostMajor = 0, hostMinor = 0;
  PDDocGetVersion(doc, &hostMajor, &hostMinor);
  EngineNotifierProxy notifier;
  // Starting at -1 shows that both numbers are filled in even when the call returns false. False
  // here says that the version did not come from the engine, not that there is none.
  int32_t major = -1, minor = -1;
  // No certification plug-in: the host's version, and nothing to set.
  EnginePrivateLink::Set(new EnginePrivateLink());
  EXPECT_FALSE(notifier.GetDocumentVersion(doc, major, minor));
  EXPECT_EQ(major, hostMajor);
  EXPECT_EQ(minor, hostMinor);
  EXPECT_FALSE(notifier.SetDocumentVersion(doc, 1, 4) || notifier.RefreshDocumentVersion(doc));

  ServeEngine();
  // Replaces the private link set above with a new one, now that the engine's tables are served.
  StartLinks();
  fake_.calls.clear();
  EXPECT_TRUE(notifier.GetDocumentVersion(doc, major, minor));
  EXPECT_EQ(major, 1);
  EXPECT_EQ(minor, 3);
  // A refresh reads the kept version and sends the same numbers back: "get version 41", then "set
  // version 1.3". When the read fails, as in the next call, nothing is set.
  EXPECT_TRUE(notifier.RefreshDocumentVersion(doc));
  fake_.versionAnswer = 9;  // the engine keeps nothing for the document
  EXPECT_FALSE(notifier.RefreshDocumentVersion(doc));
  EXPECT_EQ(fake_.calls, (std::vector<std::string>{"get version 41", "get version 41", "set version 1.3",
                                                   "get version 41"}));
  PDDocClose(doc);
}

TEST_F(EngineLinkTest, ChangeDescriptionsTravelAsLanguagePairsAndPageAreas) {
  ServeEngine();
  EngineLink link;
  int32_t id = 0;
  // An unregistered link refuses before it reaches the engine, so the log at the end starts with
  // "register".
  EXPECT_FALSE(link.AddChangeDescription(nullptr, 0, XAChangeDescription(), &id));  // not registered yet
  link.Register();
  XAChangeDescription changes;
  changes.texts.push_back({U("enUS"), U("Colours converted")});
  // A text that PDFDocEncoding cannot hold travels as big-endian UTF-16 behind the FE FF mark:
  // U+8272 becomes FE FF 82 72. The English text goes as single bytes.
  changes.texts.push_back({U("jaJA"), GText(u"\u8272")});  // not in PDFDocEncoding
  XAChangePageArea page(2);
  page.AddRectangle(ASFixedRect{0x10000, 0x20000, 0x30000, 0});
  // An empty rectangle is still passed on and counted, so page 2 reports two rectangles.
  page.AddRectangle(ASFixedRect{0, 0, 0, 0});
  changes.items.push_back(page);
  changes.items.push_back(XAChangePageArea(4));
  ASSERT_TRUE(link.AddChangeDescription(nullptr, 0, changes, &id));
  EXPECT_EQ(id, 5);
  EXPECT_EQ(fake_.changeTexts, (std::vector<std::string>{"enUS", "Colours converted", "jaJA",
                                                         std::string("\xFE\xFF\x82\x72", 4)}));
  // Page 2 gives its number, a count of 2 and the first left edge, 0x10000, which is 1.0 in 16.16
  // fixed point. Page 4 has no rectangles and gives only its number and 0.
  EXPECT_EQ(fake_.changeAreas, (std::vector<int32_t>{2, 2, 0x10000, 4, 0}));
  // The call passed 0 as its second argument, yet the engine sees 3: the index the link got at
  // registration is what goes out.
  EXPECT_EQ(fake_.calls, (std::vector<std::string>{"register", "add 3"}));
}
