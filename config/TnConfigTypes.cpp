// The records of the configuration layer that can arrive as the content of a message.
#include "config/TnConfig.h"
#include "config/TnConfigList.h"
#include "config/TnDomain.h"
#include "config/TnHostName.h"
#include "core/TnObjectFactory.h"

namespace {

const TnTypeRegistry<TnConfig, TnConfigList, TnDomain, TnHostName, TnHostNameList> configTypes;

}  // namespace
