/*
 * Parses and writes the host and optional port text of a TnHostName, copies host-name lists
 * element by element, and fetches the effective user's account name. setFromText splits at the
 * first colon and leaves the id as it was. text() reverses it whenever the port is nonzero.
 */
#include "config/TnHostName.h"

#include <cstring>

#include "core/TnAddress.h"
#include "platform/PlatformUser.h"

TnHostName& TnHostName::setFromText(const TnString& text) {
  // A private copy, so that the record's own host may be passed in.
  const TnString source(text);
  const char* bytes = source.cStr();
  // Only the first colon splits. For "farm:8080", hostLength is 4, and the port text runs from
  // colon+1 for 9-4-1 = 4 bytes, giving "8080".
  const auto* colon =
      static_cast<const char*>(std::memchr(bytes, ':', static_cast<std::size_t>(source.length())));
  if (colon == nullptr) {
    host_ = source;
    // With no colon, any earlier port is cleared, so text() then writes the host alone.
    port_ = 0;
    return *this;
  }
  const auto hostLength = static_cast<int32_t>(colon - bytes);
  host_.assign(bytes, hostLength);
  port_ = TnString(colon + 1, source.length() - hostLength - 1).toInt();
  return *this;
}

TnString TnHostName::text() const {
  TnString out(host_);
  if (port_ != 0) {
    out.appendChar(':');
    out.appendInt(port_);
  }
  return out;
}

TnHostName& TnHostName::setHost(const TnString& host) {
  host_ = host;
  return *this;
}

TnHostName& TnHostName::setHost(const char* bytes, int32_t count) {
  host_.assign(bytes, count);
  return *this;
}

TnHostName& TnHostName::setPort(int32_t port) {
  port_ = port;
  return *this;
}

TnHostName& TnHostName::setId(int32_t id) {
  id_ = id;
  return *this;
}

TnHostNameList& TnHostNameList::operator=(const TnHostNameList& other) {
  copyItems(other);
  TnPack::operator=(other);
  return *this;
}

void TnHostNameList::copyItems(const TnHostNameList& other) {
  // Clearing first would delete the very elements a self-copy is meant to keep.
  if (&other == this) return;
  clear();
  for (int i = 0; i < other.count(); ++i) {
    const TnHostName* source = other.at(i);
    // A null slot in the source becomes a default host name rather than a null, so the copy holds
    // one element for each source slot.
    append(source != nullptr ? new TnHostName(source->host(), source->port(), source->id())
                             : new TnHostName());
  }
}

TnString currentUserName() {
  startWinsock();
  TnString name;
  // The name is assigned only if the callback runs; otherwise it stays empty.
  platformEffectiveUserName([&name](const char* account) { name = account; });
  return name;
}
