// plughost preflight and runlist: a PDF Profile checks the front document, or
// an Action List runs on it, as a user does from the list toolbars; the
// report PDF is written and its path printed. The commands of the command
// line open a PDF file first; those of a session take the document in front.
#include <filesystem>
#include <string>
#include <vector>

#include "host/PlugHostCommands.h"
#include "plugin/DorvaneHft.h"
#include "plugin/ProfileEditService.h"
#include "plugin/RunAndReportService.h"
#include "platform/host/Host.h"
#include "platform/host/HostApplication.h"
#include "platform/hostapi/HostError.h"

namespace {
struct RunKind {
  const char* command;
  const char* fileSynopsis;
  const char* frontSynopsis;
  int32_t service;
};
const RunKind kPreflight{"preflight", "preflight FILE PROFILE [DATABASE]", "preflight PROFILE [DATABASE]",
                         kRunProfileServiceId};
const RunKind kRunList{"runlist", "runlist FILE LIST [DATABASE] [--save NEWPATH | --in-place]",
                       "runlist LIST [DATABASE]", kRunActionListServiceId};

// Runs the profile or list (the first argument) with its optional database on
// the front document through the main plug-in's service.
int RunOnFront(PlugHostContext& context, const RunKind& kind, const std::vector<std::string>& arguments) {
  HFT table = context.host.Tables().Lookup(kDorvaneHftName, 0x00010000);
  if (table == nullptr) {
    context.err << "plughost: " << kind.command << ": the main plug-in is not loaded\n";
    return kExitFailed;
  }
  // A plain number is an id within the database.
  const bool isId = arguments[0].find_first_not_of("0123456789") == std::string::npos;
  const std::string item = isId ? arguments[0] : FullPath(arguments[0]);
  const std::string database = arguments.size() > 1 ? FullPath(arguments[1]) : std::string();
  RunAndReportRequest request{};
  request.item = item.c_str();
  request.database = database.c_str();
  const auto call = reinterpret_cast<HftCallServiceProc>(table[kDorvaneSel_CallService]);
  // What the host notes of a failure during the run tells why it failed.
  WithHostNote(std::string());
  if (call(kind.service, reinterpret_cast<intptr_t>(&request)) != 1) {
    const std::string message = request.message[0] ? request.message : "no report was written";
    context.err << "plughost: " << kind.command << ": " << (request.causeTold ? message : WithHostNote(message)) << "\n";
    WithHostNote(std::string());
    return kExitFailed;
  }
  context.out << "report: " << request.report << "\n";
  // A report that was written but not kept whole says why, as a failure does.
  if (request.message[0]) context.err << "plughost: " << kind.command << ": " << WithHostNote(request.message) << "\n";
  WithHostNote(std::string());
  return kExitOk;
}

// Where the corrected document of a run goes: nowhere (it is closed
// unsaved), a new path, or the file itself.
struct SaveChoice {
  std::string path;
  bool inPlace = false;
};

// Takes "--save NEWPATH" or "--in-place" out of the arguments; false when
// they are malformed.
bool TakeSaveChoice(std::vector<std::string>& arguments, SaveChoice& choice) {
  std::vector<std::string> rest;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--save") {
      if (i + 1 >= arguments.size() || !choice.path.empty() || choice.inPlace || arguments[i + 1].empty()) return false;
      choice.path = arguments[++i];
    } else if (arguments[i] == "--in-place") {
      if (!choice.path.empty() || choice.inPlace) return false;
      choice.inPlace = true;
    } else {
      rest.push_back(arguments[i]);
    }
  }
  arguments = rest;
  return true;
}

// Saves the corrected document whole: written beside the target and moved
// over it, so a save cut short leaves the target as it was.
int SaveCorrected(PlugHostContext& context, PDDoc document, const std::string& file, const SaveChoice& choice) {
  HostDocumentLayer& layer = context.host.App().Documents();
  const std::string target = choice.inPlace ? file : choice.path;
  if (!layer.saveAs) {
    context.err << "plughost: runlist: the corrected document could not be saved\n";
    return kExitFailed;
  }
  try {
    layer.saveAs(document, FullPath(target));
  } catch (const HostError& e) {
    context.err << "plughost: runlist: cannot save " << target << ": "
                << HostErrorMessage(context.host, e.Code(), target) << "\n";
    return kExitFailed;
  }
  context.out << "saved: " << target << "\n";
  return kExitOk;
}

int RunOnFile(PlugHostContext& context, const RunKind& kind, std::vector<std::string> arguments) {
  SaveChoice save;
  const bool saves = &kind == &kRunList;
  if ((saves && !TakeSaveChoice(arguments, save)) || arguments.size() < 2 || arguments.size() > 3) {
    context.err << "plughost: usage: " << kind.fileSynopsis << "\n";
    return kExitUsage;
  }
  // The input is replaced only when --in-place asks for it.
  if (!save.path.empty() && SameFile(save.path, arguments[0])) {
    context.err << "plughost: runlist: --save " << save.path << " names the file itself; give another path, or "
                << "--in-place to correct the file itself\n";
    return kExitUsage;
  }
  PDDoc document = nullptr;
  try {
    document = context.host.App().OpenFile(FullPath(arguments[0]), "").pdDoc;
  } catch (const HostError& e) {
    context.err << "plughost: " << kind.command << ": cannot open " << arguments[0] << ": "
                << HostErrorMessage(context.host, e.Code(), arguments[0]) << "\n";
    return kExitFailed;
  }
  const int status = RunOnFront(context, kind, {arguments.begin() + 1, arguments.end()});
  if (status != kExitOk || (save.path.empty() && !save.inPlace)) return status;
  return SaveCorrected(context, document, arguments[0], save);
}

int RunOnFrontDocument(PlugHostContext& context, const RunKind& kind, const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments.size() > 2) {
    context.err << "plughost: usage: " << kind.frontSynopsis << "\n";
    return kExitUsage;
  }
  if (context.host.App().Active() == nullptr) {
    context.err << "plughost: " << kind.command << ": no document is open\n";
    return kExitFailed;
  }
  return RunOnFront(context, kind, arguments);
}
}  // namespace

int RunPreflightCommand(PlugHostContext& context, const std::vector<std::string>& arguments) {
  return RunOnFile(context, kPreflight, arguments);
}

int RunActionListRunCommand(PlugHostContext& context, const std::vector<std::string>& arguments) {
  return RunOnFile(context, kRunList, arguments);
}

int RunFrontPreflightCommand(PlugHostContext& context, const std::vector<std::string>& arguments) {
  return RunOnFrontDocument(context, kPreflight, arguments);
}

int RunFrontActionListCommand(PlugHostContext& context, const std::vector<std::string>& arguments) {
  return RunOnFrontDocument(context, kRunList, arguments);
}

// Opens a profile of the database in the main plug-in's profile editor; the
// editor's answer comes from the script's `dialog` steps. Cancel is the
// user's choice, not a failure.
int RunEditProfileCommand(PlugHostContext& context, const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments.size() > 2 ||
      arguments[0].empty() || arguments[0].find_first_not_of("0123456789") != std::string::npos ||
      arguments[0].size() > 9) {
    context.err << "plughost: usage: editprofile ID [DATABASE]\n";
    return kExitUsage;
  }
  HFT table = context.host.Tables().Lookup(kDorvaneHftName, 0x00010000);
  if (table == nullptr) {
    context.err << "plughost: editprofile: the main plug-in is not loaded\n";
    return kExitFailed;
  }
  const std::string database = arguments.size() > 1 ? FullPath(arguments[1]) : std::string();
  ProfileEditRequest request{};
  request.id = std::stoi(arguments[0]);
  request.database = database.c_str();
  const auto call = reinterpret_cast<HftCallServiceProc>(table[kDorvaneSel_CallService]);
  if (call(kEditProfileServiceId, reinterpret_cast<intptr_t>(&request)) != 1) {
    context.err << "plughost: editprofile: " << (request.message[0] ? request.message : "the editor did not run")
                << "\n";
    return kExitFailed;
  }
  if (request.confirmed)
    context.out << "saved profile " << request.id << "\n";
  else
    context.out << "cancelled: profile " << request.id << " is left as it was\n";
  return kExitOk;
}
