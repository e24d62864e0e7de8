// Linked with the library the plain way and naming no record of the configuration layer: the
// object factory still builds every one of them, so no program needs a linker flag for it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/TnObjectFactory.h"

namespace {

TEST(TnFactoryPlainLink, BuildsTheConfigurationLayersRecords) {
  const struct {
    int code;
    const char* name;
  } records[] = {
      {50, "config"},    {51, "config_list"},    {62, "domain"},
      {63, "host_name"}, {64, "host_name_list"},
  };
  for (const auto& record : records) {
    std::unique_ptr<TnPack> made(createObject(record.code));
    ASSERT_NE(made, nullptr) << record.code;
    EXPECT_EQ(made->typeCode(), record.code);
    TnString name;
    EXPECT_EQ(std::string(made->typeName(name).cStr()), record.name);
  }
}

}  // namespace
