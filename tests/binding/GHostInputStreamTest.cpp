// Reading a host stream through the foundation's stream interface, with the
// host's own memory stream behind it.
#include <gtest/gtest.h>

#include <string>

#include "binding/GHostInputStream.h"
#include "binding/HostCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GBytes.h"
#include "platform/host/Host.h"

ASBool PluginHandshakeData(ASUns32 handshakeVersion, PIHandshakeData* data) {
  // Accepts exactly one handshake version; with any other, the data is left unfilled and the load
  // is refused.
  if (handshakeVersion != kHandshakeVersionV0200) return false;
  data->extensionName = ASAtomFromString("KWEL_HostStreamTest");
  return true;
}

namespace {
std::string Str(const GBytes& b) { return std::string(reinterpret_cast<const char*>(b.Data()), b.Length()); }
}  // namespace

TEST(GHostInputStreamTest, ReadsTheHostStreamToItsEnd) {
  Host host;
  ASSERT_TRUE(host.Plugins().LoadEntry("stream test", &PlugInMain, nullptr).loaded);
  static const char kData[] = "hello world";
  // The size leaves out the terminating zero, so the stream holds 11 bytes.
  GHostInputStream stream(ASMemStmRdOpen(kData, sizeof kData - 1));
  GBytes bytes;
  EXPECT_EQ(stream.Read(bytes, 5), 5);
  EXPECT_EQ(Str(bytes), "hello");
  EXPECT_EQ(stream.Clone(), nullptr);
  // Asking for more than is left gives a short read: 11 less the 5 already read is 6.
  EXPECT_EQ(stream.Read(bytes, 100), 6);
  EXPECT_EQ(Str(bytes), " world");
  // The end is reported as -1 with the buffer emptied, whereas a request for zero bytes returns 0
  // even there.
  EXPECT_EQ(stream.Read(bytes, 100), -1);
  EXPECT_EQ(bytes.Length(), 0);
  EXPECT_EQ(stream.Read(bytes, 0), 0);
}
