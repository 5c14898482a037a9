// The host's notifications and idle procedures. Handlers are registered per
// selector; Send calls every handler of the selector in registration order
// with the notification's arguments and the handler's client data. Idle
// procedures run when the host is idle, each at most once per its period.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/hostapi/AcroView.h"

class HostNotifications {
 public:
  using Word = uintptr_t;
  struct Handler {
    ASInt32 selector;
    ASExtension owner;
    ASCallback proc;
    void* clientData;
  };
  struct Sent {
    ASInt32 selector;
    std::vector<Word> args;
  };
  struct Idle {
    ASCallback proc;
    void* clientData;
    ASUns32 period;
    bool ran = false;
    uint64_t lastRun = 0;
  };

  // Raises kErrBadParameter for a selector the host does not send or a null
  // procedure.
  void Register(ASInt32 selector, ASExtension owner, ASCallback proc, void* clientData);
  // Removes the registration with the same four values; nothing when absent.
  void Unregister(ASInt32 selector, ASExtension owner, ASCallback proc, void* clientData);
  // Sends a notification. The number of arguments must be the selector's
  // (kAVNotificationArgCount); a handler removed by an earlier handler of the
  // same round is not called.
  void Send(ASInt32 selector, std::initializer_list<Word> args);
  void Send(ASInt32 selector, const std::vector<Word>& args);
  // The same, for a notification whose handlers may refuse what it reports:
  // the first host error a handler raises is answered (0 when none did)
  // instead of being recorded as a failure.
  ASInt32 SendRefusable(ASInt32 selector, std::initializer_list<Word> args);
  // Handlers registered for a selector.
  size_t CountFor(ASInt32 selector) const;
  const std::vector<Handler>& Handlers() const { return handlers_; }
  // The notifications sent last, the newest at the back; a long run (a
  // report sends several for each of its link annotations) keeps no more
  // than kSentKept of them.
  static constexpr size_t kSentKept = 256;
  const std::deque<Sent>& SentLog() const { return sent_; }

  void RegisterIdle(ASCallback proc, void* clientData, ASUns32 period);
  void UnregisterIdle(ASCallback proc, void* clientData);
  // The host has been idle for `ticks` more ticks: every idle procedure whose
  // period has passed since its last run (or that never ran) runs once.
  // Answers how many ran.
  int RunIdle(ASUns32 ticks);
  const std::vector<Idle>& IdleProcs() const { return idle_; }

  // Runs a plug-in procedure; what it throws is recorded, never passed on.
  static bool Guard(const std::function<void()>& call, std::string* failure);
  const std::vector<std::string>& Failures() const { return failures_; }

 private:
  void SendRound(ASInt32 selector, const std::vector<Word>& args, ASInt32* refused);

  std::vector<Handler> handlers_;
  uint64_t nextId_ = 0;
  std::vector<uint64_t> ids_;
  std::deque<Sent> sent_;
  std::vector<Idle> idle_;
  uint64_t clock_ = 0;
  std::vector<std::string> failures_;
};
