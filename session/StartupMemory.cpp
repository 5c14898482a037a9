/*
 * Reads the language and layout files at start-up and then sets the interface language. Running
 * out of memory on the way is caught, reported to the user and answered as false, and the language
 * is still set.
 */
#include "session/StartupMemory.h"

#include <string>

#include "binding/GProductInfo.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GException.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GLanguageFileParser.h"
#include "session/InterfaceLanguage.h"
#include "ui/toolkit/BobReader.h"

namespace {
constexpr uint32_t kOutOfMemoryMessageId = 11004;

void ShowOutOfMemoryMessage() {
  GText name;
  if (const GProductInfo* info = GProductInfo::Get()) info->GetFullProductName(name);
  GBytes product, format;
  name.ConvertTo(product, GetSystemEncoding());
  GetLocalizedText(kOutOfMemoryMessageId).ConvertTo(format, GetSystemEncoding());
  std::string message = format.CStr();
  // Replaces the first occurrence of each mark; a text without the mark is left as it is.
  for (const auto& [mark, value] : {std::pair<std::string, std::string>{"%1", product.CStr()}, {"%2", "64"}}) {
    const size_t at = message.find(mark);
    if (at != std::string::npos) message.replace(at, mark.size(), value);
  }
  AVAlertNote(message.c_str());
}
}  // namespace

int32_t LoadLanguageFolder(const GFile& folder, const GText& prefix, int32_t lowest, int32_t highest,
                           int32_t digits, bool shortOfMemory, const GText& language, GTextArray* errors) {
  // The matching files are collected and the listing ended before the first one is loaded.
  GArray<GFile> files;
  GFile listed(folder);
  if (listed.BeginListing(kListFiles, 0)) {
    GFile entry;
    while (listed.NextListed(entry))
      if (IsLanguageFileName(entry, prefix, lowest, highest, digits)) files.Append(entry);
    listed.EndListing();
  }
  int32_t loaded = 0;
  for (int i = 0; i < files.Count(); ++i) {
    GText error;
    if (LoadLanguageFile(files[i], prefix, lowest, highest, digits, &error))
      ++loaded;
    else if (errors != nullptr && !error.IsEmpty())
      errors->Append(error);
  }
  // Trims only after every file has been read, so it does not lower the memory needed during
  // loading. CheckStartupMemory passes false and trims in its own failure path.
  if (shortOfMemory) KeepOnlyLanguages(language);
  return loaded;
}

bool CheckStartupMemory(const GText& language, const GFile& pluginFolder, int32_t languageVersion,
                        int32_t languageDigits, int32_t layoutVersion, int32_t layoutDigits, int32_t, int32_t,
                        int32_t) {
  GText chosen(language);
  if (chosen.IsEmpty()) HostLanguage(chosen);
  GFile folder;
  folder.SetFolderOf(pluginFolder);
  folder.AppendFolder(GText("Resources"));
  folder.AppendFolder(GText("lng"));
  GText prefix;
  if (const GProductInfo* info = GProductInfo::Get()) info->GetProductCode(prefix);
  bool enough = true;
  // One try spans both loads: if the language files run out of memory, the layout files are
  // skipped. Exceptions of other types pass on to the caller.
  try {
    // Lowest and highest are the same, so only files of this one version match. No error list is
    // given, so refused files go unreported here.
    LoadLanguageFolder(folder, prefix, languageVersion, languageVersion, languageDigits, false, chosen);
    // Layout files up to this version's number (6.530: 6530) are read.
    const GProductInfo* info = GProductInfo::Get();
    // Without product info the range shrinks to the layout version alone.
    const int32_t newest = info ? 1000 * info->GetMajorVersion() + info->GetMinorVersion() : layoutVersion;
    LoadBobFolder(folder, prefix, layoutVersion, newest, layoutDigits, GTextArray());
  } catch (const GMemoryException&) {
    enough = false;
  }
  if (!enough) {
    // Texts are dropped before the message is built, which itself needs memory; the chosen
    // language is kept.
    KeepOnlyLanguages(chosen);
    ShowOutOfMemoryMessage();
  }
  // Comes after any trimming, so the language is picked from what is still loaded.
  SetInterfaceLanguage(chosen);
  return enough;
}
