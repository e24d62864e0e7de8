#include "api/TnPathTranslation.h"

#include "config/TnClientConfig.h"
#include "config/TnPath.h"

bool loadClientPathMap(TnPathmap& map) {
  const TnClientConfig config;
  map.parse(config.clientPathMap());
  return true;
}

TnString translatePath(const TnString& path, const TnPathmap& a, const TnPathmap& b,
                       uint32_t flags) {
  const bool forward = (flags & TN_TRANSLATE_FORWARD) != 0;
  TnString result;
  TnPath(path).translate(result, forward ? a : b, forward ? b : a);
  return result;
}
