#include "net/TnSupervisorAnswer.h"

namespace {

template <class Record>
const Record* truthfulContent(const TnMessage& answer) {
  const TnPack* content = answer.content();
  if (content == nullptr || content->typeCode() != answer.contentType() ||
      content->typeCode() != Record::kTypeCode) {
    return nullptr;
  }
  return dynamic_cast<const Record*>(content);
}

}  // namespace

const TnHostName* redirectTarget(const TnMessage& answer) {
  return truthfulContent<TnHostName>(answer);
}

const TnDomain* domainAnswer(const TnMessage& answer) { return truthfulContent<TnDomain>(answer); }
