// A scoped FTP session: made from the installed session factory, deleted
// (and so disconnected) with the holder, whatever happens in between.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/system/GFtpSession.h"

class GFtpSessionHolder {
 public:
  // Without a factory (the network layer is not started) or a session, the
  // first call throws the network layer's internal error.
  GFtpSessionHolder();
  virtual ~GFtpSessionHolder();
  GFtpSessionHolder(const GFtpSessionHolder&) = delete;
  GFtpSessionHolder& operator=(const GFtpSessionHolder&) = delete;

  void Connect(const GBytes& host, const GBytes& account, const GBytes& password, int32_t timeout, int32_t port);
  void GetFile(const GBytes& remoteName, const GFile& local, GProgressBase* progress);

 private:
  GFtpSession& Session();
  std::unique_ptr<GFtpSession> fSession;
};
