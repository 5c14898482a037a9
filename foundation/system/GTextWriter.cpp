/*
 * Turns text into bytes of one chosen encoding and passes them to an output stream, and supplies a
 * file stream that can serve as that target. Text, line ends and quote marks all go through the
 * byte-level Write, which remembers any shortfall of the inner stream. The line-end and quote
 * bytes are encoded once at construction and reused. The file stream opens its file while it is
 * constructed or throws, so its other methods count on fFile being set.
 */
#include "foundation/system/GTextWriter.h"

#include "foundation/base/GEncoding.h"
#include "foundation/base/GException.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFileStream.h"

namespace {

// The platform's line-end predicates: a line end carries a carriage
// return and a line feed.
constexpr bool kLineEndHasCR = true;
constexpr bool kLineEndHasLF = true;

void Encode(const char* ascii, GEncoding* encoding, GBytes& out) {
  GText(ascii).ConvertTo(out, encoding);
}

}  // namespace

GTextWriter::GTextWriter(GOutputStream* stream, GEncoding* encoding) : GTextWriter(stream, encoding, false) {}

GTextWriter::GTextWriter(GOutputStream* stream, GEncoding* encoding, bool owns)
    : fStream(stream), fOwns(owns), fCR(kLineEndHasCR), fLF(kLineEndHasLF) {
  GEncoding::Assign(fEncoding, encoding);
  // The mark is tied to the one shared UnicodeEncoding instance and goes out before any text can.
  if (encoding != nullptr && encoding == UnicodeEncoding::Instance()) {
    static const uint8_t kMark[] = {0xFF, 0xFE};
    Write(GBytes(kMark, 2));
  }
  Encode("\r", encoding, fCRBytes);
  Encode("\n", encoding, fLFBytes);
  Encode("\"", encoding, fQuoteBytes);
}

GTextWriter* GTextWriter::Owning(GOutputStream* stream, GEncoding* encoding) {
  return new GTextWriter(stream, encoding, true);
}

GTextWriter::~GTextWriter() {
  GEncoding::Assign(fEncoding, nullptr);
  if (fOwns) delete fStream;
}

int32_t GTextWriter::Write(const GBytes& bytes) {
  if (fStream == nullptr) {
    // Nothing resets the flag, so one check after the last write covers the whole output.
    fFailed = true;
    return -1;
  }
  const int32_t written = fStream->Write(bytes);
  if (written != bytes.Length()) fFailed = true;
  return written;
}

void GTextWriter::Flush() {
  if (fStream) fStream->Flush();
}

void GTextWriter::WriteConverted(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, fEncoding);
  if (!bytes.IsEmpty()) Write(bytes);
}

void GTextWriter::Write(const GText& text) { WriteConverted(text); }

void GTextWriter::WriteLineEnd() {
  if (fCR) Write(fCRBytes);
  if (fLF) Write(fLFBytes);
}

void GTextWriter::WriteQuoted(const GText& text) {
  GText quoted(text);
  if (quoted.IsEmpty()) {
    Write(fQuoteBytes);
    Write(fQuoteBytes);
    return;
  }
  quoted.Quote();
  WriteConverted(quoted);
}

void ThrowCannotWrite(const GFile& file) {
  GExtendedException error(kMsgCouldNotOpenStreamFile);
  GText path;
  file.GetNativePath(path);
  GText* message = new GText(GetLocalizedText(kMsgCouldNotOpenForWriting));
  message->Format1(path);
  error.SetMessageText(message);
  throw error;
}

GFileOutputStream::GFileOutputStream(const GFile& file) : fFile(nullptr) {
  // A read-only file refuses writing as on Windows, also to a privileged
  // user whom the file system would let through.
  if (file.Exists() && file.Node()->IsReadOnly()) ThrowCannotWrite(file);
  fFile = new GStdFile(file, false);
  // Creation runs on a copy because file is const; whether it worked shows in the Open below.
  if (!file.Exists()) {
    GFile copy(file);
    copy.CreateWithFolders();
  }
  if (!fFile->Open(kFileWrite | kFileOpenAlways | kFileCreateAlways)) {
    // A constructor that throws gets no destructor call, so fFile has to be freed here.
    delete fFile;
    fFile = nullptr;
    ThrowCannotWrite(file);
  }
}

GFileOutputStream::~GFileOutputStream() {
  Close();
  delete fFile;
}

int32_t GFileOutputStream::Write(const GBytes& bytes) {
  if (bytes.IsEmpty()) return 0;
  return fFile->Write(bytes) ? bytes.Length() : -1;
}

int32_t GFileOutputStream::Skip(int32_t count) {
  fFile->SetPosition(fFile->Position() + count);
  return count;
}

void GFileOutputStream::Rewind() { fFile->SetPosition(0); }

void GFileOutputStream::Flush() { fFile->Flush(); }

bool GFileOutputStream::Close() {
  // A closed file counts as success, which lets the destructor call Close again after an explicit
  // Close.
  if (!fFile->IsOpen()) return true;
  const bool flushed = fFile->Flush();
  // CloseFile stands first so that the file is closed even when the flush failed.
  return fFile->CloseFile() && flushed;
}
