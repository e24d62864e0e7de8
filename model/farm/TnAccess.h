// The farm's user administration: a user's access record (name, groups, the filters of the
// user's sudo rights on jobs and on users, permission mask, validity, last change, and the
// user's access within single groups), one user's access within one group, and a stored run-as
// password; with their lists. Permission masks are the user-permission bits of config/TnFlags.h.
//
// Run-as passwords travel in the clear, as peers need them, but are held in secure strings: the
// memory that held one is wiped, and printed texts and byte dumps mask it.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnSecureString.h"
#include "core/TnString.h"
#include "model/job/TnSetters.h"
#include "model/job/TnTime.h"

class TnGroupAccess : public TnRecord<TnGroupAccess> {
 public:
  static constexpr int kTypeCode = 101;
  static constexpr const char* kTypeName = "group_access";
  static constexpr auto fields() {
    return std::tuple{
        tnField(5, "user", &TnGroupAccess::user_), tnField(1, "name", &TnGroupAccess::name_),
        tnField(2, "access", &TnGroupAccess::access_), tnField(3, "valid", &TnGroupAccess::valid_),
        tnField(4, "lastupdate", &TnGroupAccess::lastupdate_)};
  }

  // The group's name.
  const TnString& name() const { return name_; }
  TnGroupAccess& setName(const TnString& name) { return storeIn(*this, name_, name); }
  const TnString& user() const { return user_; }
  TnGroupAccess& setUser(const TnString& user) { return storeIn(*this, user_, user); }
  int32_t access() const { return access_; }
  TnGroupAccess& setAccess(int32_t mask) { return storeIn(*this, access_, mask); }
  int32_t valid() const { return valid_; }
  TnGroupAccess& setValid(int32_t valid) { return storeIn(*this, valid_, valid); }
  const TnTime& lastupdate() const { return lastupdate_; }
  TnGroupAccess& setLastupdate(const TnTime& time) { return storeIn(*this, lastupdate_, time); }

  // The mask in decimal, ":" and the group's name: 24:render.
  TnString text() const;
  // The mask from the bytes before the first ":" (atoi rules: 0 without digits), the name from
  // every byte after it (empty without ":"); user, validity and last change stay.
  TnGroupAccess& setFromText(const TnString& text);

 private:
  TnString name_;
  TnString user_;
  int32_t access_ = 0;
  int32_t valid_ = 1;
  TnTime lastupdate_;
};

class TnGroupAccessList : public TnTypedList<TnGroupAccessList, TnGroupAccess> {
 public:
  static constexpr int kTypeCode = 102;
  static constexpr const char* kTypeName = "group_access_list";
};

// Tag 8 carries both the sudo job filter (a string) and the validity (an int); fields are matched
// on tag and kind together, so each reaches its own member.
class TnAccess : public TnRecord<TnAccess> {
 public:
  static constexpr int kTypeCode = 95;
  static constexpr const char* kTypeName = "access";
  static constexpr auto fields() {
    return std::tuple{tnField(5, "groups", &TnAccess::groups_),
                      tnField(8, "sudo_job_filter", &TnAccess::sudoJobFilter_),
                      tnField(6, "sudo_user_filter", &TnAccess::sudoUserFilter_),
                      tnField(1, "name", &TnAccess::name_),
                      tnField(2, "access", &TnAccess::access_),
                      tnField(7, "group_access", &TnAccess::groupAccess_),
                      tnField(9, "lastupdate", &TnAccess::lastupdate_),
                      tnField(8, "valid", &TnAccess::valid_)};
  }

  const TnString& name() const { return name_; }
  TnAccess& setName(const TnString& name) { return storeIn(*this, name_, name); }
  const TnString& groups() const { return groups_; }
  TnAccess& setGroups(const TnString& groups) { return storeIn(*this, groups_, groups); }
  const TnString& sudoJobFilter() const { return sudoJobFilter_; }
  TnAccess& setSudoJobFilter(const TnString& filter) {
    return storeIn(*this, sudoJobFilter_, filter);
  }
  const TnString& sudoUserFilter() const { return sudoUserFilter_; }
  TnAccess& setSudoUserFilter(const TnString& filter) {
    return storeIn(*this, sudoUserFilter_, filter);
  }
  int32_t access() const { return access_; }
  TnAccess& setAccess(int32_t mask) { return storeIn(*this, access_, mask); }
  int32_t valid() const { return valid_; }
  TnAccess& setValid(int32_t valid) { return storeIn(*this, valid_, valid); }
  const TnTime& lastupdate() const { return lastupdate_; }
  TnAccess& setLastupdate(const TnTime& time) { return storeIn(*this, lastupdate_, time); }
  const TnGroupAccessList& groupAccess() const { return groupAccess_; }
  TnGroupAccessList& groupAccess() { return groupAccess_; }

 private:
  TnString name_;
  TnString groups_;
  TnString sudoJobFilter_;
  TnString sudoUserFilter_;
  int32_t access_ = 0;
  int32_t valid_ = 0;
  TnTime lastupdate_;
  TnGroupAccessList groupAccess_;
};

class TnAccessList : public TnTypedList<TnAccessList, TnAccess> {
 public:
  static constexpr int kTypeCode = 96;
  static constexpr const char* kTypeName = "access_list";
};

class TnPassword : public TnRecord<TnPassword> {
 public:
  static constexpr int kTypeCode = 182;
  static constexpr const char* kTypeName = "password";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "user", &TnPassword::user_),
                      tnField(2, "domain", &TnPassword::domain_),
                      tnField(3, "password", &TnPassword::password_),
                      tnField(4, "verified", &TnPassword::verified_),
                      tnField(5, "valid", &TnPassword::valid_),
                      tnField(6, "lastupdate", &TnPassword::lastupdate_)};
  }

  const TnString& user() const { return user_; }
  TnPassword& setUser(const TnString& user) { return storeIn(*this, user_, user); }
  const TnString& domain() const { return domain_; }
  TnPassword& setDomain(const TnString& domain) { return storeIn(*this, domain_, domain); }
  // Secure whatever string it is set from.
  const TnString& password() const { return password_; }
  TnPassword& setPassword(const TnString& text) { return storeIn(*this, password_, text); }
  TnPassword& setPassword(const char* bytes, int32_t count) {
    return storeBytesIn(*this, password_, bytes, count);
  }
  int32_t verified() const { return verified_; }
  TnPassword& setVerified(int32_t verified) { return storeIn(*this, verified_, verified); }
  int32_t valid() const { return valid_; }
  TnPassword& setValid(int32_t valid) { return storeIn(*this, valid_, valid); }
  const TnTime& lastupdate() const { return lastupdate_; }
  TnPassword& setLastupdate(const TnTime& time) { return storeIn(*this, lastupdate_, time); }

 private:
  TnString user_;
  TnString domain_;
  TnSecureString password_;
  int32_t verified_ = 0;
  int32_t valid_ = 0;
  TnTime lastupdate_;
};

class TnPasswordList : public TnTypedList<TnPasswordList, TnPassword> {
 public:
  static constexpr int kTypeCode = 183;
  static constexpr const char* kTypeName = "password_list";
};
