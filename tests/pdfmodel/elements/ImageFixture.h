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
    image = nullptr;
    images.clear();
    holder.reset();
  }
  XAImage& Image(size_t i = 0) { return *images.at(i); }
  // A page with one image XObject (object 5, then the other objects) placed
  // on (0, 0, w, h) after the operators; `image` is its element.
  void OpenXObject(const std::string& entries, const std::string& data, const std::string& ops = "",
                   const std::vector<std::string>& more = {}, double w = 40, double h = 40) {
    std::vector<std::string> objects{ImageXObject(entries, data)};
    objects.insert(objects.end(), more.begin(), more.end());
    OpenPage("/XObject << /Im0 5 0 R >>",
             "q " + ops + std::to_string(w) + " 0 0 " + std::to_string(h) + " 0 0 cm /Im0 Do Q", objects);
    WrapImages();
    image = &Image(0);
  }
  // The decoded samples of a host image.
  static std::string Samples(PDEImage i) {
    std::string s(static_cast<size_t>(PDEImageGetDataLen(i)) + 1, '\0');
    PDEImageGetData(i, 0, reinterpret_cast<ASUns8*>(s.data()));
    s.pop_back();
    return s;
  }
  // qpdf's verdict on the last saved file.
  std::string Check() {
    const std::string command = "qpdf --check '" + (root / ("saved" + std::to_string(files - 1) + ".pdf")).string() +
                                "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? "ok" : "damaged";
  }

  std::vector<std::unique_ptr<XAImage>> images;
  XAImage* image = nullptr;
  std::unique_ptr<ImageContent> holder;
};
