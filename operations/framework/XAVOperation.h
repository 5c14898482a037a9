// The root operation interface: every check, fix, action, selection and edit
// command answers its type code and the version of its class, and can be
// cloned from its prototype.
#pragma once

#include <cstdint>

class XAVOperation {
 public:
  virtual ~XAVOperation() = default;
  virtual XAVOperation* Clone() const = 0;
  virtual int32_t GetTypeCode() const = 0;
  // The newest version of the class's stored parameters and records.
  virtual int32_t GetClassVersion() const { return 1; }
};
