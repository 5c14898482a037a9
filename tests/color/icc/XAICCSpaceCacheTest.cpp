// The cache of ICC-based colours: one entry per profile found by its data,
// entries by name, files that are no profile, and the engine's stop.
#include "pdfmodel/resources/XAICCSpaceCache.h"

#include "tests/color/icc/IccTestSupport.h"
#include "tests/color/value/ColorValueFixture.h"

namespace {

using namespace icctest;

class XAICCSpaceCacheTest : public ColorValueTest {
 protected:
  // The same name may be written twice in one test, so a lookup can be repeated with an identical
  // path and identical bytes.
  GFile Profile(const std::string& name, const std::string& bytes) { return FileAt(WriteFile(name, bytes)); }
  // Returns the whole profile as a byte string, so a test can alter single bytes before writing it
  // out again.
  static std::string Generic(const char* kind) {
    return ReadFile(GenericProfile(("Generic Tarlemo " + std::string(kind) + ".icm").c_str()));
  }
};

TEST_F(XAICCSpaceCacheTest, OneEntryPerProfile) {
  ASSERT_EQ(XAICCSpaceCache::Count(), 0);
  const std::string rgb = Generic("RGB");
  XAColor* first = XAICCSpaceCache::Get(Profile("a.icc", rgb));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetFamily(), kColorFamilyICCBased);
  EXPECT_EQ(first->GetICCDeviceFamily(), kColorFamilyDeviceRGB);
  // A repeated lookup must give back the very same pointer. The count of 1 below shows that
  // neither this lookup nor the one through the copy added an entry.
  EXPECT_EQ(XAICCSpaceCache::Get(Profile("a.icc", rgb)), first);
  // Another file with the same profile.
  EXPECT_EQ(XAICCSpaceCache::Get(Profile("copy.icc", rgb)), first);
  EXPECT_EQ(XAICCSpaceCache::Count(), 1);

  // Same size and header, other tag data: another profile.
  std::string renamed = rgb;
  // The assertion that follows matters: indexing the string with npos would be out of bounds.
  const size_t at = renamed.find("Tarlemo RGB");
  ASSERT_NE(at, std::string::npos);
  // One byte is replaced by one byte, so no tag offset or size in the profile shifts and it still
  // parses.
  renamed[at] = 'Q';
  XAColor* other = XAICCSpaceCache::Get(Profile("b.icc", renamed));
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, first);
  EXPECT_EQ(XAICCSpaceCache::Count(), 2);
  GText name;
  // Reading the altered name back proves that this entry was built from the changed bytes and not
  // from the first profile.
  other->GetProfileName(name);
  EXPECT_EQ(std::string(name.CStr()), "Generic Qarlemo RGB");

  XAColor* cmyk = XAICCSpaceCache::Get(Profile("c.icc", Generic("CMYK")));
  ASSERT_NE(cmyk, nullptr);
  EXPECT_EQ(cmyk->GetComponentCount(), 4);
  EXPECT_EQ(XAICCSpaceCache::Count(), 3);
  // Entries made from files carry the empty name: the last is found.
  EXPECT_EQ(XAICCSpaceCache::IndexOf(GBytes()), 2);
  // Later entries go behind the earlier ones, so the first keeps index 0.
  EXPECT_EQ(XAICCSpaceCache::GetAt(0), first);
}

TEST_F(XAICCSpaceCacheTest, FilesThatAreNoProfilesMakeNoSpace) {
  std::string noSignature = Generic("Gray");
  // An ICC header holds its file signature in the four bytes at offset 36. Replacing exactly four
  // keeps the length right, so only the signature can cause the refusal.
  noSignature.replace(36, 4, "xxxx");
  const struct {
    const char* what;
    std::string bytes;  // empty: no file
  } cases[] = {{"text", "This is not an ICC profile, just text."}, {"short", "abc"},
               {"no signature", noSignature}, {"missing", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GFile file = c.bytes.empty() ? FileAt(root / "missing.icc") : Profile("x.icc", c.bytes);
    EXPECT_EQ(XAICCSpaceCache::Get(file), nullptr);
  }
  EXPECT_EQ(XAICCSpaceCache::Count(), 0);
}

TEST_F(XAICCSpaceCacheTest, NamedEntriesFindTheLaterOne) {
  XAColor* lab = XAICCSpaceCache::Get(Profile("lab.icc", Generic("Lab")));
  ASSERT_NE(lab, nullptr);
  // Held by value, so the comparison further down does not depend on where the cache keeps its
  // entries.
  const XAColor gray = *XAICCSpaceCache::Get(Profile("gray.icc", Generic("Gray")));
  XAICCSpaceCache::Add(gray);
  XAICCSpaceCache::Add(gray);
  // Two entries come from files (0 and 1) and two from Add (2 and 3).
  EXPECT_EQ(XAICCSpaceCache::Count(), 4);
  const GBytes name("Generic Tarlemo Gray");
  EXPECT_EQ(XAICCSpaceCache::IndexOf(name), 3);
  XAColor* found = XAICCSpaceCache::GetAt(XAICCSpaceCache::IndexOf(name));
  ASSERT_NE(found, nullptr);
  EXPECT_TRUE(found->Equals(gray));
  // The Lab entry came from a file and carries the empty name, so its profile's own name does not
  // find it.
  EXPECT_EQ(XAICCSpaceCache::IndexOf(GBytes("Generic Tarlemo Lab")), -1);
  EXPECT_EQ(XAICCSpaceCache::IndexOf(GBytes()), 1);
  // Index 4 is one past the end, and -1 is what IndexOf gives for an unknown name. Both must yield
  // null.
  EXPECT_EQ(XAICCSpaceCache::GetAt(4), nullptr);
  EXPECT_EQ(XAICCSpaceCache::GetAt(-1), nullptr);
  EXPECT_TRUE(XAICCSpaceCacheModule::Instance().IsUsed());
}

TEST_F(XAICCSpaceCacheTest, TheEngineStopEmptiesTheCache) {
  ASSERT_NE(XAICCSpaceCache::Get(Profile("a.icc", Generic("RGB"))), nullptr);
  ASSERT_NE(XAICCSpaceCache::Get(Profile("b.icc", Generic("CMYK"))), nullptr);
  StopEngine();
  EXPECT_EQ(XAICCSpaceCache::Count(), 0);
  // While the engine is stopped, even a profile that was cached before gives no space.
  EXPECT_EQ(XAICCSpaceCache::Get(Profile("a.icc", Generic("RGB"))), nullptr);
  ASSERT_TRUE(StartEngine());
  EXPECT_EQ(XAICCSpaceCache::Count(), 0);
  EXPECT_NE(XAICCSpaceCache::Get(Profile("a.icc", Generic("RGB"))), nullptr);
}

}  // namespace
