// The Tools menu's "Extract ICC Profile": saves the ICC profile of a
// document's PDF/X output intent ("DestOutputProfile") to a file the user
// chooses.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"
#include "platform/hostapi/AcroView.h"

// Texts of the command, with the menu's atom names in the "Neutral" table.
enum : int32_t {
  kNoOutputIntentTextId = 5601,
  kNoProfileTextId = 5602,
  kSaveProfileTitleTextId = 5603,
  kProfileErrorTitleTextId = 5604,
};
// The file type of ICC profiles in the file-type registry.
inline constexpr int32_t kICCProfileFileTypeKey = 7;
// The longest proposed name, in characters, before its extension.
inline constexpr int32_t kMaxProfileNameLength = 64;

void RegisterExtractICCStrings();

// The whole command on a host document: alerts when the document has no
// PDF/X output intent or its profile is missing or unreadable; otherwise the
// save dialog proposes the profile's description as the file name and the
// profile's bytes are written to the chosen file (through a temporary file
// that replaces an existing one only when complete).
void ExtractOutputIntentProfile(PDDoc doc);

// The proposed file name made from a profile description that comes from
// the document: a plain name of at most kMaxProfileNameLength characters
// with no path separators, no "..", no control or reserved characters and
// no device name, with the ICC extension; the file type's name when nothing
// usable is left.
GText MakeSafeProfileFileName(const GBytes& description);

// The menu item's procedures: the command on the ordinary document in
// front; enabled with an ordinary document and no batch running.
void MenuExtractICC(void* clientData);
ASBool MenuExtractICCEnabled(void* clientData);
