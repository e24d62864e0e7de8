/*
 * Builds a post-language callback for the post's job and triggers, with address:port as its code.
 */
#include "model/farm/TnPost.h"

TnCallback TnPost::toCallback() const {
  TnCallback callback;
  callback.setPid(pid_).setTriggers(triggers_).setLanguage(TN_LANGUAGE_POST);
  TnString code = address_.text();
  code.appendChar(':');
  code.appendInt(port_);
  callback.setCode(code);
  return callback;
}
