// A PDF file read by qpdf through a cache of file blocks: the parser's many
// small seeks and reads are answered from memory, and the file is read with
// positioned reads, one block at a time, only when a block is first needed.
// Bytes appended to the file after it was opened are read when asked for.
#pragma once

#include <qpdf/InputSource.hh>

#include <array>
#include <memory>
#include <string>

class HostFileInput : public InputSource {
 public:
  // Opens the file for reading; throws std::runtime_error when it cannot or
  // when it is not a regular file.
  explicit HostFileInput(const std::string& path);
  ~HostFileInput() override;
  HostFileInput(const HostFileInput&) = delete;
  HostFileInput& operator=(const HostFileInput&) = delete;

  qpdf_offset_t findAndSkipNextEOL() override;
  std::string const& getName() const override { return name_; }
  qpdf_offset_t tell() override { return position_; }
  void seek(qpdf_offset_t offset, int whence) override;
  void rewind() override { position_ = 0; }
  size_t read(char* buffer, size_t length) override;
  void unreadCh(char) override {
    if (position_ > 0) --position_;
  }

 private:
  static constexpr size_t kBlockSize = 64 * 1024;
  static constexpr size_t kSlots = 64;
  struct Slot {
    qpdf_offset_t block = -1;
    size_t valid = 0;
    std::unique_ptr<char[]> data;
  };
  // The cached block holding the offset, read when missing or when it ended
  // short of the offset (the file may have grown since).
  const Slot& BlockAt(qpdf_offset_t offset);

  int fd_ = -1;
  std::string name_;
  qpdf_offset_t position_ = 0;
  std::array<Slot, kSlots> slots_;
};
