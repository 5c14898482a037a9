/*
 * Registers the workflow's built-in texts and dialog resources by calling the registration
 * function of each part in turn. Two small tables of its own, file names and a start-up message,
 * are kept here. The basic step runs first and the dialog step later, and within the basic step
 * the order decides which text an id gets.
 */
#include "certification/shell/SVResourceTables.h"

#include <iterator>

#include "certification/engine/SVEditLogNavigator.h"
#include "certification/engine/SVEditLogWriter.h"
#include "certification/engine/SVHistoryDialog.h"
#include "certification/engine/SVSessionInfoDialog.h"
#include "certification/shell/SVChangeNotices.h"
#include "certification/shell/SVPersonalInfoDialog.h"
#include "certification/shell/SVPreflightSaveDialog.h"
#include "certification/shell/SVPrefsDialog.h"
#include "certification/shell/SVProfileChoice.h"
#include "certification/shell/SVStartWorkflow.h"
#include "certification/shell/SVStartWorkflowDialog.h"
#include "certification/shell/SVStatusDialog.h"
#include "certification/shell/SVStringTables.h"
#include "certification/shell/SVVerifyOriginalDialog.h"
#include "certification/shell/SVWorkflowCommands.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"
#include "plugin/services/PluginFolders.h"

namespace {
// Where this plug-in's names differ from the main plug-in's: its own
// temporary folder, and the settings file of the workflow's earlier version.
const GStringTableEntry kWorkflowFileNames[] = {
    {kInstallDefaultsFileTextId, "SealvantWorkflow Preferences.ini"},
    {kTemporaryFolderTextId, "SealvantWF 1 Temporary Folder"},
};
// The start-up memory check's message.
const GStringTableEntry kWorkflowMessages[] = {
    {11004,
     "Please allocate more memory to Acrobat. It is recommended to allocate at least %2 MB to run %1. More may be "
     "needed if you run additional plugins."},
};
}  // namespace

void RegisterBasicStringTables() {
  // An id keeps the text registered first: the workflow's own names go
  // before the shared ones.
  RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kWorkflowFileNames,
                      static_cast<int32_t>(std::size(kWorkflowFileNames)));
  // Has to stay behind the table above: registered earlier, its texts would win for any id both
  // tables hold, such as that of the temporary folder.
  RegisterFileNameTable();
  // Under a language code, unlike the file names, which are "Neutral" because they are not
  // translated.
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kWorkflowMessages,
                      static_cast<int32_t>(std::size(kWorkflowMessages)));
  RegisterCommandStrings();
  // Brings the question SaveBeforeStart asks about a changed document and the neutral file name
  // "New Document" it proposes.
  RegisterStartWorkflowStrings();
}

void RegisterWorkflowDialogs() {
  RegisterPersonalInfoStrings();
  RegisterVerifyOriginalStrings();
  RegisterChangeNoticeStrings();
  RegisterWorkflowCommandStrings();
  RegisterPreflightSaveStrings();
  // Separate from RegisterStartWorkflowStrings, which the basic step has already called; both are
  // needed.
  RegisterStartWorkflowDialogStrings();
  RegisterStatusDialogStrings();
  SVProfileChoice::RegisterStrings();
  RegisterHistoryStrings();
  RegisterSessionInfoStrings();
  RegisterEditLogNavigatorStrings();
  RegisterPrefsDialogResources();
  RegisterEditLogStrings();
}
