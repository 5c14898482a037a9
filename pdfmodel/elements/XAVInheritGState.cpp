#include "pdfmodel/elements/XAVInheritGState.h"

#include <cstring>

#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "pdfmodel/cos/ExtGStateDefaults.h"
#include "pdfmodel/elements/XAElement.h"

void XAVInheritGState::ExecuteAnyGraphic(XAElement& e) {
  if (e.IsMapped()) return;
  PDEGraphicState gs{};
  e.GetGState(gs);
  const PDEGraphicState read = gs;
  // A run read in the state the run before it was read in, which stayed as
  // it was, stays so too (its completion held once more, as below).
  const bool run = e.IsKindOf(kTextRunKind);
  if (run && fLastRunStayed && std::memcmp(&read, &fLastRunRead, sizeof read) == 0) {
    if (fLastCompleted.extGState != nullptr) PDEAcquire(fLastCompleted.extGState);
    return;
  }
  fLastRunStayed = false;
  const PDEGraphicState& from = *fInherited;
  auto take = [&](ASUns32 flag, auto copy) {
    if ((gs.wasSetFlags & flag) == 0 && (from.wasSetFlags & flag) != 0) {
      copy();
      gs.wasSetFlags |= flag;
    }
  };
  // The colour value goes with its space: the value's slots belong to it.
  take(0x1, [&] { gs.fillColorSpec.space = from.fillColorSpec.space; });
  take(0x2, [&] {
    for (int i = 0; i < 7; ++i) gs.fillColorSpec.value[i] = from.fillColorSpec.value[i];
    gs.fillColorSpec.colors = from.fillColorSpec.colors;
    gs.fillColorSpec.pattern = from.fillColorSpec.pattern;
  });
  take(0x4, [&] { gs.strokeColorSpec.space = from.strokeColorSpec.space; });
  take(0x8, [&] {
    for (int i = 0; i < 7; ++i) gs.strokeColorSpec.value[i] = from.strokeColorSpec.value[i];
    gs.strokeColorSpec.colors = from.strokeColorSpec.colors;
    gs.strokeColorSpec.pattern = from.strokeColorSpec.pattern;
  });
  take(kGStateDashFlag, [&] {
    gs.dashPhase = from.dashPhase;
    gs.dashLen = from.dashLen;
    for (int i = 0; i < 11; ++i) gs.dashes[i] = from.dashes[i];
  });
  take(kGStateLineWidthFlag, [&] { gs.lineWidth = from.lineWidth; });
  take(kGStateMiterFlag, [&] { gs.miterLimit = from.miterLimit; });
  take(kGStateFlatnessFlag, [&] { gs.flatness = from.flatness; });
  take(kGStateCapFlag, [&] { gs.lineCap = from.lineCap; });
  take(kGStateJoinFlag, [&] { gs.lineJoin = from.lineJoin; });
  take(kGStateIntentFlag, [&] { gs.renderIntent = from.renderIntent; });
  // Elements (the runs of a text) mostly come in the same state one after
  // the other: the completion of the last one serves again, held once more
  // as a completion is. Compared byte for byte, a state that differs in
  // padding alone is completed anew.
  if (fHaveLast && std::memcmp(&gs, &fLastTaken, sizeof gs) == 0) {
    gs = fLastCompleted;
    if (gs.extGState != nullptr) PDEAcquire(gs.extGState);
  } else {
    fLastTaken = gs;
    ASInt32 changed = 0;
    CompleteExtGState(&gs, &changed);
    fLastCompleted = gs;
    fHaveLast = true;
  }
  // A run that holds the very state it would be given (completed as it was
  // made, taking nothing from the form) stays as it is: setting it again
  // would change nothing.
  if (run && std::memcmp(&gs, &read, sizeof gs) == 0) {
    fLastRunRead = read;
    fLastRunStayed = true;
    return;
  }
  const ASInt32 error = RunInHostFrame([&] { e.SetGState(gs); });
  if (error != 0 && !e.IsKindOf(kPostScriptKind)) ASRaise(error);
}
