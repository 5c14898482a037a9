/*
 * Encrypts and decrypts single values with the file key that qpdf has already worked out. The
 * constructor reads the version, methods and key once; each later call that has a cipher to apply
 * derives a key from the object's number and generation and runs RC4 or AES through qpdf's crypto
 * provider. The one crypto_ object carries the running cipher's state, so an init, process,
 * finalize sequence must finish before the next begins.
 */
#include "platform/host/HostEncryption.h"

#include <qpdf/QPDFCryptoProvider.hh>

#include <cstring>

namespace {
constexpr size_t kBlock = 16;

bool IsAes(QPDF::encryption_method_e method) { return method == QPDF::e_aes || method == QPDF::e_aesv3; }
}  // namespace

HostEncryption::HostEncryption(QPDF& q) : crypto_(QPDFCryptoProvider::getImpl()) {
  int P = 0;
  // qpdf fills the revision first and the version third; all three are ints, so a swapped pair
  // would still compile.
  q.isEncrypted(R_, P, V_, streamMethod_, stringMethod_, fileMethod_);
  // Before crypt filters (V < 4) everything is RC4 and qpdf names no method.
  if (V_ < 4) streamMethod_ = stringMethod_ = fileMethod_ = QPDF::e_rc4;
  key_ = q.getEncryptionKey();
  QPDFObjectHandle enc = q.getTrailer().getKey("/Encrypt");
  QPDFObjectHandle em = enc.getKey("/EncryptMetadata");
  // Only an explicit false leaves the metadata plain: a missing or non-boolean entry counts as
  // true.
  encryptMetadata_ = !em.isBool() || em.getBoolValue();
}

HostEncryption::~HostEncryption() = default;

std::string HostEncryption::EncryptString(const std::string& data, int number, int generation) {
  return Encrypt(stringMethod_, data, number, generation);
}

std::string HostEncryption::EncryptStream(QPDFObjectHandle dict, const std::string& data, int number, int generation) {
  // A reader needs the cross-reference stream to find the other objects, so it cannot depend on a
  // key.
  if (dict.getKey("/Type").isNameAndEquals("/XRef")) return data;
  if (!encryptMetadata_ && dict.getKey("/Type").isNameAndEquals("/Metadata")) return data;
  return Encrypt(streamMethod_, data, number, generation);
}

// The derivation differs for AES and RC4, so the flag must match the cipher that then uses the
// key.
std::string HostEncryption::KeyFor(bool aes, int number, int generation) const {
  return QPDF::compute_data_key(key_, number, generation, aes, V_, R_);
}

std::string HostEncryption::Encrypt(QPDF::encryption_method_e method, const std::string& data, int number,
                                    int generation) {
  if (method == QPDF::e_none || method == QPDF::e_unknown) return data;
  const bool aes = IsAes(method);
  const std::string key = KeyFor(aes, number, generation);
  if (!aes) {
    std::string out(data.size(), '\0');
    crypto_->RC4_init(reinterpret_cast<const unsigned char*>(key.data()), static_cast<int>(key.size()));
    crypto_->RC4_process(reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                         reinterpret_cast<unsigned char*>(out.data()));
    crypto_->RC4_finalize();
    return out;
  }
  // AES in CBC mode: a random first block, then the data padded to whole blocks.
  unsigned char iv[kBlock];
  crypto_->provideRandomData(iv, sizeof iv);
  std::string padded = data;
  // Padding is 1 to 16 bytes, each holding the count. 20 bytes get 12 more and come out as 48 with
  // the first block; 16 bytes get a whole extra block, and empty data comes out as 32, the least
  // DecryptString accepts for AES.
  const size_t pad = kBlock - padded.size() % kBlock;
  padded.append(pad, static_cast<char>(pad));
  std::string out(reinterpret_cast<const char*>(iv), sizeof iv);
  out.resize(kBlock + padded.size());
  unsigned char chain[kBlock];
  std::memcpy(chain, iv, sizeof chain);
  crypto_->rijndael_init(true, reinterpret_cast<const unsigned char*>(key.data()), key.size(), true, chain);
  for (size_t i = 0; i < padded.size(); i += kBlock)
    crypto_->rijndael_process(reinterpret_cast<unsigned char*>(padded.data() + i),
                              reinterpret_cast<unsigned char*>(out.data() + kBlock + i));
  crypto_->rijndael_finalize();
  return out;
}

bool HostEncryption::DecryptString(const std::string& data, int number, int generation, std::string& out) {
  const QPDF::encryption_method_e method = stringMethod_;
  if (method == QPDF::e_none || method == QPDF::e_unknown) {
    out = data;
    return true;
  }
  if (!IsAes(method)) {
    // RC4 is its own inverse.
    out = Encrypt(method, data, number, generation);
    return true;
  }
  // The first block is the chain's start; at least one block of data follows.
  if (data.size() < 2 * kBlock || data.size() % kBlock != 0) return false;
  const std::string key = KeyFor(true, number, generation);
  unsigned char chain[kBlock];
  std::memcpy(chain, data.data(), sizeof chain);
  // A copy, because rijndael_process takes its input through a non-const pointer.
  std::string in = data.substr(kBlock);
  std::string plain(in.size(), '\0');
  crypto_->rijndael_init(false, reinterpret_cast<const unsigned char*>(key.data()), key.size(), true, chain);
  for (size_t i = 0; i < in.size(); i += kBlock)
    crypto_->rijndael_process(reinterpret_cast<unsigned char*>(in.data() + i),
                              reinterpret_cast<unsigned char*>(plain.data() + i));
  crypto_->rijndael_finalize();
  // The size check above guarantees a last byte. A 12 at the end of 32 bytes must be preceded by
  // eleven more 12s and leaves 20 bytes; on a mismatch out stays untouched.
  const size_t pad = static_cast<unsigned char>(plain.back());
  if (pad == 0 || pad > kBlock) return false;
  for (size_t i = plain.size() - pad; i < plain.size(); ++i)
    if (static_cast<unsigned char>(plain[i]) != pad) return false;
  plain.resize(plain.size() - pad);
  out = std::move(plain);
  return true;
}
