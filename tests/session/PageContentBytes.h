// The bytes of a session's first page content as the host document holds
// them, for tests that compare a page before and after an edit and its undo
// and redo; a stream object and a one-page document written by hand; an
// element's box in whole points; and a full save of the session's document.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "pdfmodel/elements/XAElement.h"
#include "session/XADocSession.h"
#include "session/XAUndoManager.h"
#include "tests/support/HandWrittenPdf.h"

inline std::string Stream(const std::string& bytes) {
  return "<< /Length " + std::to_string(bytes.size()) + " >>\nstream\n" + bytes + "\nendstream";
}

// A document of one 300 x 300 page with the content and Helvetica as F1.
inline std::string OnePage(const std::string& content) {
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R "
      "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>",
      Stream(content),
  });
}

// An element's box rounded to whole points.
struct Box {
  int left, bottom, right, top;
  bool operator==(const Box&) const = default;
};
inline Box BoxOf(const XAElement& element) {
  ASFixedRect r{};
  element.GetBBox(r);
  auto round = [](ASFixed v) { return static_cast<int>((v + (v < 0 ? -32768 : 32768)) / 65536); };
  return {round(std::min(r.left, r.right)), round(std::min(r.bottom, r.top)), round(std::max(r.left, r.right)),
          round(std::max(r.bottom, r.top))};
}

inline std::string StreamBytes(CosObj stream) {
  ASStm stm = CosStreamOpenStm(stream, cosOpenFiltered);
  std::string out;
  char buffer[512];
  for (ASInt32 n; (n = ASStmRead(buffer, 1, sizeof buffer, stm)) > 0;) out.append(buffer, static_cast<size_t>(n));
  ASStmClose(stm);
  return out;
}

// The first page's content now (a stream or an array of streams).
inline std::string ContentBytes(XADocSession& session) {
  PDPage page = PDDocAcquirePage(session.GetHostDocument(), 0);
  CosObj contents = CosDictGet(PDPageGetCosObj(page), ASAtomFromString("Contents"));
  PDPageRelease(page);
  if (CosObjGetType(contents) == CosStream) return StreamBytes(contents);
  std::string out;
  if (CosObjGetType(contents) == CosArray)
    for (ASInt32 i = 0; i < CosArrayLength(contents); ++i) out += StreamBytes(CosArrayGet(contents, i)) + "\n";
  return out;
}

// Undo and redo of the last edit as the shell runs them (with the session
// locked, so that the host's notifications of the change do not clear the
// history): the page comes back byte for byte each time.
inline void ExpectUndoAndRedo(XADocSession& session, const std::string& before) {
  ASSERT_NE(session.GetUndoManager(), nullptr);
  const std::string after = ContentBytes(session);
  session.BeginLock();
  session.GetUndoManager()->Undo();
  session.EndLock();
  EXPECT_EQ(ContentBytes(session), before);
  session.BeginLock();
  session.GetUndoManager()->Redo();
  session.EndLock();
  EXPECT_EQ(ContentBytes(session), after);
}

// Saves the session's document in full to the path.
inline void SaveDocumentAs(XADocSession& session, const std::string& path) {
  ASPathName p = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), path.c_str(), nullptr);
  PDDocSave(session.GetHostDocument(), PDSaveFull, p, ASGetDefaultFileSys(), nullptr, nullptr);
  ASFileSysReleasePath(ASGetDefaultFileSys(), p);
}
