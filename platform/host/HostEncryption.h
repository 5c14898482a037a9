// The security of an encrypted document applied to its strings and streams
// with the file's own key and methods (RC4, AES-128, AES-256), for one
// object at a time: what a save writes, and what a plug-in that patches a
// saved file in place must write and read there.
#pragma once

#include <memory>
#include <string>

#include <qpdf/QPDF.hh>

class QPDFCryptoImpl;

class HostEncryption {
 public:
  // The document must be encrypted (QPDF::isEncrypted).
  explicit HostEncryption(QPDF& q);
  ~HostEncryption();

  // A string of the object (number, generation) as the file holds it.
  std::string EncryptString(const std::string& data, int number, int generation);
  // A stream's data as the file holds it: cross-reference streams, and the
  // metadata of a document that leaves it plain, are not encrypted.
  std::string EncryptStream(QPDFObjectHandle dict, const std::string& data, int number, int generation);
  // A string of the object as a reader decrypts it; false when the bytes
  // are no string the document's method can have written (AES data that is
  // not whole blocks or not padded).
  bool DecryptString(const std::string& data, int number, int generation, std::string& out);

 private:
  std::string Encrypt(QPDF::encryption_method_e method, const std::string& data, int number, int generation);
  std::string KeyFor(bool aes, int number, int generation) const;

  std::shared_ptr<QPDFCryptoImpl> crypto_;
  int V_ = 0, R_ = 0;
  QPDF::encryption_method_e streamMethod_ = QPDF::e_none, stringMethod_ = QPDF::e_none, fileMethod_ = QPDF::e_none;
  std::string key_;
  bool encryptMetadata_ = true;
};
