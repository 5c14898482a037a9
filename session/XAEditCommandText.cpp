// The edit command and the session's open text layout: its typed text is
// committed before a run that reports, its lines are collected again before
// a run and moved back into place after it, and its area is redrawn.
#include "binding/SupportCalls.h"
#include "operations/actions/XAVChangeMatrix.h"
#include "pdfmodel/elements/XAElement.h"
#include "session/XAActiveTextLayout.h"
#include "session/XADocSession.h"
#include "session/XAEditCommand.h"

namespace {
constexpr ASFixed kLayoutMargin = 4 * fixedOne;
}

XAActiveTextLayout* XAEditCommand::ActiveTextLayout() const {
  return fSession ? fSession->GetActiveTextLayout() : nullptr;
}

void XAEditCommand::CommitPendingTextEdit() {
  if (fSession) fSession->CommitPendingTextEdit();
}

void XAEditCommand::AddTransformedArea(const XAActiveTextLayout& layout) {
  ASFixedRect frame{};
  layout.GetFrame(frame);
  frame.left -= kLayoutMargin;
  frame.right += kLayoutMargin;
  frame.bottom -= kLayoutMargin;
  frame.top += kLayoutMargin;
  ASFixedMatrix matrix{};
  layout.GetMatrix(matrix);
  ASFixedRect onPage{};
  ASFixedMatrixTransformRect(&onPage, &matrix, &frame);
  // The layout lies on the page the view shows.
  UniteAreas(onPage, onPage);
}

void XAEditCommand::TextEditorBeforeRun() {
  XAActiveTextLayout* layout = ActiveTextLayout();
  if (!layout) return;
  layout->CollectLines();
  AddTransformedArea(*layout);
}

void XAEditCommand::TextEditorAfterRun() {
  XAActiveTextLayout* layout = ActiveTextLayout();
  if (!layout) return;
  layout->ReflowLines();
  const int32_t lines = layout->LineCount();
  AddTransformedArea(*layout);
  for (int32_t i = 0; i < lines; ++i) {
    XAElement* line = layout->LineElement(i);
    if (!line) continue;
    ASFixed dx = 0, dy = 0;
    layout->LineOffset(i, dx, dy);
    const double offset[6] = {1, 0, 0, 1, dx / 65536.0, dy / 65536.0};
    // The move of this line alone, kept as a change of the command.
    XAVChangeMatrix move(offset, 1, 1);
    line->PushBit(true);
    move.VisitGraphicObject(*line);
    line->PopBit();
  }
  if (lines > 0 && fSession) SavePage(fSession->GetCurrentPage());
}
