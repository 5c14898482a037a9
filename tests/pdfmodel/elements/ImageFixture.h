// Image XObjects written by hand, and a content container over the page that
// lists the test's image elements without owning them, so that an image
// that swaps its host image puts the new one into the page's content.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pdfmodel/elements/XAImage.h"
#include "tests/pdfmodel/elements/ElementFixture.h"

inline std::string ImageXObject(const std::string& entries, const std::string& data) {
  return "<< /Type /XObject /Subtype /Image " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
         data + "\nendstream";
}

class ImageContent : public TestContent {
 public:
  using TestContent::TestContent;
  ~ImageContent() override {
    while (fChildren.Count() > 0) fChildren.RemoveAt(0);
  }
};

class ImageElementTest : public ElementTest {
 protected:
  void TearDown() override {
    Drop();
    ElementTest::TearDown();
  }
  // Every element of the open page as an image of the page's content.
  void WrapImages() {
    holder = std::make_unique<ImageContent>(content, 0);
    for (int32_t i = 0; i < PDEContentGetNumElems(content); ++i) {
      images.push_back(std::make_unique<XAImage>(Element(i), 0));
      images.back()->SetParent(holder.get());
      holder->InsertChildAt(i, images.back().get());
    }
  }
  void Drop() {
    images.clear();
    holder.reset();
  }
  XAImage& Image(size_t i = 0) { return *images.at(i); }
  // qpdf's verdict on the last saved file.
  std::string Check() {
    const std::string command = "qpdf --check '" + (root / ("saved" + std::to_string(files - 1) + ".pdf")).string() +
                                "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? "ok" : "damaged";
  }

  std::vector<std::unique_ptr<XAImage>> images;
  std::unique_ptr<ImageContent> holder;
};
