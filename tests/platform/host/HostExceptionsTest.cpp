// Host errors and the plug-ins' exception frames: an error raised and caught
// inside the host touches no frame; one that leaves the host unlinks the
// innermost frame and records its code once; the entry guard maps what the
// host's code throws to the codes a plug-in can act on.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <functional>

#include <new>
#include <stdexcept>

#include "binding/PDFEditCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "binding/ViewCalls.h"
#include "platform/host/HostEntryGuard.h"
#include "tests/platform/host/HostDocTestBase.h"

namespace {
// A one-page file with the content and the resources given.
void WritePage(const std::string& path, const std::string& content, const std::string& resources) {
  QPDF q;
  q.emptyPDF();
  QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Page /MediaBox [0 0 100 100] /Resources << " + resources + " >> >>"));
  page.replaceKey("/Contents", QPDFObjectHandle::newStream(&q, content));
  QPDFPageDocumentHelper(q).addPage(page, false);
  QPDFWriter w(q, path.c_str());
  w.write();
}

class HostExceptionsTest : public HostDocTest {
 protected:
  // Runs the body inside an outer frame whose error code is first set by a
  // raise of the plug-in's own; answers whether, after the body, that frame
  // was still linked (its pop was the one that unlinked it) and the code
  // being handled was still the plug-in's.
  template <class Body>
  void ExpectFramesUntouched(Body&& body) {
    const ASInt32 mine = 0x40123456;
    EXPECT_EQ(ErrorOf([&] { ASRaise(mine); }), mine);
    EXPECT_EQ(ASGetExceptionErrorCode(), mine);
    const int before = host_.Exceptions().Depth();
    ASExceptionFrame outer;
    ASPushExceptionFrame(&outer, &RestoreHostExceptionFrame);
    body();
    EXPECT_EQ(host_.Exceptions().Depth(), before + 1) << "a frame was unlinked by an error the host kept";
    EXPECT_EQ(outer.raised, 0);
    EXPECT_EQ(ASGetExceptionErrorCode(), mine) << "the code was overwritten by an error the host kept";
    ASPopExceptionFrame(&outer);
    EXPECT_EQ(host_.Exceptions().Depth(), before);
  }
};

TEST_F(HostExceptionsTest, ErrorsTheHostCatchesItselfTouchNoFrame) {
  // A file system call on a path that does not exist answers its error.
  ExpectFramesUntouched([&] {
    ASPathName missing = PathName(TempPath("no/such/file.pdf"));
    ASFile file = nullptr;
    EXPECT_NE(ASFileSysOpenFile(ASGetDefaultFileSys(), missing, 1, &file), 0);
    EXPECT_EQ(file, nullptr);
    ASFileSysReleasePath(ASGetDefaultFileSys(), missing);
  });
  // Colour spaces the parser cannot make are left out of the element.
  std::string path = TempPath("bad-space.pdf");
  WritePage(path, "/CS0 cs 0.5 sc 0 0 10 10 re f", "/ColorSpace << /CS0 [/Indexed /DeviceRGB 300 <00>] >>");
  PDDoc doc = Open(path);
  ASSERT_NE(doc, nullptr);
  PDPage page = PDDocAcquirePage(doc, 0);
  ExpectFramesUntouched([&] {
    PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
    EXPECT_EQ(PDEContentGetNumElems(content), 1);
    PDPageReleasePDEContent(page, gHostBinding.extension);
  });
  PDPageRelease(page);

  // A save that fails reports first to the save notification and raises
  // once: the frame around the save is the only one unlinked.
  ExpectFramesUntouched([&] {
    ASExceptionFrame inner;
    ASPushExceptionFrame(&inner, &RestoreHostExceptionFrame);
    try {
      Save(doc, PDSaveFull, TempPath("no/such/folder/out.pdf"));
      ADD_FAILURE() << "the save did not fail";
    } catch (const HostError& e) {
      EXPECT_EQ(e.Code(), kErrPDSaveFailed);
      EXPECT_EQ(inner.raised, 1);
      EXPECT_EQ(inner.errorCode, kErrPDSaveFailed);
      EXPECT_EQ(ASGetExceptionErrorCode(), kErrPDSaveFailed);
    }
    // The outer frame's own check reads the plug-in's code: put it back.
    EXPECT_EQ(ErrorOf([] { ASRaise(0x40123456); }), 0x40123456);
  });
  PDDocClose(doc);
}

// What the host's code throws, as the entry guard hands it to the plug-in.
int gThrow = 0;
void Thrower() {
  switch (gThrow) {
    case 0: throw HostError(kErrPDBadPage);
    case 1: throw std::bad_alloc();
    case 2: throw QPDFExc(qpdf_e_damaged_pdf, "file.pdf", "object 3 0", 120, "unexpected dictionary close token");
    case 3: throw std::runtime_error("flate: inflate: data: invalid block type");
    case 4: throw std::logic_error("QPDFObjectHandle: attempt to use a null handle");
    case 5: throw std::out_of_range("vector::_M_range_check");
    default: throw 42;
  }
}
// An entry that calls another entry: an error passes both guards.
void Outer() { HostGuarded<&Thrower>(); }

TEST_F(HostExceptionsTest, TheEntryGuardMapsHostErrorsToTheirCodesAndFaultsToAGeneralError) {
  const struct {
    int kind;
    ASInt32 code;
  } cases[] = {
      {0, kErrPDBadPage},  {1, kErrNoMemory},  {2, kErrPDBadFile}, {3, kErrPDBadFile},
      {4, kErrGeneral},    {5, kErrGeneral},   {6, kErrGeneral},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    gThrow = c.kind;
    const int before = host_.Exceptions().Depth();
    ASExceptionFrame outer, inner;
    ASPushExceptionFrame(&outer, &RestoreHostExceptionFrame);
    ASPushExceptionFrame(&inner, &RestoreHostExceptionFrame);
    ASInt32 got = 0;
    try {
      HostGuarded<&Outer>();
    } catch (const HostError& e) {
      got = e.Code();
      EXPECT_TRUE(e.Delivered());
    }
    EXPECT_EQ(got, c.code);
    // Delivered once, through two guards: only the innermost frame went.
    EXPECT_EQ(inner.raised, 1);
    EXPECT_EQ(inner.errorCode, c.code);
    EXPECT_EQ(outer.raised, 0);
    EXPECT_EQ(ASGetExceptionErrorCode(), c.code);
    EXPECT_EQ(host_.Exceptions().Depth(), before + 1);
    ASPopExceptionFrame(&outer);
  }
}

// The Core, support and view entries run behind the guard too: their errors
// reach the plug-in's frame as raised errors with their code.
TEST_F(HostExceptionsTest, CoreSupportAndViewEntriesDeliverTheirErrorsToTheFrame) {
  std::string path = TempPath("page.pdf");
  WritePage(path, "0 0 1 rg 0 0 10 10 re f", "");
  PDDoc doc = Open(path);
  ASSERT_NE(doc, nullptr);
  AVDoc view = AVDocOpenFromPDDoc(doc, "errors");
  ASSERT_NE(view, nullptr);
  const struct {
    const char* entry;
    std::function<void()> call;
  } cases[] = {
      {"AVPageViewGoTo", [&] { AVPageViewGoTo(AVDocGetPageView(view), 7); }},
      {"AVDocGetPDDoc", [&] { AVDocGetPDDoc(reinterpret_cast<AVDoc>(0x7777)); }},
      {"HFTServerNew", [&] { HFTServerNew("", nullptr, nullptr, nullptr); }},
      {"ASRaise", [&] { ASRaise(kErrBadParameter); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    ASExceptionFrame frame;
    ASPushExceptionFrame(&frame, &RestoreHostExceptionFrame);
    ASInt32 code = 0;
    try {
      c.call();
      ASPopExceptionFrame(&frame);
    } catch (const HostError& e) {
      code = e.Code();
    }
    EXPECT_NE(code, 0) << "the entry did not raise";
    EXPECT_EQ(frame.raised, 1);
    EXPECT_EQ(ASGetExceptionErrorCode(), code);
  }
  AVDocClose(view, true);
  PDDocClose(doc);
}
}  // namespace
