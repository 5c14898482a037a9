// The graphic element's OPI dictionaries, file specification paths, trap
// mark and host clip, over images, forms and marked content of real pages.
#include <memory>

#include "binding/CosCalls.h"
#include "tests/pdfmodel/elements/ElementFixture.h"

namespace {

// An image or form element that carries OPI answers itself, as the image and
// form classes do.
struct OPICarrier : XAElement {
  using XAElement::XAElement;
  // Answering itself is what lets HasOPI and GetOPIInfo reach the dictionaries. A bare XAElement
  // over the same image finds none, as the first test checks.
  XAElement* GetOPIElement() override { return this; }
};

// A marked-content element: the owner of the content inside it.
struct MarkedContent : XAElement {
  using XAElement::XAElement;
  uint32_t GetKind() const override { return kMarkedContentKind; }
  // The base class is asked as well, so the kinds it already answers to still match.
  bool IsKindOf(uint32_t kind) const override { return kind == kMarkedContentKind || XAElement::IsKindOf(kind); }
};

class ElementOPITest : public ElementTest {
 protected:
  // One image XObject whose dictionary holds the given OPI entry (or none).
  void OpenImage(const std::string& opi) {
    // A 1 by 1 gray image of 8 bits takes exactly one byte, which is also the stream's /Length.
    const std::string data = "\xff";
    OpenPage("/XObject << /Im0 5 0 R >>", "q 10 0 0 10 0 0 cm /Im0 Do Q",
             {"<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 " +
              (opi.empty() ? std::string() : "/OPI " + opi) + " /Length 1 >>\nstream\n" + data + "\nendstream"});
    // The carrier wraps an element of the page just opened, so each OpenImage replaces it. A
    // carrier from an earlier page must not be used once that page is closed.
    image = std::make_unique<OPICarrier>(Element(0));
  }
  CosObj OPIDict() {
    // The entry is looked up from the image stream on every call, so after SetOPIInfo the tests
    // see the file's objects and not a copy in the record.
    CosObj stream = CosNewNull();
    PDEImageGetCosObj(Element(0), &stream);
    return Get(CosStreamDict(stream), "OPI");
  }
  static std::string Text(const GBytes& b) { return std::string(reinterpret_cast<const char*>(b.Data()), b.Length()); }
  static std::string StringOf(CosObj s) {
    // The length is passed on explicitly, so a string that holds zero bytes is compared whole.
    ASInt32 n = 0;
    const char* bytes = CosStringValue(s, &n);
    return std::string(bytes, n);
  }

  std::unique_ptr<OPICarrier> image;
};

// Both constants are a key with its value, without outer brackets, so a test can put one or both
// inside the same OPI dictionary. This /F has Mac and Unix but neither F nor DOS, which forces the
// choice of path further down the list.
constexpr const char* kOPI13 =
    "/1.3 << /Type /OPI /Version 1.3 /F << /Type /Filespec /Mac (HD:hires.tif) /Unix (/srv/hires.tif) >> "
    "/CropRect [0 0 100 200] /Position [0 0 0 10 10 10 10 0] /Size [100 200] /Color [0 0 0 1 (Black)] "
    "/ColorType /Process /Comments (made by ScitexAPR 3) /CropFixed [0 0 100.5 200] /ImageType [8 1] "
    "/Overprint true /Resolution [300 300] /Tint 0.5 /Transparency true >>";
constexpr const char* kOPI20 =
    "/2.0 << /Type /OPI /Version 2.0 /F (hires2.tif) /Size [100.5 200] /CropRect [1 2 3 4] "
    "/IncludeImageDimensions [5 6] /IncludeImageQuality 2 /Inks [/Cyan /Black] /MainImage (main.tif) /Overprint true >>";

TEST_F(ElementOPITest, ImageWithoutOPILeavesTheRecordAlone) {
  OpenImage("");
  EXPECT_FALSE(image->HasOPI());
  XAOPIInfo info;
  // Values no default would give: if the read touched the record in spite of the missing entry,
  // they would be lost.
  info.tint13 = 0.75;
  info.file13.Assign("keep", 4);
  image->GetOPIInfo(info);
  EXPECT_EQ(info.present, 0);
  EXPECT_EQ(info.tint13, 0.75);
  EXPECT_EQ(Text(info.file13), "keep");
  // An element that no carrier surrounds has no OPI dictionaries.
  XAElement plain(Element(0));
  CosObj a, b;
  plain.GetOPIDicts(a, b);
  EXPECT_EQ(CosObjGetType(a), CosNull);
  EXPECT_EQ(CosObjGetType(b), CosNull);
}

TEST_F(ElementOPITest, BothVersionsAreReadIntoOneRecord) {
  OpenImage(std::string("<< ") + kOPI13 + " " + kOPI20 + " >>");
  EXPECT_TRUE(image->HasOPI());
  XAOPIInfo info;
  image->GetOPIInfo(info);
  // Version 1.3 counts 1 and version 2.0 counts 2, as the single-version cases of the next test
  // show, so both together give 3.
  EXPECT_EQ(info.present, 3);
  EXPECT_EQ(Text(info.file13), "HD:hires.tif");  // no F or DOS: the Mac path
  EXPECT_EQ(info.cropRect13[3], 200);
  EXPECT_DOUBLE_EQ(info.position13[3], 10);
  EXPECT_EQ(info.size13[1], 200);
  EXPECT_DOUBLE_EQ(info.color13[3], 1);
  EXPECT_EQ(Text(info.colorName13), "Black");
  EXPECT_EQ(info.colorType13, 2);
  // The flag can only come from the /Comments text, the one entry that mentions the name.
  EXPECT_TRUE(info.scitexAPR);
  EXPECT_DOUBLE_EQ(info.cropFixed13[2], 100.5);
  EXPECT_EQ(info.imageType13[0], 8);
  EXPECT_TRUE(info.overprint13);
  EXPECT_DOUBLE_EQ(info.resolution13[1], 300);
  EXPECT_DOUBLE_EQ(info.tint13, 0.5);
  EXPECT_EQ(info.transparency13, 1);
  EXPECT_EQ(Text(info.file20), "hires2.tif");
  EXPECT_DOUBLE_EQ(info.size20[0], 100.5);
  EXPECT_DOUBLE_EQ(info.cropRect20[3], 4);
  EXPECT_EQ(info.includeImageDimensions20[1], 6);
  EXPECT_EQ(info.includeImageQuality20, 2);
  // An array of ink names gives 3. The next test has the other answers: 1 for /full_color, 2 for
  // /registration, 0 with no /Inks.
  EXPECT_EQ(info.inks20, 3);
  EXPECT_EQ(Text(info.mainImage20), "main.tif");
  EXPECT_TRUE(info.overprint20);

  // Writing back replaces the paths only, in the entries that held them.
  info.file13.Assign("HD:new.tif", 10);
  info.file20.Assign("new2.tif", 8);
  // Changed on purpose although it is not written: the second read at the end must still give 0.5
  // from the file.
  info.tint13 = 0.1;
  image->SetOPIInfo(info);
  // /F was a dictionary whose Mac entry supplied the path, so only Mac may change. Unix keeps its
  // old path and no F entry may appear.
  CosObj spec = Get(Get(OPIDict(), "1.3"), "F");
  EXPECT_EQ(StringOf(Get(spec, "Mac")), "HD:new.tif");
  EXPECT_EQ(StringOf(Get(spec, "Unix")), "/srv/hires.tif");
  EXPECT_FALSE(CosDictKnown(spec, ASAtomFromString("F")));
  EXPECT_EQ(CosObjGetType(Get(Get(OPIDict(), "2.0"), "F")), CosString);
  EXPECT_EQ(StringOf(Get(Get(OPIDict(), "2.0"), "F")), "new2.tif");
  XAOPIInfo again;
  image->GetOPIInfo(again);
  EXPECT_DOUBLE_EQ(again.tint13, 0.5);
}

TEST_F(ElementOPITest, VersionsInksAndPartialColours) {
  struct Case {
    std::string opi;
    int32_t present, inks;
  };
  // The last row has no 2.0 dictionary, so inks20 keeps the 9 put there before the read, while a
  // 2.0 dictionary without /Inks resets it to 0. That row must stay last, because the code after
  // the loop works on its image.
  const std::vector<Case> cases = {
      {"<< /2.0 << /F (a.tif) /Inks /full_color >> >>", 2, 1},
      {"<< /2.0 << /F (a.tif) /Inks /registration >> >>", 2, 2},
      {"<< /2.0 << /F (a.tif) >> >>", 2, 0},
      {"<< /1.3 << /F (b.tif) /CropRect [0 0 1 1] /Position [0 0 0 1 1 1 1 0] /Size [1 1] /Color [0 0 0 1] >> >>", 1, 9},
  };
  for (const Case& c : cases) {
    ClosePage();
    OpenImage(c.opi);
    XAOPIInfo info;
    info.inks20 = 9;
    // The file's /Color starts with 0, so a 0.3 that survives proves the four numbers were not
    // taken. The fifth entry, the colour name, is missing.
    info.color13[0] = 0.3;
    info.colorName13.Assign("Old", 3);
    image->GetOPIInfo(info);
    EXPECT_EQ(info.present, c.present) << c.opi;
    EXPECT_EQ(info.inks20, c.inks) << c.opi;
    EXPECT_DOUBLE_EQ(info.color13[0], 0.3) << c.opi;  // four entries: no colour
    EXPECT_EQ(Text(info.colorName13), "Old") << c.opi;
  }
  // A plain string path is replaced in the version dictionary.
  XAOPIInfo info;
  // The image is still the one of the last case, whose 1.3 dictionary has a plain string as /F.
  image->GetOPIInfo(info);
  EXPECT_EQ(Text(info.file13), "b.tif");
  info.file13.Assign("c.tif", 5);
  image->SetOPIInfo(info);
  EXPECT_EQ(StringOf(Get(Get(OPIDict(), "1.3"), "F")), "c.tif");
}

TEST_F(ElementOPITest, IncompleteOPI13IsTheHostsError) {
  // /Position and /Size are missing here. The last case of the test above reads without error with
  // just those two added and a colour.
  OpenImage("<< /1.3 << /F (b.tif) /CropRect [0 0 1 1] >> >>");
  XAOPIInfo info;
  EXPECT_ANY_THROW(image->GetOPIInfo(info));
}

TEST_F(ElementOPITest, ElementsOfAFormContentFindTheFormsOPI) {
  // The form's content, "0 0 10 10 re f " with its closing blank, is the 15 bytes that /Length
  // gives.
  OpenPage("/XObject << /Fm0 5 0 R >>", "/Fm0 Do",
           {"<< /Type /XObject /Subtype /Form /BBox [0 0 50 50] /OPI << " + std::string(kOPI20) +
            " >> /Length 15 >>\nstream\n0 0 10 10 re f \nendstream"});
  // Stops the test before the cast to PDEForm below if the element is of another type.
  ASSERT_EQ(PDEObjectGetType(Element(0)), 4);
  OPICarrier form(Element(0));
  PDEContent inner = PDEFormGetContent(static_cast<PDEForm>(Element(0)));
  ASSERT_EQ(PDEContentGetNumElems(inner), 1);
  TestContent formContent(inner);
  // The owner link is the only way from the path to the form: the path itself is no carrier, so
  // its answer must come from the content's owner.
  formContent.SetOwner(&form);
  formContent.Build();
  XAElement* path = formContent.Children().At(0);
  EXPECT_EQ(path->GetOPIElement(), &form);
  EXPECT_TRUE(path->HasOPI());
  XAOPIInfo info;
  path->GetOPIInfo(info);
  EXPECT_EQ(info.present, 2);
  // An element of the page's own content has no carrier around it.
  TestContent pageContent(content);
  // No owner is set for this content, so even the element standing over the form gets null.
  pageContent.Build();
  XAElement* formElement = pageContent.Children().At(0);
  EXPECT_EQ(formElement->GetOPIElement(), nullptr);
}

TEST_F(ElementOPITest, TrapMarkComesFromTheMarkedContentTag) {
  // Gives three page elements: two marked-content containers that differ only in their tag, then a
  // bare rectangle.
  OpenPage("", "/HDAG_Trap_Layer BMC 0 0 10 10 re f EMC /Other BMC 0 0 10 10 re f EMC 0 0 10 10 re f");
  ASSERT_EQ(PDEContentGetNumElems(content), 3);
  TestContent page(content);
  page.Build();
  for (int i = 0; i < 2; ++i) {
    MarkedContent owner(Element(i));
    PDEContent inner = PDEContainerGetContent(static_cast<PDEContainer>(Element(i)));
    TestContent innerContent(inner);
    // The path carries no tag itself. It can only learn of one through the owner, which is why the
    // rectangle at index 2, outside both containers, is not marked.
    innerContent.SetOwner(&owner);
    innerContent.Build();
    EXPECT_EQ(innerContent.Children().At(0)->IsTrapMarked(), i == 0);
  }
  EXPECT_FALSE(page.Children().At(2)->IsTrapMarked());
}

TEST_F(ElementOPITest, FileSpecificationPathsKeepTheirEntry) {
  OpenImage("");
  struct Case {
    std::string spec, key, before;
  };
  // Each case holds the entry that must win: F before DOS, then DOS before Mac. Together with the
  // Mac and Unix pair of kOPI13 this fixes the order F, DOS, Mac, Unix.
  const std::vector<Case> cases = {{"<< /F (f.tif) /DOS (d.tif) >>", "F", "f.tif"},
                                   {"<< /DOS (d.tif) /Mac (m.tif) >>", "DOS", "d.tif"},
                                   {"<< /Unix (u.tif) >>", "Unix", "u.tif"}};
  for (const Case& c : cases) {
    CosObj spec = Dict();
    // The text of the case only selects which entries are built. The blank in "/F " keeps a longer
    // key that begins with F from matching.
    if (c.spec.find("/F ") != std::string::npos) Put(spec, "F", CosNewString(cos, false, "f.tif", 5));
    if (c.spec.find("/DOS") != std::string::npos) Put(spec, "DOS", CosNewString(cos, false, "d.tif", 5));
    if (c.spec.find("/Mac") != std::string::npos) Put(spec, "Mac", CosNewString(cos, false, "m.tif", 5));
    if (c.spec.find("/Unix") != std::string::npos) Put(spec, "Unix", CosNewString(cos, false, "u.tif", 5));
    GText path;
    image->GetFileSpecPath(spec, path);
    EXPECT_EQ(Text(path), c.before) << c.spec;
    // An empty owner shows where the path goes: for a dictionary specification it must still have
    // no F afterwards.
    CosObj owner = Dict();
    image->SetFileSpecPath(owner, spec, GText("n.tif"));
    EXPECT_EQ(StringOf(Get(spec, c.key.c_str())), "n.tif") << c.spec;
    EXPECT_EQ(CosObjGetType(Get(owner, "F")), CosNull);
  }
  // A string specification is replaced in its owner; other values give nothing.
  CosObj owner = Dict();
  // A string has no entry to change, so the new path is stored as the owner's F.
  image->SetFileSpecPath(owner, CosNewString(cos, false, "s.tif", 5), GText("t.tif"));
  EXPECT_EQ(StringOf(Get(owner, "F")), "t.tif");
  GText untouched("same");
  // An integer is neither a string nor a dictionary, so the text passed in must come back as it
  // was.
  image->GetFileSpecPath(Int(3), untouched);
  EXPECT_TRUE(untouched == GText("same"));
}

}  // namespace
