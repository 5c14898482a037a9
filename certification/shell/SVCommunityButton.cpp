/*
 * Shows the community status on its toolbar button and runs the button's command. The indicator
 * only reads the client's status, whereas a press may change it through a check, whose broadcasts
 * lead back to the indicator. The flag gButtonRunning keeps a second press from starting while the
 * first still has a dialog or a transfer open.
 */
#include "certification/shell/SVCommunityButton.h"

#include "binding/ViewCalls.h"
#include "certification/engine/SVCommunityWindows.h"
#include "certification/shell/SVCommandManager.h"
#include "certification/shell/SVCommunityStatus.h"
#include "certification/shell/SVMenuCommands.h"
#include "certification/shell/SVPrefsDialog.h"
#include "foundation/base/GLocalizedText.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/toolkit/UIBitmap.h"

namespace {
constexpr int32_t kFirstIcon = 8050;
constexpr int32_t kFirstHelpText = 21250;
constexpr int32_t kUpdatingText = 320502;
constexpr int32_t kErrorTitle = 320020, kErrorMessage = 320021;
constexpr int32_t kStopIcon = 3;
constexpr int32_t kCommunityPage = 3;

bool gButtonRunning = false;
}  // namespace

void UpdateCommunityIndicator() {
  AVToolButton button = GetCommunityButton();
  SVCommunityStatusClient* client = GetCommunityStatusClient();
  if (!button || !client) return;
  const int32_t status = client->GetStatus();
  if (status < 0 || status > 4) return;
  // Icons and help texts lie in status order from their first ids: status 3 shows icon 8053 and
  // text 21253.
  AVToolButtonSetIcon(button, const_cast<UIBitmap*>(LoadResourceBitmap(kFirstIcon + status)));
  GBytes help;
  GetLocalizedText(static_cast<uint32_t>(kFirstHelpText + status)).ConvertTo(help, GetSystemEncoding());
  AVToolButtonSetHelpText(button, help.CStr() ? help.CStr() : "");
}

void DoCommunityButton(void*) {
  if (gButtonRunning) return;
  SVCommunityStatusClient* client = GetCommunityStatusClient();
  if (!client) return;
  gButtonRunning = true;
  // Clears the flag on every way out, the early return and an exception included; otherwise later
  // presses would do nothing.
  struct Done {
    ~Done() { gButtonRunning = false; }
  } done;
  if (client->GetStatus() == 0) {
    SVPrefsDialog::Run(ClientFileList(), kCommunityPage);
    return;
  }
  CommunityStatusWindow& window = CommunityStatusDialog();
  window.Show();
  window.SetStatusText(GetLocalizedText(kUpdatingText));
  GText error;
  const bool ok = client->CheckNow(error, &window);
  window.Close();
  if (!ok) ShowAlert(kErrorTitle, kErrorMessage, kStopIcon, kAlertOK, 0, 0, GBytes(), 0, &error);
  if (ShowCommunityMessage(client->GetStatus())) SVCommunityAccountUrl();
}
