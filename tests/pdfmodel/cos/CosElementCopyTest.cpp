/*
 * Exercises the copying of page elements, clips and whole contents, along with helpers that look
 * for marking elements, read image data and find text baselines. Source elements are found by type
 * on the fixture's page, and comparing pointers shows whether a copy shares a child or clip with
 * its source or has its own. Objects a test creates are passed to Hold or released with
 * PDERelease, while those returned by Find and the Get calls are used without either.
 */
#include "pdfmodel/cos/CosElementCopy.h"

#include <memory>

#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/cos/CosStreamUtilities.h"
#include "tests/pdfmodel/cos/CosPageFixture.h"

namespace {

class ElementCopyTest : public CosPageTest {};

TEST_F(ElementCopyTest, FormsCarryTheirResourcesIntoTheTarget) {
  PDEForm form = Find(kPDEForm);
  ASSERT_NE(form, nullptr);
  ASSERT_NE(PDEElementGetClip(form), nullptr);
  PDEForm copy = Hold(CopyHostElement(form, kPDEElementCopyClipping, true, true, &cos));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(PDEObjectGetType(copy), kPDEForm);
  CosObj xobject;
  PDEFormGetCosObj(copy, &xobject);
  EXPECT_EQ(CosObjGetDoc(xobject), cos);
  // The checks follow the chain from XObject to Resources to font, since a Cos object can refer
  // only to objects of its own document; one link left in the source would break the form.
  const CosObj resources = CosDictGet(CosStreamDict(xobject), ASAtomFromString("Resources"));
  EXPECT_TRUE(CosObjIsIndirect(resources));
  EXPECT_EQ(CosObjGetDoc(resources), cos);
  const CosObj font = CosDictGet(CosDictGet(resources, ASAtomFromString("Font")), ASAtomFromString("F"));
  EXPECT_EQ(CosObjGetDoc(font), cos);
  // Atoms are unique for each string, so equal names can be compared without reading their text.
  EXPECT_EQ(CosNameValue(CosDictGet(font, ASAtomFromString("BaseFont"))), ASAtomFromString("Helvetica"));

  ASFixedMatrix a, b;
  PDEElementGetMatrix(form, &a);
  PDEElementGetMatrix(copy, &b);
  EXPECT_EQ(a.a, b.a);
  EXPECT_EQ(a.h, b.h);
  PDEClip clip = PDEElementGetClip(copy);
  ASSERT_NE(clip, nullptr);
  EXPECT_NE(clip, PDEElementGetClip(form));  // its own copy
  EXPECT_EQ(PDEClipGetNumElems(clip), PDEClipGetNumElems(PDEElementGetClip(form)));

  // Without own clip copies the form has no clip, whatever the flags say.
  PDEForm bare = Hold(CopyHostElement(form, kPDEElementCopyClipping, true, false, &cos));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(PDEElementGetClip(bare), nullptr);
}

TEST_F(ElementCopyTest, ContainersKeepTheirTagAndChildren) {
  PDEContainer container = Find(kPDEContainer);
  ASSERT_NE(container, nullptr);
  PDEContent inner = PDEContainerGetContent(container);
  ASSERT_EQ(PDEContentGetNumElems(inner), 1);

  // With both switches false only the container is new: its child and clip are the very objects of
  // the source, so a change to either shows in both containers.
  PDEContainer shared = Hold(CopyHostElement(container, kPDEElementCopyClipping, false, false, nullptr));
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(PDEContainerGetMCTag(shared), PDEContainerGetMCTag(container));
  CosObj dict;
  ASBool isInline = false;
  EXPECT_FALSE(PDEContainerGetDict(shared, &dict, &isInline));  // the tag only
  EXPECT_EQ(PDEContentGetElem(PDEContainerGetContent(shared), 0), PDEContentGetElem(inner, 0));
  EXPECT_EQ(PDEElementGetClip(shared), PDEElementGetClip(container));

  // The first switch now copies the children and the second gives the copies clips of their own.
  PDEContainer copied = Hold(CopyHostElement(container, kPDEElementCopyClipping, true, true, nullptr));
  ASSERT_NE(copied, nullptr);
  PDEElement child = PDEContentGetElem(PDEContainerGetContent(copied), 0);
  EXPECT_NE(child, PDEContentGetElem(inner, 0));
  EXPECT_EQ(PDEObjectGetType(child), kPDEPath);
  // The children carry their own copies of their clips.
  PDEClip sourceClip = PDEElementGetClip(PDEContentGetElem(inner, 0));
  ASSERT_NE(sourceClip, nullptr);
  ASSERT_NE(PDEElementGetClip(child), nullptr);
  EXPECT_NE(PDEElementGetClip(child), sourceClip);
}

// Ten levels copy normally; 300 exceed what the copy accepts, and the result is then null rather
// than a container cut short.
TEST_F(ElementCopyTest, AbsurdlyNestedContainersFailTheCopy) {
  for (int depth : {10, 300}) {
    PDEContainer outer = Hold(PDEContainerCreate(ASAtomFromString("Span"), nullptr, true));
    PDEContainer at = outer;
    // Starts at 1 because outer is already the first level, so depth counts all the containers.
    for (int i = 1; i < depth; ++i) {
      PDEContent inner = PDEContentCreate();
      PDEContainerSetContent(at, inner);
      // The container holds its own reference to the content, so this one can go. In the same way
      // next stays alive through the content it was added to, and at may point to it after the
      // release.
      PDERelease(inner);
      PDEContainer next = PDEContainerCreate(ASAtomFromString("Span"), nullptr, true);
      PDEContentAddElem(PDEContainerGetContent(at), -1, next);
      PDERelease(next);
      at = next;
    }
    PDEElement copy = Hold(CopyHostElement(outer, 0, true, false, nullptr));
    EXPECT_EQ(copy != nullptr, depth == 10) << depth;
  }
}

TEST_F(ElementCopyTest, ContentsAndClipsCopyInOrder) {
  PDEContent copy = Hold(CopyContent(content, &cos));
  ASSERT_EQ(PDEContentGetNumElems(copy), PDEContentGetNumElems(content));
  for (ASInt32 i = 0; i < PDEContentGetNumElems(copy); ++i)
    EXPECT_EQ(PDEObjectGetType(PDEContentGetElem(copy, i)), PDEObjectGetType(PDEContentGetElem(content, i))) << i;

  // No clip and an empty clip stay distinct: null gives null, while a clip without elements gives
  // a new clip without elements.
  EXPECT_EQ(CopyClip(nullptr), nullptr);
  PDEClip empty = Hold(PDEClipCreate());
  PDEClip emptyCopy = Hold(CopyClip(empty));
  ASSERT_NE(emptyCopy, nullptr);
  EXPECT_EQ(PDEClipGetNumElems(emptyCopy), 0);
  // A clip inside a clip is copied with it.
  PDEClip outer = Hold(PDEClipCreate());
  PDEClip inner = Hold(PDEClipCreate());
  // Coordinates are 16.16 fixed numbers, so 65536 is 1.0 and the path is a unit square.
  PDEPath edge = Hold(CreateRectanglePath(0, 0, 65536, 65536, true));
  PDEClipAddElem(inner, -1, edge);
  PDEClipAddElem(outer, -1, inner);
  PDEClip outerCopy = Hold(CopyClip(outer));
  ASSERT_EQ(PDEClipGetNumElems(outerCopy), 1);
  // The nested clip is copied as a clip with its one path, neither shared with the source nor
  // flattened into the outer one.
  PDEClip innerCopy = PDEClipGetElem(outerCopy, 0);
  EXPECT_NE(innerCopy, inner);
  EXPECT_EQ(PDEObjectGetType(innerCopy), kPDEClip);
  EXPECT_EQ(PDEClipGetNumElems(innerCopy), 1);

  // A path with its graphics state, copied with and without its clip.
  PDEPath path = PDEContentGetElem(PDEContainerGetContent(Find(kPDEContainer)), 0);
  // The flag alone decides here: with it the copy shares the source's clip object, without it the
  // copy has none, though the graphics state is carried over either way.
  PDEPath withClip = Hold(CopyHostElement(path, kPDEElementCopyClipping, false, false, nullptr));
  PDEPath noClip = Hold(CopyHostElement(path, 0, false, false, nullptr));
  EXPECT_EQ(PDEElementGetClip(withClip), PDEElementGetClip(path));
  EXPECT_EQ(PDEElementGetClip(noClip), nullptr);
  PDEGraphicState a, b;
  PDEElementGetGState(path, &a, sizeof a);
  PDEElementGetGState(noClip, &b, sizeof b);
  EXPECT_EQ(a.fillColorSpec.value[2], b.fillColorSpec.value[2]);
}

TEST_F(ElementCopyTest, MarkingElementsAreFoundThroughContainersAndGroups) {
  EXPECT_FALSE(ContentHasMarkingElements(nullptr));
  EXPECT_TRUE(ContentHasMarkingElements(&content));

  PDEContent plain = Hold(PDEContentCreate());
  PDEContainer container = Hold(PDEContainerCreate(ASAtomFromString("Span"), nullptr, true));
  PDEContent inner = Hold(PDEContentCreate());
  // The container refers to this content rather than taking a snapshot, so what is added to inner
  // and groupContent later is seen through plain.
  PDEContainerSetContent(container, inner);
  PDEContentAddElem(plain, -1, container);
  EXPECT_FALSE(ContentHasMarkingElements(&plain));  // an empty container marks nothing

  PDEGroup group = Hold(PDEGroupCreate());
  PDEContent groupContent = Hold(PDEContentCreate());
  PDEGroupSetContent(group, groupContent);
  PDEContentAddElem(inner, -1, group);
  EXPECT_FALSE(ContentHasMarkingElements(&plain));
  PDEPath path = Hold(CreateRectanglePath(0, 0, 65536, 65536, true));
  PDEContentAddElem(groupContent, -1, path);
  // The path lies two levels down, in a group inside a container, and it alone changes the answer:
  // containers and groups count only for what they hold.
  EXPECT_TRUE(ContentHasMarkingElements(&plain));
}

TEST_F(ElementCopyTest, PageContentIsAcquiredForThePlugin) {
  PDEContent again = AcquirePageContent(&page);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(PDPageGetPDEContentFlags(page) & 0x10, 0u);
  EXPECT_EQ(PDEContentGetNumElems(again), PDEContentGetNumElems(content));
  // Pairs with the acquisition above, and must name the same extension for which the content was
  // acquired.
  PDPageReleasePDEContent(page, gHostBinding.extension);
}

// The bytes come back before decoding: six hex digits and the end mark ">" make 7, where the
// decoded data would be the three bytes ff 00 00.
TEST_F(ElementCopyTest, ImageDataComesAsStored) {
  PDEImage image = Find(kPDEImage);
  ASSERT_NE(image, nullptr);
  ASUns32 length = 0;
  bool encoded = false;
  std::unique_ptr<ASUns8[]> data = GetImageData(image, length, encoded);
  EXPECT_TRUE(encoded);
  ASSERT_EQ(length, 7u);
  // Built with the length, as the buffer is not known to end in a zero.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data.get()), length), "ff0000>");
}

// A line is given by a point and a slope. A vertical one has no finite slope, so kVerticalSlope
// stands for it and is compared exactly, in both modes of the last argument.
TEST_F(ElementCopyTest, TextRunLinesFollowTheBaseline) {
  PDEText horizontal = Find(kPDEText, nullptr, 0);
  PDEText vertical = Find(kPDEText, nullptr, 1);
  ASSERT_NE(horizontal, nullptr);
  ASSERT_NE(vertical, nullptr);
  double x0 = 0, y0 = 0, slope = -1;
  GetTextRunLine(horizontal, 0, x0, y0, slope, false);
  EXPECT_NEAR(x0, 40, 1e-4);
  EXPECT_NEAR(y0, 250, 1e-4);
  EXPECT_NEAR(slope, 0, 1e-6);
  GetTextRunLine(horizontal, 0, x0, y0, slope, true);
  EXPECT_NEAR(slope, 0, 1e-3);
  GetTextRunLine(vertical, 0, x0, y0, slope, false);
  EXPECT_EQ(slope, kVerticalSlope);
  GetTextRunLine(vertical, 0, x0, y0, slope, true);
  EXPECT_EQ(slope, kVerticalSlope);

  // The run's line is y = 250 with slope 0, so x = 200 lies on it. One unit higher misses, unless
  // the fifth argument allows some tolerance.
  EXPECT_TRUE(IsPointOnTextRunLine(200, 250, 0, horizontal, 0, false, false));
  EXPECT_FALSE(IsPointOnTextRunLine(200, 251, 0, horizontal, 0, false, false));
  EXPECT_TRUE(IsPointOnTextRunLine(200, 251, 0, horizontal, 0, true, false));
  // The point is on the line, but a slope of 0.5 against 0 is refused even with the tolerance.
  EXPECT_FALSE(IsPointOnTextRunLine(200, 250, 0.5, horizontal, 0, true, false));
  // For a vertical run x decides: 280 is on the line and 281 is not, at the same height.
  EXPECT_TRUE(IsPointOnTextRunLine(280, 10, kVerticalSlope, vertical, 0, false, false));
  EXPECT_FALSE(IsPointOnTextRunLine(281, 10, kVerticalSlope, vertical, 0, false, false));
}

}  // namespace
