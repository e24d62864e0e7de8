// A farm machine as the client names it: a host text with an optional port and id, the list
// that owns such names (supervisor lists, hosts in replies and faults), and the name of the
// user on whose behalf every request goes out.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnString.h"

class TnHostName : public TnRecord<TnHostName> {
 public:
  static constexpr int kTypeCode = 63;
  static constexpr const char* kTypeName = "host_name";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "host", &TnHostName::host_),
                      tnField(2, "port", &TnHostName::port_), tnField(3, "id", &TnHostName::id_)};
  }

  TnHostName() = default;
  // The whole text is the host, colon and all: configured supervisors are taken verbatim.
  explicit TnHostName(const TnString& host) : host_(host) {}
  TnHostName(const TnString& host, int32_t port, int32_t id = -1)
      : host_(host), port_(port), id_(id) {}

  // Parses "host" or "host:port"; the id is kept.
  TnHostName& operator=(const TnString& text) { return setFromText(text); }
  TnHostName& setFromText(const TnString& text);
  TnHostName& setFromTextAlias(const TnString& text) { return setFromText(text); }

  // The host alone when there is no port (0), else the host, ':' and the port.
  TnString text() const;

  const TnString& host() const { return host_; }
  TnString& host() { return host_; }
  TnHostName& setHost(const TnString& host);
  TnHostName& setHost(const char* bytes, int32_t count);
  int32_t port() const { return port_; }
  TnHostName& setPort(int32_t port);
  int32_t id() const { return id_; }
  TnHostName& setId(int32_t id);

 private:
  TnString host_;
  int32_t port_ = 0;
  int32_t id_ = -1;
};

// Owns its host names; a copy owns copies of every element.
class TnHostNameList : public TnTypedList<TnHostNameList, TnHostName> {
 public:
  static constexpr int kTypeCode = 64;
  static constexpr const char* kTypeName = "host_name_list";

  TnHostNameList() = default;
  TnHostNameList(const TnHostNameList& other) = default;
  TnHostNameList(TnHostNameList&& other) noexcept = default;
  TnHostNameList& operator=(const TnHostNameList& other);
  TnHostNameList& operator=(TnHostNameList&& other) noexcept = default;
  ~TnHostNameList() override = default;

  // Deletes this list's elements and appends a copy of each of the other's, in order.
  void copyItems(const TnHostNameList& other);
};

// The account name of the user running the process; empty when the system cannot tell it.
TnString currentUserName();
