// The bytes of a session's first page content as the host document holds
// them, for tests that compare a page before and after an edit and its undo
// and redo; a stream object written by hand; and a full save of the
// session's document.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "session/XADocSession.h"
#include "session/XAUndoManager.h"

inline std::string Stream(const std::string& bytes) {
  return "<< /Length " + std::to_string(bytes.size()) + " >>\nstream\n" + bytes + "\nendstream";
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
