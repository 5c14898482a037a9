/*
 * Answers the host's execute, enabled and marked calls for the view buttons and for Undo and Redo.
 * No state is kept here: view modes live in the current document's session and the image speed-up
 * in a preference, so each mark is read afresh and follows a change made elsewhere.
 */
#include "plugin/ViewButtons.h"

#include "binding/HostFrame.h"
#include "binding/ViewCalls.h"
#include "foundation/system/GPrefs.h"
#include "panels/NavigatorPanel.h"
#include "plugin/Menus.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/CommandGuards.h"
#include "session/XADocSession.h"

namespace {
constexpr int32_t kImageSpeedUpPref = 36;


using Toggle = bool (XADocSession::*)();
using Query = bool (XADocSession::*)() const;

// The View switches: the certification plug-in, the single-page layout, then
// the session's view mode; a mode that goes on takes the document's
// selection for the plug-in.
void ToggleView(Toggle toggle) {
  AtHost(0, [&] {
    if (!RequireCertificationPlugin()) return 0;
    XADocumentRecord* record = GetCurrentDocumentRecord();
    // The kind test has to come before the cast below, which is valid only for a record that is an
    // XADocSession. The tests stop at the first failure, leaving the mode unchanged.
    if (!record || record->GetKind() != kOrdinaryDocument || !RequireSinglePageLayout(record)) return 0;
    auto* session = static_cast<XADocSession*>(record);
    // The toggle runs first and stands even when there is no view; then only the selection claim
    // is skipped.
    if ((session->*toggle)() && session->GetView()) ClaimDocumentSelection(session->GetView());
    return 0;
  });
}

bool ViewIsOn(Query query) {
  return AtHost(false, [&] {
    const XADocSession* session = GetCurrentDocumentSession();
    return session && (session->*query)();
  });
}

GBytes Section() {
  GBytes section;
  ProductShortName(section);
  return section;
}
}  // namespace

void ViewProblems(void*) { ToggleView(&XADocSession::ToggleViewProblems); }
void ViewWireframe(void*) { ToggleView(&XADocSession::ToggleViewWireframe); }
void ViewPageBoxes(void*) { ToggleView(&XADocSession::ToggleViewPageBoxes); }
void ViewAnnotations(void*) { ToggleView(&XADocSession::ToggleViewAnnotations); }

ASBool ViewButtonEnabled(void*) { return AtHost(false, [] { return EnableForOrdinaryDocument(false); }); }
ASBool ViewAnnotationsEnabled(void*) { return AtHost(false, [] { return EnableForOrdinaryDocument(true); }); }

ASBool ViewProblemsMarked(void*) {
  const bool on = ViewIsOn(&XADocSession::IsViewProblems);
  // The host's mark query has a side effect here: while the problems view is on, a Navigator that
  // was hidden is shown again at the next query.
  if (on) AtHost(0, [] {
      NavigatorPanel& navigator = NavigatorPanel::Instance();
      if (!navigator.IsShown()) navigator.Show();
      return 0;
    });
  return on;
}
ASBool ViewWireframeMarked(void*) { return ViewIsOn(&XADocSession::IsViewWireframe); }
ASBool ViewPageBoxesMarked(void*) { return ViewIsOn(&XADocSession::IsViewPageBoxes); }
ASBool ViewAnnotationsMarked(void*) { return ViewIsOn(&XADocSession::IsViewAnnotations); }

void AlternateImagesToggle(void*) {
  AtHost(0, [] {
    if (!RequireCertificationPlugin()) return 0;
    // Any nonzero value counts as on, so a stored 5 becomes 0 and a stored 0 becomes 1.
    const bool on = GPrefs::Get(Section(), kImageSpeedUpPref).ToInteger() != 0;
    GPrefs::Set(kUserPrefsStore, Section(), kImageSpeedUpPref, GText(on ? 0 : 1));
    return 0;
  });
}
ASBool AlternateImagesEnabled(void*) { return AtHost(false, [] { return EnableForOrdinaryDocument(false); }); }
ASBool AlternateImagesMarked(void*) {
  return AtHost(false, [] { return GPrefs::Get(Section(), kImageSpeedUpPref).ToInteger() != 0; });
}

ASBool UndoButtonEnabled(void* client) { return MenuUndoEnabled(client); }
ASBool RedoButtonEnabled(void* client) { return MenuRedoEnabled(client); }
// Undo and Redo are one-time commands with no lasting state to mark.
ASBool NeverMarked(void*) { return false; }
