/*
 * Reads files through the host's file system and computes MD4 digests of them through one
 * process-wide service. The host's file calls run inside RunInHostFrame, whose nonzero answer
 * means a host error, so a failure reaches the caller as -1, 0 or false. Digests need a service to
 * be installed first.
 */
#include "certification/engine/SVHostFile.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <md4.h>

#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GFolderTable.h"
#include "pdfmodel/cos/CosUtilities.h"

namespace {
SVFileDigestService* gDigestService = nullptr;
constexpr int32_t kDataDigestBlock = 1 << 20;
}  // namespace

SVHostFile::SVHostFile(const GFile& path) {
  RunInHostFrame([&] {
    ASFileSys fileSys = ASGetDefaultFileSys();
    ASPathName name = CreateHostPathName(path);
    if (!name) return;
    ASFile file = nullptr;
    if (ASFileSysOpenFile(fileSys, name, ASFILE_READ, &file) == 0) {
      fFile = file;
      fOwned = true;
    }
    // The path name serves only the open, so it is released whether or not the file could be
    // opened.
    ASFileSysReleasePath(fileSys, name);
  });
}

SVHostFile::~SVHostFile() {
  if (fOwned && fFile) RunInHostFrame([&] { ASFileClose(fFile); });
}

int64_t SVHostFile::GetSize() const {
  int64_t size = -1;
  if (fFile) RunInHostFrame([&] { size = ASFileGetEOF(fFile); });
  return size;
}

bool SVHostFile::SetPosition(int64_t position) const {
  // ASFilePos is a 32-bit type: an offset of 2^31 or more would not survive the cast below.
  if (!fFile || position < 0 || position > INT32_MAX) return false;
  return RunInHostFrame([&] { ASFileSetPos(fFile, static_cast<ASFilePos>(position)); }) == 0;
}

int32_t SVHostFile::Read(void* buffer, int32_t n) const {
  int32_t got = 0;
  if (fFile && n > 0) RunInHostFrame([&] { got = ASFileRead(fFile, static_cast<char*>(buffer), n); });
  return got < 0 ? 0 : got;
}

bool SVHostFile::DataDigest(uint8_t out[16]) const {
  SVFileDigestService* service = SVFileDigestService::Get();
  return fFile && service && service->DigestHostFile(fFile, out);
}

bool SVHostFile::ResourceDigest(uint8_t out[16]) const {
  SVFileDigestService* service = SVFileDigestService::Get();
  return fFile && service && service->DigestResourcePart(fFile, out);
}

GFile TemporarySessionFile(const char* prefix) {
  // File type 9, the temporary file: its extension replaces the template's.
  constexpr int32_t kTemporaryFileType = 9;
  GFile folder, file;
  if (!GetTempFolder(folder)) return GFile();
  const std::string nameTemplate = std::string(prefix) + "_XXXXX.pdf";
  if (!folder.CreateUniqueFile(GText(nameTemplate.c_str()), GFileType::Find(kTemporaryFileType), true, file))
    return GFile();
  return file;
}

bool SVFileDigestService::DigestHostFile(ASFile file, uint8_t out[16]) {
  if (!file) return false;
  // This wrapper does not own the file: the caller's file stays open afterwards, but its position
  // has moved.
  SVHostFile source(file);
  if (!source.SetPosition(0)) return false;
  MD4_CTX context;
  MD4Init(&context);
  std::vector<uint8_t> block(kDataDigestBlock);
  // MD4 does not depend on how the bytes are split: a 2.5 MiB file read as 1, 1 and 0.5 MiB gives
  // the digest of one whole read.
  for (int32_t got; (got = source.Read(block.data(), kDataDigestBlock)) > 0;) MD4Update(&context, block.data(), got);
  MD4Final(out, &context);
  return true;
}

bool SVFileDigestService::DigestResourcePart(ASFile, uint8_t out[16]) {
  std::memset(out, 0, 16);
  return false;
}

void SVFileDigestService::Install(SVFileDigestService* service) {
  // The installed service is owned here: replacing it deletes the old one and invalidates pointers
  // from an earlier Get. Installing the current one again keeps it; null uninstalls.
  if (gDigestService != service) delete gDigestService;
  gDigestService = service;
}
SVFileDigestService* SVFileDigestService::Get() { return gDigestService; }
