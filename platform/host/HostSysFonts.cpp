#include "platform/host/HostSysFonts.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "platform/host/HostFontPrograms.h"
#include "platform/win/WinStandIn.h"

namespace {
std::string Lower(std::string s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '-') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string NameOf(hb_face_t* face, hb_ot_name_id_t id) {
  char buf[256];
  unsigned len = sizeof buf;
  if (!hb_ot_name_get_utf8(face, id, HB_LANGUAGE_INVALID, &len, buf)) return {};
  return std::string(buf, std::min<unsigned>(len, sizeof buf - 1));
}

unsigned U16(const char* p) { return (static_cast<unsigned char>(p[0]) << 8) | static_cast<unsigned char>(p[1]); }
int S16(const char* p) { return static_cast<int16_t>(U16(p)); }

void ReadSfnt(const std::string& path, std::vector<HostSysFont>& out) {
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
  if (!blob) return;
  unsigned count = hb_face_count(blob);
  for (unsigned i = 0; i < count && i < 64; ++i) {
    hb_face_t* face = hb_face_create(blob, i);
    HostSysFont f;
    f.path = path;
    f.faceIndex = i;
    f.psName = NameOf(face, HB_OT_NAME_ID_POSTSCRIPT_NAME);
    f.family = NameOf(face, HB_OT_NAME_ID_FONT_FAMILY);
    hb_blob_t* cffTable = hb_face_reference_table(face, HB_TAG('C', 'F', 'F', ' '));
    unsigned cffLength = 0;
    const char* cffData = hb_blob_get_data(cffTable, &cffLength);
    bool cff = cffLength > 0;
    // A CID-keyed CFF program is a composite (CJK) font.
    f.type = !cff ? "TrueType" : HostCFFIsCIDKeyed(std::string(cffData, std::min(cffLength, 65536u))) ? "Type0" : "Type1";
    hb_blob_destroy(cffTable);
    bool otf = path.size() > 4 && Lower(path.substr(path.size() - 4)) == ".otf";
    f.packageType = cff ? kPDSysFontPackageOpenTypeCFF : otf ? kPDSysFontPackageOpenTypeTT : kPDSysFontPackageTrueType;
    unsigned upem = std::max(1u, hb_face_get_upem(face));
    auto scale = [&](int v) { return v * 1000 / static_cast<int>(upem); };
    hb_blob_t* head = hb_face_reference_table(face, HB_TAG('h', 'e', 'a', 'd'));
    unsigned len = 0;
    const char* d = hb_blob_get_data(head, &len);
    if (len >= 44)
      for (int k = 0; k < 4; ++k) f.bbox[k] = scale(S16(d + 36 + 2 * k));
    hb_blob_destroy(head);
    hb_blob_t* os2 = hb_face_reference_table(face, HB_TAG('O', 'S', '/', '2'));
    d = hb_blob_get_data(os2, &len);
    // fsType 0x0002: restricted licence embedding.
    if (len >= 10) f.cantEmbed = (U16(d + 8) & 0x000F) == 0x0002;
    if (len >= 78) {
      f.ascent = scale(S16(d + 68));
      f.descent = scale(S16(d + 70));
    }
    if (len >= 90) f.capHeight = scale(S16(d + 88));
    hb_blob_destroy(os2);
    std::string lname = Lower(f.family + f.psName);
    bool symbolic = lname.find("symbol") != std::string::npos || lname.find("dingbat") != std::string::npos;
    f.flags = symbolic ? kPDFontSymbolic : kPDFontNonsymbolic;
    if (!f.psName.empty()) out.push_back(f);
    hb_face_destroy(face);
  }
  hb_blob_destroy(blob);
}

// "/FontName /Name def" and "/FamilyName (Name) readonly def" of a Type 1
// font's clear-text part (after the six-byte segment header of a .pfb).
void ReadType1(const std::string& path, std::vector<HostSysFont>& out) {
  std::ifstream in(path, std::ios::binary);
  std::string head(8192, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  if (head.find("%!") == std::string::npos) return;
  HostSysFont f;
  f.path = path;
  f.type = "Type1";
  f.packageType = kPDSysFontPackageType1;
  size_t at = head.find("/FontName");
  if (at == std::string::npos) return;
  at = head.find('/', at + 9);
  if (at == std::string::npos) return;
  size_t end = head.find_first_of(" \t\r\n/", at + 1);
  f.psName = head.substr(at + 1, end - at - 1);
  size_t fam = head.find("/FamilyName");
  if (fam != std::string::npos) {
    size_t open = head.find('(', fam), close = head.find(')', fam);
    if (open != std::string::npos && close != std::string::npos && close > open) f.family = head.substr(open + 1, close - open - 1);
  }
  size_t box = head.find("/FontBBox");
  if (box != std::string::npos) {
    size_t open = head.find_first_of("{[", box);
    if (open != std::string::npos) {
      double v[4] = {0, 0, 0, 0};
      if (std::sscanf(head.c_str() + open + 1, "%lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]) == 4)
        std::copy(v, v + 4, f.bbox);
    }
  }
  std::string lname = Lower(f.family + f.psName);
  bool symbolic = lname.find("symbol") != std::string::npos || lname.find("dingbat") != std::string::npos ||
                  f.psName == "D050000L";
  f.flags = symbolic ? kPDFontSymbolic : kPDFontNonsymbolic;
  out.push_back(f);
}
}  // namespace

HostSysFonts& HostSysFonts::Of() {
  static HostSysFonts fonts;
  return fonts;
}

void HostSysFonts::Reset() {
  Of().scanned_ = false;
  Of().fonts_.clear();
}

std::string HostSysFonts::Folder() { return StandInFolderPath(StandInFolder::kFonts); }

void HostSysFonts::Scan() {
  scanned_ = true;
  fonts_.clear();
  std::error_code ec;
  std::vector<std::string> files;
  for (std::filesystem::recursive_directory_iterator it(Folder(), std::filesystem::directory_options::follow_directory_symlink, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());  // the same order on every run
  for (const std::string& path : files) {
    std::string ext = path.size() > 4 ? Lower(path.substr(path.rfind('.') == std::string::npos ? path.size() : path.rfind('.'))) : "";
    if (ext == ".ttf" || ext == ".otf" || ext == ".ttc") ReadSfnt(path, fonts_);
    else if (ext == ".pfa" || ext == ".pfb" || ext == ".t1") ReadType1(path, fonts_);
  }
}

const std::vector<HostSysFont>& HostSysFonts::Fonts() {
  if (!scanned_) Scan();
  return fonts_;
}

const HostSysFont* HostSysFonts::Find(const std::string& name) {
  const std::vector<HostSysFont>& fonts = Fonts();
  for (const HostSysFont& f : fonts)
    if (f.psName == name) return &f;
  std::string want = Lower(name);
  for (const HostSysFont& f : fonts)
    if (Lower(f.psName) == want) return &f;
  for (const HostSysFont& f : fonts)
    if (!f.family.empty() && Lower(f.family) == want) return &f;
  return nullptr;
}

const HostSysFont* HostSysFonts::Get(PDSysFont handle) {
  size_t i = reinterpret_cast<uintptr_t>(handle);
  const std::vector<HostSysFont>& fonts = Fonts();
  return i >= 1 && i <= fonts.size() ? &fonts[i - 1] : nullptr;
}

PDSysFont HostSysFonts::Handle(const HostSysFont& font) const {
  return reinterpret_cast<PDSysFont>(static_cast<uintptr_t>(&font - fonts_.data() + 1));
}
