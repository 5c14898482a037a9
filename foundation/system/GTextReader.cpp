/*
 * Cuts text out of a byte stream by searching blocks for separators or quotes and decoding only
 * the finished piece. SkipSet, ReadUntilSet and ReadDelimited take their blocks from ReadBlock,
 * which delivers whole characters in machine order, and return the unused rest with StepBack. All
 * counts given to StepBack are bytes, so character counts are multiplied by fUnit. ApplyEncoding
 * sets the unit size, the swap flag and the separator sets together, and the searches depend on
 * these three agreeing.
 */
#include "foundation/system/GTextReader.h"

#include "foundation/base/GEncoding.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GTextBytes.h"

namespace {

// Block sizes in characters.
constexpr int32_t kSkipBlock = 20;
// In UTF-16 this is 512 bytes, the source of the reader's limit for stepping back; a larger block
// raises that limit too.
constexpr int32_t kReadBlock = 256;

// Indexed by the set enum of the class, so both lists must keep the same order.
const char* const kSetTexts[] = {" \t\n\r", " \t", "\n\r", "\"", "\r", "\n", "\\"};

// Steps a stream back: the stream kinds a reader can stand on.
int32_t StepBackOn(GStream* stream, int32_t count) {
  if (count <= 0 || stream == nullptr) return 0;
  if (auto* b = dynamic_cast<GBufferedStream*>(stream)) return b->StepBack(count);
  if (auto* m = dynamic_cast<GMemoryStream*>(stream)) return m->StepBack(count);
  if (auto* r = dynamic_cast<GTextReader*>(stream)) return r->StepBack(count);
  return 0;
}

}  // namespace

GTextReader::GTextReader(GStream* stream, GEncoding* encoding) : GTextReader(stream, encoding, false) {}

GTextReader::GTextReader(GStream* stream, GEncoding* encoding, bool owns)
    : fStream(stream), fOwns(owns) {
  ApplyEncoding(encoding);
}

GTextReader* GTextReader::Owning(GStream* stream, GEncoding* encoding) {
  return new GTextReader(stream, encoding, true);
}

GTextReader::~GTextReader() {
  GEncoding::Assign(fEncoding, nullptr);
  if (fOwns) delete fStream;
}

void GTextReader::SetEncoding(GEncoding* encoding) {
  // Leaving early also keeps fSwap: a reader that detected FE FF goes on swapping when it is given
  // UTF-16 again, whereas ApplyEncoding would clear the flag.
  if (encoding != nullptr && encoding == fEncoding) return;
  ApplyEncoding(encoding);
}

void GTextReader::ApplyEncoding(GEncoding* encoding) {
  GEncoding* unicode = UnicodeEncoding::Instance();
  fSwap = false;
  fUTF16 = false;
  fUnit = 1;
  if (encoding != nullptr && encoding == unicode) {
    // With UTF-16 named by the caller no mark is looked for, so machine order is assumed and a
    // mark standing here is read as text.
    fUTF16 = true;
    fUnit = 2;
  } else if (encoding == nullptr) {
    encoding = GetSystemEncoding();
    GBytes mark;
    const int32_t got = fStream ? fStream->Read(mark, 2) : -1;
    if (got == 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
      encoding = unicode, fUTF16 = true, fUnit = 2;
    } else if (got == 2 && mark[0] == 0xFE && mark[1] == 0xFF) {
      encoding = unicode, fUTF16 = true, fUnit = 2, fSwap = true;
    } else if (got > 0) {
      // No mark, so the one or two bytes read are text and go back.
      StepBackOn(fStream, got);
    }
  }
  GEncoding::Assign(fEncoding, encoding);
  // The sets are stored in the reader's own character width, so that InSet can read them with
  // CharAt just like a block.
  for (int i = 0; i < kSetCount; ++i) {
    fSets[i].SetLength(0);
    for (const char* p = kSetTexts[i]; *p; ++p) {
      if (fUTF16) {
        fSets[i].AppendUnit(static_cast<uint8_t>(*p));
      } else {
        fSets[i].AppendByte(static_cast<uint8_t>(*p));
      }
    }
  }
}

int32_t GTextReader::ReadBytes(GBytes& out, int32_t count) {
  return fStream ? fStream->Read(out, count) : -1;
}

int32_t GTextReader::StepBack(int32_t count) { return StepBackOn(fStream, count); }

int32_t GTextReader::ReadBlock(GBytes& block, int32_t chars) {
  block.SetLength(0);
  int32_t got = ReadBytes(block, chars * fUnit);
  if (got <= 0) return -1;
  if (fUTF16 && (got & 1)) {
    // An odd last byte is no character: leave it in the stream.
    StepBack(1);
    --got;
    block.SetLength(got);
    if (got == 0) return -1;
  }
  // Only the block is swapped, not the stream, so characters that are stepped back get swapped
  // afresh when they are read again.
  if (fSwap) SwapBytes16InPlace(block);
  return got;
}

uint16_t GTextReader::CharAt(const GBytes& block, int32_t i) const {
  return fUTF16 ? block.UnitAt(i) : block[i];
}

bool GTextReader::InSet(const GBytes& set, uint16_t c) const {
  const int32_t n = set.Length() / fUnit;
  for (int32_t i = 0; i < n; ++i) {
    if (CharAt(set, i) == c) return true;
  }
  return false;
}

int32_t GTextReader::SkipSet(const GBytes& set) {
  int32_t skipped = 0;
  GBytes block;
  for (;;) {
    const int32_t got = ReadBlock(block, kSkipBlock);
    if (got <= 0) return skipped;
    const int32_t n = got / fUnit;
    int32_t i = 0;
    while (i < n && InSet(set, CharAt(block, i))) ++i;
    skipped += i;
    if (i < n) {
      // With 3 blanks at the start of a full block of 20 characters, 17 go back: 17 bytes, or 34
      // in UTF-16.
      StepBack((n - i) * fUnit);
      return skipped;
    }
  }
}

bool GTextReader::ReadUntilSet(const GBytes& set, GBytes& acc) {
  acc.SetLength(0);
  bool first = true;
  bool result = false;
  GBytes block;
  for (;;) {
    const int32_t got = ReadBlock(block, kReadBlock);
    if (got <= 0) break;
    // The answer tells whether the stream held anything, not whether acc did: a separator standing
    // right here gives true and an empty acc, which is how ReadLine reports an empty line.
    if (first) result = true;
    first = false;
    const int32_t n = got / fUnit;
    int32_t i = 0;
    while (i < n && !InSet(set, CharAt(block, i))) ++i;
    acc.AppendBytes(block.Data(), i * fUnit);
    if (i < n) {
      StepBack((n - i) * fUnit);
      break;
    }
  }
  return result;
}

void GTextReader::MakeText(const GBytes& bytes, GText& out) const {
  if (CanDecodeBytes(bytes, fEncoding)) {
    out.AssignRange(bytes.Data(), bytes.Length(), fEncoding);
  } else {
    // Bytes that the encoding cannot decode become an empty text; the calling operation still
    // reports success.
    out.AssignRange(nullptr, 0, fEncoding);
  }
}

void GTextReader::EncodeSet(const GText& set, GBytes& out) const {
  set.ConvertTo(out, fEncoding);
}

int32_t GTextReader::SkipSeparators(bool includeLineEnds) {
  return SkipSet(fSets[includeLineEnds ? kTokenSeparators : kBlanks]);
}

int32_t GTextReader::SkipAnyOf(const GText& set) {
  GBytes bytes;
  EncodeSet(set, bytes);
  return SkipSet(bytes);
}

bool GTextReader::ReadToken(GText& out) {
  SkipSeparators(true);
  GBytes acc;
  const bool result = ReadUntilSet(fSets[kTokenSeparators], acc);
  MakeText(acc, out);
  return result;
}

bool GTextReader::ReadUntilAnyOf(const GText& set, GText& out) {
  GBytes bytes;
  EncodeSet(set, bytes);
  GBytes acc;
  const bool result = ReadUntilSet(bytes, acc);
  MakeText(acc, out);
  return result;
}

bool GTextReader::ReadLine(GText& out) {
  GBytes acc;
  bool result = ReadUntilSet(fSets[kLineSeparators], acc);
  MakeText(acc, out);
  GBytes c;
  // ReadUntilSet stopped before the line end. A line feed is finished by this read; after a
  // carriage return one more character is read, and it goes back unless it is a line feed.
  if (ReadBlock(c, 1) > 0 && CharAt(c, 0) == 13) {
    if (ReadBlock(c, 1) > 0 && CharAt(c, 0) != 10) StepBack(fUnit);
    result = true;
  }
  return result;
}

bool GTextReader::ReadDelimited(GText& out) {
  GBytes c;
  if (ReadBlock(c, 1) <= 0) return false;
  if (CharAt(c, 0) != '"') {
    StepBack(fUnit);
    return false;
  }
  GBytes acc;
  GBytes block;
  int32_t searched = 0;  // characters of acc already searched
  // The run of backslashes is counted across blocks, so an escaped quote is still recognised when
  // its backslash ended the previous block.
  int32_t backslashes = 0;
  for (;;) {
    const int32_t got = ReadBlock(block, kReadBlock);
    if (got <= 0) return false;  // not closed: out unchanged
    acc.AppendBytes(block.Data(), got);
    const int32_t total = acc.Length() / fUnit;
    for (int32_t i = searched; i < total; ++i) {
      const uint16_t ch = CharAt(acc, i);
      // An odd run means the quote is escaped: one backslash before it keeps the string open,
      // while two are an escaped backslash and the quote closes the string.
      if (ch == '"' && (backslashes & 1) == 0) {
        // Leave what follows the closing quote in the stream.
        StepBack((total - i - 1) * fUnit);
        acc.SetLength(i * fUnit);
        if (fUTF16) {
          // Escapes are undone only after the closing quote is found, since the search needs the
          // backslashes.
          UnescapeUnits(acc);
        } else {
          UnescapeBytes(acc);
        }
        MakeText(acc, out);
        return true;
      }
      backslashes = ch == '\\' ? backslashes + 1 : 0;
    }
    searched = total;
  }
}
