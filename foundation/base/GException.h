// The foundation's exceptions. Each carries a message string id whose text is
// looked up in the localised string tables when somebody shows it. Thrown by
// value, caught by reference; cleanup handlers rethrow.
#pragma once

#include <cstdint>

class GText;

// Message ids of the foundation's string table.
enum : int32_t {
  kMsgGeneralException = 2450,
  kMsgOutOfMemory = 2451,
  kMsgInvalidDataToDecode = 2452,
  kMsgUnexpectedEndOfData = 2453,
  kMsgCouldNotReadFile = 2454,
  kMsgZLibProblem = 2455,
  kMsgJPEGFatal = 2456,
  kMsgPNGFilterTag = 2457,
  kMsgTIFFFatal = 2458,
  kMsgActionAborted = 2459,
  kMsgCouldNotOpenStreamFile = 2460,
  kMsgCouldNotOpenForWriting = 2461,
};

// The network layer's message ids run from here to kMsgNetworkLast.
inline constexpr int32_t kMsgNetworkFirst = 10111000;
inline constexpr int32_t kMsgNetworkLast = 10111060;

class GException {
 public:
  explicit GException(int32_t id) : fMessageId(id) {}
  GException(const GException& other) = default;
  GException& operator=(const GException& other) = default;

  // The localised text of the message id; an empty text when no table holds
  // it. Never null.
  virtual const GText* GetMessageText() const;
  virtual int32_t GetMessageId() const { return fMessageId; }
  // Not virtual: exceptions live by value and are never deleted through it.
  ~GException() = default;

 private:
  int32_t fMessageId;
};

class GSimpleException : public GException {
 public:
  explicit GSimpleException(int32_t id) : GException(id) {}
};

// An exception with a detailed text of its own (a file path, say), set once
// right after construction; every copy owns a copy of the text.
class GExtendedException : public GSimpleException {
 public:
  explicit GExtendedException(int32_t id) : GSimpleException(id), fText(nullptr) {}
  GExtendedException(const GExtendedException& other);
  GExtendedException& operator=(const GExtendedException& other);
  virtual ~GExtendedException();

  // Its own text; the localised text of the id while none was set.
  const GText* GetMessageText() const override;
  // Its own text as stored, or null.
  const GText* GetMessage() const { return fText; }
  // Takes over a text the caller allocated with new.
  virtual void SetMessageText(GText* text);

 private:
  GText* fText;
};

class GMemoryException : public GException {
 public:
  GMemoryException() : GException(kMsgOutOfMemory) {}
};

class GAbortException : public GException {
 public:
  GAbortException() : GException(kMsgActionAborted) {}
};

// Network failures; the id is one of kMsgNetworkFirst..kMsgNetworkLast.
class GNException : public GException {
 public:
  explicit GNException(int32_t id) : GException(id) {}
};

// Registers the network layer's messages for "enUS"; the network layer's
// first start calls it.
void RegisterNetworkStrings();
