// A growable scratch buffer for text layout and image samples. Its storage
// goes back to a small process-wide cache of released blocks instead of the
// heap, and growing takes the best cached block first.
#pragma once

#include <cstdint>

class GByteBuffer {
 public:
  GByteBuffer() = default;

  // Gives the block to the cache and empties the buffer, so that a second
  // Free (or a Resize) cannot hand the same block out twice.
  void Free();
  // Makes room for at least n bytes, keeping the bytes held so far (as many
  // as fit); the old block goes to the cache. The capacity becomes the new
  // block's size: the largest cached block of at least n bytes, else a new
  // one of 2 × n bytes.
  void Resize(int32_t n);

  int32_t GetCapacity() const { return fCapacity; }
  uint8_t* GetData() const { return fData; }

  // Frees every cached block (the cache lives as long as the process).
  static void FreeCache();

 private:
  int32_t fCapacity = 0;
  uint8_t* fData = nullptr;
};
