// plughost open and save: a PDF file opened by the host as a user would, its
// pages, version, security and document information shown; saved whole or as
// an appended revision to a new path.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "host/PlugHostCommands.h"
#include "plugin/DorvaneHft.h"
#include "plugin/ProfileDatabaseService.h"
#include "platform/host/Host.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocuments.h"
#include "platform/host/HostFiles.h"
#include "platform/hostapi/HostTables.h"
#include "platform/win/WinStandIn.h"
#include "platform/win/WinText.h"

namespace {
// The host's own entries, called as a plug-in would call them.
template <class Proc>
Proc Entry(Host& host, const char* table, ASUns32 selector) {
  return reinterpret_cast<Proc>(host.Table(table)[selector]);
}

// A PDF text string (PDFDocEncoding or UTF-16BE with its mark) as UTF-8.
std::string TextToUtf8(const std::string& bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE && static_cast<unsigned char>(bytes[1]) == 0xFF) {
    std::u16string units;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      units += static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1]));
    return winimpl::Utf16ToUtf8(units.data(), units.size());
  }
  std::string out;
  for (unsigned char c : bytes) winimpl::AppendUtf8(out, c < 0x20 ? ' ' : c);
  return out;
}

struct OpenedDoc {
  Host& host;
  PDDoc doc = nullptr;
  ~OpenedDoc() {
    if (doc) Entry<PDDocCloseProc>(host, kPDModelHFTName, kPDModelSel_PDDocClose)(doc);
  }
};

// Opens the file, or prints why not and answers false.
bool OpenFile(PlugHostContext& context, const std::string& path, OpenedDoc& opened) {
  Host& host = context.host;
  auto fileSys = Entry<ASGetDefaultFileSysProc>(host, kAcroSupportHFTName, kAcroSupportSel_ASGetDefaultFileSys)();
  try {
    // The command line names files as the file system does (UTF-8).
    ASPathName name = host.Files().NewPath(FullPath(path));
    opened.doc = Entry<PDDocOpenProc>(host, kPDModelHFTName, kPDModelSel_PDDocOpen)(name, fileSys, nullptr, true);
    host.Files().ReleasePath(name);
  } catch (const HostError& e) {
    context.err << "plughost: cannot open " << path << ": " << HostErrorMessage(host, e.Code(), path) << "\n";
    return false;
  }
  return true;
}
}  // namespace

int RunOpenCommand(PlugHostContext& context, const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) {
    context.err << "plughost: open takes one PDF file\n";
    return kExitUsage;
  }
  Host& host = context.host;
  OpenedDoc opened{host};
  if (!OpenFile(context, arguments[0], opened)) return kExitFailed;
  PDDoc doc = opened.doc;
  try {
    ASInt16 major = 0, minor = 0;
    Entry<PDDocGetVersionProc>(host, kPDModelHFTName, kPDModelSel_PDDocGetVersion)(doc, &major, &minor);
    ASInt32 flags = Entry<PDDocGetFlagsProc>(host, kPDModelHFTName, kPDModelSel_PDDocGetFlags)(doc);
    ASAtom handler = Entry<PDDocGetNewSecurityHandlerProc>(host, kPDModelHFTName, kPDModelSel_PDDocGetNewSecurityHandler)(doc);
    context.out << "file: " << arguments[0] << "\n";
    context.out << "pages: " << Entry<PDDocGetNumPagesProc>(host, kPDModelHFTName, kPDModelSel_PDDocGetNumPages)(doc) << "\n";
    context.out << "version: " << major << "." << minor << "\n";
    context.out << "encrypted: " << (handler == ASAtomNull ? "no" : std::string("yes (") + host.Atoms().GetString(handler) + ")")
                << "\n";
    context.out << "repaired: " << ((flags & PDDocWasRepaired) ? "yes" : "no") << "\n";
    context.out << "linearized: " << ((flags & PDDocIsLinearized) ? "yes" : "no") << "\n";
    CosDoc cos = Entry<PDDocGetCosDocProc>(host, kPDModelHFTName, kPDModelSel_PDDocGetCosDoc)(doc);
    CosObj info = Entry<CosDocGetInfoDictProc>(host, kCosHFTName, kCosSel_CosDocGetInfoDict)(cos);
    if (Entry<CosObjGetTypeProc>(host, kCosHFTName, kCosSel_CosObjGetType)(info) != CosDict) return kExitOk;
    struct Walk {
      Host* host;
      PlugHostContext* context;
    } walk{&host, &context};
    Entry<CosObjEnumEntryProc>(host, kCosHFTName, kCosSel_CosObjEnum)(
        info,
        [](CosObj key, CosObj value, void* data) -> ASBool {
          auto* w = static_cast<Walk*>(data);
          Host& h = *w->host;
          const char* name = h.Atoms().GetString(Entry<CosNameValueProc>(h, kCosHFTName, kCosSel_CosNameValue)(key));
          CosType type = Entry<CosObjGetTypeProc>(h, kCosHFTName, kCosSel_CosObjGetType)(value);
          std::string shown;
          if (type == CosString) {
            ASInt32 n = 0;
            const char* bytes = Entry<CosStringValueProc>(h, kCosHFTName, kCosSel_CosStringValue)(value, &n);
            shown = TextToUtf8(std::string(bytes, static_cast<size_t>(n)));
          } else if (type == CosName) {
            shown = h.Atoms().GetString(Entry<CosNameValueProc>(h, kCosHFTName, kCosSel_CosNameValue)(value));
          } else {
            return true;
          }
          w->context->out << name << ": " << shown << "\n";
          return true;
        },
        &walk);
  } catch (const HostError& e) {
    context.err << "plughost: " << arguments[0] << ": " << HostErrorMessage(host, e.Code(), arguments[0]) << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

int RunSaveCommand(PlugHostContext& context, const std::vector<std::string>& arguments) {
  if (arguments.size() < 2 || arguments.size() > 3 ||
      (arguments.size() == 3 && arguments[2] != "full" && arguments[2] != "incremental")) {
    context.err << "plughost: save takes a PDF file, a new path and optionally full or incremental\n";
    return kExitUsage;
  }
  if (SameFile(arguments[0], arguments[1])) {
    context.err << "plughost: save writes to a new path; give another path than " << arguments[0] << "\n";
    return kExitUsage;
  }
  Host& host = context.host;
  OpenedDoc opened{host};
  if (!OpenFile(context, arguments[0], opened)) return kExitFailed;
  const bool full = arguments.size() == 3 && arguments[2] == "full";
  PDDoc doc = opened.doc;
  try {
    // A save that writes the file whole (asked for, or of a file the host
    // repaired) is the user's Save As: the document is shown in a view, so
    // that the plug-ins hear of the save as of any other, ask what they ask
    // (a certified document's question, answered by --answer) and act on
    // the answer.
    if (full || host.Documents().Doc(opened.doc).needsFullSave) {
      host.App().OpenDoc(opened.doc, "");
      // The view holds the document from now on, and closes it.
      host.App().Documents().release(opened.doc);
      doc = std::exchange(opened.doc, nullptr);
    }
    if (full) {
      host.App().Documents().saveAs(doc, FullPath(arguments[1]));
    } else {
      auto fileSys = Entry<ASGetDefaultFileSysProc>(host, kAcroSupportHFTName, kAcroSupportSel_ASGetDefaultFileSys)();
      ASPathName target = host.Files().NewPath(arguments[1]);
      Entry<PDDocSaveProc>(host, kPDModelHFTName, kPDModelSel_PDDocSave)(doc, PDSaveIncremental, target, fileSys,
                                                                        nullptr, nullptr);
      host.Files().ReleasePath(target);
    }
  } catch (const HostError& e) {
    context.err << "plughost: cannot save " << arguments[1] << ": " << HostErrorMessage(host, e.Code(), arguments[1])
                << "\n";
    return kExitFailed;
  }
  // What the save did, which the request does not decide: a repaired file
  // is written whole, an unchanged one stays as it was, and a certified
  // document kept certified gets a revision appended to its file.
  const HostSaveKind kind = host.Documents().Doc(doc).lastSave;
  context.out << "saved " << arguments[1] << " ("
              << (kind == HostSaveKind::kAppended ? "appended revision" : kind == HostSaveKind::kUnchanged ? "unchanged" : "whole")
              << ")\n";
  return kExitOk;
}

namespace {
// A profile database read as any PDF tool reads it: through the host's Cos
// entries, from the catalog's private dictionary.
class ProfileDatabaseReader {
 public:
  ProfileDatabaseReader(Host& host, PDDoc doc) : host_(host) {
    root_ = Entry<CosDocGetRootProc>(host, kCosHFTName, kCosSel_CosDocGetRoot)(
        Entry<PDDocGetCosDocProc>(host, kPDModelHFTName, kPDModelSel_PDDocGetCosDoc)(doc));
  }
  CosObj Get(CosObj dict, const char* key) {
    if (Type(dict) != CosDict) return Entry<CosNewNullProc>(host_, kCosHFTName, kCosSel_CosNewNull)();
    ASAtom atom = Entry<ASAtomFromStringProc>(host_, kCoreHFTName, kCoreSel_ASAtomFromString)(key);
    return Entry<CosDictGetProc>(host_, kCosHFTName, kCosSel_CosDictGet)(dict, atom);
  }
  CosType Type(CosObj obj) { return Entry<CosObjGetTypeProc>(host_, kCosHFTName, kCosSel_CosObjGetType)(obj); }
  ASInt32 Length(CosObj array) { return Entry<CosArrayLengthProc>(host_, kCosHFTName, kCosSel_CosArrayLength)(array); }
  CosObj At(CosObj array, ASInt32 i) { return Entry<CosArrayGetProc>(host_, kCosHFTName, kCosSel_CosArrayGet)(array, i); }
  std::string Text(CosObj str) {
    if (Type(str) != CosString) return {};
    ASInt32 n = 0;
    const char* s = Entry<CosStringValueProc>(host_, kCosHFTName, kCosSel_CosStringValue)(str, &n);
    return TextToUtf8(std::string(s, n));
  }
  // The list of one format, or a null object when the file has none.
  CosObj List(const char* key) { return Get(Get(Get(root_, "KWEL:Tarlemo"), "Dorvane"), key); }
  // One line per profile or Action List dictionary: id, version, lock and
  // name (never the password).
  void Print(std::ostream& out, CosObj list, int& count) {
    if (Type(list) != CosArray) return;
    for (ASInt32 i = 0; i < Length(list); ++i) {
      CosObj profile = At(list, i);
      if (Type(profile) != CosDict) continue;
      CosObj id = Get(profile, "IDWithinDatabase"), version = Get(profile, "Version");
      CosObj info = Get(profile, "Info"), lock = Get(info, "LockState");
      out << "  id " << (Type(id) == CosInteger ? Entry<CosIntegerValueProc>(host_, kCosHFTName, kCosSel_CosIntegerValue)(id) : 0);
      double v = Type(version) == CosFixed   ? Entry<CosFixedValueProc>(host_, kCosHFTName, kCosSel_CosFixedValue)(version) / 65536.0
                 : Type(version) == CosInteger ? Entry<CosIntegerValueProc>(host_, kCosHFTName, kCosSel_CosIntegerValue)(version)
                                               : 0;
      // The version pair as the profiles read it back from the fixed number.
      v += 0.00004;
      const int major = static_cast<int>(v + 0.001), minor = static_cast<int>((v - major) * 1000 + 0.001);
      out << "  version " << major << "." << minor;
      const bool locked = Type(lock) == CosBoolean && Entry<CosBooleanValueProc>(host_, kCosHFTName, kCosSel_CosBooleanValue)(lock);
      out << "  " << (locked ? "locked" : "unlocked") << "  \"" << Text(Get(info, "Name")) << "\"\n";
      ++count;
    }
  }

 private:
  Host& host_;
  CosObj root_{};
};
}  // namespace

namespace {
// The managing commands run inside the main plug-in, through the call
// service of its exported table, on the database the plug-in shares.
// The words of one kind of database in the commands' messages.
struct DatabaseKind {
  const char* command;  // "profiles", "actionlists"
  const char* id;       // "a profile id"
  int32_t service;
};
const DatabaseKind kProfileKind{"profiles", "a profile id", kProfileDatabaseServiceId};
const DatabaseKind kActionListKind{"actionlists", "an Action List id", kActionListDatabaseServiceId};

int RunDatabaseCommand(PlugHostContext& context, const DatabaseKind& kind, ProfileDatabaseCommand command,
                       const std::vector<std::string>& arguments) {
  const std::string& name = arguments[0];
  size_t next = 1;
  ProfileDatabaseRequest request{};
  request.command = command;
  std::string file;
  if (command != kProfileImport) {
    char* end = nullptr;
    const long id = std::strtol(arguments[next].c_str(), &end, 10);
    if (arguments[next].empty() || *end != 0 || id < 0 || id > 2147483647L) {
      context.err << "plughost: " << kind.command << " " << name << ": '" << arguments[next] << "' is not "
                  << kind.id << "\n";
      return kExitUsage;
    }
    request.id = static_cast<int32_t>(id);
    ++next;
  }
  // Relative names are taken from the current folder, as by every other
  // command that names a file.
  if (command == kProfileImport || command == kProfileExport) file = FullPath(arguments[next++]);
  const std::string database = next < arguments.size() ? FullPath(arguments[next]) : std::string();
  request.file = file.c_str();
  request.database = database.c_str();
  HFT table = context.host.Tables().Lookup(kDorvaneHftName, 0x00010000);
  if (table == nullptr) {
    context.err << "plughost: " << kind.command << " " << name << ": the main plug-in is not loaded\n";
    return kExitFailed;
  }
  const auto call = reinterpret_cast<HftCallServiceProc>(table[kDorvaneSel_CallService]);
  if (call(kind.service, reinterpret_cast<intptr_t>(&request)) != 1) {
    context.err << "plughost: " << kind.command << " " << name << ": "
                << (request.message[0] ? request.message : "the command failed") << "\n";
    return kExitFailed;
  }
  if (command == kProfileImport) context.out << "imported " << file << " as id " << request.newId << "\n";
  if (command == kProfileExport) context.out << "exported id " << request.id << " to " << file << "\n";
  if (command == kProfileDuplicate) context.out << "duplicated id " << request.id << " as id " << request.newId << "\n";
  if (command == kProfileRemove) context.out << "removed id " << request.id << "\n";
  return kExitOk;
}
}  // namespace

namespace {
struct Managing {
  const char* name;
  ProfileDatabaseCommand command;
  size_t minArgs, maxArgs;
  const char* synopsis;
};

// A managing command when the first argument names one; -1 otherwise.
int RunManaging(PlugHostContext& context, const DatabaseKind& kind, const std::vector<std::string>& arguments) {
  static const Managing kManaging[] = {
      {"import", kProfileImport, 2, 3, "import FILE [DATABASE]"},
      {"export", kProfileExport, 3, 4, "export ID FILE [DATABASE]"},
      {"duplicate", kProfileDuplicate, 2, 3, "duplicate ID [DATABASE]"},
      {"remove", kProfileRemove, 2, 3, "remove ID [DATABASE]"},
  };
  for (const Managing& m : kManaging) {
    if (arguments.empty() || arguments[0] != m.name) continue;
    if (arguments.size() < m.minArgs || arguments.size() > m.maxArgs) {
      context.err << "plughost: usage: " << kind.command << " " << m.synopsis << "\n";
      return kExitUsage;
    }
    return RunDatabaseCommand(context, kind, m.command, arguments);
  }
  return -1;
}
}  // namespace

int RunProfilesCommand(PlugHostContext& context, const std::vector<std::string>& arguments) {
  const int managed = RunManaging(context, kProfileKind, arguments);
  if (managed >= 0) return managed;
  if (arguments.size() > 1) {
    context.err << "plughost: profiles takes at most one profile database file\n";
    return kExitUsage;
  }
  // The plug-in made the default database at its start, in the shared
  // preferences folder.
  const std::string path = arguments.empty() ? StandInFolderPath(StandInFolder::kCommonAppData) +
                                                   "/Tarlemo Prefs Folder/Dorvane 4 Profiles DB.pdf"
                                             : arguments[0];
  OpenedDoc opened{context.host};
  if (!OpenFile(context, path, opened)) return kExitFailed;
  ProfileDatabaseReader reader(context.host, opened.doc);
  if (reader.Type(reader.List("JobProfileDatabase")) != CosArray) {
    context.err << "plughost: " << path << " is not a PDF Profile database\n";
    return kExitFailed;
  }
  context.out << path << "\n";
  int count = 0;
  reader.Print(context.out, reader.List("JobProfileDatabase"), count);
  reader.Print(context.out, reader.List("JobProfileDatabase2"), count);
  context.out << count << (count == 1 ? " profile\n" : " profiles\n");
  return kExitOk;
}

int RunActionListsCommand(PlugHostContext& context, const std::vector<std::string>& arguments) {
  const int managed = RunManaging(context, kActionListKind, arguments);
  if (managed >= 0) return managed;
  if (arguments.size() > 1) {
    context.err << "plughost: actionlists takes at most one Action List database file\n";
    return kExitUsage;
  }
  const std::string path = arguments.empty() ? StandInFolderPath(StandInFolder::kCommonAppData) +
                                                   "/Tarlemo Prefs Folder/Dorvane 4 ActionList DB.pdf"
                                             : arguments[0];
  OpenedDoc opened{context.host};
  if (!OpenFile(context, path, opened)) return kExitFailed;
  ProfileDatabaseReader reader(context.host, opened.doc);
  if (reader.Type(reader.List("ActionListDatabase")) != CosArray) {
    context.err << "plughost: " << path << " is not an Action List database\n";
    return kExitFailed;
  }
  context.out << path << "\n";
  int count = 0;
  reader.Print(context.out, reader.List("ActionListDatabase"), count);
  context.out << count << (count == 1 ? " Action List\n" : " Action Lists\n");
  return kExitOk;
}
