// A request that tells the supervisor what to do with a selection of objects: the filters that
// select them, one text argument and an action; with the administration order, which adds the
// arguments of user and group management and of setting a password.
//
// The administration order repeats tags 2 and 3 of the order with other kinds (value and
// user_name); fields are matched on tag and kind together, so each reaches its own member.
#pragma once

#include <cstdint>
#include <tuple>

#include "config/TnConfigHash.h"
#include "core/TnRecord.h"
#include "core/TnString.h"
#include "core/TnStringList.h"
#include "model/job/TnFilter.h"
#include "model/job/TnSetters.h"

class TnOrder : public TnRecord<TnOrder> {
 public:
  static constexpr int kTypeCode = 169;
  static constexpr const char* kTypeName = "order";
  // The text argument's element is "text": an element name must not begin with a digit.
  static constexpr auto fields() {
    return std::tuple{tnField(1, "filter_list", &TnOrder::filterList_),
                      tnField(2, "text", &TnOrder::text_), tnField(3, "action", &TnOrder::action_)};
  }

  TnOrder() = default;
  explicit TnOrder(int32_t action) : action_(action) {}

  const TnFilterList& filterList() const { return filterList_; }
  TnFilterList& filterList() { return filterList_; }
  const TnString& text() const { return text_; }
  TnOrder& setText(const TnString& text) { return storeIn(*this, text_, text); }
  int32_t action() const { return action_; }
  TnOrder& setAction(int32_t action) { return storeIn(*this, action_, action); }

 private:
  TnFilterList filterList_;
  TnString text_;
  int32_t action_ = 0;
};

class TnAdminOrder : public TnRecord<TnAdminOrder, TnOrder> {
 public:
  static constexpr int kTypeCode = 189;
  static constexpr const char* kTypeName = "admin_order";
  static constexpr auto fields() {
    return std::tuple{tnField(2, "value", &TnAdminOrder::value_),
                      tnField(3, "user_name", &TnAdminOrder::userName_),
                      tnField(4, "user_domain", &TnAdminOrder::userDomain_),
                      tnField(5, "user_list", &TnAdminOrder::userList_),
                      tnField(6, "method", &TnAdminOrder::method_),
                      tnField(7, "group", &TnAdminOrder::group_),
                      tnField(8, "config", &TnAdminOrder::config_),
                      tnField(9, "password", &TnAdminOrder::password_)};
  }

  TnAdminOrder() = default;
  explicit TnAdminOrder(int32_t action) : TnRecord(action) {}

  int32_t value() const { return value_; }
  TnAdminOrder& setValue(int32_t value) { return storeIn(*this, value_, value); }
  const TnString& userName() const { return userName_; }
  TnAdminOrder& setUserName(const TnString& name) { return storeIn(*this, userName_, name); }
  const TnString& userDomain() const { return userDomain_; }
  TnAdminOrder& setUserDomain(const TnString& domain) {
    return storeIn(*this, userDomain_, domain);
  }
  const TnStringList& userList() const { return userList_; }
  TnStringList& userList() { return userList_; }
  const TnString& method() const { return method_; }
  TnAdminOrder& setMethod(const TnString& method) { return storeIn(*this, method_, method); }
  const TnString& group() const { return group_; }
  TnAdminOrder& setGroup(const TnString& group) { return storeIn(*this, group_, group); }
  const TnConfigHash& config() const { return config_; }
  TnConfigHash& config() { return config_; }
  // The new password of a set-password order, as the encrypted text the supervisor reads.
  const TnString& password() const { return password_; }
  TnAdminOrder& setPassword(const TnString& password) {
    return storeIn(*this, password_, password);
  }

 private:
  int32_t value_ = 0;
  TnString userName_;
  TnString userDomain_;
  TnStringList userList_;
  TnString method_;
  TnString group_;
  TnConfigHash config_;
  TnString password_;
};
