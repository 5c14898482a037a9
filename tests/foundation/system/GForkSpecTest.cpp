// Forks of files: a file here has its main data only; fork specifications
// keep their name under "ForkName"; fork streams read a fork, retry a fork
// that was missing, and read ranges of it.
#include <cstring>
#include <vector>

#include "foundation/system/GForkSpec.h"
#include "platform/win/Windows.h"
#include "tests/foundation/system/FileTestSupport.h"

namespace {

// A system with the stream-listing call: a stand-in "ntdll.dll" whose
// NtQueryInformationFile reports the main data and one named stream, and
// wants a buffer of at least 200 bytes.
std::vector<ULONG> gQueryLengths;

struct FakeIoStatus {
  intptr_t status;
  uintptr_t information;
};

// Builds one record: a 24-byte header, then the name, with the size rounded up to a multiple of 8.
// "::$DATA" has 7 characters, so 14 bytes, and (24 + 14 + 7) / 8 * 8 gives 40. ":extra:$DATA" has
// 24 bytes and takes 48.
void AppendRecord(std::vector<uint8_t>& out, const std::u16string& name, bool last) {
  const size_t start = out.size();
  const uint32_t nameBytes = static_cast<uint32_t>(name.size() * 2);
  const uint32_t size = (24 + nameBytes + 7) / 8 * 8;
  // Growing with zeros also clears header bytes 8 to 23 and the padding. It has to come before the
  // copies, since resizing can move the buffer.
  out.resize(start + size, 0);
  // The offset to the next record counts from the start of this one, and 0 ends the chain.
  const uint32_t next = last ? 0 : size;
  std::memcpy(&out[start], &next, 4);
  std::memcpy(&out[start + 4], &nameBytes, 4);
  std::memcpy(&out[start + 24], name.data(), nameBytes);
}

int32_t FakeQuery(HANDLE, FakeIoStatus* io, void* buffer, ULONG length, int infoClass) {
  // Refused calls are recorded too, so a test can see how the caller grew its buffer.
  gQueryLengths.push_back(length);
  if (infoClass != 22) return static_cast<int32_t>(0xC0000003u);
  // Both refusals become negative as int32_t, while 0 reports success. The limit of 200 is well
  // above the 88 bytes the two records need, which forces the caller to retry.
  if (length < 200) return static_cast<int32_t>(0x80000005u);
  std::vector<uint8_t> records;
  AppendRecord(records, u"::$DATA", false);
  AppendRecord(records, u":extra:$DATA", true);
  std::memcpy(buffer, records.data(), records.size());
  io->status = 0;
  io->information = records.size();
  return 0;
}

FARPROC NtdllByName(const char* name) {
  return std::strcmp(name, "NtQueryInformationFile") == 0 ? reinterpret_cast<FARPROC>(&FakeQuery) : nullptr;
}

using GForkSpecTest = FileTest;

// Takes the length from the bytes object, so the data needs no terminating zero.
std::string Str(const GBytes& b) {
  return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Length()));
}

TEST_F(GForkSpecTest, ListsTheMainDataOnly) {
  Write(dir_ / "font.ttf", "main data");
  GFile file = Native(dir_ / "font.ttf");
  GPtrArray forks;
  ListFileForks(file, forks);
  ASSERT_EQ(forks.Count(), 1);
  auto* spec = static_cast<GForkSpec*>(forks[0]);
  EXPECT_TRUE(spec->ForkName().IsEmpty());
  EXPECT_TRUE(spec->File().Equals(file));
  GStream* stream = spec->OpenStream(file);
  GBytes out;
  ASSERT_EQ(stream->Read(out, 100), 9);
  EXPECT_EQ(Str(out), "main data");
  delete stream;
  // The array holds plain pointers; the specifications in it are deleted by hand, as is the stream
  // opened from one.
  delete spec;
  GPtrArray none;
  ListFileForks(Native(dir_ / "missing.ttf"), none);
  ASSERT_EQ(none.Count(), 1);  // the main data is always listed
  delete static_cast<GForkSpec*>(none[0]);
}

TEST_F(GForkSpecTest, ListsNamedStreamsWhereTheSystemCanListThem) {
  StandInRegisterLibrary(StandInLibrary{"ntdll.dll", &NtdllByName, nullptr});
  HMODULE ntdll = LoadLibraryA("ntdll.dll");
  ASSERT_NE(ntdll, nullptr);
  Write(dir_ / "font.ttf", "main");
  Write(dir_ / "font.ttf:extra:$DATA", "named fork");  // how such a stream is named
  GFile file = Native(dir_ / "font.ttf");
  GPtrArray forks;
  // The list of lengths is shared by the whole program, so it is emptied to hold the lengths of
  // this listing alone.
  gQueryLengths.clear();
  ListFileForks(file, forks);
  // 64 and 128 are below the 200 bytes the query wants, so the buffer doubles twice and 256 is
  // accepted.
  EXPECT_EQ(gQueryLengths, (std::vector<ULONG>{64, 128, 256}));
  ASSERT_EQ(forks.Count(), 2);
  auto* main = static_cast<GForkSpec*>(forks[0]);
  auto* extra = static_cast<GForkSpec*>(forks[1]);
  // The record "::$DATA" becomes an empty fork name, while the named stream keeps its full name
  // with colons and type.
  EXPECT_TRUE(main->ForkName().IsEmpty());
  EXPECT_EQ(S(extra->ForkName()), ":extra:$DATA");
  GStream* stream = extra->OpenStream(file);
  GBytes out;
  ASSERT_EQ(stream->Read(out, 100), 10);
  EXPECT_EQ(Str(out), "named fork");
  delete stream;
  delete main;
  delete extra;
  FreeLibrary(ntdll);
}

TEST_F(GForkSpecTest, KeepsTheForkNameInATextMap) {
  GForkSpec spec(T(":rsrc:$DATA"), Native(dir_ / "f"));
  GTextMap map;
  spec.Write(map);
  GForkSpec back;
  back.Read(map);
  EXPECT_TRUE(back.SameFork(spec));
  GTextMap empty;
  // A different name is set first, so that reading a map without "ForkName" can be seen to leave
  // the old name alone rather than clear it.
  back.SetForkName(T(":other:$DATA"));
  back.Read(empty);
  EXPECT_EQ(S(back.ForkName()), ":other:$DATA");
  EXPECT_FALSE(back.SameFork(spec));
}

TEST_F(GForkSpecTest, StreamsRetryAMissingForkAndClone) {
  GFile file = Native(dir_ / "late.bin");
  // The stream is made before its file exists: construction succeeds, reading and skipping answer
  // -1, and the size is 0.
  GWin32FileStream stream(file, GText());
  GBytes out;
  EXPECT_EQ(stream.Read(out, 4), -1);
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_EQ(stream.Skip(2), -1);
  Write(dir_ / "late.bin", "0123456789");
  ASSERT_EQ(stream.Read(out, 4), 4);  // the next operation opens it
  EXPECT_EQ(Str(out), "0123");
  EXPECT_EQ(stream.GetSize(), 10);
  EXPECT_EQ(stream.Skip(3), 3);
  // The clone starts at the stream's position, 4 read plus 3 skipped = 7, so it gets the last
  // three bytes.
  GStream* clone = stream.Clone();
  ASSERT_EQ(clone->Read(out, 100), 3);
  EXPECT_EQ(Str(out), "789");
  EXPECT_EQ(clone->Read(out, 1), -1);
  delete clone;
  // The original is still at 7 although the clone has read to the end: the two positions are
  // independent.
  EXPECT_EQ(stream.Skip(100), 3);  // up to the end
  stream.Rewind();
  ASSERT_EQ(stream.Read(out, 2), 2);
  EXPECT_EQ(Str(out), "01");

  // Start 2 and length 5 cover bytes 2 to 6. Asking for 100 is cut to the range, and the next read
  // answers -1 although the file goes on.
  GForkStream range(GForkSpec(GText(), file), 2, 5);
  ASSERT_EQ(range.Read(out, 100), 5);
  EXPECT_EQ(Str(out), "23456");
  EXPECT_EQ(range.Read(out, 1), -1);
}

}  // namespace
