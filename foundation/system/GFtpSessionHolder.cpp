/*
 * Holds one FTP session from the installed factory and passes connects and fetches on to it.
 */
#include "foundation/system/GFtpSessionHolder.h"

#include "foundation/base/GException.h"

GFtpSessionHolder::GFtpSessionHolder() {
  if (GFtpSessionFactory* factory = GetFtpSessionFactory()) fSession.reset(factory->CreateSession());
}

GFtpSessionHolder::~GFtpSessionHolder() = default;

GFtpSession& GFtpSessionHolder::Session() {
  // Empty when no factory was installed at construction or memory ran out.
  if (!fSession) throw GNException(kMsgNetworkFirst + 1);
  return *fSession;
}

void GFtpSessionHolder::Connect(const GBytes& host, const GBytes& account, const GBytes& password, int32_t timeout,
                                int32_t port) {
  // The timeout arrives as the session's option argument.
  Session().Connect(host, account, password, timeout, port);
}

void GFtpSessionHolder::GetFile(const GBytes& remoteName, const GFile& local, GProgressBase* progress) {
  Session().GetFile(remoteName, local, progress);
}
