// The one state of a stand-in service per process (not a Windows header):
// the host and every plug-in carry their own copy of the stand-in, and the
// first copy that asks makes the state; the others find it through an
// environment variable that holds the process id and the state's address.
#pragma once

namespace winimpl {

// The state published under the anchor by this process, or null.
void* FindProcessState(const char* anchor);
void PublishProcessState(const char* anchor, void* state);

template <class State>
State& ProcessState(const char* anchor) {
  static State* state = nullptr;
  if (state != nullptr) return *state;
  if (void* found = FindProcessState(anchor)) return *(state = static_cast<State*>(found));
  state = new State;
  PublishProcessState(anchor, state);
  return *state;
}

}  // namespace winimpl
