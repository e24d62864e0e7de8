// TCP frames as a peer sends them, read twice: from memory (decodeFrame) and through a real
// stream connection (TnConnection::receiveFramed), which must agree on the bytes or the error.
// Whatever decodes frames again and decodes to the same bytes. A received message read as an
// envelope within what the frame's bytes allow reads as it would without that bound, unless the
// bound stopped it.
#include "core/TnMessage.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzWire.h"
#include "net/TnConnection.h"
#include "net/TnEncode.h"
#include "net/TnFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TnErr err;
  const TnByteBlock raw =
      decodeFrame(reinterpret_cast<const char*>(data), static_cast<int64_t>(size), err);
  FUZZ_CHECK(raw.isPresent() == (err.number() == 0));

  // The stream ends after the input, so a frame cut short is an end, never a wait.
  FuzzSocketPair pair(SOCK_STREAM);
  FUZZ_CHECK(pair.ok() && pair.writeStream(data, size));
  TnConnection connection(pair.releaseReader(), TN_TRANSPORT_TCP);
  connection.setTimeout(1000);
  TnByteBlock received = connection.receiveFramed();
  FUZZ_CHECK(sameBytes(raw, received));
  FUZZ_CHECK(connection.error().number() == err.number());
  if (!raw.isPresent()) return 0;

  TnMessage bounded;
  if (decodeReceived(bounded, received, connection) != kReadOverMemoryBound) {
    TnMessage unbounded;
    static_cast<void>(unbounded.fromBinary(raw.data(), raw.size()));
    FUZZ_CHECK(canonicalRecord(bounded, FloatForm::bits) ==
               canonicalRecord(unbounded, FloatForm::bits));
  }

  FUZZ_CHECK(raw.size() > 0 && raw.size() <= kMaxRawLength);
  const TnByteBlock again = encodeFrame(raw.data(), raw.size());
  FUZZ_CHECK(again.isPresent());
  TnErr second;
  FUZZ_CHECK(sameBytes(decodeFrame(again.data(), again.size(), second), raw));
  return 0;
}
