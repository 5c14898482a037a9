/*
 * Fetches files over FTP through a client library called by ordinal, and counts the starts of the
 * network layer that installs the session factory. Library calls go through Entry, which loads the
 * DLL when first needed; when opening, logging in, fetching or installing the callback answers -1,
 * CheckFtpError turns the library's last error into an exception. During a GetFile with a progress
 * object, TransferScope points gCurrentTransfer at its bridge so that the library's callback can
 * find the session. That pointer is process-wide, so only one such transfer can run at a time.
 */
#include "foundation/system/GFtpSession.h"

#include <new>

#include "foundation/base/GBytes.h"
#include "foundation/base/GException.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFoundation.h"
#include "foundation/system/GProgress.h"
#include "platform/ftp/FtpClient.h"
#include "platform/win/Windows.h"

namespace {

// The message ids of the library's error codes.
struct ErrorMessage {
  int32_t code;
  int32_t id;
};
// Listed pair by pair because the ids do not follow from the codes: 25717 maps to 10111053,
// between 10111007 and 10111008, and 25754 and 25755 share 10111038.
constexpr ErrorMessage kErrorMessages[] = {
    {25708, 10111003}, {25711, 10111004}, {25712, 10111005}, {25715, 10111006}, {25716, 10111007},
    {25717, 10111053}, {25718, 10111008}, {25720, 10111009}, {25722, 10111010}, {25723, 10111011},
    {25724, 10111012}, {25725, 10111013}, {25726, 10111014}, {25727, 10111015}, {25731, 10111016},
    {25732, 10111017}, {25733, 10111018}, {25734, 10111019}, {25735, 10111020}, {25736, 10111021},
    {25737, 10111022}, {25738, 10111023}, {25739, 10111024}, {25740, 10111025}, {25741, 10111026},
    {25743, 10111027}, {25744, 10111028}, {25745, 10111029}, {25746, 10111030}, {25747, 10111031},
    {25748, 10111032}, {25749, 10111033}, {25750, 10111034}, {25751, 10111035}, {25752, 10111036},
    {25753, 10111037}, {25754, 10111038}, {25755, 10111038}, {25756, 10111039}, {25757, 10111040},
    {25758, 10111041}, {25759, 10111042}, {25760, 10111043}, {25761, 10111044}, {25762, 10111045},
    {25763, 10111046}, {25764, 10111047}, {25765, 10111048}, {25793, 10111049}, {25794, 10111050},
    {25795, 10111051}, {25796, 10111052},
};
constexpr int32_t kMsgNetworkGeneral = 10111000;
constexpr int32_t kMsgNetworkInternal = 10111001;
constexpr int32_t kMsgConnectionOpen = 10111002;
constexpr int32_t kMsgLibraryMissing = 10111054;

// The library's entries, by ordinal (standard calling convention).
using OpenProc = int32_t (*)(const char*, int32_t, int32_t);
using LoginProc = int32_t (*)(int32_t, const char*, const char*, int32_t);
using GetFileProc = int32_t (*)(int32_t, const char*, const char*, int32_t);
using CloseProc = int32_t (*)(int32_t);
using StatisticsProc = int32_t (*)(int32_t, FtpStatistics*);
using CallbackProc = int32_t (*)(int32_t, uint32_t, FtpEventProc, int32_t);
using LastErrorProc = int32_t (*)();
using ReleaseProc = void (*)();

int32_t gLibraryUses = 0;
// Kept once loaded, even after the release entry has run, so later sessions use the same module.
HMODULE gLibrary = nullptr;

// The entry of an ordinal; the library is loaded on first need. A missing
// library or entry is a network error of its own.
template <class Proc>
Proc Entry(unsigned ordinal) {
  if (gLibrary == nullptr) {
    // The library is found as the system loader would find it on disk.
    StandInRegisterFtpLibrary();
    gLibrary = LoadLibraryA("CSFTPL32.dll");
    if (gLibrary == nullptr) throw GNException(kMsgLibraryMissing);
  }
  FARPROC proc = GetProcAddress(gLibrary, MAKEINTRESOURCEA(ordinal));
  if (proc == nullptr) throw GNException(kMsgLibraryMissing);
  // The cast checks nothing: Proc must match the signature of the entry behind the ordinal.
  return reinterpret_cast<Proc>(proc);
}

int32_t gNetCount = 0;
bool gWinsockStarted = false;
GFtpSessionFactory* gFactory = nullptr;

}  // namespace

// The transfer under way with a progress object; read by the library's
// callback.
struct GFtpProgressBridge {
  GFtpSession* session;
  GProgressBase* progress;
  int32_t base;
};

namespace {

// Points into a TransferScope on GetFile's stack, so it has to be null again before that scope
// ends; while it is null, events are ignored.
GFtpProgressBridge* gCurrentTransfer = nullptr;

void ProgressCallback(int32_t, uint32_t event, uint32_t, uint32_t) {
  GFtpProgressBridge* bridge = gCurrentTransfer;
  if (bridge == nullptr || event != kFtpEventProgress) return;
  FtpStatistics stats{};
  try {
    Entry<StatisticsProc>(kFtpOrdinalStatistics)(bridge->session->Handle(), &stats);
  } catch (const GException&) {
    return;  // nothing may leave the library's callback
  }
  // A total of 0 counts as done instead of dividing by zero. With base 40 and 50 of 200 done, the
  // fraction is 0.25 and the progress goes to 65.
  const double fraction = stats.total == 0 ? 1.0 : double(stats.done) / double(stats.total);
  bridge->progress->Advance(bridge->base + static_cast<int32_t>(fraction * 100.0));
}

// Ends the bridge whatever way the transfer leaves.
class TransferScope {
 public:
  TransferScope(GFtpSession* session, GProgressBase* progress)
      : fBridge{session, progress, progress ? progress->Position() : 0} {}
  ~TransferScope() {
    if (!fInstalled) return;
    gCurrentTransfer = nullptr;
    // Destructors are noexcept by default, so an exception leaving here would end the process; a
    // failure to remove the callback is dropped instead.
    try {
      Entry<CallbackProc>(kFtpOrdinalEventCallback)(fBridge.session->Handle(), kFtpEventProgress,
                                                   nullptr, 0);
    } catch (const GException&) {
    }
  }
  void Install() {
    // Both are set before the call: an event can then find its bridge at once, and if Entry
    // throws, the destructor still clears the pointer.
    gCurrentTransfer = &fBridge;
    fInstalled = true;
    if (Entry<CallbackProc>(kFtpOrdinalEventCallback)(fBridge.session->Handle(), kFtpEventProgress,
                                                     ProgressCallback, 0) == -1) {
      // Undone before CheckFtpError throws, so the destructor does not remove a callback that was
      // never installed.
      gCurrentTransfer = nullptr;
      fInstalled = false;
      CheckFtpError(true);
    }
  }

 private:
  GFtpProgressBridge fBridge;
  bool fInstalled = false;
};

}  // namespace

int32_t FtpErrorMessageId(int32_t code) {
  for (const ErrorMessage& m : kErrorMessages) {
    if (m.code == code) return m.id;
  }
  return kMsgNetworkInternal;
}

void CheckFtpError(bool failed) {
  const int32_t code = Entry<LastErrorProc>(kFtpOrdinalLastError)();
  if (code == 0) {
    // A call that answered -1 failed, error code or not: the session must
    // not go on as if it had worked.
    if (failed) throw GNException(kMsgNetworkInternal);
    return;
  }
  if (code == kFtpErrorOutOfMemory) throw GMemoryException();
  throw GNException(FtpErrorMessageId(code));
}

GFtpLibraryUse::GFtpLibraryUse() { ++gLibraryUses; }

GFtpLibraryUse::~GFtpLibraryUse() {
  // If no call ever loaded the library there is nothing to release, and Entry would load it just
  // for that.
  if (--gLibraryUses == 0 && gLibrary != nullptr) {
    try {
      Entry<ReleaseProc>(kFtpOrdinalRelease)();
    } catch (const GException&) {
    }
  }
}

GFtpSession::~GFtpSession() { Disconnect(); }

void GFtpSession::Connect(const GBytes& server, const GBytes& user, const GBytes& password,
                          int32_t option, int32_t port) {
  if (fConnected) throw GNException(kMsgConnectionOpen);
  fHandle = Entry<OpenProc>(kFtpOrdinalOpen)(server.CStr(), port, option);
  if (fHandle == -1) CheckFtpError(true);
  if (Entry<LoginProc>(kFtpOrdinalLogin)(fHandle, user.CStr(), password.CStr(), 0) == -1) {
    // The handle from the open call is kept when the login fails; Disconnect tests fHandle, not
    // fConnected, and so still closes it.
    CheckFtpError(true);
  }
  fConnected = 1;
}

void GFtpSession::Disconnect() {
  if (fHandle != -1) {
    try {
      Entry<CloseProc>(kFtpOrdinalClose)(fHandle);
    } catch (const GException&) {
    }
  }
  // Reset even when the close throws, which makes a second Disconnect, such as the destructor's,
  // do nothing.
  fHandle = -1;
  fConnected = 0;
}

void GFtpSession::GetFile(const GBytes& remoteName, const GFile& local, GProgressBase* progress) {
  GText native;
  local.GetNativePath(native);
  GBytes path;
  native.ConvertTo(path, GetSystemEncoding());
  // Built before the fetch, so that its destructor removes the callback even when CheckFtpError
  // throws below; without a progress object nothing is installed and it does nothing.
  TransferScope transfer(this, progress);
  if (progress != nullptr) transfer.Install();
  if (Entry<GetFileProc>(kFtpOrdinalGetFile)(fHandle, path.CStr(), remoteName.CStr(), 0) == -1) {
    CheckFtpError(true);
  }
}

void GFtpSession::ThrowNetworkError() { throw GNException(kMsgNetworkGeneral); }

GFtpSessionFactory::~GFtpSessionFactory() = default;

GFtpSession* GWinFtpSessionFactory::CreateSession() { return new (std::nothrow) GFtpSession; }

bool GNetStart() {
  if (gNetCount++ != 0) return true;
  GFoundationStart();
  GFtpSessionFactory* old = gFactory;
  gFactory = new GWinFtpSessionFactory;
  delete old;
  if (!gWinsockStarted) {
    WSADATA data{};
    // A Winsock failure does not fail the start; only a success recorded here makes the last stop
    // call WSACleanup.
    gWinsockStarted = WSAStartup(0x0101, &data) == 0;
  }
  RegisterNetworkStrings();
  return true;
}

void GNetStop() {
  if (gNetCount-- == 1) {
    if (gWinsockStarted) {
      WSACleanup();
      gWinsockStarted = false;
    }
    GFtpSessionFactory* old = gFactory;
    gFactory = nullptr;
    delete old;
    // Given back once, as only the first start took a foundation reference, and last, after the
    // factory is gone.
    GFoundationStop();
  }
  if (gNetCount < 0) gNetCount = 0;
}

int32_t GetNetUseCount() { return gNetCount; }
GFtpSessionFactory* GetFtpSessionFactory() { return gFactory; }
bool IsWinsockStarted() { return gWinsockStarted; }
