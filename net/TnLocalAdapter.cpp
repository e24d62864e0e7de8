/*
 * Both functions ask platformFindAdapter afresh; the MAC text is built from six bytes, each a hex
 * pair, with ":" before every pair but the first.
 */
#include "net/TnLocalAdapter.h"

#include "platform/PlatformNet.h"

TnAddress localIpAddress() {
  PlatformAdapter adapter;
  if (!platformFindAdapter(adapter) || !adapter.hasAddress) return TnAddress();
  return TnAddress(adapter.address);
}

TnMacaddress findLocalMacAddress() {
  PlatformAdapter adapter;
  if (!platformFindAdapter(adapter)) return TnMacaddress();
  TnString text;
  for (int i = 0; i < 6; ++i) {
    if (i > 0) text.appendChar(':');
    text.appendHexByte(adapter.mac[i]);
  }
  return TnMacaddress(text);
}
