#include "plugin/CommandGuards.h"

#include <string>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "plugin/EngineLink.h"
#include "plugin/HostCalls.h"
#include "plugin/ViewCalls.h"

namespace {
const GStringTableEntry kGuardTexts[] = {
    {5207, "KWEL:Dorvane_SelectionServer"},
    {7040, "Required plug-in missing"},
    {7041, "No valid \"Sealvant PDF.api\" plugin could be found. Please reinstall Dorvane"},
};

GBytes Text(uint32_t id) {
  GBytes out;
  GetLocalizedText(id).ConvertTo(out, GetSystemEncoding());
  return out;
}
}  // namespace

void RegisterCommandGuardStrings() {
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kGuardTexts,
                      static_cast<int32_t>(sizeof kGuardTexts / sizeof kGuardTexts[0]));
}

bool RequireCertificationPlugin() {
  if (const EnginePrivateLink* link = EnginePrivateLink::Get(); link && link->IsPresent()) return true;
  if (&GetLocalizedText(7041) == &gEmptyText) RegisterCommandGuardStrings();
  // The host's note carries one text: the title, then the message.
  std::string text = Text(7040).CStr();
  text += "\n\n";
  text += Text(7041).CStr();
  AVAlertNote(text.c_str());
  return false;
}

ASAtom DorvaneSelectionType() {
  if (&GetLocalizedText(5207) == &gEmptyText) RegisterCommandGuardStrings();
  return ASAtomFromString(Text(5207).CStr());
}

void ClaimDocumentSelection(AVDoc doc) {
  const ASAtom own = DorvaneSelectionType();
  if (AVDocGetSelectionType(doc) != own) AVDocSetSelection(doc, own, nullptr, false);
}
