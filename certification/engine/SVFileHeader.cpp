/*
 * Recognises the version in a document's header and overwrites it in place. The parsing functions
 * work on bytes already in memory; ProbeFileHeader and RewriteHeaderVersion first read the head of
 * the host file and pass it on. Recognition accepts a header once a version text parses, while the
 * rewrite goes by the marker alone and takes what follows it as the version.
 */
#include "certification/engine/SVFileHeader.h"

#include <cctype>

#include "binding/SupportCalls.h"
#include "certification/engine/SVHostFile.h"

namespace {
constexpr int32_t kProbeLength = 1056;
constexpr int32_t kRewriteLength = 1500;

bool Digit(const std::string& s, size_t at) { return at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])); }

std::string ReadHead(const SVHostFile& file, int32_t n) {
  std::string bytes(static_cast<size_t>(n), '\0');
  if (!file.SetPosition(0)) return {};
  // A file shorter than n gives fewer bytes, so the searches do not run over the zero padding.
  bytes.resize(static_cast<size_t>(file.Read(bytes.data(), n)));
  return bytes;
}
}  // namespace

bool ParseVersionText(const std::string& bytes, size_t at, SVHeaderVersion& out) {
  // The major loop takes up to three digits so that a three-digit major is refused rather than cut
  // short. For "1.7" at 5 the position is 5 and the length 3; a failed parse leaves out untouched.
  size_t i = at;
  int major = 0, minor = 0, digits = 0;
  while (Digit(bytes, i) && digits < 3) major = major * 10 + (bytes[i++] - '0'), ++digits;
  if (digits == 0 || digits > 2 || i >= bytes.size() || bytes[i] != '.') return false;
  ++i;
  digits = 0;
  while (Digit(bytes, i) && digits < 2) minor = minor * 10 + (bytes[i++] - '0'), ++digits;
  if (digits == 0) return false;
  out.position = static_cast<int64_t>(at);
  out.length = static_cast<int32_t>(i - at);
  out.major = major;
  out.minor = minor;
  return true;
}

bool ProbeHeaderVersion(const std::string& bytes, SVHeaderVersion& out) {
  for (size_t p = bytes.find("%PDF-"); p != std::string::npos; p = bytes.find("%PDF-", p + 1))
    if (ParseVersionText(bytes, p + 5, out)) return true;
  for (size_t i = bytes.find("%!PS-Adobe-"); i != std::string::npos; i = bytes.find("%!PS-Adobe-", i + 1)) {
    SVHeaderVersion level;
    if (!ParseVersionText(bytes, i + 11, level)) continue;
    // The shortest level, such as "3.0", has three characters, so the search starts at 11 + 3 = 14
    // past the marker's beginning.
    const size_t pdf = bytes.find(" PDF-", i + 14);
    if (pdf != std::string::npos && ParseVersionText(bytes, pdf + 5, out)) return true;
  }
  return false;
}

int64_t FindHeaderVersionPosition(const std::string& bytes) {
  if (const size_t p = bytes.find("%PDF-"); p != std::string::npos) return static_cast<int64_t>(p + 5);
  if (const size_t ps = bytes.find("%!PS-Adobe"); ps != std::string::npos)
    if (const size_t pdf = bytes.find("PDF-", ps + 10); pdf != std::string::npos) return static_cast<int64_t>(pdf + 4);
  return -1;
}

bool ProbeFileHeader(ASFile file, SVHeaderVersion& out) {
  return file && ProbeHeaderVersion(ReadHead(SVHostFile(file), kProbeLength), out);
}

bool RewriteHeaderVersion(ASFile file, int32_t major, int32_t minor) {
  if (!file) return false;
  if (ASFileSetMode(file, kASFileModeWrite) != 0) {
    ASFileSetMode(file, kASFileModeRead);
    return false;
  }
  const int64_t at = FindHeaderVersionPosition(ReadHead(SVHostFile(file), kRewriteLength));
  if (at < 0) return false;
  const std::string text = std::to_string(major < 1 ? 1 : major) + "." + std::to_string(minor < 1 ? 3 : minor);
  ASFileSetPos(file, static_cast<ASFilePos>(at));
  ASFileWrite(file, text.data(), static_cast<ASInt32>(text.size()));
  return true;
}
