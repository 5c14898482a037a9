/*
 * Translates the keys and names of an inline image's dictionary between short and full forms. The
 * string functions share one lookup over two constant tables, and the value function rebuilds
 * filter and colour space values through the name lookup.
 */
#include "platform/host/HostInlineImage.h"

namespace {
struct Pair {
  const char* shortForm;
  const char* fullForm;
};
constexpr Pair kKeys[] = {{"BPC", "BitsPerComponent"}, {"CS", "ColorSpace"}, {"D", "Decode"}, {"DP", "DecodeParms"},
                          {"F", "Filter"},             {"H", "Height"},      {"IM", "ImageMask"}, {"I", "Interpolate"},
                          {"W", "Width"},              {"L", "Length"}};
// Names need a table apart from the keys: "I" is Interpolate as a key but Indexed as a name.
constexpr Pair kNames[] = {{"AHx", "ASCIIHexDecode"}, {"A85", "ASCII85Decode"}, {"LZW", "LZWDecode"},
                           {"Fl", "FlateDecode"},     {"RL", "RunLengthDecode"}, {"CCF", "CCITTFaxDecode"},
                           {"DCT", "DCTDecode"},      {"G", "DeviceGray"},       {"RGB", "DeviceRGB"},
                           {"CMYK", "DeviceCMYK"},    {"I", "Indexed"}};

// Matches are exact and case-sensitive; an unmatched string comes back as given, so a form already
// translated passes through.
template <size_t N>
std::string Look(const Pair (&table)[N], const std::string& s, bool toFull) {
  for (const Pair& p : table)
    if (s == (toFull ? p.shortForm : p.fullForm)) return toFull ? p.fullForm : p.shortForm;
  return s;
}

// qpdf names start with a slash and the table's do not, so it is cut off and put back. In an
// array, deep treats each element, otherwise only the first.
QPDFObjectHandle FullNames(QPDFObjectHandle v, bool deep) {
  if (v.isName()) return QPDFObjectHandle::newName("/" + HostInlineImageName(v.getName().substr(1)));
  if (!v.isArray()) return v;
  std::vector<QPDFObjectHandle> items;
  for (QPDFObjectHandle i : v.aitems()) items.push_back(deep || items.empty() ? FullNames(i, deep) : i);
  return QPDFObjectHandle::newArray(items);
}
}  // namespace

std::string HostInlineImageKey(const std::string& key) { return Look(kKeys, key, true); }
std::string HostInlineImageShortKey(const std::string& key) { return Look(kKeys, key, false); }
std::string HostInlineImageName(const std::string& name) { return Look(kNames, name, true); }
std::string HostInlineImageShortName(const std::string& name) { return Look(kNames, name, false); }

QPDFObjectHandle HostInlineImageFullValue(const std::string& fullKey, QPDFObjectHandle value) {
  // A filter array names filters throughout; a colour space array names its
  // family first and, for Indexed, its base space second.
  if (fullKey == "Filter") return FullNames(value, true);
  if (fullKey == "ColorSpace") {
    if (!value.isArray()) return FullNames(value, false);
    std::vector<QPDFObjectHandle> items;
    // [/I /RGB 1 <...>] becomes [/Indexed /DeviceRGB 1 <...>]; from the third element on, items
    // are kept as they stand.
    for (QPDFObjectHandle i : value.aitems()) items.push_back(items.size() < 2 ? FullNames(i, false) : i);
    return QPDFObjectHandle::newArray(items);
  }
  return value;
}
