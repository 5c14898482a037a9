// The image display hook and the host notifications of the main plug-in's
// shell, in process: the shared binding loaded as a test plug-in into a host
// whose stand-in folders lie under a temporary root.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/system/GPrefs.h"
#include "plugin/AlternateImageHook.h"
#include "plugin/CachedPrefs.h"
#include "plugin/CosCalls.h"
#include "plugin/HostCalls.h"
#include "plugin/HostFrame.h"
#include "plugin/PDModelCalls.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/plugin/TestPlugin.h"

namespace {
// The entry the hook replaces, as a recorder: it counts its calls and answers
// a marker object, or raises the error it is given.
struct DisplayRecorder {
  static inline int calls = 0;
  static inline ASUns16 lastValue = 0;
  static inline ASInt32 raise = 0;
  static inline CosObj answer;
  static CosObj Entry(CosObj, ASUns16 value, void*, void*, void*) {
    ++calls;
    lastValue = value;
    if (raise) ASRaise(raise);
    return answer;
  }
};

class ShellNotifyTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    host_ = std::make_unique<Host>();
    ASSERT_TRUE(LoadTestPlugin(*host_).loaded);
    InitPrefsStores(GText("Dorvane"));
    doc_ = PDDocCreate();
    cos_ = PDDocGetCosDoc(doc_);
  }
  void TearDown() override {
    PDDocClose(doc_);
    host_.reset();
    StartedFoundation::TearDown();
  }
  static void SetPref(int32_t key, int32_t value) {
    GBytes section;
    ProductShortName(section);
    GPrefs::Set(kMemoryPrefsStore, section, key, GText(value));
  }
  CosObj Name(const char* n) { return CosNewName(cos_, false, ASAtomFromString(n)); }
  CosObj Int(ASInt32 v) { return CosNewInteger(cos_, false, v); }
  // An image stream; a null extra dictionary adds nothing.
  CosObj Image(ASInt32 w, ASInt32 h, CosObj alternates = {}, CosObj viewAlternate = {}, bool typed = true) {
    CosObj dict = CosNewDict(cos_, false, 6);
    if (typed) CosDictPut(dict, ASAtomFromString("Type"), Name("XObject"));
    CosDictPut(dict, ASAtomFromString("Subtype"), Name("Image"));
    CosDictPut(dict, ASAtomFromString("Width"), Int(w));
    CosDictPut(dict, ASAtomFromString("Height"), Int(h));
    if (!(alternates == CosObj{})) CosDictPut(dict, ASAtomFromString("Alternates"), alternates);
    if (!(viewAlternate == CosObj{})) CosDictPut(dict, ASAtomFromString("VOZA_ViewAlternate"), viewAlternate);
    return CosNewStream(cos_, true, nullptr, 0, false, dict, CosObj{}, 0);
  }
  CosObj Alternates(std::initializer_list<CosObj> images) {
    CosObj array = CosNewArray(cos_, false, 4);
    ASInt32 i = 0;
    for (CosObj image : images) {
      CosObj entry = CosNewDict(cos_, false, 1);
      CosDictPut(entry, ASAtomFromString("Image"), image);
      CosArrayInsert(array, i++, entry);
    }
    return array;
  }
  // Puts the recorder in the table, then the hook over it.
  void InstallOverRecorder() {
    DisplayRecorder::calls = 0;
    DisplayRecorder::raise = 0;
    DisplayRecorder::answer = Image(1, 1);
    HFTReplaceEntry(gHostBinding.pdModel.table, kPDModelSel_PDImageDisplayEntry,
                    reinterpret_cast<ASCallback>(&DisplayRecorder::Entry), kHFTEntryReplaceable);
    AlternateImageHook::Install();
  }
  static CosObj Display(CosObj image, ASUns16 value = 0) {
    return HostEntry<PDImageDisplayEntryProc>(gHostBinding.pdModel.table, kPDModelSel_PDImageDisplayEntry)(
        image, value, nullptr, nullptr, nullptr);
  }

  std::unique_ptr<Host> host_;
  PDDoc doc_ = nullptr;
  CosDoc cos_ = nullptr;
};
}  // namespace

TEST_F(ShellNotifyTest, ImageSizeTakesOnlyTypedImageStreamsWithIntegerSize) {
  AlternateImageHook::Install();
  ASInt32 w = 0, h = 0;
  ASSERT_TRUE(AlternateImageHook::ImageSize(Image(30, 20), w, h));
  EXPECT_EQ(w, 30);
  EXPECT_EQ(h, 20);
  EXPECT_FALSE(AlternateImageHook::ImageSize(Image(30, 20, {}, {}, false), w, h));
  CosObj fixedWidth = Image(30, 20);
  CosDictPut(fixedWidth, ASAtomFromString("Width"), CosNewFixed(cos_, false, 30 << 16));
  EXPECT_FALSE(AlternateImageHook::ImageSize(fixedWidth, w, h));
  CosObj dict = CosNewDict(cos_, false, 4);
  CosDictPut(dict, ASAtomFromString("Type"), Name("XObject"));
  CosDictPut(dict, ASAtomFromString("Subtype"), Name("Image"));
  CosDictPut(dict, ASAtomFromString("Width"), Int(3));
  CosDictPut(dict, ASAtomFromString("Height"), Int(3));
  EXPECT_FALSE(AlternateImageHook::ImageSize(dict, w, h));  // a dictionary, not a stream
  CosObj form = Image(30, 20);
  CosDictPut(form, ASAtomFromString("Subtype"), Name("Form"));
  EXPECT_FALSE(AlternateImageHook::ImageSize(form, w, h));
}

TEST_F(ShellNotifyTest, SpeedUpOnAnswersTheSmallestAreaEarlierWinningTies) {
  InstallOverRecorder();
  SetPref(36, 1);
  const CosObj small = Image(100, 100), tall = Image(50, 400), tie = Image(200, 50);
  const CosObj big = Image(1000, 1000, Alternates({Image(2000, 10), small, tall, tie}));
  EXPECT_TRUE(Display(big) == small);
  // Entries that are not dictionaries, or whose image is untyped, are passed over.
  CosObj mixed = CosNewArray(cos_, false, 3);
  CosArrayInsert(mixed, 0, Int(5));
  CosObj untyped = CosNewDict(cos_, false, 1);
  CosDictPut(untyped, ASAtomFromString("Image"), Image(1, 1, {}, {}, false));
  CosArrayInsert(mixed, 1, untyped);
  const CosObj plain = Image(10, 10, mixed);
  EXPECT_TRUE(Display(plain) == plain);
  // The view alternate wins only when smaller than every alternate.
  const CosObj view = Image(10, 10);
  EXPECT_TRUE(Display(Image(1000, 1000, Alternates({small}), view)) == view);
  EXPECT_TRUE(Display(Image(1000, 1000, Alternates({Image(2, 2)}), view)) != view);
  EXPECT_EQ(DisplayRecorder::calls, 0);
}

TEST_F(ShellNotifyTest, HookForwardsWhenItDoesNotSubstitute) {
  InstallOverRecorder();
  const CosObj big = Image(1000, 1000, Alternates({Image(10, 10)}));
  struct Case {
    int32_t pref;
    ASUns16 value;
    bool image;
  } cases[] = {{0, 0, true}, {1, 3, true}, {1, 0, false}};
  int expected = 0;
  for (const Case& c : cases) {
    SetPref(36, c.pref);
    CosObj arg = c.image ? big : CosNewDict(cos_, false, 1);
    EXPECT_TRUE(Display(arg, c.value) == DisplayRecorder::answer) << c.pref << " " << c.value;
    EXPECT_EQ(DisplayRecorder::calls, ++expected);
    EXPECT_EQ(DisplayRecorder::lastValue, c.value);
  }
}

TEST_F(ShellNotifyTest, HostErrorOfTheReplacedEntryPassesThroughUnchanged) {
  InstallOverRecorder();
  SetPref(36, 0);
  DisplayRecorder::raise = kErrBadParameter;
  const ASInt32 depth = host_->Exceptions().Depth();
  EXPECT_EQ(RunInHostFrame([&] { Display(Image(5, 5)); }), kErrBadParameter);
  EXPECT_EQ(host_->Exceptions().Depth(), depth);
}

TEST_F(ShellNotifyTest, RemoveStopsSubstitutingAndGivesTheTableItsEntryBack) {
  InstallOverRecorder();
  SetPref(36, 1);
  const CosObj big = Image(1000, 1000, Alternates({Image(10, 10)}));
  AlternateImageHook::Remove();
  EXPECT_FALSE(AlternateImageHook::IsEnabled());
  EXPECT_EQ(gHostBinding.pdModel.table[kPDModelSel_PDImageDisplayEntry],
            reinterpret_cast<HFTEntry>(&DisplayRecorder::Entry));
  EXPECT_TRUE(Display(big) == DisplayRecorder::answer);
  // A caller that kept the hook's address is forwarded as well.
  EXPECT_TRUE(AlternateImageHook::Draw(big, 0, nullptr, nullptr, nullptr) == DisplayRecorder::answer);
  EXPECT_EQ(DisplayRecorder::calls, 2);
}
