#include "core/TnMessage.h"

#include <mutex>

#include "core/TnLogger.h"
#include "core/TnObjectFactory.h"

TnContent& TnContent::operator=(const TnContent& other) {
  if (this != &other) {
    deleteRecord();
    copyRecordOf(other);
  }
  return *this;
}

TnContent& TnContent::operator=(TnContent&& other) noexcept {
  if (this != &other) {
    deleteRecord();
    record_ = other.record_;
    other.record_ = nullptr;
  }
  return *this;
}

// A record of a type the factory does not know was lent by a caller, who still owns it.
void TnContent::deleteRecord() {
  if (record_ == nullptr) return;
  if (isRegisteredType(record_->typeCode())) {
    delete record_;
  } else {
    std::lock_guard<TnLogger> line(logger());
    logger() << "ERROR: possible memory leak in message module\n";
  }
  record_ = nullptr;
}

// A new record of the same type, filled by a round trip through the binary form.
void TnContent::copyRecordOf(const TnContent& other) {
  if (other.record_ == nullptr) return;
  record_ = createObject(other.record_->typeCode());
  if (record_ == nullptr) return;
  const TnBytes fields = other.record_->packBinaryFields();
  record_->unpackBinaryFields(fields.data(), fields.length());
}

void TnContent::writeBinaryField(TnBinaryWriter& out, int tag) const {
  if (record_ != nullptr) out.writeBinaryObject(tag, *record_);
}

void TnContent::readBinaryField(TnPack& message, int tag) {
  static_cast<TnMessage&>(message).readBinaryContent(tag);
}

void TnContent::writeTextField(TnTextWriter& out, const char* name) const {
  if (record_ != nullptr) out.writeTextObject(name, *record_);
}

// The text form never creates the content; it only fills one that is already there.
void TnContent::readTextField(TnPack& pack, const char* name) {
  if (record_ != nullptr) pack.readTextObject(name, *record_);
}

void TnMessage::copyFrom(const TnMessage& other) {
  if (this == &other) return;
  tag_ = other.tag_;
  user_ = other.user_;
  domain_ = other.domain_;
  tarnDomain_ = other.tarnDomain_;
  tarnRegion_ = other.tarnRegion_;
  contentType_ = other.contentType_;
  macAddress_ = other.macAddress_;
  version_ = other.version_;
  content_ = other.content_;
}

TnMessage& TnMessage::setContent(TnPack* record) {
  content_.set(record);
  if (record != nullptr) contentType_ = record->typeCode();
  return *this;
}

void TnMessage::readBinaryContent(int tag) {
  int32_t typeCode;
  if (!takeObjectCode(tag, typeCode)) return;
  deleteContent();
  TnPack* made = createObject(typeCode);
  if (made == nullptr || made->typeCode() != typeCode) {
    delete made;
    dropRest();
    return;
  }
  if (readObjectBody(*made)) {
    content_.set(made);
  } else {
    delete made;
  }
}

TnPack* TnMessage::detachContent() {
  TnPack* record = content_.record();
  content_.set(nullptr);
  return record;
}
