/*
 * Each function calls startWinsock on every call before its lookup, then returns the system's
 * user, domain or host name.
 */
#include "api/TnLocalIdentity.h"

#include "config/TnConfig.h"
#include "config/TnHostName.h"
#include "core/TnAddress.h"
#include "net/TnClientIdentity.h"

TnString userName() {
  startWinsock();
  return currentUserName();
}

TnString domainName() {
  startWinsock();
  return currentDomainName();
}

TnString localHostName() {
  startWinsock();
  TnString name = TnConfig::hostName();
  if (name.length() == 0) name = "127.0.0.1";
  return name;
}
