// plughost preflight and runlist: a PDF file opened in a view and checked
// against a PDF Profile, or run through an Action List, as a user does from
// the list toolbars; the report PDF is written and its path printed.
#include <string>
#include <vector>

#include "host/PlugHostCommands.h"
#include "plugin/DorvaneHft.h"
#include "plugin/RunAndReportService.h"
#include "platform/host/Host.h"
#include "platform/host/HostApplication.h"
#include "platform/hostapi/HostError.h"

namespace {
struct RunKind {
  const char* command;
  const char* synopsis;
  int32_t service;
};
const RunKind kPreflight{"preflight", "preflight FILE PROFILE [DATABASE]", kRunProfileServiceId};
const RunKind kRunList{"runlist", "runlist FILE LIST [DATABASE]", kRunActionListServiceId};

// Calls the plug-in's run service on the front document with the item (an
// id or a file) and the database (empty: the default one).
int CallRunService(PlugHostContext& context, const RunKind& kind, const std::string& itemArgument,
                   const std::string& databaseArgument) {
  HFT table = context.host.Tables().Lookup(kDorvaneHftName, 0x00010000);
  if (table == nullptr) {
    context.err << "plughost: " << kind.command << ": the main plug-in is not loaded\n";
    return kExitFailed;
  }
  // A plain number is an id within the database.
  const bool isId = itemArgument.find_first_not_of("0123456789") == std::string::npos;
  const std::string item = isId ? itemArgument : FullPath(itemArgument);
  const std::string database = databaseArgument.empty() ? std::string() : FullPath(databaseArgument);
  RunAndReportRequest request{};
  request.item = item.c_str();
  request.database = database.c_str();
  const auto call = reinterpret_cast<HftCallServiceProc>(table[kDorvaneSel_CallService]);
  if (call(kind.service, reinterpret_cast<intptr_t>(&request)) != 1) {
    context.err << "plughost: " << kind.command << ": "
                << (request.message[0] ? request.message : "no report was written") << "\n";
    return kExitFailed;
  }
  context.out << "report: " << request.report << "\n";
  if (request.message[0]) context.err << "plughost: " << kind.command << ": " << request.message << "\n";
  return kExitOk;
}

int RunOn(PlugHostContext& context, const RunKind& kind, const std::vector<std::string>& arguments) {
  if (arguments.size() < 2 || arguments.size() > 3) {
    context.err << "plughost: usage: " << kind.synopsis << "\n";
    return kExitUsage;
  }
  try {
    context.host.App().OpenFile(FullPath(arguments[0]), "");
  } catch (const HostError&) {
    context.err << "plughost: " << kind.command << ": cannot open " << arguments[0] << "\n";
    return kExitFailed;
  }
  return CallRunService(context, kind, arguments[1], arguments.size() > 2 ? arguments[2] : std::string());
}

// In a session: the front document (the report opens in front of it).
int RunOnFront(PlugHostContext& context, const RunKind& kind, const char* synopsis,
               const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments.size() > 2) {
    context.err << "plughost: usage: " << synopsis << "\n";
    return kExitUsage;
  }
  return CallRunService(context, kind, arguments[0], arguments.size() > 1 ? arguments[1] : std::string());
}
}  // namespace

int RunPreflightCommand(PlugHostContext& context, const std::vector<std::string>& arguments) {
  return RunOn(context, kPreflight, arguments);
}

int RunActionListRunCommand(PlugHostContext& context, const std::vector<std::string>& arguments) {
  return RunOn(context, kRunList, arguments);
}

int RunPreflightOnFrontCommand(PlugHostContext& context, const std::vector<std::string>& arguments) {
  return RunOnFront(context, kPreflight, "preflight PROFILE [DATABASE]", arguments);
}

int RunActionListOnFrontCommand(PlugHostContext& context, const std::vector<std::string>& arguments) {
  return RunOnFront(context, kRunList, "runlist LIST [DATABASE]", arguments);
}
