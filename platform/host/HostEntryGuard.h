// Every table entry runs behind this guard, the one place where an error
// leaves the host for the plug-in that called: a host error goes with its own
// code; running out of memory as kErrNoMemory; a failure of the PDF library
// on the data at hand (a damaged object met late, undecodable stream data) as
// kErrPDBadFile; anything else is a fault of the host itself, reported on the
// standard error stream and raised as kErrGeneral, never disguised as a
// damaged file. Each leaves as a delivered host error (HostExceptions).
#pragma once

#include <exception>
#include <new>
#include <stdexcept>

#include "platform/host/HostErrorText.h"
#include "platform/host/HostExceptions.h"
#include "platform/hostapi/PDModel.h"

// Delivers the error being handled (inside a catch block) to the plug-in's
// frames and answers it as a host error, ready to be thrown.
HostError HostErrorLeaving(const char* entry);

template <auto Fn>
struct HostGuard;

template <class R, class... A, R (*Fn)(A...)>
struct HostGuard<Fn> {
  static R Call(A... args) {
    try {
      return Fn(args...);
    } catch (...) {
      throw HostErrorLeaving(__PRETTY_FUNCTION__);
    }
  }
};

// The guarded form of an entry, to install in a table.
template <auto Fn>
inline constexpr auto HostGuarded = &HostGuard<Fn>::Call;
