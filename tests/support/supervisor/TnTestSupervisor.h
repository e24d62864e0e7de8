// A stand-in supervisor for the network tests and the demo, built on the library's own daemon:
// it answers each request code as its script says (TnSupervisorScript.h) and writes every
// envelope it receives to its journal (TnSupervisorJournal.h); the rule "store" answers from its
// memory of jobs (TnSupervisorStore.h). The program around it is
// TnTestSupervisorMain.cpp; tests start it through TnSupervisorProcess.h.
#pragma once

#include <cstdint>
#include <string>

#include "net/TnDaemon.h"
#include "support/supervisor/TnEnvelopeJournal.h"
#include "support/supervisor/TnSupervisorScript.h"
#include "support/supervisor/TnSupervisorStore.h"

class TnTestSupervisor : public TnDaemon {
 public:
  // An empty journal path keeps no journal. `holdMs` bounds how long "silence" keeps a stream.
  TnTestSupervisor(SupervisorScript script, std::string journalPath, int holdMs);

  void handleMessage(int32_t tag, TnMessage& message, TnConnection& connection) override;

 protected:
  // The answer of a "serve" rule: a peer's own behaviour. The supervisor has none and answers
  // with tag 1.
  virtual void answerOwn(TnMessage& request, TnConnection& connection);

 private:
  void perform(const SupervisorAction& action, TnMessage& request, TnConnection& connection);
  void holdUntilPeerCloses(TnConnection& connection) const;
  void callBack(const std::string& file, const TnMessage& request,
                const TnConnection& connection) const;

  SupervisorScript script_;
  EnvelopeJournal journal_;
  TnSupervisorStore store_;
  int holdMs_;
};
