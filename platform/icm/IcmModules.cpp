// The colour-management libraries as name tables for the library calls.
#include "platform/icm/IcmModules.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/icm/Icm.h"

namespace {

// Serves the colour-management entries by name: three tables pair each exported name with its
// function's address, and one registration hands the library loader a look-up function and a
// presence test for each library. A look-up first asks whether an environment variable, the
// switch, marks the library or that entry as absent, and only then searches the table. The switch
// is read afresh on each query and nothing is cached here, so a changed value counts from the next
// query on. Registration has to come before the first load by name.
struct Export {
  const char* name;
  FARPROC address;
};

// The cast to FARPROC erases the signature, so the compiler can't check a caller's use of the
// address: callers must cast back to the exact type declared in Icm.h. A function declared there
// but not listed here can't be found by name.
const Export kMscms[] = {
    {"OpenColorProfileA", reinterpret_cast<FARPROC>(&OpenColorProfileA)},
    {"OpenColorProfileW", reinterpret_cast<FARPROC>(&OpenColorProfileW)},
    {"CloseColorProfile", reinterpret_cast<FARPROC>(&CloseColorProfile)},
    {"GetColorProfileFromHandle", reinterpret_cast<FARPROC>(&GetColorProfileFromHandle)},
    {"IsColorProfileValid", reinterpret_cast<FARPROC>(&IsColorProfileValid)},
    {"CreateProfileFromLogColorSpaceA",
     reinterpret_cast<FARPROC>(&CreateProfileFromLogColorSpaceA)},
    {"CreateProfileFromLogColorSpaceW",
     reinterpret_cast<FARPROC>(&CreateProfileFromLogColorSpaceW)},
    {"GetCountColorProfileElements", reinterpret_cast<FARPROC>(&GetCountColorProfileElements)},
    {"GetColorProfileHeader", reinterpret_cast<FARPROC>(&GetColorProfileHeader)},
    {"GetColorProfileElementTag", reinterpret_cast<FARPROC>(&GetColorProfileElementTag)},
    {"IsColorProfileTagPresent", reinterpret_cast<FARPROC>(&IsColorProfileTagPresent)},
    {"GetColorProfileElement", reinterpret_cast<FARPROC>(&GetColorProfileElement)},
    {"SetColorProfileHeader", reinterpret_cast<FARPROC>(&SetColorProfileHeader)},
    {"SetColorProfileElementSize", reinterpret_cast<FARPROC>(&SetColorProfileElementSize)},
    {"SetColorProfileElement", reinterpret_cast<FARPROC>(&SetColorProfileElement)},
    {"SetColorProfileElementReference",
     reinterpret_cast<FARPROC>(&SetColorProfileElementReference)},
    {"GetPS2ColorSpaceArray", reinterpret_cast<FARPROC>(&GetPS2ColorSpaceArray)},
    {"GetPS2ColorRenderingIntent", reinterpret_cast<FARPROC>(&GetPS2ColorRenderingIntent)},
    {"GetPS2ColorRenderingDictionary", reinterpret_cast<FARPROC>(&GetPS2ColorRenderingDictionary)},
    {"GetNamedProfileInfo", reinterpret_cast<FARPROC>(&GetNamedProfileInfo)},
    {"ConvertColorNameToIndex", reinterpret_cast<FARPROC>(&ConvertColorNameToIndex)},
    {"ConvertIndexToColorName", reinterpret_cast<FARPROC>(&ConvertIndexToColorName)},
    {"CreateDeviceLinkProfile", reinterpret_cast<FARPROC>(&CreateDeviceLinkProfile)},
    {"CreateColorTransformA", reinterpret_cast<FARPROC>(&CreateColorTransformA)},
    {"CreateColorTransformW", reinterpret_cast<FARPROC>(&CreateColorTransformW)},
    {"CreateMultiProfileTransform", reinterpret_cast<FARPROC>(&CreateMultiProfileTransform)},
    {"DeleteColorTransform", reinterpret_cast<FARPROC>(&DeleteColorTransform)},
    {"TranslateBitmapBits", reinterpret_cast<FARPROC>(&TranslateBitmapBits)},
    {"CheckBitmapBits", reinterpret_cast<FARPROC>(&CheckBitmapBits)},
    {"TranslateColors", reinterpret_cast<FARPROC>(&TranslateColors)},
    {"CheckColors", reinterpret_cast<FARPROC>(&CheckColors)},
    {"GetCMMInfo", reinterpret_cast<FARPROC>(&GetCMMInfo)},
    {"RegisterCMMA", reinterpret_cast<FARPROC>(&RegisterCMMA)},
    {"RegisterCMMW", reinterpret_cast<FARPROC>(&RegisterCMMW)},
    {"UnregisterCMMA", reinterpret_cast<FARPROC>(&UnregisterCMMA)},
    {"UnregisterCMMW", reinterpret_cast<FARPROC>(&UnregisterCMMW)},
    {"SelectCMM", reinterpret_cast<FARPROC>(&SelectCMM)},
    {"GetColorDirectoryA", reinterpret_cast<FARPROC>(&GetColorDirectoryA)},
    {"GetColorDirectoryW", reinterpret_cast<FARPROC>(&GetColorDirectoryW)},
    {"InstallColorProfileA", reinterpret_cast<FARPROC>(&InstallColorProfileA)},
    {"InstallColorProfileW", reinterpret_cast<FARPROC>(&InstallColorProfileW)},
    {"UninstallColorProfileA", reinterpret_cast<FARPROC>(&UninstallColorProfileA)},
    {"UninstallColorProfileW", reinterpret_cast<FARPROC>(&UninstallColorProfileW)},
    {"EnumColorProfilesA", reinterpret_cast<FARPROC>(&EnumColorProfilesA)},
    {"EnumColorProfilesW", reinterpret_cast<FARPROC>(&EnumColorProfilesW)},
    {"SetStandardColorSpaceProfileA", reinterpret_cast<FARPROC>(&SetStandardColorSpaceProfileA)},
    {"SetStandardColorSpaceProfileW", reinterpret_cast<FARPROC>(&SetStandardColorSpaceProfileW)},
    {"GetStandardColorSpaceProfileA", reinterpret_cast<FARPROC>(&GetStandardColorSpaceProfileA)},
    {"GetStandardColorSpaceProfileW", reinterpret_cast<FARPROC>(&GetStandardColorSpaceProfileW)},
    {"AssociateColorProfileWithDeviceA",
     reinterpret_cast<FARPROC>(&AssociateColorProfileWithDeviceA)},
    {"AssociateColorProfileWithDeviceW",
     reinterpret_cast<FARPROC>(&AssociateColorProfileWithDeviceW)},
    {"DisassociateColorProfileFromDeviceA",
     reinterpret_cast<FARPROC>(&DisassociateColorProfileFromDeviceA)},
    {"DisassociateColorProfileFromDeviceW",
     reinterpret_cast<FARPROC>(&DisassociateColorProfileFromDeviceW)},
};

const Export kIcmui[] = {
    {"SetupColorMatchingA", reinterpret_cast<FARPROC>(&SetupColorMatchingA)},
    {"SetupColorMatchingW", reinterpret_cast<FARPROC>(&SetupColorMatchingW)},
};

// Only the colour entry of GDI is served from here; any other name looked up in this table gets
// null.
const Export kGdi32[] = {
    {"ColorCorrectPalette", reinterpret_cast<FARPROC>(&ColorCorrectPalette)},
};

// A library name as the switch lists it: upper case, ".DLL" added when the
// name has no extension.
std::string NormalName(std::string name) {
  // The step through unsigned char is needed because toupper is undefined for negative values,
  // which a plain char above 127 can be.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // A dot anywhere counts as an extension: "mscms" becomes "MSCMS.DLL", "gdi32.dll" becomes
  // "GDI32.DLL". Folders are not stripped.
  if (name.find('.') == std::string::npos) name += ".DLL";
  return name;
}

// Whether the switch names this item (a library, or "library:entry").
bool Switched(const std::string& library, const char* entry) {
  const char* value = std::getenv(kIcmAbsentVariable);
  // Unset, empty and "0" all mean that nothing is absent.
  if (!value || !*value || std::strcmp(value, "0") == 0) return false;
  // "1" takes away whole libraries, GDI32 excepted. Queries for an entry answer false here, yet
  // the entries of those libraries still vanish, because IcmEntryPresent asks about the library
  // first.
  if (std::strcmp(value, "1") == 0) return entry == nullptr && library != "GDI32.DLL";
  std::string list = value;
  size_t start = 0;
  // With "ICMUI,mscms:CheckColors" (23 characters) the first item spans 0 to 5 and the next starts
  // at 6; no further comma is found, so end is 23, start becomes 24 and the loop ends. An empty
  // item normalises to ".DLL" and matches none of the libraries served here.
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    std::string item = list.substr(start, end - start);
    const size_t colon = item.find(':');
    // An item without a colon answers only library queries, one with a colon only entry queries,
    // so "mscms:CheckColors" hides that entry and leaves the library present. The library part
    // ignores case; the entry must match exactly and in full.
    if (colon == std::string::npos) {
      if (!entry && NormalName(item) == library) return true;
    } else if (entry && NormalName(item.substr(0, colon)) == library &&
               item.compare(colon + 1, std::string::npos, entry) == 0) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

// Taking the table by reference lets N be deduced, so tables of different lengths share this
// search. Names compare case-sensitively, and an unknown name gives null just as a switched-off
// one does.
template <size_t N>
FARPROC Find(const Export (&table)[N], const char* library, const char* name) {
  if (!name || !IcmEntryPresent(library, name)) return nullptr;
  for (const Export& e : table)
    if (std::strcmp(e.name, name) == 0) return e.address;
  return nullptr;
}

// Registration takes plain function pointers, which can't carry a table along, so each library
// gets its own small function that fixes table and name.
FARPROC MscmsByName(const char* name) { return Find(kMscms, "MSCMS.DLL", name); }
FARPROC IcmuiByName(const char* name) { return Find(kIcmui, "ICMUI.DLL", name); }
FARPROC Gdi32ByName(const char* name) { return Find(kGdi32, "GDI32.DLL", name); }
bool MscmsPresent() { return IcmLibraryPresent("MSCMS.DLL"); }
bool IcmuiPresent() { return IcmLibraryPresent("ICMUI.DLL"); }
bool Gdi32Present() { return IcmLibraryPresent("GDI32.DLL"); }
// These libraries export nothing by ordinal that the system uses.
FARPROC NoOrdinal(unsigned) { return nullptr; }

}  // namespace

// Consults the switch alone: a library that is not served here also counts as present unless the
// switch takes it away. Null counts as absent.
bool IcmLibraryPresent(const char* library) {
  return library && !Switched(NormalName(library), nullptr);
}

// Does not look in the tables, so true means "not switched off", not "exported".
bool IcmEntryPresent(const char* library, const char* entry) {
  return IcmLibraryPresent(library) && entry && !Switched(NormalName(library), entry);
}

bool IcmRegisterLibraries() {
  // The static's initialiser runs once even with concurrent callers, so repeated calls don't
  // register the libraries again.
  static const bool registered = [] {
    StandInRegisterLibrary({"MSCMS.DLL", &MscmsByName, &NoOrdinal, &MscmsPresent});
    StandInRegisterLibrary({"ICMUI.DLL", &IcmuiByName, &NoOrdinal, &IcmuiPresent});
    StandInRegisterLibrary({"GDI32.DLL", &Gdi32ByName, &NoOrdinal, &Gdi32Present});
    // Every process of the system has GDI loaded from its start.
    LoadLibraryA("GDI32.DLL");
    return true;
  }();
  return registered;
}
