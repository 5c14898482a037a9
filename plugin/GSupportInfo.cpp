/*
 * Extends the base support report with labelled lines and tab-separated file lines. BuildReport
 * adds the host program's file, a flag for the system code page, the engine's presence, version
 * and own text, and finally one line per required library. WriteLibraryLine looks a library up and
 * hands a found file to WriteFileLine, which formats it like the host program's line. What cannot
 * be found out leaves a column empty or gives a fallback line, so the report goes on.
 */
#include "plugin/GSupportInfo.h"

#include <new>

#include "binding/HostCalls.h"
#include "foundation/base/GDayTime.h"
#include "foundation/base/GEncoding.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GSystemInfoService.h"
#include "platform/win/Windows.h"
#include "plugin/EngineSession.h"
#include "plugin/services/EngineLink.h"
#include "plugin/services/PluginFolders.h"

namespace {
// The engine's public entry 1: its major and minor version.
using EnginePublicVersionProc = ASInt32 (*)(ASInt32* major, ASInt32* minor);

constexpr int32_t kJapaneseCodePage = 932;
}  // namespace

GSupportInfo* GSupportInfo::Create() { return new (std::nothrow) GSupportInfo; }

GSupportInfo::~GSupportInfo() = default;

void GSupportInfo::BuildReport(GText& text) {
  GSupportReport::BuildReport(text);
  PutText(text, "Acrobat:");
  WriteFileLine(text, GetFolder(kHostProgramKind));
  // Writes 1 only when the system's ANSI code page is 932; the language of the host plays no part.
  WriteLabelLine(text, "Jap system:", GText(GetACP() == kJapaneseCodePage ? 1 : 0));
  const EnginePrivateLink* link = EnginePrivateLink::Get();
  const bool present = link && link->IsPresent();
  WriteLabelLine(text, "Sealify Present:", GText(present ? 1 : 0));
  if (present) {
    // Both stay -1 when there is no public table to ask.
    ASInt32 major = -1, minor = -1;
    if (gEnginePublicHft) {
      try {
        HostEntry<EnginePublicVersionProc>(gEnginePublicHft, kEnginePublicSel_GetVersion)(&major, &minor);
      } catch (...) {
        major = minor = -1;  // the engine raised: its version stays unknown
      }
    }
    // Version 2 and 5 is written as 2005; an unknown version comes out as -1000 - 1 = -1001.
    WriteLabelLine(text, "Sealify Version:", GText(static_cast<int32_t>(major * 1000 + minor)));
    PutLineEndTo(text);
    PutText(text, "===== Start Sealify Info ====");
    PutLineEndTo(text);
    // Without hooks the start and end marks follow each other with nothing between.
    if (CertificationHooks* hooks = GetCertificationHooks()) hooks->GetEngineText(text);
    PutText(text, "===== End Sealify Info ====");
    PutLineEndTo(text);
    PutLineEndTo(text);
  }
  PutText(text, "===== Start Required DLLs ====");
  PutLineEndTo(text);
  for (const char* library : {"version", "shfolder", "ws2_32", "wininet"}) WriteLibraryLine(text, GText(library));
  PutText(text, "===== End Required DLLs ====");
  PutLineEndTo(text);
  PutLineEndTo(text);
  PutLineEndTo(text);
}

void GSupportInfo::WriteFileLine(GText& text, const GFile& file) {
  PutTabTo(text);
  GDayTime modified;
  file.GetModificationTime(modified);
  GText formatted;
  modified.FormatDate(formatted, false);
  PutText(text, formatted);
  PutSpaceTo(text);
  PutTimeOf(text, modified);
  PutTabTo(text);
  PutNumberTo(text, SizeOf(file));
  PutTabTo(text);
  GText version;
  // Without the service the version stays empty, but the tabs around it keep the path in its
  // column.
  if (GSystemInfoService* info = SystemInfo()) info->GetFileVersionText(version, file);
  PutText(text, version);
  PutTabTo(text);
  GText path;
  file.GetNativePath(path);
  PutText(text, path);
  PutLineEndTo(text);
}

void GSupportInfo::WriteLibraryLine(GText& text, const GText& name) {
  GFile found;
  if (GSystemInfoService* info = SystemInfo()) {
    GFile pluginFolder;
    pluginFolder.SetFolderOf(GetFolder(kPluginModuleKind));
    // Clears the file name so that only the folder is passed to the search.
    pluginFolder.SetFileName(GText());
    info->FindLibrary(found, pluginFolder, name);
  }
  // Also true when there was no service to search with.
  if (found.IsEmpty()) {
    PutTabTo(text);
    WriteLabelLine(text, "DLL Not found:", name);
    return;
  }
  WriteFileLine(text, found);
}

void SetSupportInfo(GSupportInfo* info) { SetSupportReport(info); }

// The cast answers null for a reporter of another type as well as for none.
GSupportInfo* GetSupportInfo() { return dynamic_cast<GSupportInfo*>(GetSupportReport()); }
