// An item stored in a profile or Action List database: its information
// texts, password and lock, id within the database, date of last change,
// version pair, open and modified flags.
#pragma once

#include <cstdint>

#include "foundation/base/GDayTime.h"
#include "foundation/base/GText.h"

class ItemDatabase;

class DatabaseItem {
 public:
  virtual void GetName(GText& out) const = 0;
  // Each setter answers whether the item is modified after the call.
  virtual bool SetName(const GText& text) = 0;
  virtual void GetAuthor(GText& out) const = 0;
  virtual bool SetAuthor(const GText& text) = 0;
  virtual void GetCompany(GText& out) const = 0;
  virtual bool SetCompany(const GText& text) = 0;
  // The item's description.
  virtual void GetCreator(GText& out) const = 0;
  virtual bool SetCreator(const GText& text) = 0;
  virtual bool CheckPassword(const GText& typed) const = 0;
  virtual bool SetPassword(const GText& oldPassword, const GText& newPassword) = 0;
  virtual bool GetLockState() const = 0;
  // -1 when not open.
  virtual int32_t GetIdInDatabase() const = 0;
  virtual void GetLastChanged(GDayTime& out) const = 0;
  virtual bool IsOpen() const = 0;
  virtual void GetVersion(int32_t& major, int32_t& minor) const = 0;
  virtual int32_t GetMajorVersion() const = 0;
  // This application understands everything the item holds.
  virtual bool IsBeforeVersion2_6() const = 0;
  virtual bool IsModified() const = 0;
  virtual ~DatabaseItem() = default;

  // The database that keeps the item, asked before each edit of it: while
  // another program holds that database the edit is refused (the user is
  // told) and the item stays as it was. None for an item of a file of its
  // own.
  void SetKeeper(const ItemDatabase* keeper) { fKeeper = keeper; }

 protected:
  // Whether an edit may be made now.
  bool MayEdit() const;

 private:
  const ItemDatabase* fKeeper = nullptr;
};

// Whether a typed password equals the stored one. Every unit is compared
// whatever the first difference, so that the time taken tells nothing about
// how much of a typed password was right.
bool PasswordsMatch(const GText& typed, const GText& stored);
