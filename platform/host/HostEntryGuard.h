// Every table entry of the document layer runs behind this guard: a failure
// of the PDF library underneath (a damaged object met late, memory) leaves
// the entry as a host error, never as a foreign exception.
#pragma once

#include <exception>
#include <new>

#include "platform/host/HostErrorText.h"
#include "platform/host/HostExceptions.h"
#include "platform/hostapi/PDModel.h"

template <auto Fn>
struct HostGuard;

template <class R, class... A, R (*Fn)(A...)>
struct HostGuard<Fn> {
  static R Call(A... args) {
    try {
      return Fn(args...);
    } catch (const HostError&) {
      throw;
    } catch (const std::bad_alloc&) {
      HostExceptions::Raise(kErrNoMemory);
    } catch (const std::exception& e) {
      HostNoteError(e.what());
      HostExceptions::Raise(kErrPDBadFile);
    }
  }
};

// The guarded form of an entry, to install in a table.
template <auto Fn>
inline constexpr auto HostGuarded = &HostGuard<Fn>::Call;
