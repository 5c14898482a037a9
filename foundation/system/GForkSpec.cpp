/*
 * Lists the named data streams of a file and reads one of them as a GStream. ListFileForks asks
 * the NT stream-listing call for the names and turns each into a GForkSpec; a spec then opens a
 * GWin32FileStream, which joins the file's native path and the fork name into the path it opens.
 * The stream opens its file on first use through EnsureOpen and keeps fPosition in step with the
 * file pointer, so Read, Skip and Rewind each have to update both.
 */
#include "foundation/system/GForkSpec.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GPathText.h"
#include "platform/win/Windows.h"

namespace {

const GText kForkNameKey("ForkName");

// The stream-listing call of "ntdll.dll" and its records.
struct IoStatusBlock {
  intptr_t status;
  uintptr_t information;
};
using NtQueryInformationFileProc = int32_t (*)(HANDLE, IoStatusBlock*, void*, ULONG, int);
constexpr int kFileStreamInformation = 22;
constexpr uint32_t STATUS_BUFFER_OVERFLOW = 0x80000005u;
constexpr uint32_t STATUS_INFO_LENGTH_MISMATCH = 0xC0000004u;

HANDLE OpenForReading(const GText& path, DWORD flags) {
  if (gpath::UseAnsiCalls()) {
    return CreateFileA(gpath::Ansi(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, flags, nullptr);
  }
  return CreateFileW(gpath::Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, flags, nullptr);
}

}  // namespace

GStream* GForkSpec::OpenStream(const GFile& file) const { return new GWin32FileStream(file, fForkName); }

void GForkSpec::Write(GTextMap& map) const { map.Set(kForkNameKey, fForkName); }

void GForkSpec::Read(const GTextMap& map) {
  if (const GText* value = map.FindValue(kForkNameKey)) fForkName = *value;
}

void ListFileForks(const GFile& file, GPtrArray& out) {
  // Appended before anything can fail, so the caller gets the main data even when the listing call
  // is absent or the file does not open.
  out.Append(new GForkSpec(GText(), file));
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  auto query = ntdll ? reinterpret_cast<NtQueryInformationFileProc>(
                           GetProcAddress(ntdll, "NtQueryInformationFile"))
                     : nullptr;
  if (!query) return;
  GText path;
  file.GetNativePath(path);
  HANDLE handle = OpenForReading(path, FILE_FLAG_BACKUP_SEMANTICS);
  if (handle == INVALID_HANDLE_VALUE) return;
  std::vector<uint8_t> buffer(64);
  IoStatusBlock io{};
  uint32_t status;
  for (;;) {
    status = static_cast<uint32_t>(query(handle, &io, buffer.data(), static_cast<ULONG>(buffer.size()),
                                         kFileStreamInformation));
    // Both codes mean the records did not fit, so the buffer doubles (64, 128, 256 bytes) until
    // they do. Another failure ends the loop and leaves only the main data in the list.
    if (status != STATUS_BUFFER_OVERFLOW && status != STATUS_INFO_LENGTH_MISMATCH) break;
    buffer.assign(buffer.size() * 2, 0);
  }
  if (status == 0 && io.information != 0) {
    // Records: next offset (32), name length in bytes (32), size (64),
    // allocation size (64), then the UTF-16 name.
    size_t offset = 0;
    for (;;) {
      if (offset + 24 > buffer.size()) break;
      uint32_t next;
      uint32_t nameLength;
      std::memcpy(&next, &buffer[offset], 4);
      std::memcpy(&nameLength, &buffer[offset + 4], 4);
      // The name must lie wholly inside the buffer before it is read: a 14-byte name at offset 0
      // ends at 24 + 14 = 38. Its length is in bytes, and no terminator is relied on.
      if (offset + 24 + nameLength > buffer.size()) break;
      const GText name(&buffer[offset + 24], static_cast<int32_t>(nameLength), UnicodeEncoding::Instance());
      // The unnamed stream is the main data, already in the list under the empty name.
      if (name != GText(u"::$DATA")) out.Append(new GForkSpec(name, file));
      if (next == 0) break;
      offset += next;
    }
  }
  CloseHandle(handle);
}

// GWin32FileStream

GWin32FileStream::GWin32FileStream(const GFile& file, const GText& forkName)
    : fFile(file), fForkName(forkName), fPosition(0), fHandle(nullptr) {}

GWin32FileStream::~GWin32FileStream() {
  if (fHandle) CloseHandle(fHandle);
}

bool GWin32FileStream::EnsureOpen() {
  if (fHandle) return true;
  GText path;
  fFile.GetNativePath(path);
  path.Append(fForkName);
  HANDLE handle = OpenForReading(path, FILE_FLAG_RANDOM_ACCESS);
  // INVALID_HANDLE_VALUE is not null, so storing it would make the next call take the stream for
  // open.
  if (handle == INVALID_HANDLE_VALUE) return false;
  fHandle = handle;
  return true;
}

GStream* GWin32FileStream::Clone() const {
  auto* clone = new GWin32FileStream(fFile, fForkName);
  // The copy has a handle of its own, so reading it does not move this stream; at position 0 it
  // stays unopened.
  if (fPosition > 0) clone->Skip(fPosition);
  return clone;
}

int32_t GWin32FileStream::Read(GBytes& out, int32_t count) {
  out.SetLength(0);
  if (!EnsureOpen() || count <= 0) return -1;
  out.SetLength(count);
  DWORD got = 0;
  // Into storage of the string's own, never into bytes it borrows.
  if (!ReadFile(fHandle, out.TerminatedData(), static_cast<DWORD>(count), &got, nullptr)) {
    out.SetLength(0);
    return -1;
  }
  out.SetLength(static_cast<int32_t>(got));
  fPosition += static_cast<int32_t>(got);
  // The end of the file answers -1 just as a failure does, with out left empty; a short read
  // shortens out to the bytes received.
  return got > 0 ? static_cast<int32_t>(got) : -1;
}

int32_t GWin32FileStream::Skip(int32_t count) {
  if (!EnsureOpen()) return -1;
  // Stops at the end of the fork: with size 100 and position 90, Skip(20) moves by 10 and returns
  // 10.
  const int32_t distance = std::min(count, GetSize() - fPosition);
  const DWORD moved = SetFilePointer(fHandle, distance, nullptr, FILE_CURRENT);
  if (moved == INVALID_SET_FILE_POINTER) return 0;
  const int32_t old = fPosition;
  fPosition = static_cast<int32_t>(moved);
  return fPosition - old;
}

void GWin32FileStream::Rewind() {
  if (!fHandle) return;
  SetFilePointer(fHandle, 0, nullptr, FILE_BEGIN);
  fPosition = 0;
}

int32_t GWin32FileStream::GetSize() {
  if (!EnsureOpen()) return 0;
  const DWORD size = GetFileSize(fHandle, nullptr);
  return size == INVALID_FILE_SIZE ? 0 : static_cast<int32_t>(size);
}

GForkStream::GForkStream(const GForkSpec& spec, int32_t start, int32_t length)
    : GStreamWindow(new GWin32FileStream(spec.File(), spec.ForkName()), start, length) {}
