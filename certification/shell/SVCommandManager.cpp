/*
 * Builds the certification menu, the preferences item and the toolbar buttons in the host, and
 * keeps them matched to the front document. InstallWorkflowMenus creates the items and buttons
 * first and joins the event channels afterwards. From then on each event reaches OnEvent through
 * the listener of its group, and several paths end in ApplyStateIfLive, which computes one state
 * number and hands it to the button and the Start item. The count fSuspended gates that step: it
 * rises before a save and falls after it. Shutdown has to run before Destroy, because deleting the
 * manager does not release the menu items it holds.
 */
#include "certification/shell/SVCommandManager.h"

#include <string>

#include "binding/GProductInfo.h"
#include "binding/HostBinding.h"
#include "binding/HostCalls.h"
#include "binding/HostFilePaths.h"
#include "binding/HostFrame.h"
#include "binding/ViewCalls.h"
#include "certification/engine/SVSessionRecord.h"
#include "certification/shell/SVChangeNotices.h"
#include "certification/shell/SVCommunityButton.h"
#include "certification/shell/SVCommunityStatus.h"
#include "certification/shell/SVMenuCommands.h"
#include "certification/shell/SVOwnSelection.h"
#include "certification/shell/SVPrefsDialog.h"
#include "certification/shell/SVStartWorkflow.h"
#include "certification/shell/SVStatusDialog.h"
#include "certification/shell/SVWorkflowCommands.h"
#include "certification/shell/SVWorkflowContext.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPrefs.h"
#include "pdfmodel/cos/HostVersion.h"
#include "plugin/services/CertificationHooks.h"
#include "ui/toolkit/UIBitmap.h"

namespace {
SVCommandManager* gManager = nullptr;
// Kept outside the manager, so GetCommunityButton can hand it out without one. Null before
// installation and again after Shutdown.
AVToolButton gCommunityButton = nullptr;

// Channels of the commands (groups as the manager's listeners take them).
enum : int32_t {
  kFrontDocumentChannel = 1000018,
};
// The values double as places in fListeners, where a group sits at its value minus 1: kSavedGroup
// is 5 and uses fListeners[4]. A group added here needs the constructor's loop bound raised as
// well, or Subscribe would index past the end.
enum Group : int32_t {
  kDocumentGroup = 1,   // a document opened, the front document changed
  kSessionListGroup,    // a session list changed
  kChangeListGroup,     // a session's change list changed
  kQuestionGroup,       // the certification data asks the user
  kSavedGroup,          // a document was saved
  kCommunityGroup,      // the community status changed or was checked
  kWillSaveGroup,       // a document is about to be saved
};

constexpr const char kMainMenu[] = "KWEL:SealvantWFMain";
constexpr const char kStartItem[] = "KWEL:TSW:StartSealvantWF";
constexpr int32_t kAppendPosition = 9999;

// Returns the text by value, so a caller's c_str() lasts until the end of its statement. The null
// test is needed because a std::string cannot be built from a null pointer.
std::string SystemText(int32_t id) {
  GBytes bytes;
  GetLocalizedText(static_cast<uint32_t>(id)).ConvertTo(bytes, GetSystemEncoding());
  return bytes.CStr() ? bytes.CStr() : "";
}

// The menu's items in menu order: atom, title, execute and enable procedures
// (state 0); separators have neither.
struct WorkflowItem {
  const char* atom;
  int32_t titleId;
  AVExecuteProc execute;
  AVComputeEnabledProc enabled;
};
constexpr int32_t kSeparatorTitle = 0;
// The Start item must stay first: InstallWorkflowMenus takes entry 0 as the item whose title and
// procedures later change with the state. What stands here for it is just the uncertified wording
// and command.
const WorkflowItem kWorkflowItems[] = {
    {kStartItem, 21001, &DoStartWorkflow, &IsStartEnabled},
    {"KWEL:TSW:Preflight_and_save", 21003, &DoPreflightAndSave, &IsCertifiedCommandEnabled},
    {"KWEL:TSW:Seperator01", kSeparatorTitle, nullptr, nullptr},
    {"KWEL:TSW:Show_Document_Status", 21004, &DoShowStatus, &IsCertifiedCommandEnabled},
    {"KWEL:TSW:Show_Preflight_Report", 21005, &DoShowPreflightReport, &IsCertifiedCommandEnabled},
    {"KWEL:TSW:Show_Edit_Log", 21006, &DoShowEditLog, &IsCertifiedCommandEnabled},
    {"KWEL:TSW:Show_Document_History", 21007, &DoShowHistory, &IsCertifiedCommandEnabled},
    {"KWEL:TSW:Show_Jobinfo", 21016, &DoShowJobInfo, &IsCertifiedCommandEnabled},
    {"KWEL:TSW:Verify_Original_Doc", 21009, &DoVerifyOriginalDocument, &IsCertifiedCommandEnabled},
    {"KWEL:TSW:Seperator02", kSeparatorTitle, nullptr, nullptr},
    {"KWEL:TSW:Show_User_Identification", 21008, &DoShowPersonalInfo, &IsAlwaysEnabled},
};

// A null procedure is handed on as null instead of being wrapped. UpdateStartItem calls this again
// on an installed item to swap its command.
void SetProcs(AVMenuItem item, AVExecuteProc execute, AVComputeEnabledProc enabled) {
  AVMenuItemSetExecuteProc(item, execute ? MakeHostCallback(execute) : nullptr, nullptr);
  AVMenuItemSetComputeEnabledProc(item, enabled ? MakeHostCallback(enabled) : nullptr, nullptr);
}
void SetProcs(AVToolButton button, AVExecuteProc execute, AVComputeEnabledProc enabled) {
  AVToolButtonSetExecuteProc(button, execute ? MakeHostCallback(execute) : nullptr, nullptr);
  AVToolButtonSetComputeEnabledProc(button, enabled ? MakeHostCallback(enabled) : nullptr, nullptr);
}
void* Icon(int32_t id) { return const_cast<UIBitmap*>(LoadResourceBitmap(id)); }

// A separator gets no icon, so the icon id passed for one (0) is not loaded.
AVToolButton NewButton(const char* atom, int32_t iconId, bool separator) {
  return AVToolButtonNew(ASAtomFromString(atom), separator ? nullptr : Icon(iconId), false, separator);
}

// Revisions made outside the workflow, or a repair by the host, were found
// at opening ({host document, certification data}): the user describes the
// change, and the session that records it keeps the description.
void AskAboutChanges(int32_t channel, const void* record) {
  // The record is two machine words, the document and then its certification data. Both are cast
  // without any check of their type, so a broadcaster has to keep exactly this layout.
  const auto* words = static_cast<const uintptr_t*>(record);
  PDDoc doc = reinterpret_cast<PDDoc>(words[0]);
  auto* data = reinterpret_cast<SVCertData*>(words[1]);
  if (!doc || !data) return;
  GText name;
  FileOfDocument(doc).GetFileName(name);
  GText description;
  const bool confirmed = channel == kRepairedAtOpeningChannel ? CorruptDocumentNotice(description, name)
                                                              : ChangedOutsideNotice(description, name);
  // When the notice returns false the data is left as it was, rather than being given an empty
  // description.
  if (confirmed) data->SetForeignChangeComment(description);
}

// A certified document is about to be saved incrementally without a
// preflight ({host document, certification data}): the user may save as it
// is, preflight first, or not save at all.
void AskBeforeSave(const void* record) {
  const auto* words = static_cast<const uintptr_t*>(record);
  PDDoc doc = reinterpret_cast<PDDoc>(words[0]);
  auto* data = reinterpret_cast<SVCertData*>(words[1]);
  if (!doc || !data) return;
  switch (CertifiedSaveDialog()) {
    case 0: {
      // The host's save under way stores the session: the preflight
      // neither asks for a comment nor saves.
      EngineFlagsRecord flags;
      flags.document = CertificationDocumentWord(doc);
      flags.flags[0] = false;
      flags.flags[1] = false;
      flags.flags[2] = false;
      flags.flags[3] = true;
      RunWorkflowPreflight(flags);
      data->SetPreflightRan();
      return;
    }
    case 2:
      data->SetSaveCancelled();
      return;
    // Answer 1 ends here: neither mark is set on the data, and the save under way goes on without
    // a preflight.
    default:
      return;
  }
}
}  // namespace

SVCommandManager& SVCommandManager::Instance() {
  if (!gManager) gManager = new SVCommandManager();
  return *gManager;
}

bool SVCommandManager::Exists() { return gManager != nullptr; }

// Resetting the pointer makes Exists false again. A later Instance would build a new manager that
// has joined no channel yet.
void SVCommandManager::Destroy() {
  delete gManager;
  gManager = nullptr;
}

SVCommandManager::SVCommandManager() {
  for (int32_t group = 1; group <= 7; ++group) fListeners.push_back(std::make_unique<Listener>(*this, group));
}

SVCommandManager::~SVCommandManager() = default;

void SVCommandManager::Subscribe() {
  fListeners[kDocumentGroup - 1]->Subscribe(kDocumentOpenedChannel);
  fListeners[kDocumentGroup - 1]->Subscribe(kFrontDocumentChannel);
  fListeners[kDocumentGroup - 1]->Subscribe(kCommunityStatusChannel);
  fListeners[kDocumentGroup - 1]->Subscribe(kCommunityCheckedChannel);
  fListeners[kSessionListGroup - 1]->Subscribe(kSessionListChangedChannel);
  fListeners[kChangeListGroup - 1]->Subscribe(kChangeListChangedChannel);
  fListeners[kQuestionGroup - 1]->Subscribe(kForeignRevisionsChannel);
  fListeners[kQuestionGroup - 1]->Subscribe(kRepairedAtOpeningChannel);
  fListeners[kQuestionGroup - 1]->Subscribe(kIncrementalSaveChannel);
  // The two community channels go to two groups. The document group recomputes the whole state,
  // but only while updates are live; the community group refreshes the indicator even during a
  // suspension.
  fListeners[kCommunityGroup - 1]->Subscribe(kCommunityStatusChannel);
  fListeners[kCommunityGroup - 1]->Subscribe(kCommunityCheckedChannel);
  fListeners[kSavedGroup - 1]->Subscribe(kDidSaveChannel);
  fListeners[kSavedGroup - 1]->Subscribe(kSavedChannel);
  fListeners[kWillSaveGroup - 1]->Subscribe(kWillSaveChannel);
}

void SVCommandManager::Shutdown() {
  for (auto& listener : fListeners) {
    const GArray<int32_t>& joined = listener->SubscribedIds();
    // The ids are copied first, so that the loop does not walk the listener's own list while
    // Unsubscribe takes entries out of it.
    std::vector<int32_t> ids(joined.Data(), joined.Data() + joined.Count());
    for (int32_t id : ids) listener->Unsubscribe(id);
  }
  for (AVMenuItem item : fHeldItems) AVMenuItemRelease(item);
  fHeldItems.clear();
  // With these pointers null, a late Refresh finds no button or item and leaves the host's objects
  // alone.
  fStartItem = nullptr;
  fWorkflowButton = nullptr;
  gCommunityButton = nullptr;
}

// Takes a reference of the manager's own, so the item outlives the release by the code that
// created it. Shutdown gives the reference back.
void SVCommandManager::Hold(AVMenuItem item) { fHeldItems.push_back(AVMenuItemAcquire(item)); }

// An update skipped during a suspension is not queued. Whoever brings the count back to 0 must
// call this again, as Resume and the saved event do.
void SVCommandManager::ApplyStateIfLive() {
  if (fSuspended != 0) return;
  const int32_t state = ComputeWorkflowState();
  UpdateWorkflowButton(state);
  UpdateStartItem(state);
  UpdateCommunityIndicator();
}

void SVCommandManager::Refresh() { ApplyStateIfLive(); }

void SVCommandManager::Suspend() { ++fSuspended; }

// With a count of 2 the first Resume leaves 1 and changes nothing; the second reaches 0 and
// updates the commands. An unmatched Resume cannot push the count below 0, which would block
// updates just as a positive count does.
void SVCommandManager::Resume() {
  if (fSuspended > 0) --fSuspended;
  ApplyStateIfLive();
}

// Goes from the outside in: no ordinary data gives 0, data without a certification dictionary
// gives 1. A certified document without an active session counts as 0 again, so the button and the
// menu item offer Start for it.
int32_t SVCommandManager::ComputeWorkflowState() {
  SVCertData* data = CurrentOrdinaryCertData();
  if (!data) return kWorkflowNoDocument;
  if (!IsCertificationDictionary(data->GetCertInfo())) return kWorkflowUncertified;
  SVSession* session = data->GetActiveSession();
  if (!session) return kWorkflowNoDocument;
  // Only a session of kind 3 can reach state 2; for other kinds the preference and the profile are
  // not looked at.
  if (session->GetKind() != 3) return kWorkflowCertified;
  // The status icon option asks that the certified PDF Profile also equal
  // or better a profile of the compare-with databases.
  const bool judgeProfile = GPrefs::Get(GBytes("Sealify"), 1).ToInteger() != 0;
  if (!judgeProfile) return kWorkflowPreflighted;
  std::vector<GText> names;
  const int32_t status = data->ProfileStatus(ClientFileList(), names);
  // Only the status number decides here, and the collected names are dropped. Status 2 or 5 gives
  // state 2; a status of 3, for instance, gives state 3.
  return status == 2 || status == 5 ? kWorkflowPreflighted : kWorkflowCertified;
}

void SVCommandManager::UpdateWorkflowButton(int32_t state) {
  if (!fWorkflowButton) return;
  // States 0 and 1 share one look. For state 1 the icon is 8001, the help text 21010 and the
  // command DoStartWorkflow; for state 2 they are 8002, 21011 and DoShowStatus. All are set in the
  // same call, so the picture and the command cannot drift apart.
  const bool certified = state == kWorkflowPreflighted || state == kWorkflowCertified;
  const int32_t icon = state == kWorkflowPreflighted ? 8002 : state == kWorkflowCertified ? 8003 : 8001;
  const int32_t help = state == kWorkflowPreflighted ? 21011 : state == kWorkflowCertified ? 21012 : 21010;
  AVToolButtonSetIcon(fWorkflowButton, Icon(icon));
  AVToolButtonSetHelpText(fWorkflowButton, SystemText(help).c_str());
  SetProcs(fWorkflowButton, certified ? &DoShowStatus : &DoStartWorkflow,
           certified ? &IsCertifiedCommandEnabled : &IsStartEnabled);
}

// One menu item serves two commands. Title and procedures have to change together, or the item
// would name one command and run the other.
void SVCommandManager::UpdateStartItem(int32_t state) {
  if (!fStartItem) return;
  const bool certified = state == kWorkflowPreflighted || state == kWorkflowCertified;
  AVMenuItemSetTitle(fStartItem, SystemText(certified ? 21002 : 21001).c_str());
  SetProcs(fStartItem, certified ? &DoEditProperties : &DoStartWorkflow, certified ? &IsCertifiedCommandEnabled : &IsStartEnabled);
}

void SVCommandManager::RedrawDocumentViews(bool drawNow) {
  const GPtrArray records = GetDocumentRecords();
  // The page views are gathered so that drawing starts only after every visible part has been
  // invalidated. Records without a view or page view are skipped.
  std::vector<AVPageView> views;
  for (int i = 0; i < records.Count(); ++i) {
    auto* record = static_cast<XADocumentRecord*>(records[i]);
    AVDoc view = record->GetView();
    if (!view) {
      // This plug-in's records know their document, not its view.
      auto* own = dynamic_cast<SVSessionRecord*>(record);
      PDDoc doc = own ? own->GetDocument() : record->GetHostDocument();
      view = doc ? FindViewOfDocument(doc) : nullptr;
    }
    AVPageView pageView = view ? AVDocGetPageView(view) : nullptr;
    if (!pageView) continue;
    AVDevRect visible{};
    PageViewGetAperture(pageView, &visible);
    PageViewInvalidateRect(pageView, &visible);
    views.push_back(pageView);
  }
  if (drawNow)
    for (AVPageView pageView : views) AVPageViewDrawNow(pageView);
}

void SVCommandManager::OnEvent(int32_t group, int32_t id, const void* record) {
  switch (group) {
    case kChangeListGroup:
      // The clients hear of the change first, with the session's document.
      SVWorkflowContext::Instance().NotifyListeners(
          reinterpret_cast<void*>(static_cast<const uintptr_t*>(record)[0]));
      ApplyStateIfLive();
      return;
    case kQuestionGroup:
      if (id == kIncrementalSaveChannel)
        AskBeforeSave(record);
      else
        AskAboutChanges(id, record);
      return;
    case kCommunityGroup:
      UpdateCommunityIndicator();
      return;
    case kSavedGroup: {
      // Ends the suspension begun by the will-save event. In a plain save the count goes from 0 to
      // 1, a did-save event then refreshes only the community indicator, and this event brings it
      // back to 0 and updates the commands. Inside an outer Suspend it goes 1, 2, 1, and the
      // update waits for Resume.
      if (id == kSavedChannel) {
        PDDoc doc = reinterpret_cast<PDDoc>(static_cast<const uintptr_t*>(record)[0]);
        if (doc && FindViewOfDocument(doc)) {
          if (fSuspended > 0) --fSuspended;
          if (fSuspended != 0) return;
        }
      } else if (fSuspended != 0) {
        UpdateCommunityIndicator();
        return;
      }
      ApplyStateIfLive();
      return;
    }
    case kWillSaveGroup: {
      PDDoc doc = reinterpret_cast<PDDoc>(static_cast<const uintptr_t*>(record)[0]);
      // Uses the same view test as the saved event, so that the two stay paired: a document
      // without a view neither raises nor lowers the count.
      if (doc && FindViewOfDocument(doc)) ++fSuspended;
      return;
    }
    default:
      // Document and session list events need nothing but the recomputation.
      ApplyStateIfLive();
  }
}

AVToolButton GetCommunityButton() { return gCommunityButton; }

void InstallWorkflowMenus(SVCommandManager& manager) {
  // The Start item marks an earlier installation, so a second call adds no second set of items and
  // buttons.
  if (manager.fStartItem) return;
  AVMenubar bar = AVAppGetMenubar();
  GText longName, shortName;
  if (const GProductInfo* info = GProductInfo::Get()) {
    info->GetProductName(longName);
    info->GetShortName(shortName);
  }

  // The preferences item, titled with the product's long name.
  if (AVMenu prefs = AVMenubarAcquireMenuByName(bar, "Prefs")) {
    GText title = GetLocalizedText(21015);
    title.Format1(longName);
    GBytes titleBytes, nameBytes;
    title.ConvertTo(titleBytes, GetSystemEncoding());
    shortName.ConvertTo(nameBytes, GetSystemEncoding());
    const std::string atom = std::string("KWEL:MenuPrefs_") + (nameBytes.CStr() ? nameBytes.CStr() : "");
    AVMenuItem item = AVMenuItemNew(titleBytes.CStr(), atom.c_str(), nullptr, 0, 0, gHostBinding.extension);
    SetProcs(item, &DoPreferences, &IsAlwaysEnabled);
    manager.Hold(item);
    AVMenuAddMenuItem(prefs, item, kAppendPosition);
    AVMenuItemRelease(item);
    AVMenuRelease(prefs);
  }

  // The plug-in's menu after the host's Tools menu; when it exists already
  // its items go first, then a separator before the older ones.
  AVMenu menu = AVMenubarAcquireMenuByName(bar, kMainMenu);
  const bool existed = menu != nullptr;
  if (!menu) {
    ASInt32 position = kAppendPosition;
    if (AVMenu tools = AVMenubarAcquireMenuByName(bar, "Tools")) {
      // With Tools at index 3 the new menu goes to index 4; without a Tools menu it goes to the
      // end of the bar.
      position = AVMenubarGetMenuIndex(bar, tools) + 1;
      AVMenuRelease(tools);
    }
    menu = AVMenuNew(SystemText(21000).c_str(), kMainMenu, gHostBinding.extension);
    if (menu) AVMenubarAddMenu(bar, menu, position);
  }
  if (menu) {
    ASInt32 position = 0;
    if (existed) {
      // The separator goes in at position 0 and is pushed down by the items inserted before it.
      // The table's 11 entries take positions 0 to 10, which leaves the separator at 11 with the
      // older items below it.
      AVMenuItem separator = AVMenuItemNew("-", "KWEL:TSW:Seperator00", nullptr, 0, 0, gHostBinding.extension);
      AVMenuAddMenuItem(menu, separator, 0);
      AVMenuItemRelease(separator);
    }
    const size_t count = std::size(kWorkflowItems);
    for (size_t i = 0; i < count; ++i) {
      const WorkflowItem& w = kWorkflowItems[i];
      const std::string title = w.titleId == kSeparatorTitle ? "-" : SystemText(w.titleId);
      AVMenuItem item = AVMenuItemNew(title.c_str(), w.atom, nullptr, 0, 0, gHostBinding.extension);
      if (w.titleId != kSeparatorTitle) SetProcs(item, w.execute, w.enabled);
      if (i + 1 < count) manager.Hold(item);
      // The bare pointer stays usable after the release below because Hold has just taken a
      // reference for entry 0.
      if (i == 0) manager.fStartItem = item;
      AVMenuAddMenuItem(menu, item, existed ? position++ : kAppendPosition);
      AVMenuItemRelease(item);
    }
    AVMenuRelease(menu);
  }

  // The buttons right after the host's Print button.
  AVToolBar toolbar = AVAppGetToolBar();
  if (AVToolButton print = toolbar ? AVToolBarGetButtonByName(toolbar, ASAtomFromString("Print")) : nullptr) {
    // Each button is placed after the one added before it, which gives the order Print, separator,
    // community button, workflow button, separator. Adding them all after Print would reverse that
    // order.
    manager.fSeparator03 = NewButton("KWEL:TSW:Separator03", 0, true);
    AVToolBarAddButton(toolbar, manager.fSeparator03, false, print);
    gCommunityButton = NewButton("KWEL:SealvantDotHubButton", 8050, false);
    SetProcs(gCommunityButton, &DoCommunityButton, &IsAlwaysEnabled);
    AVToolButtonSetHelpText(gCommunityButton, SystemText(21250).c_str());
    AVToolBarAddButton(toolbar, gCommunityButton, false, manager.fSeparator03);
    manager.fWorkflowButton = NewButton("KWEL:TSW:ToolButton01", 8001, false);
    SetProcs(manager.fWorkflowButton, &DoStartWorkflow, &IsStartEnabled);
    AVToolButtonSetHelpText(manager.fWorkflowButton, SystemText(21010).c_str());
    AVToolBarAddButton(toolbar, manager.fWorkflowButton, false, gCommunityButton);
    manager.fSeparator04 = NewButton("KWEL:TSW:Separator04", 0, true);
    AVToolBarAddButton(toolbar, manager.fSeparator04, false, manager.fWorkflowButton);
  }
  UpdateCommunityIndicator();

  // Joined only now, when the items and buttons that the events update have been made.
  manager.Subscribe();
  RegisterOwnSelectionType();
  RegisterOwnTool();
  // Whole saves of certified documents are put to the user from now on.
  SVSaveDecisionProvider::Install(new SVInteractiveSaveDecision);
}
