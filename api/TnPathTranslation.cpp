/*
 * Translates a path from one path map to another. Each entry point ends in translatePath, whose
 * forward bit only decides which map is the source and which the destination. The local map comes
 * from the current assignment inside a job, else from the client configuration.
 */
#include "api/TnPathTranslation.h"

#include "api/TnJobSide.h"
#include "config/TnClientConfig.h"
#include "config/TnPath.h"

bool loadClientPathMap(TnPathmap& map) {
  const TnClientConfig config;
  map.parse(config.clientPathMap());
  return true;
}

TnString translatePath(const TnString& path, const TnPathmap& a, const TnPathmap& b,
                       uint32_t flags) {
  // Only this bit counts, so with flags 0 the path goes from b back to a.
  const bool forward = (flags & TN_TRANSLATE_FORWARD) != 0;
  TnString result;
  TnPath(path).translate(result, forward ? a : b, forward ? b : a);
  return result;
}

TnString translateClientPath(const TnString& path, const TnPathmap& other, uint32_t flags) {
  if (const TnAssignment* assignment = currentAssignment()) {
    return translatePath(path, assignment->pathmap(), other, flags);
  }
  TnPathmap client;
  static_cast<void>(loadClientPathMap(client));
  return translatePath(path, client, other, flags);
}

TnString translateJobPath(const TnString& path, uint32_t flags) {
  const TnAssignment* assignment = currentAssignment();
  // Outside a job there is no submitted map to translate to, so the result is an empty string.
  if (assignment == nullptr) return TnString();
  return translatePath(path, assignment->pathmap(), assignment->job().pathMap(), flags);
}
