/*
 * Turns preference texts into hexadecimal strings and back, using a key stream and a check that
 * are both built on SHA-256. Enciphering gets or makes the user's key, draws a fresh nonce, XORs
 * the UTF-8 bytes with the stream and joins nonce, cipher bytes and check. Deciphering undoes the
 * digits, compares the check and only then XORs with the same stream. The failures it detects come
 * back as an empty text, so a caller cannot tell them from a stored empty value.
 */
#include "certification/shell/SVPreferenceCipher.h"

#include <sha2.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "certification/shell/GHexDecodeStream.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GException.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GStream.h"

namespace {
// A stored value takes 28 bytes plus its UTF-8 length: a five-byte value gives 33 bytes, or 66
// digits. Changing one of these sizes makes values already stored undecipherable.
constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr const char kKeyFileName[] = "SealvantHub.key";
constexpr const char kHexDigits[] = "0123456789abcdef";

std::string Hex(const std::string& bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    out.push_back(kHexDigits[b >> 4]);
    out.push_back(kHexDigits[b & 15]);
  }
  return out;
}

// The bytes of a value's hexadecimal text; false for an odd length or a
// character that is no digit.
bool Unhex(const std::string& text, std::string& out) {
  out.clear();
  if (text.size() % 2 != 0) return false;
  if (text.empty()) return true;
  const GBytes source(text.data(), static_cast<int32_t>(text.size()));
  GMemoryStream stream(&source);
  GHexDecodeStream hex(&stream);
  GBytes bytes;
  const int32_t want = static_cast<int32_t>(text.size() / 2);
  try {
    // A short read and a GException both count as malformed text.
    if (hex.Read(bytes, want) != want) return false;
  } catch (const GException&) {
    return false;
  }
  out.assign(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
  return true;
}

std::string RandomBytes(size_t n) {
  std::random_device device;
  std::string out;
  while (out.size() < n) {
    const unsigned int word = device();
    // Each word yields up to four bytes, lowest first, so a nonce takes three words and a key
    // eight.
    for (int i = 0; i < 4 && out.size() < n; ++i) out.push_back(static_cast<char>((word >> (8 * i)) & 0xFF));
  }
  return out;
}

// The parts are hashed as one run with no separator or length between them; the key and nonce have
// fixed sizes.
std::string Sha256(const std::string& a, const std::string& b, const std::string& c) {
  SHA2_CTX context;
  SHA256Init(&context);
  for (const std::string* part : {&a, &b, &c})
    SHA256Update(&context, reinterpret_cast<const uint8_t*>(part->data()), part->size());
  uint8_t digest[SHA256_DIGEST_LENGTH];
  SHA256Final(digest, &context);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

// The bytes XORed with a key stream of the key and the nonce.
std::string Stream(const std::string& key, const std::string& nonce, const std::string& bytes) {
  std::string out = bytes;
  // Each 32-byte block gets its own pad, hashed from key, nonce and the block number in decimal.
  // For 40 bytes, block 0 covers bytes 0 to 31 and block 1 the last eight. XOR undoes itself, so
  // the same call enciphers and deciphers.
  for (size_t block = 0; block * SHA256_DIGEST_LENGTH < out.size(); ++block) {
    const std::string pad = Sha256(key, nonce, std::to_string(block));
    for (size_t i = 0; i < SHA256_DIGEST_LENGTH && block * SHA256_DIGEST_LENGTH + i < out.size(); ++i)
      out[block * SHA256_DIGEST_LENGTH + i] ^= pad[i];
  }
  return out;
}

// Covers nonce and cipher bytes, and keeps the first 16 of the digest's 32 bytes.
std::string Tag(const std::string& key, const std::string& nonce, const std::string& cipher) {
  return Sha256(key, "tag" + nonce, cipher).substr(0, kTagSize);
}

std::filesystem::path NativePath(const GFile& file) {
  GText native;
  file.GetNativePath(native);
  GBytes path;
  native.ConvertTo(path, UTF8Encoding::Instance());
  if (path.IsEmpty()) return {};
  return std::filesystem::path(std::string(reinterpret_cast<const char*>(path.Data()), path.Length()));
}

std::filesystem::path KeyPath() {
  const std::filesystem::path folder = NativePath(GetFolder(kAppDataFolderKind));
  // An empty folder stays empty rather than becoming a bare file name in the current directory;
  // UserKey tests for that.
  return folder.empty() ? folder : folder / kKeyFileName;
}

// The key a key file holds (its first line, hexadecimal); empty when the
// file is missing or holds no key.
std::string ReadKey(const std::filesystem::path& path) {
  std::string text, key;
  if (std::ifstream in(path); in && std::getline(in, text) && Unhex(text, key) && key.size() == kKeySize) return key;
  return "";
}

// The user's key; made (readable by the user alone) when create is set and
// there is none. Empty when there is none or it cannot be made.
std::string UserKey(bool create) {
  const std::filesystem::path path = KeyPath();
  if (path.empty()) return "";
  std::string key = ReadKey(path);
  // A file without a valid 64-digit key counts as no key, so with create set it is replaced.
  if (!key.empty() || !create) return key;
  key = RandomBytes(kKeySize);
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  const std::filesystem::path temp = path.string() + ".new";
  {
    std::ofstream out(temp, std::ios::trunc);
    // Set while the new file is still empty, before the key is written.
    std::filesystem::permissions(temp, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
    out << Hex(key) << "\n";
    if (!out.flush()) return "";
  }
  // The block above has closed the stream, so the complete file takes the final name in one step.
  // If that fails the key is dropped, since values enciphered with it could not be read later.
  std::filesystem::rename(temp, path, ec);
  return ec ? "" : key;
}

std::string Utf8(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, UTF8Encoding::Instance());
  return bytes.IsEmpty() ? std::string() : std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Length());
}

// The value of a stored text under the key readKey gives; empty when it
// cannot be deciphered. A malformed text is refused before any key is read.
template <typename ReadKeyFn>
GText Decipher(const GText& stored, ReadKeyFn readKey) {
  std::string bytes;
  // The shortest valid text is 56 digits, a nonce and a check around an empty value.
  if (!Unhex(Utf8(stored), bytes) || bytes.size() < kNonceSize + kTagSize) return GText();
  const std::string key = readKey();
  if (key.empty()) return GText();
  const std::string nonce = bytes.substr(0, kNonceSize);
  const std::string cipher = bytes.substr(kNonceSize, bytes.size() - kNonceSize - kTagSize);
  if (Tag(key, nonce, cipher) != bytes.substr(bytes.size() - kTagSize)) return GText();
  const std::string plain = Stream(key, nonce, cipher);
  return GText(plain.data(), static_cast<int32_t>(plain.size()), UTF8Encoding::Instance());
}
}  // namespace

GText EncipherPreference(const GText& value) {
  const std::string key = UserKey(true);
  if (key.empty()) return GText();
  const std::string nonce = RandomBytes(kNonceSize);
  const std::string cipher = Stream(key, nonce, Utf8(value));
  return GText(Hex(nonce + cipher + Tag(key, nonce, cipher)).c_str());
}

// Passes false because a newly made key could not open a value that is already stored.
GText DecipherPreference(const GText& stored) {
  return stored.IsEmpty() ? GText() : Decipher(stored, [] { return UserKey(false); });
}

GText DecipherPreference(const GText& stored, const GFile& keyFile) {
  const std::filesystem::path path = NativePath(keyFile);
  return stored.IsEmpty() || path.empty() ? GText() : Decipher(stored, [&path] { return ReadKey(path); });
}
