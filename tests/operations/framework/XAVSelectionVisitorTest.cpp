// The selection visitor copies each element's selection bit into its mark:
// sub-paths and runs one by one, forms as one object whose contents lose
// their marks.
#include "operations/actions/XAVSelectionVisitor.h"

#include <gtest/gtest.h>

#include <memory>

#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAForm.h"
#include "pdfmodel/elements/XAText.h"
#include "tests/operations/framework/FrameworkFixture.h"

namespace {

// Sets selection bits and marks by hand, sends the selection visitor through the tree and reads
// the marks back. Marks that should end up cleared are set beforehand, so a visitor that only ever
// sets marks would fail. The form case also reads the bit stack, where the previous mark is kept.
class SelectionVisitorTest : public FrameworkTest {};

TEST_F(SelectionVisitorTest, SubPathsAndRunsTakeTheirOwnBit) {
  OpenTree("0 0 10 10 re f 20 20 10 10 re f");
  At(0).PushBit(true);
  At(1).PushBit(false);
  At(1).SetMark(true);
  XAVSelectionVisitor visitor;
  tree->AcceptExecute(visitor);
  EXPECT_TRUE(At(0).GetMark());
  EXPECT_FALSE(At(1).GetMark());

  // The change of font size splits the text into two runs, which are its parts.
  OpenPage("/Font << /F1 5 0 R >>", "BT /F1 12 Tf 10 10 Td (AB) Tj /F1 20 Tf (CD) Tj ET",
           {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"});
  XAText text(static_cast<PDEText>(Element(0)), 0);
  ASSERT_GE(text.GetPartCount(), 2);
  text.PushBit(true);
  text.GetPart(0)->PushBit(true);
  text.GetPart(1)->PushBit(false);
  text.GetPart(1)->SetMark(true);
  text.AcceptExecute(visitor);
  EXPECT_TRUE(text.GetMark());
  EXPECT_TRUE(text.GetPart(0)->GetMark());
  EXPECT_FALSE(text.GetPart(1)->GetMark());
}

TEST_F(SelectionVisitorTest, AFormIsOneObjectAndItsContentsLoseTheirMarks) {
  const std::string form = "0 0 5 5 re f 6 6 2 2 re f";
  OpenPage("/XObject << /Fm0 5 0 R >>", "/Fm0 Do",
           {"<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length " + std::to_string(form.size()) +
            " >>\nstream\n" + form + "\nendstream"});
  XAContent page(pageDoc, 0);
  ASSERT_EQ(page.GetCount(), 1);
  auto* node = dynamic_cast<XAForm*>(page.Children().At(0));
  ASSERT_NE(node, nullptr);
  XAContent* inside = node->GetContent();
  ASSERT_NE(inside, nullptr);
  ASSERT_EQ(inside->GetCount(), 2);
  // The contents are selected as well as marked, so a cleared mark shows that their own bits are
  // not copied.
  for (int i = 0; i < 2; ++i) {
    inside->Children().At(i)->PushBit(true);
    inside->Children().At(i)->SetMark(true);
  }
  node->PushBit(false);
  node->SetMark(true);
  // Read after the push above, so the comparison at the end covers just what the visitor pushes.
  // With a stack of binary 10, a previous mark of 1 gives 101.
  const int32_t before = node->GetBitStack();
  XAVSelectionVisitor visitor;
  page.AcceptExecute(visitor);
  // Paths are visited per sub-path.
  for (int i = 0; i < 2; ++i) {
    XAElement* path = inside->Children().At(i);
    ASSERT_GT(path->GetPartCount(), 0);
    EXPECT_FALSE(path->GetPart(0)->GetMark());
  }
  // The form's previous mark became a new bit on its stack.
  EXPECT_EQ(node->GetBitStack(), (before << 1) | 1);
}

}  // namespace
