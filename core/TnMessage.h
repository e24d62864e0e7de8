// The envelope of every request and reply: a tag (request code or reply status), the sender's
// user, domain, MAC address, farm domain and region, the protocol version, and at most one
// record as content, named on the wire by its type code and built by the object factory.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnAddress.h"
#include "core/TnMacaddress.h"
#include "core/TnRecord.h"
#include "core/TnString.h"

// The carried record, a member of the envelope alone. It is deleted with the envelope when the
// factory knows its type; a record of another type was lent by a caller and is left to it.
// Copies copy the record itself. Its binary field is read by the envelope's readBinaryContent.
class TnContent {
 public:
  TnContent() = default;
  TnContent(const TnContent& other) { copyRecordOf(other); }
  TnContent(TnContent&& other) noexcept : record_(other.record_) { other.record_ = nullptr; }
  TnContent& operator=(const TnContent& other);
  TnContent& operator=(TnContent&& other) noexcept;
  ~TnContent() { deleteRecord(); }

  TnPack* record() const { return record_; }
  void set(TnPack* record) { record_ = record; }
  void deleteRecord();

  static constexpr int kKind = kKindObject;
  void writeBinaryField(TnBinaryWriter& out, int tag) const;
  void readBinaryField(TnPack& pack, int tag);
  void writeTextField(TnTextWriter& out, const char* name) const;
  void readTextField(TnPack& pack, const char* name);

 private:
  void copyRecordOf(const TnContent& other);

  TnPack* record_ = nullptr;
};

class TnMessage : public TnRecord<TnMessage> {
 public:
  static constexpr int kTypeCode = 7;
  static constexpr const char* kTypeName = "message";
  static constexpr int32_t kVersion = 530;
  static constexpr auto fields() {
    return std::tuple{tnField(1, "tag", &TnMessage::tag_),
                      tnField(2, "user", &TnMessage::user_),
                      tnField(5, "domain", &TnMessage::domain_),
                      tnField(6, "mac_address", &TnMessage::macAddress_),
                      tnField(4, "content_type", &TnMessage::contentType_),
                      tnField(3, "content", &TnMessage::content_),
                      tnField(7, "version", &TnMessage::version_),
                      tnField(8, "tarn_domain", &TnMessage::tarnDomain_),
                      tnField(9, "tarn_region", &TnMessage::tarnRegion_)};
  }

  TnMessage() = default;
  explicit TnMessage(int32_t tag) : tag_(tag) {}
  // Copies everything but the peer address, which belongs to the envelope that was received.
  TnMessage(const TnMessage& other) : TnRecord() { copyFrom(other); }
  TnMessage& operator=(const TnMessage& other) {
    copyFrom(other);
    return *this;
  }
  TnMessage(TnMessage&&) = default;
  TnMessage& operator=(TnMessage&&) = default;
  void copyFrom(const TnMessage& other);

  int32_t tag() const { return tag_; }
  TnMessage& setTag(int32_t tag) {
    tag_ = tag;
    return *this;
  }
  int32_t version() const { return version_; }
  TnMessage& setVersion(int32_t version) {
    version_ = version;
    return *this;
  }
  int32_t contentType() const { return contentType_; }
  const TnString& user() const { return user_; }
  TnMessage& setUser(const TnString& user) {
    user_ = user;
    return *this;
  }
  const TnString& domain() const { return domain_; }
  TnMessage& setDomain(const TnString& domain) {
    domain_ = domain;
    return *this;
  }
  const TnString& tarnDomain() const { return tarnDomain_; }
  TnMessage& setTarnDomain(const TnString& domain) {
    tarnDomain_ = domain;
    return *this;
  }
  const TnString& tarnRegion() const { return tarnRegion_; }
  TnMessage& setTarnRegion(const TnString& region) {
    tarnRegion_ = region;
    return *this;
  }
  const TnAddress& address() const { return address_; }
  TnMessage& setAddress(const TnAddress& address) {
    address_ = address;
    return *this;
  }
  const TnMacaddress& macAddress() const { return macAddress_; }
  TnMessage& setMacAddress(const TnMacaddress& address) {
    macAddress_ = address;
    return *this;
  }

  TnPack* content() const { return content_.record(); }
  // Holds the record without deleting what it held before; content_type follows the record.
  // None leaves content_type as it was.
  TnMessage& setContent(TnPack* record);
  // Gives the content back to the caller.
  TnPack* detachContent();
  void deleteContent() { content_.deleteRecord(); }

  // Added after the seven operations of every record: the binary reader of the content field,
  // which builds the record that the field's type code names. An unknown code, a record that
  // names another code, or a length past the data ends the reading and leaves no content.
  virtual void readBinaryContent(int tag);

 private:
  int32_t tag_ = 0;
  TnAddress address_;
  TnMacaddress macAddress_;
  TnString user_;
  TnString domain_;
  TnString tarnDomain_;
  TnString tarnRegion_;
  int32_t version_ = kVersion;
  int32_t contentType_ = 0;
  TnContent content_;
};
