/*
 * Serves qpdf's reads of a file from a cache of 64 slots of 64 KiB each. Both read and
 * findAndSkipNextEOL take their bytes from BlockAt, which fills a slot with pread, and they share
 * position_ with seek. The reference BlockAt returns holds its block only until another call
 * refills that slot, so the loops fetch it anew on each turn.
 */
#include "platform/host/HostFileInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/host/HostRegularFile.h"

HostFileInput::HostFileInput(const std::string& path) : name_(path) {
  std::string why;
  fd_ = HostOpenRegularFile(path, &why);
  if (fd_ < 0) throw std::runtime_error(path + ": " + why);
}

HostFileInput::~HostFileInput() {
  if (fd_ >= 0) ::close(fd_);
}

const HostFileInput::Slot& HostFileInput::BlockAt(qpdf_offset_t offset) {
  const qpdf_offset_t block = offset / static_cast<qpdf_offset_t>(kBlockSize);
  // Blocks 64 apart share a slot: offset 200000 is byte 3392 of block 3, held in slot 3, and
  // reading block 67 evicts it.
  Slot& slot = slots_[static_cast<size_t>(block) % kSlots];
  const size_t within = static_cast<size_t>(offset % static_cast<qpdf_offset_t>(kBlockSize));
  if (slot.block == block && within < slot.valid) return slot;
  if (!slot.data) slot.data = std::make_unique_for_overwrite<char[]>(kBlockSize);  // filled by the read
  // Marked empty before the read, so that a throw below does not leave partly overwritten bytes
  // under the old block's number.
  slot.block = -1;
  slot.valid = 0;
  size_t got = 0;
  while (got < kBlockSize) {
    const ssize_t n = ::pread(fd_, slot.data.get() + got, kBlockSize - got,
                              static_cast<off_t>(block * static_cast<qpdf_offset_t>(kBlockSize)) + static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(name_ + ": " + std::strerror(errno));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  // A block cut short by the end of the file is kept too; valid tells callers where its bytes
  // stop.
  slot.block = block;
  slot.valid = got;
  return slot;
}

size_t HostFileInput::read(char* buffer, size_t length) {
  // qpdf can ask a source where its last read began, so the start is noted even when no byte
  // follows.
  last_offset = position_;
  size_t done = 0;
  while (done < length) {
    const Slot& slot = BlockAt(position_);
    const size_t within = static_cast<size_t>(position_ % static_cast<qpdf_offset_t>(kBlockSize));
    if (within >= slot.valid) break;  // the end of the file
    const size_t n = std::min(length - done, slot.valid - within);
    std::memcpy(buffer + done, slot.data.get() + within, n);
    done += n;
    position_ += static_cast<qpdf_offset_t>(n);
  }
  return done;
}

void HostFileInput::seek(qpdf_offset_t offset, int whence) {
  qpdf_offset_t target = offset;
  if (whence == SEEK_CUR) {
    target = position_ + offset;
  } else if (whence == SEEK_END) {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) throw std::runtime_error(name_ + ": " + std::strerror(errno));
    target = static_cast<qpdf_offset_t>(info.st_size) + offset;
  }
  // A target past the end is accepted; a read there gives 0 bytes unless the file has grown.
  if (target < 0) throw std::runtime_error(name_ + ": seek before the start of the file");
  position_ = target;
}

qpdf_offset_t HostFileInput::findAndSkipNextEOL() {
  // The offset of the next end-of-line character; the position is left
  // after the run of end-of-line characters that starts there.
  for (;;) {
    const Slot& slot = BlockAt(position_);
    const size_t within = static_cast<size_t>(position_ % static_cast<qpdf_offset_t>(kBlockSize));
    if (within >= slot.valid) return position_;
    const char* begin = slot.data.get() + within;
    const char* end = slot.data.get() + slot.valid;
    const char* eol = std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
    // The position first passes all the scanned bytes, and the match is counted back from there:
    // from 100 with 40 bytes left and a match 10 in, it becomes 140, and found is 140 - 30 = 110.
    position_ += end - begin;
    if (eol == end) continue;
    const qpdf_offset_t found = position_ - (end - eol);
    position_ = found;
    char ch = 0;
    // A run such as CR LF may continue in the next block, so it is skipped through read; the first
    // other byte is given back.
    while (read(&ch, 1) == 1) {
      if (ch != '\r' && ch != '\n') {
        unreadCh(ch);
        break;
      }
    }
    return found;
  }
}
