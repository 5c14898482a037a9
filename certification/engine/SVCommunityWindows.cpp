/*
 * Builds the community status window and its three yes/no messages from integer layout arrays,
 * whose texts come from a string table by id. The status window is a single object, made on demand
 * and kept until it is destroyed, and it repaints whenever its progress text changes. A message is
 * made for one call, run modally and dropped once its answer is known. The strings and the status
 * layout have their own registration functions.
 */
#include "certification/engine/SVCommunityWindows.h"

#include <iterator>
#include <memory>

#include "foundation/base/GLocalizedText.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/Window.h"

namespace {
constexpr int32_t kEnglish = 0x656E5553;
constexpr int32_t kModeless = 2;
constexpr int32_t kModal = 3;

constexpr int32_t kStatusWindowLayout[] = {
    kClassDialogWindow, CommunityStatusWindow::kDefinition, kEnglish,
    30, 4, 100, 100, 220, 65,  2, 1, 320500,  48, 1, kModeless,  1,
    kClassCaption, CommunityStatusWindow::kStatusLine,  30, 4, 10, 22, 200, 16,  2, 1, 320502,  0,
    0};

// A message: its icon, two captions and the buttons No (cancelling) and
// Yes (confirming); control ids follow the definition id.
enum : int32_t { kIcon = 1, kNo = 2, kYes = 3, kFirstCaption = 5, kSecondCaption = 10 };

// The ids are offsets from the definition: 320200 gives the icon 320201, No 320202, Yes 320203 and
// the captions 320205 and 320210. The first caption's text has the id definition + 5, so a new
// message needs an entry for it in kTexts; the button texts and the question are shared.
#define SV_MESSAGE_LAYOUT(definition, bitmap)                                                          \
  {kClassDialogWindow, definition, kEnglish,                                                           \
   30, 4, 100, 100, 320, 110,  2, 1, 320000,  48, 1, kModal,  20, 1, definition + kYes,                \
   21, 1, definition + kNo,  1,                                                                        \
   kClassIconButton, definition + kIcon,  30, 4, 10, 10, 32, 32,  8, 1, bitmap,  0,                    \
   kClassCaption, definition + kFirstCaption,  30, 4, 56, 10, 254, 36,  2, 1, definition + 5,  0,     \
   kClassCaption, definition + kSecondCaption,  30, 4, 56, 50, 254, 16,  2, 1, 320010,  0,            \
   kClassTextButton, definition + kNo,  30, 4, 120, 80, 90, 22,  2, 1, 320002,  0,                   \
   kClassTextButton, definition + kYes,  30, 4, 220, 80, 90, 22,  2, 1, 320003,  0,                  \
   0}

// Definitions lie 100 apart and the largest offset is 10, so the control ids of the messages do
// not overlap.
constexpr int32_t kNewMessagesLayout[] = SV_MESSAGE_LAYOUT(320200, 1052);
constexpr int32_t kNotConfirmedLayout[] = SV_MESSAGE_LAYOUT(320300, 1053);
constexpr int32_t kUpToDateLayout[] = SV_MESSAGE_LAYOUT(320400, 1054);
#undef SV_MESSAGE_LAYOUT

const GStringTableEntry kTexts[] = {
    {320000, "SealvantHub Status"},
    {320002, "No"},
    {320003, "Yes"},
    {320010, "Do you want to visit SealvantHub now?"},
    {320205, "You have new messages at SealvantHub"},
    {320305, "You have not confirmed all your messages\nat SealvantHub"},
    {320405, "Your SealvantHub account is up-to-date"},
    {320500, "SealvantHub"},
    {320502, "Updating the SealvantHub status"},
};

class CommunityMessage : public UIModalDialog {
 public:
  // The layout is taken by reference to the array, which keeps its length N; a plain pointer would
  // lose it.
  template <std::size_t N>
  CommunityMessage(int32_t definition, const int32_t (&layout)[N])
      : UIModalDialog(definition, 0, definition + kYes, definition + kNo) {
    SetLayout(layout);
  }
};

std::unique_ptr<CommunityStatusWindow>& StatusWindow() {
  static std::unique_ptr<CommunityStatusWindow> window;
  return window;
}
}  // namespace

CommunityStatusWindow::CommunityStatusWindow() : UIDialog(kDefinition, 0) { SetLayout(kStatusWindowLayout); }

void CommunityStatusWindow::Refresh() { SetControlTextAlways(kStatusLine, StatusText()); }

void CommunityStatusWindow::OnStatusTextChanged() {
  // Progress may be reported while no window is open; Refresh puts the kept text on the line
  // later.
  if (!HasWindow()) return;
  SetControlTextAlways(kStatusLine, StatusText());
  // Draws now instead of waiting for the next paint message; a root view that is not a Window
  // skips this step.
  if (auto* window = dynamic_cast<Window*>(GetRootView())) window->UpdateNow();
}

CommunityStatusWindow& CommunityStatusDialog() {
  // Also makes a new window after DestroyCommunityStatusDialog, which leaves references handed out
  // earlier dangling.
  if (!StatusWindow()) StatusWindow() = std::make_unique<CommunityStatusWindow>();
  return *StatusWindow();
}

void DestroyCommunityStatusDialog() { StatusWindow().reset(); }

bool ShowCommunityMessage(int32_t type) {
  std::unique_ptr<CommunityMessage> message;
  switch (type) {
    case 2: message = std::make_unique<CommunityMessage>(320200, kNewMessagesLayout); break;
    case 3: message = std::make_unique<CommunityMessage>(320300, kNotConfirmedLayout); break;
    case 4: message = std::make_unique<CommunityMessage>(320400, kUpToDateLayout); break;
    default: return false;
  }
  // Run answers with the id of the choice. For type 2, Yes is 320200 + 3 = 320203; any other
  // result, such as 320202 for No, counts as a refusal.
  return message->Run(0, false) == message->GetDefinitionId() + kYes;
}

void RegisterCommunityWindowStrings() {
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, static_cast<int32_t>(std::size(kTexts)));
}

// Registers a layout and no texts, in spite of its name; those come from
// RegisterCommunityWindowStrings.
void RegisterWorkflowStrings() { RegisterDefinition(kStatusWindowLayout, nullptr); }
