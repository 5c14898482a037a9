// Elements of one-page documents written by hand and opened through the
// host's editing layer, a test container over a host content, and the page
// saved and rendered by poppler to judge what a viewer shows.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "binding/PagePDEContentCalls.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAClip.h"
#include "pdfmodel/elements/XAElementMap.h"
#include "pdfmodel/elements/XASubPath.h"
#include "tests/pdfmodel/resources/shading/ShadingFixture.h"

// A content container over a host content that owns its children, with the
// node part of a page's content.
class TestContent : public XANode, public XAContainer {
 public:
  explicit TestContent(PDEContent content, int32_t page = 0) : XAContainer(page), fContent(content) {}
  ~TestContent() override {
    for (int i = 0; i < fChildren.Count(); ++i) delete fChildren.At(i);
  }
  // Wraps every host element as a plain element.
  void Build() {
    for (int32_t i = 0; i < GetHostCount(); ++i) {
      auto* e = new XAElement(GetHostElement(i), fPageNumber);
      e->SetParent(this);
      fChildren.Append(e);
    }
  }
  void AcceptExecute(XANodeVisitor& visitor) override {
    visitor.ExecuteContent(*this);
    fChildren.AcceptExecute(visitor);
  }
  XANode* Clone() const override { return nullptr; }
  uint32_t GetKind() const override { return kContentKind; }
  bool IsKindOf(uint32_t kind) const override { return kind == kContentKind || XANode::IsKindOf(kind); }
  bool IsMapped() const override { return XANode::IsMapped(); }
  PDEElement GetHostElement(int32_t i) const override { return PDEContentGetElem(fContent, i); }
  void HostInsertElement(int32_t after, PDEElement e) override { PDEContentAddElem(fContent, after, e); }
  void HostRemoveElement(int32_t i) override { PDEContentRemoveElem(fContent, i); }
  int32_t GetHostCount() const override { return PDEContentGetNumElems(fContent); }
  int32_t GetMapIndex() const override { return fMap->GetContainerIndex(this); }
  void InsertChildAt(int32_t index, XAElement* e) override { fChildren.Insert(index, e); }
  void DetachChildAt(int32_t index) override {
    fChildren.RemoveAt(index);
    HostRemoveElement(index);
  }
  void DeleteChildAt(int32_t index) override {
    delete fChildren.At(index);
    DetachChildAt(index);
  }
  bool HidesChildren() const override { return hides; }
  void InsertHostContentAt(PDEContent from, int32_t index, GPtrArray& target) override;

  bool hides = false;

 private:
  PDEContent fContent;
};

// Makes sub-path elements of whole paths and plain elements of the rest;
// clips are made by the element factory (counted here).
class TestFactory : public XAElementFactory {
 public:
  XANode* Create(PDEElement host) override;

  int clipsMade = 0;
};

inline XANode* TestFactory::Create(PDEElement host) {
  if (PDEObjectGetType(host) == kPDEClip) {
    XAElementMap* map = GetCurrentElementMap();
    if (map == nullptr || map->FindClip(host) == nullptr) ++clipsMade;
    return XAElementFactory::Create(host);
  }
  XAElement* e = PDEObjectGetType(host) == kPDEPath ? new XASubPath(static_cast<PDEPath>(host), 0)
                                                   : new XAElement(host, fPageNumber);
  e->SetPageNumber(fPageNumber);
  e->SetParent(fParent);
  e->SetClip(fClip);
  return e;
}

inline void TestContent::InsertHostContentAt(PDEContent from, int32_t index, GPtrArray& target) {
  TestFactory factory;
  InsertHostContent(from, index, factory, target);
}

class ElementTest : public ShadingTest {
 protected:
  static ASFixedRect Rect(double l, double b, double r, double t) {
    ASFixedRect x;
    x.left = DoubleToFixed(l), x.bottom = DoubleToFixed(b), x.right = DoubleToFixed(r), x.top = DoubleToFixed(t);
    return x;
  }
  static ASFixedMatrix Matrix(const PDEElement e) {
    ASFixedMatrix m{};
    PDEElementGetMatrix(e, &m);
    return m;
  }
  static bool Same(const ASFixedMatrix& a, const ASFixedMatrix& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.h == b.h && a.v == b.v;
  }
  // Writes the page's edited content back, saves the document and renders
  // the page in gray at 72 dpi with poppler; the gray of a page point.
  void SaveAndRender() {
    ASSERT_TRUE(PDPageSetPDEContent(page, gHostBinding.extension));
    ClosePage();
    const std::filesystem::path out = root / ("saved" + std::to_string(files++) + ".pdf");
    ASPathName p = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), out.c_str(), nullptr);
    PDDocSave(pageDoc, PDSaveFull, p, ASGetDefaultFileSys(), nullptr, nullptr);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    const std::string prefix = (root / "render").string();
    const std::string command = "pdftoppm -r 72 -gray -singlefile '" + out.string() + "' '" + prefix + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream image(prefix + ".pgm", std::ios::binary);
    pgm.assign(std::istreambuf_iterator<char>(image), {});
    ASSERT_EQ(std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &maxGray, &header), 3);
  }
  int GrayAt(double x, double y) const {
    const size_t at = static_cast<size_t>(header + 1) + static_cast<size_t>(height - 1 - static_cast<int>(y)) * width +
                      static_cast<size_t>(x);
    return at < pgm.size() ? static_cast<unsigned char>(pgm[at]) : -1;
  }

  std::string pgm;
  int width = 0, height = 0, maxGray = 0, header = 0;
};

// The overlay page on which elements are drawn alone to see what they paint,
// a scratch page for the life of the object (the sessions provide it in the
// plug-in).
class ScopedOverlayPage {
 public:
  ScopedOverlayPage() {
    Page() = CreateScratchPage(ASFixedRect{-1000 << 16, 1000 << 16, 1000 << 16, -1000 << 16});
    SetOverlayPageProc([] { return Page(); });
  }
  ~ScopedOverlayPage() {
    SetOverlayPageProc(nullptr);
    ReleaseScratchPage(Page());
    Page() = nullptr;
  }
  ScopedOverlayPage(const ScopedOverlayPage&) = delete;
  ScopedOverlayPage& operator=(const ScopedOverlayPage&) = delete;
  static PDPage& Page() {
    static PDPage page = nullptr;
    return page;
  }
};
