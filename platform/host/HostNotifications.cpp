/*
 * Delivers notifications to registered handlers and runs idle procedures by a clock that the
 * caller advances. Register and Unregister keep handlers_ and ids_ in step, index by index; the
 * Send functions meet in SendRound, which calls the handlers of one selector in order of
 * registration. Exceptions from callbacks are caught and noted in failures_, except that a host
 * error in a refusable round counts as a refusal.
 */
#include "platform/host/HostNotifications.h"

#include <algorithm>
#include <cstdio>

#include "platform/host/HostExceptions.h"

namespace {
using W = HostNotifications::Word;

// The range is tested before the table is read; a negative argument count marks a selector that
// can be neither registered for nor sent.
bool Sendable(ASInt32 selector) {
  return selector >= 0 && selector < kAVNotificationCount && kAVNotificationArgCount[selector] >= 0;
}

// Every argument travels in one machine word, followed by the client data.
void CallHandler(ASCallback proc, const std::vector<W>& a, void* cd) {
  // The number of arguments picks the function type to call through: two words p and q reach the
  // handler as (p, q, cd).
  switch (a.size()) {
    case 0: reinterpret_cast<void (*)(void*)>(proc)(cd); break;
    case 1: reinterpret_cast<void (*)(W, void*)>(proc)(a[0], cd); break;
    case 2: reinterpret_cast<void (*)(W, W, void*)>(proc)(a[0], a[1], cd); break;
    case 3: reinterpret_cast<void (*)(W, W, W, void*)>(proc)(a[0], a[1], a[2], cd); break;
    case 4: reinterpret_cast<void (*)(W, W, W, W, void*)>(proc)(a[0], a[1], a[2], a[3], cd); break;
    case 5: reinterpret_cast<void (*)(W, W, W, W, W, void*)>(proc)(a[0], a[1], a[2], a[3], a[4], cd); break;
    case 6:
      reinterpret_cast<void (*)(W, W, W, W, W, W, void*)>(proc)(a[0], a[1], a[2], a[3], a[4], a[5], cd);
      break;
    case 7:
      reinterpret_cast<void (*)(W, W, W, W, W, W, W, void*)>(proc)(a[0], a[1], a[2], a[3], a[4], a[5], a[6], cd);
      break;
  }
}
}  // namespace

// Writes to failure only when the call throws, so the pointer must be valid and a success leaves
// the text as it was.
bool HostNotifications::Guard(const std::function<void()>& call, std::string* failure) {
  try {
    call();
    return true;
  } catch (const HostError& e) {
    char text[64];
    std::snprintf(text, sizeof text, "raised host error 0x%08X", static_cast<unsigned>(e.Code()));
    *failure = text;
  } catch (...) {
    *failure = "threw an exception";
  }
  return false;
}

void HostNotifications::Register(ASInt32 selector, ASExtension owner, ASCallback proc, void* clientData) {
  if (!Sendable(selector) || !proc) HostExceptions::Raise(kErrBadParameter);
  handlers_.push_back({selector, owner, proc, clientData});
  // Ids come from a rising counter, so a handler removed and registered again gets a new one and
  // does not pass for the old.
  ids_.push_back(nextId_++);
}

void HostNotifications::Unregister(ASInt32 selector, ASExtension owner, ASCallback proc, void* clientData) {
  // Removes the first entry that matches in all four values; one registered twice needs two
  // removals, and no match is no error.
  for (size_t i = 0; i < handlers_.size(); ++i) {
    const Handler& h = handlers_[i];
    if (h.selector == selector && h.owner == owner && h.proc == proc && h.clientData == clientData) {
      handlers_.erase(handlers_.begin() + static_cast<long>(i));
      ids_.erase(ids_.begin() + static_cast<long>(i));
      return;
    }
  }
}

void HostNotifications::Send(ASInt32 selector, std::initializer_list<Word> args) {
  Send(selector, std::vector<Word>(args));
}

void HostNotifications::Send(ASInt32 selector, const std::vector<Word>& args) { SendRound(selector, args, nullptr); }

ASInt32 HostNotifications::SendRefusable(ASInt32 selector, std::initializer_list<Word> args) {
  ASInt32 refused = 0;
  SendRound(selector, std::vector<Word>(args), &refused);
  return refused;
}

void HostNotifications::SendRound(ASInt32 selector, const std::vector<Word>& args, ASInt32* refused) {
  if (!Sendable(selector) || static_cast<size_t>(kAVNotificationArgCount[selector]) != args.size())
    HostExceptions::Raise(kErrBadParameter);
  // Recorded before the handlers run, so a notification sent from within a handler comes after the
  // one that caused it. Beyond kSentKept the oldest goes.
  sent_.push_back({selector, args});
  if (sent_.size() > kSentKept) sent_.pop_front();
  // Handlers registered during the round wait for the next one.
  std::vector<uint64_t> round;
  // The round is noted as ids, not positions, because a handler may unregister others and shift
  // what follows.
  for (size_t i = 0; i < handlers_.size(); ++i)
    if (handlers_[i].selector == selector) round.push_back(ids_[i]);
  for (uint64_t id : round) {
    auto it = std::find(ids_.begin(), ids_.end(), id);
    if (it == ids_.end()) continue;  // removed meanwhile
    // Copied, since the handler may register or unregister during the call and so move the
    // vector's elements.
    Handler h = handlers_[static_cast<size_t>(it - ids_.begin())];
    std::string why;
    if (refused) {
      try {
        CallHandler(h.proc, args, h.clientData);
        continue;
      } catch (const HostError& e) {
        // The first nonzero code is the one reported; later handlers are still called.
        if (*refused == 0) *refused = e.Code();
        continue;
      } catch (...) {
        why = "threw an exception";
      }
      failures_.push_back("notification " + std::to_string(selector) + " handler " + why);
    } else if (!Guard([&] { CallHandler(h.proc, args, h.clientData); }, &why)) {
      failures_.push_back("notification " + std::to_string(selector) + " handler " + why);
    }
  }
}

size_t HostNotifications::CountFor(ASInt32 selector) const {
  return static_cast<size_t>(
      std::count_if(handlers_.begin(), handlers_.end(), [&](const Handler& h) { return h.selector == selector; }));
}

void HostNotifications::RegisterIdle(ASCallback proc, void* clientData, ASUns32 period) {
  if (!proc) HostExceptions::Raise(kErrBadParameter);
  idle_.push_back({proc, clientData, period});
}

void HostNotifications::UnregisterIdle(ASCallback proc, void* clientData) {
  auto it = std::find_if(idle_.begin(), idle_.end(),
                         [&](const Idle& i) { return i.proc == proc && i.clientData == clientData; });
  if (it != idle_.end()) idle_.erase(it);
}

int HostNotifications::RunIdle(ASUns32 ticks) {
  clock_ += ticks;
  // Walks a copy and looks each entry up again in idle_, so one that an earlier procedure removed
  // is skipped.
  std::vector<Idle> round = idle_;
  int ran = 0;
  for (const Idle& candidate : round) {
    auto it = std::find_if(idle_.begin(), idle_.end(), [&](const Idle& i) {
      return i.proc == candidate.proc && i.clientData == candidate.clientData;
    });
    if (it == idle_.end()) continue;
    // An entry that has not run yet does not wait for its period. With period 60 and a first run
    // at clock 20, it is skipped at 50 (30 elapsed) and runs again at 80.
    if (it->ran && clock_ - it->lastRun < it->period) continue;
    it->ran = true;
    it->lastRun = clock_;
    // The entry is updated and its fields are copied before the call, because the procedure may
    // change idle_ and leave the iterator invalid.
    ASCallback proc = it->proc;
    void* data = it->clientData;
    std::string why;
    if (!Guard([&] { reinterpret_cast<AVIdleProc>(proc)(data); }, &why))
      failures_.push_back("idle procedure " + why);
    // A procedure that threw counts as run too.
    ++ran;
  }
  return ran;
}
