// FTP sessions over the FTP client library ("CSFTPL32.dll", by ordinal), and
// the network layer that installs their factory. The library logs in over
// TLS where the server offers it, else in plain FTP. A session never keeps,
// logs or shows the password: it hands it to the library's login call and
// forgets it.
#pragma once

#include <cstdint>

class GBytes;
class GFile;
class GProgressBase;

class GFtpSessionInterface {
 public:
  virtual ~GFtpSessionInterface() = default;
  virtual bool IsConnected() const = 0;
  virtual void Connect(const GBytes& server, const GBytes& user, const GBytes& password,
                       int32_t option, int32_t port) = 0;
  virtual void Disconnect() = 0;
  virtual void GetFile(const GBytes& remoteName, const GFile& local, GProgressBase* progress) = 0;
  [[noreturn]] virtual void ThrowNetworkError() = 0;
};

// Counts one use of the FTP client library; the last use that ends
// releases the library.
class GFtpLibraryUse {
 public:
  GFtpLibraryUse();
  ~GFtpLibraryUse();
  GFtpLibraryUse(const GFtpLibraryUse&) = delete;
  GFtpLibraryUse& operator=(const GFtpLibraryUse&) = delete;
};

class GFtpSession : public GFtpSessionInterface {
 public:
  GFtpSession() = default;
  // Disconnects, then drops the library use.
  ~GFtpSession() override;
  bool IsConnected() const override { return fConnected != 0; }
  // Opens the connection and logs in. Throws GNException 10111002 when the
  // session is connected already; every failing library call throws (a
  // failure without an error code as 10111001), and a failed login leaves
  // the session disconnected.
  void Connect(const GBytes& server, const GBytes& user, const GBytes& password, int32_t option,
               int32_t port) override;
  void Disconnect() override;
  // Fetches the remote file into the local file, advancing the progress
  // object (when given) to its position at the start plus the percentage
  // done. Throws on failure; the progress callback is removed in any case.
  void GetFile(const GBytes& remoteName, const GFile& local, GProgressBase* progress) override;
  [[noreturn]] void ThrowNetworkError() override;

  int32_t Handle() const { return fHandle; }

 private:
  friend struct GFtpProgressBridge;
  GFtpLibraryUse fLibraryUse;
  int32_t fHandle = -1;
  uint8_t fConnected = 0;
};

class GFtpSessionFactory {
 public:
  // A new session that the caller owns, or null when memory runs out.
  virtual GFtpSession* CreateSession() = 0;
  virtual ~GFtpSessionFactory();
};

class GWinFtpSessionFactory : public GFtpSessionFactory {
 public:
  GFtpSession* CreateSession() override;
};

// Reads the library's last error: returns when it is 0 and no failure was
// seen; throws GMemoryException for 25706, else GNException with the
// message of the code (10111001 for codes it does not know). After a call
// that answered -1 (failed is true) it always throws: a failure without an
// error code is 10111001.
void CheckFtpError(bool failed);
// The message id of a library error code.
int32_t FtpErrorMessageId(int32_t code);

// The network layer: the foundation, the session factory, Winsock (version
// 1.1, once per process) and the network messages.
bool GNetStart();
void GNetStop();
int32_t GetNetUseCount();
GFtpSessionFactory* GetFtpSessionFactory();
// Whether this process started Winsock and has not cleaned it up.
bool IsWinsockStarted();
