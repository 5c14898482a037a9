// The image-matching operations over a page with an ICC-based image drawn
// directly, an Indexed image and a form drawing two ICC-based images: the
// collected keys, the selection of flagged entries and the command that
// keeps the entries' colours in step through execute, undo and redo.
#include "operations/selections/XAVImageMatching.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/system/GFile.h"
#include "pdfmodel/cos/XACosDict.h"
#include "operations/framework/XAEditContext.h"
#include "tests/operations/selections/SelectionFixture.h"

namespace {

// The images a walk offers, in walk order.
class ImageRecorder : public XAVOperation {
 public:
  uint32_t GetObjectMask() const override { return 0xFFFFFFFFu; }
  void VisitImage(XAElement& e) override { images.push_back(&e); }
  std::vector<XAElement*> images;
};

// The three lists of an entry, one vector per level in walk order.
std::vector<std::vector<int32_t>> Levels(const ImageMatchEntry& entry) {
  std::vector<std::vector<int32_t>> out;
  for (size_t i = 0; i < entry.containerValues.size(); ++i)
    out.push_back({entry.containerValues[i], entry.firstPositionValues[i], entry.secondPositionValues[i]});
  return out;
}

// The same from the element's object reference (innermost level first).
std::vector<std::vector<int32_t>> Levels(const XAElement& image) {
  XAObjectRef ref;
  image.GetObjectRef(ref);
  std::vector<std::vector<int32_t>> out;
  for (int i = ref.paths[0].Count() - 1; i >= 0; --i) out.push_back({ref.paths[0][i], ref.paths[1][i], ref.paths[2][i]});
  return out;
}

class ImageMatchingTest : public SelectionTest {
 protected:
  static std::filesystem::path RGBProfile() { return std::filesystem::path(DV_ICC_DIR) / "Generic Tarlemo RGB.icm"; }
  // An RGB colour tagged with the profile file, in a space of its own.
  static XAColor RGBTarget() {
    GFile file;
    file.SetNativePath(GText(RGBProfile().string().c_str(), UTF8Encoding::Instance()));
    XAColor target(-1.0);
    target.MakeICCBased(file, 0, 0, 0, 0);
    return target;
  }
  // /A: an RGB image tagged with the embedded profile; /X: an Indexed image
  // over DeviceRGB; /F: a form drawing /B and /C, both tagged.
  PDDoc ImagesPage() {
    std::ifstream in(RGBProfile(), std::ios::binary);
    const std::string profile{std::istreambuf_iterator<char>(in), {}};
    auto image = [](const std::string& space) {
      return StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace " + space +
                              " /BitsPerComponent 8",
                          space == "5 0 R" ? std::string("\x10\x20\x30", 3) : std::string("\x01", 1));
    };
    return OnePage("", "/XObject << /A 6 0 R /X 7 0 R /F 8 0 R >>", "/A Do /X Do /F Do",
                   {"[/ICCBased 11 0 R]", image("5 0 R"), image("[/Indexed /DeviceRGB 1 <000000FF8000>]"),
                    StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /B 9 0 R "
                                 "/C 10 0 R >> >>",
                                 "/B Do /C Do"),
                    image("5 0 R"), image("5 0 R"), StreamObject("/N 3 /Alternate /DeviceRGB", profile)});
  }
  ImageMatchEntryList Collect() {
    ImageMatchEntryList entries;
    XAVImageEntryCollector collector(entries);
    Run({&collector});
    return entries;
  }
  std::vector<bool> ImageBits() {
    std::vector<bool> out;
    for (const Marked& m : Walk())
      if (m.kind == kImageKind) out.push_back(m.selected);
    return out;
  }
  std::vector<XAElement*> Images() {
    ImageRecorder recorder;
    Page().AcceptExecute(recorder);
    return recorder.images;
  }
};

TEST_F(ImageMatchingTest, EveryImageGetsAnEntryWithItsKeyAndBaseColour) {
  ASSERT_NE(ImagesPage(), nullptr);
  ImageMatchEntryList entries;
  EXPECT_EQ(XAVImageEntryCollector(entries).GetObjectMask(), 0x18010u);
  entries = Collect();
  ASSERT_EQ(entries.size(), 4u);
  const std::vector<XAElement*> images = Images();
  ASSERT_EQ(images.size(), 4u);
  // Directly on the page: the image's own level only. In the form: the
  // form's level, then the image's; the second image keeps the first one's
  // level before its own.
  EXPECT_EQ(Levels(entries[0]), Levels(*images[0]));
  EXPECT_EQ(Levels(entries[1]), Levels(*images[1]));
  EXPECT_EQ(Levels(entries[2]), Levels(*images[2]));
  EXPECT_EQ(Levels(entries[0]).size(), 1u);
  EXPECT_EQ(Levels(entries[2]).size(), 2u);
  auto third = Levels(entries[3]);
  ASSERT_EQ(third.size(), 3u);
  auto inner = Levels(*images[3]);
  EXPECT_EQ(third[0], inner[0]);  // the form
  EXPECT_EQ(third[1], Levels(entries[2])[1]);  // the first image of the form
  EXPECT_EQ(third[2], inner[1]);  // the image itself
  EXPECT_NE(third[1], third[2]);
  for (const ImageMatchEntry& e : entries) {
    EXPECT_EQ(e.pageIndex, 0);
    EXPECT_EQ(e.flag, 0);
  }
  EXPECT_EQ(entries[0].color.GetFamily(), kColorFamilyICCBased);
  EXPECT_EQ(entries[1].color.GetFamily(), kColorFamilyDeviceRGB);  // the Indexed base
  EXPECT_EQ(entries[3].color.GetFamily(), kColorFamilyICCBased);

  // A second walk gives the same keys.
  ImageMatchEntryList again = Collect();
  ASSERT_EQ(again.size(), entries.size());
  for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(Levels(again[i]), Levels(entries[i])) << i;
}

TEST_F(ImageMatchingTest, FlaggedEntriesSelectTheirImagesOnce) {
  ASSERT_NE(ImagesPage(), nullptr);
  ImageMatchEntryList entries = Collect();
  ASSERT_EQ(entries.size(), 4u);
  const struct {
    std::vector<int> flagged;
    std::vector<bool> bits;
  } cases[] = {{{1}, {0, 1, 0, 0}}, {{0, 3}, {1, 0, 0, 1}}, {{2, 3}, {0, 0, 1, 1}}, {{}, {0, 0, 0, 0}}};
  for (const auto& c : cases) {
    for (int i : c.flagged) entries[i].flag = 1;
    XAVSelectMatchedImages select(entries);
    Run({&select});
    EXPECT_EQ(ImageBits(), c.bits);
    EXPECT_FALSE(pageBits[0]);
    for (const ImageMatchEntry& e : entries) EXPECT_EQ(e.flag, 0);
    // The flags are used up: the same entries select nothing again.
    Run({&select});
    EXPECT_EQ(ImageBits(), (std::vector<bool>{0, 0, 0, 0}));
  }
  // An image without an entry is not selected; the others still are.
  ImageMatchEntryList partial = {entries[0], entries[3]};
  partial[0].flag = partial[1].flag = 1;
  XAVSelectMatchedImages select(partial);
  Run({&select});
  EXPECT_EQ(ImageBits(), (std::vector<bool>{1, 0, 0, 1}));
}

TEST_F(ImageMatchingTest, TheCommandRetagsTheEntriesAndUndoesAndRedoes) {
  PDDoc pdf = ImagesPage();
  ASSERT_NE(pdf, nullptr);
  ImageMatchEntryList entries = Collect();
  ASSERT_EQ(entries.size(), 4u);
  const XAColor original(entries[3].color);
  const XAColor target = RGBTarget();
  ASSERT_EQ(target.GetFamily(), kColorFamilyICCBased);
  ASSERT_FALSE(original.SameColorSpace(target));

  XAEditContext edit(pdf, 0, nullptr, nullptr, {});
  XAEditContext::SetCurrent(&edit);
  entries[1].flag = entries[3].flag = 1;
  XAVSelectMatchedImages select(entries);
  XAVImageMatchCommand command(entries, target, true, true);
  EXPECT_EQ(command.GetTypeCode(), 2096);
  EXPECT_EQ(command.GetKind(), 2);
  EXPECT_EQ(command.GetObjectMask(), 0x18010u);
  Run({&select, &command});
  XAEditContext::SetCurrent(nullptr);

  // Only the two selected images changed: the Indexed one first, so its
  // base colour is the one kept as the previous colour.
  ASSERT_EQ(edit.RecordedCount(), 2);
  ASSERT_TRUE(command.HasPreviousColor());
  EXPECT_EQ(command.GetPreviousColor().GetFamily(), kColorFamilyDeviceRGB);
  EXPECT_TRUE(entries[3].color.SameColorSpace(target));
  EXPECT_TRUE(entries[1].color.SameColorSpace(target));
  EXPECT_TRUE(entries[0].color.SameColorSpace(original));  // not selected
  EXPECT_TRUE(entries[2].color.SameColorSpace(original));

  // Undo and redo of the last image's change: its entry goes into the
  // space of the previous colour (a device colour, so it stays a device
  // colour), and into the target's space again.
  const std::vector<XAElement*> images = Images();
  XAVOperation* change = edit.RecordedAt(1);
  images[3]->AcceptUndo(*change);
  EXPECT_EQ(entries[3].color.GetFamily(), kColorFamilyDeviceRGB);
  EXPECT_TRUE(entries[1].color.SameColorSpace(target));  // another image's entry
  images[3]->AcceptRedo(*change);
  EXPECT_TRUE(entries[3].color.SameColorSpace(target));
  EXPECT_TRUE(entries[0].color.SameColorSpace(original));
}

TEST_F(ImageMatchingTest, UndoTagsTheEntriesWithThePreviousProfile) {
  PDDoc pdf = ImagesPage();
  ASSERT_NE(pdf, nullptr);
  ImageMatchEntryList entries = Collect();
  const XAColor original(entries[2].color);
  const XAColor target = RGBTarget();

  XAEditContext edit(pdf, 0, nullptr, nullptr, {});
  XAEditContext::SetCurrent(&edit);
  entries[2].flag = 1;
  XAVSelectMatchedImages select(entries);
  XAVImageMatchCommand command(entries, target, true, true);
  Run({&select, &command});
  XAEditContext::SetCurrent(nullptr);
  ASSERT_EQ(edit.RecordedCount(), 1);
  EXPECT_TRUE(command.GetPreviousColor().SameColorSpace(original));
  EXPECT_TRUE(entries[2].color.SameColorSpace(target));

  // The clone carries the previous colour and the image's key.
  XAVOperation* change = edit.RecordedAt(0);
  XAElement* image = Images()[2];
  image->AcceptUndo(*change);
  EXPECT_TRUE(entries[2].color.SameColorSpace(original));
  image->AcceptRedo(*change);
  EXPECT_TRUE(entries[2].color.SameColorSpace(target));

  // Without convert the entry only loses its profile.
  ImageMatchEntryList plain = Collect();
  plain[2].flag = 1;
  XAVSelectMatchedImages selectPlain(plain);
  XAVImageMatchCommand keep(plain, target, false, false);
  XAEditContext::SetCurrent(&edit);
  Run({&selectPlain, &keep});
  XAEditContext::SetCurrent(nullptr);
  EXPECT_EQ(plain[2].color.GetFamily(), kColorFamilyDeviceRGB);
  EXPECT_FALSE(keep.HasPreviousColor());
  EXPECT_EQ(plain[3].color.GetFamily(), kColorFamilyICCBased);
}

TEST_F(ImageMatchingTest, UndoOfAProfileRemovalPutsThePreviousProfileBack) {
  PDDoc pdf = ImagesPage();
  ASSERT_NE(pdf, nullptr);
  ImageMatchEntryList entries = Collect();
  const XAColor original(entries[2].color);
  ASSERT_EQ(original.GetFamily(), kColorFamilyICCBased);

  // A removal converts nothing on its way forward but keeps the previous
  // colour: undo tags the entry with that profile again, redo takes it off.
  XAEditContext edit(pdf, 0, nullptr, nullptr, {});
  XAEditContext::SetCurrent(&edit);
  entries[2].flag = 1;
  XAVSelectMatchedImages select(entries);
  XAVImageMatchCommand removal(entries, XAColor(-1.0), false, true);
  Run({&select, &removal});
  XAEditContext::SetCurrent(nullptr);
  ASSERT_EQ(edit.RecordedCount(), 1);
  EXPECT_EQ(entries[2].color.GetFamily(), kColorFamilyDeviceRGB);
  XAElement* image = Images()[2];
  image->AcceptUndo(*edit.RecordedAt(0));
  EXPECT_TRUE(entries[2].color.SameColorSpace(original));
  image->AcceptRedo(*edit.RecordedAt(0));
  EXPECT_EQ(entries[2].color.GetFamily(), kColorFamilyDeviceRGB);
}

}  // namespace
