/*
 * Saves the ICC profile embedded in a document's PDF/X output intent to a file the user picks. The
 * menu procedure finds the front document and hands it to ExtractOutputIntentProfile, which
 * decodes and checks the profile stream, turns its description into a file name, shows the save
 * dialog and writes the stream. The description comes from the document, so it is cleaned
 * thoroughly before it is proposed as a name. A missing output intent, an unusable profile and a
 * failed write each raise an alert.
 */
#include "plugin/ExtractICCProfile.h"

#include <cctype>
#include <memory>
#include <string>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "color/GICCProfile.h"
#include "color/XAStreamReader.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFileType.h"
#include "operations/framework/PDFXOutputIntent.h"
#include "pdfmodel/cos/CosStreamUtilities.h"
#include "pdfmodel/elements/XADocument.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CommandGuards.h"
#include "session/XABatchState.h"
#include "session/XADocumentRecord.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/win32/UIFileDialogs.h"

namespace {
const GStringTableEntry kExtractTexts[] = {
    {kNoOutputIntentTextId, "The document does not have a PDF/X Output Intent"},
    {kNoProfileTextId, "The PDF/X Output Intent as specified in the document does not contain an ICC profile"},
    {kSaveProfileTitleTextId, "Save ICC profile as"},
    {kProfileErrorTitleTextId, "ICC profile Error"},
};
// The message of a file that could not be written (foundation texts).
constexpr int32_t kCannotWriteTextId = 2461;

void ProfileAlert(int32_t messageId, const GText* argument = nullptr) {
  ShowAlert(kProfileErrorTitleTextId, messageId, 3, kAlertOK, 0, 0, GBytes(), 0, argument);
}

// The decoded bytes of the stream, read whole; false when the host cannot
// decode them (a damaged stream).
bool ReadDecodedStream(CosObj stream, std::string& out) {
  out.clear();
  // Declared outside the host frame so that a stream left open by an error inside it can still be
  // closed afterwards.
  ASStm data = nullptr;
  const ASInt32 error = RunInHostFrame([&] {
    data = CosStreamOpenStm(stream, cosOpenFiltered);
    char buffer[4096];
    for (;;) {
      const ASInt32 n = ASStmRead(buffer, 1, sizeof buffer, data);
      if (n <= 0) break;
      out.append(buffer, static_cast<size_t>(n));
    }
    ASStmClose(data);
    // Null marks the stream as closed, so the clean-up below leaves it alone.
    data = nullptr;
  });
  // Closing gets a host frame of its own because it can raise an error too. On failure the output
  // may hold the part read so far.
  if (error != 0 && data != nullptr) RunInHostFrame([&] { ASStmClose(data); });
  return error == 0;
}

// The bytes 00 00 02 30 give 0x230, that is 560. The caller must make sure that four bytes exist
// from the given position.
uint32_t BigEndian32(const std::string& bytes, size_t at) {
  return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
         (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
}
// A profile: a header with the profile signature and a size the data holds.
bool HoldsProfile(const std::string& bytes) {
  // Tested first, because the size at offset 0 and the signature at offset 36 are read next.
  if (bytes.size() < static_cast<size_t>(kICCHeaderSize)) return false;
  const uint32_t size = BigEndian32(bytes, 0);
  // Bytes after the profile's stated end are accepted, but a stated size larger than the data
  // means a truncated profile and is refused.
  return BigEndian32(bytes, 36) == kICCFileSignature && size >= static_cast<uint32_t>(kICCHeaderSize) &&
         size <= bytes.size();
}

bool IsReservedDeviceName(const std::u16string& stem) {
  static const char* const kNames[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
  std::string upper;
  // Characters outside ASCII become "_", which occurs in none of the device names, so they cannot
  // cause a false match.
  for (char16_t c : stem) upper += static_cast<char>(c < 0x80 ? std::toupper(static_cast<int>(c)) : '_');
  for (const char* name : kNames)
    if (upper == name) return true;
  // Matches COM1 to COM9 and LPT1 to LPT9; COM10 has five characters and passes.
  return upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
         upper[3] >= '1' && upper[3] <= '9';
}

GText ProfileTypeExtension() {
  const GFileType* type = GFileType::Find(kICCProfileFileTypeKey);
  // Has no leading dot; the caller adds it.
  return type && !type->ExtensionRef().IsEmpty() ? type->ExtensionRef() : GText("icc");
}
}  // namespace

void RegisterExtractICCStrings() { RegisterBuiltinTable("Neutral", kExtractTexts); }

GText MakeSafeProfileFileName(const GBytes& description) {
  // Work on the text's characters: the description is bytes of the system
  // code page, which may hold two-byte characters.
  GText text(description, GetSystemEncoding());
  GBytes utf16;
  text.ConvertTo(utf16, UnicodeEncoding::Instance());
  std::u16string units;
  // Joins the bytes in pairs, low byte first, so 41 00 becomes 0x0041. An odd byte at the end is
  // ignored.
  for (int32_t i = 0; i + 1 < utf16.Length(); i += 2)
    units.push_back(static_cast<char16_t>(utf16[i] | (utf16[i + 1] << 8)));

  // Separators, reserved and control characters become "_"; a description
  // ends at its first zero.
  std::u16string name;
  for (char16_t c : units) {
    if (c == 0) break;
    const bool reserved = c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) ||
                          std::u16string(u"<>:\"/\\|?*").find(c) != std::u16string::npos;
    name.push_back(reserved ? u'_' : c);
  }
  // Runs of dots become one dot, so no ".." is left; then no leading or
  // trailing dots and blanks (Windows drops the trailing ones).
  std::u16string collapsed;
  for (char16_t c : name)
    if (!(c == u'.' && !collapsed.empty() && collapsed.back() == u'.')) collapsed.push_back(c);
  // "_" counts as trimmable, so replaced separators vanish at the ends as well: "../../x" becomes
  // ".._.._x", then "._._x" once the dots collapse, and finally "x".
  auto trimmable = [](char16_t c) { return c == u'.' || c == u' ' || c == u'_' || c == 0xA0; };
  size_t first = 0, last = collapsed.size();
  while (first < last && trimmable(collapsed[first])) ++first;
  while (last > first && trimmable(collapsed[last - 1])) --last;
  std::u16string stem = collapsed.substr(first, last - first);
  if (stem.size() > static_cast<size_t>(kMaxProfileNameLength)) {
    size_t cut = kMaxProfileNameLength;
    // A first surrogate at index 63 would lose its partner at index 64, so the cut moves back to
    // 63. The trimming afterwards is needed because the cut can expose a blank or dot at the new
    // end.
    if (stem[cut - 1] >= 0xD800 && stem[cut - 1] < 0xDC00) --cut;  // not half a pair
    stem.resize(cut);
    while (!stem.empty() && trimmable(stem.back())) stem.pop_back();
  }
  // An extension of its own (".icc" or ".icm") stays; otherwise the ICC
  // one is added.
  std::u16string suffix;
  // Runs after the cut, so an extension beyond the length limit is already gone and the registered
  // one is added instead. "sRGB.ICC" splits into "sRGB" and ".ICC"; the comparison ignores case
  // but the original spelling is kept.
  if (stem.size() > 4) {
    std::string tail;
    for (size_t i = stem.size() - 4; i < stem.size(); ++i)
      tail += static_cast<char>(stem[i] < 0x80 ? std::tolower(static_cast<int>(stem[i])) : '_');
    if (tail == ".icc" || tail == ".icm") {
      suffix = stem.substr(stem.size() - 4);
      stem.resize(stem.size() - 4);
      while (!stem.empty() && trimmable(stem.back())) stem.pop_back();
      if (stem.empty()) suffix.clear();
    }
  }
  // Windows also reserves a device name followed by an extension, so the part before the first dot
  // is tested: "con.x" becomes "_con.x". This must follow the trimming, which would strip the "_"
  // again.
  if (!stem.empty() && IsReservedDeviceName(stem.substr(0, stem.find(u'.')))) stem.insert(stem.begin(), u'_');
  GText result;
  if (stem.empty()) {
    const GFileType* type = GFileType::Find(kICCProfileFileTypeKey);
    result = type && !type->NameRef().IsEmpty() ? type->NameRef() : GText("ICC Profile");
  } else {
    result.Assign(stem.c_str());
  }
  // A kept suffix already begins with its dot.
  result.Append(suffix.empty() ? GText::Concat(GText("."), ProfileTypeExtension()) : GText(suffix.c_str()));
  return result;
}

void ExtractOutputIntentProfile(PDDoc doc) {
  CosObj profile = CosNewNull();
  int32_t count = 0;
  GBytes identifier, registry;
  // A null document gets the same alert as one without an output intent; the test comes first so
  // that the host is not asked about it.
  if (!doc || !ReadPDFXOutputIntent(PDDocGetCosDoc(doc), count, identifier, registry, profile)) {
    ProfileAlert(kNoOutputIntentTextId);
    return;
  }
  // The stream must decode and hold a profile: a damaged stream is no
  // profile, and nothing is written for it.
  std::string bytes;
  // The order matters: only a stream is opened, and only bytes that decoded fully are examined as
  // a profile.
  if (CosObjGetType(profile) != CosStream || !ReadDecodedStream(profile, bytes) || !HoldsProfile(bytes)) {
    ProfileAlert(kNoProfileTextId);
    return;
  }
  GBytes description;
  {
    // The inner block ends the reader and the profile object, which work on the same stream,
    // before the dialog opens and the stream is written.
    XAStreamReader reader(profile, -1, 0);
    GICCProfile header(&reader);
    header.GetDescription(description);
  }
  GFile chosen;
  const GText proposed = MakeSafeProfileFileName(description);
  // When the dialog yields no file, the command ends quietly without an alert.
  if (!ChooseFileToSave(chosen, GetLocalizedText(kSaveProfileTitleTextId), proposed,
                        GFileType::Find(kICCProfileFileTypeKey)))
    return;
  // Writes from the stream itself; the bytes decoded earlier served only for the check.
  if (!WriteStreamToFile(profile, chosen, GFileType::Find(kICCProfileFileTypeKey))) {
    GText path;
    chosen.GetNativePath(path);
    ProfileAlert(kCannotWriteTextId, &path);
  }
}

void MenuExtractICC(void*) {
  AtHost([] {
    if (!RequireCertificationPlugin()) return;
    XADocumentRecord* record = GetCurrentDocumentRecord();
    // The enable test does not look at the document model, so an enabled item can still end here
    // without doing anything.
    if (!record || record->GetKind() != 1 || !record->GetDocumentModel()) return;
    ExtractOutputIntentProfile(record->GetDocumentModel()->GetHostDocument());
  });
}

ASBool MenuExtractICCEnabled(void*) {
  // The first argument is the answer given when the test throws, which leaves the item disabled.
  return AtHost(ASBool(false), []() -> ASBool {
    if (XABatchState::Instance().IsRunning()) return false;
    XADocumentRecord* record = GetCurrentDocumentRecord();
    return record && record->GetKind() == 1;
  });
}
