// ICC profiles: the reader of a profile's header and tag table over an input
// stream, the sameness test of two profiles, and the profile file record from
// which the profile choosers are built. Only the header, the tag table and the
// "wtpt", "bkpt" and "desc" tags are interpreted; everything else stays bytes.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"
#include "foundation/system/GFile.h"

class GInputStream;

// Four-character signatures as big-endian numbers.
constexpr uint32_t ICCSignature(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
         (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}
inline constexpr uint32_t kICCSpaceGray = ICCSignature("GRAY");
inline constexpr uint32_t kICCSpaceRGB = ICCSignature("RGB ");
inline constexpr uint32_t kICCSpaceCMYK = ICCSignature("CMYK");
inline constexpr uint32_t kICCSpaceLab = ICCSignature("Lab ");
inline constexpr uint32_t kICCTagWhitePoint = ICCSignature("wtpt");
inline constexpr uint32_t kICCTagBlackPoint = ICCSignature("bkpt");
inline constexpr uint32_t kICCTagDescription = ICCSignature("desc");
// The file signature every profile carries at byte 36 of its header.
inline constexpr uint32_t kICCFileSignature = ICCSignature("acsp");

inline constexpr int32_t kICCHeaderSize = 128;
inline constexpr int32_t kICCTagBufferSize = 1024;

struct GICCTagEntry {
  uint32_t signature;
  uint32_t offset;
  uint32_t size;
};

// The one buffer every tag read lands in; a tag's data is valid until the
// next tag read anywhere in the process.
uint8_t* ICCTagBuffer();

class GICCProfile {
 public:
  GICCProfile();
  // Reads the header and the tag table from a stream positioned at the start
  // of the profile; the stream is borrowed. A null stream gives an empty
  // profile.
  explicit GICCProfile(GInputStream* stream);
  GICCProfile(const GICCProfile&) = delete;
  GICCProfile& operator=(const GICCProfile&) = delete;
  ~GICCProfile();

  // This profile takes its own clone of the other's stream, a copy of its
  // tag table and its header.
  void Assign(const GICCProfile& other);

  uint32_t GetSize() const { return HeaderWord(0); }
  uint32_t GetDeviceClass() const { return HeaderWord(12); }
  uint32_t GetColorSpace() const { return HeaderWord(16); }
  // Outputs untouched when the tag is missing or unreadable.
  void GetWhitePoint(double& x, double& y, double& z);
  // 0, 0, 0 when the tag is missing or unreadable.
  void GetBlackPoint(double& x, double& y, double& z);
  void GetDescription(GBytes& out);

  // The last entry with the signature, or -1.
  int32_t FindTag(uint32_t signature) const;
  bool HasTag(uint32_t signature) const { return FindTag(signature) != -1; }
  // Reads up to the first 1024 bytes of the tag into ICCTagBuffer; answers
  // the count, 0 when the tag cannot be read. The stream position is kept.
  int32_t ReadTag(const GICCTagEntry& entry);
  // The data colour space is GRAY, RGB, CMYK or Lab.
  bool HasKnownColorSpace() const;
  // A whole header was read and carries the profile file signature.
  bool IsProfile() const;

  const uint8_t* Header() const { return fHeader; }
  int32_t TagCount() const { return fTags.Count(); }
  const GICCTagEntry& TagAt(int32_t i) const { return fTags[i]; }
  GInputStream* Stream() const { return fStream; }

 private:
  uint32_t HeaderWord(int32_t offset) const;
  void ReadPoint(uint32_t signature, double& x, double& y, double& z);

  GInputStream* fStream;
  uint8_t fHeader[kICCHeaderSize];
  GArray<GICCTagEntry> fTags;
  bool fOwnsStream;
};

// Whether two profiles are the same: equal sizes and headers, and then the
// same profile ID where the header carries one, else the same bytes.
bool SameICCProfile(const GICCProfile& a, const GICCProfile& b);

// Colour codes of profile files.
enum : int32_t {
  kICCCodeUnloaded = -1,
  kICCCodeUnusable = 0,
  kICCCodeGray = 1,
  kICCCodeRGB = 2,
  kICCCodeCMYK = 3,
  kICCCodeLab = 4,
};

// The colour code of a data colour space signature (0 when unusable).
int32_t ICCColorCode(uint32_t colorSpace);
// Profile kinds are colour-space indices: 0 and 3 give Gray, 1 and 4 RGB,
// 2 CMYK, 5 Lab; every other kind 0.
int32_t ProfileKindToFamily(int32_t kind);

class GICCProfileFile {
 public:
  GICCProfileFile();
  explicit GICCProfileFile(const GFile& file);
  GICCProfileFile(const GICCProfileFile& other) = default;
  GICCProfileFile& operator=(const GICCProfileFile& other) = default;
  ~GICCProfileFile() = default;

  // Reads the file's profile: a usable one gives its description (the
  // file's name when it has none) and its code, anything else the file's
  // name and code 0.
  void Load(const GFile& file);
  void Set(const GFile& file, const GText& description, int32_t code);
  void Clear();
  bool IsUnloaded() const { return fCode == kICCCodeUnloaded; }
  // Loaded, usable and on disk now.
  bool IsValid() const;
  const GFile& GetFile() const { return fFile; }
  const GText& GetDescription() const { return fDescription; }
  int32_t GetColorCode() const { return fCode; }

 private:
  GFile fFile;
  GText fDescription;
  int32_t fCode;
};

using GICCProfileFileArray = GArray<GICCProfileFile>;

// The process-wide list of the system's profiles, filled by the system
// profile set's refresh.
GICCProfileFileArray& GICCProfileList();

// Two handles name the same path.
bool GFileEquals(const GFile& a, const GFile& b);
