/*
 * Lets a client work a control panel by name: Serve looks up the panel, checks that it is on
 * screen and hands the steps to PlayPaletteSteps. The outcome goes back twice, as the 1 or 0 of
 * the call and as text in the caller's own request. Clients reach Serve through the service
 * registry once RegisterPanelStepsService has run.
 */
#include "plugin/PanelStepsService.h"

#include <cstring>
#include <string>

#include "panels/ActionListPanel.h"
#include "panels/GlobalChangePalette.h"
#include "panels/InspectorPalette.h"
#include "panels/ProfileControlPanel.h"
#include "plugin/GServiceRegistry.h"
#include "ui/toolkit/UIModalDriver.h"

namespace {
void Tell(PanelStepsRequest& request, const std::string& text) {
  // strncpy writes no terminator when the text fills the count, so at most 1023 bytes are copied
  // and the last byte is set by hand.
  std::strncpy(request.message, text.c_str(), sizeof request.message - 1);
  request.message[sizeof request.message - 1] = 0;
}

intptr_t Serve(intptr_t argument) {
  auto* request = reinterpret_cast<PanelStepsRequest*>(argument);
  // An incomplete request answers 0 before the message is cleared, so the text field keeps
  // whatever the client had in it.
  if (!request || !request->panel || !request->steps) return 0;
  request->message[0] = 0;
  const std::string name(request->panel);
  UIDialog* panel = nullptr;
  if (name == "profiles") {
    ProfileControlPanel* profiles = GetProfileControlPanel();
    if (profiles && profiles->IsShown()) panel = profiles;
  } else if (name == "actionlists") {
    if (ActionListPanel::IsShown()) panel = ActionListPanel::Instance();
  } else if (name == "inspector") {
    if (InspectorPalette::Instance().IsShown()) panel = &InspectorPalette::Instance();
  } else if (name == "globalchange") {
    if (GlobalChangePalette::IsShown()) panel = GlobalChangePalette::Instance();
  } else {
    Tell(*request, "no panel is called " + name + " (profiles, actionlists, inspector, globalchange)");
    return 0;
  }
  if (!panel) {
    Tell(*request, "the " + name + " panel is not shown");
    return 0;
  }
  // Answers 1 whatever the played steps came to; a step that failed shows only in the text.
  Tell(*request, PlayPaletteSteps(*panel, request->steps));
  return 1;
}
}  // namespace

void RegisterPanelStepsService() { GServiceRegistry::Register(kPanelStepsServiceId, &Serve); }
