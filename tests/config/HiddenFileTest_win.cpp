// A client file the user made hidden or system is still the user's file: the
// start reads it through the system's own directory lookup, and a full write
// keeps every value the window did not change (none here).
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>

#include "tests/config/ConfigTestSupport.h"

namespace {

using config_test::ClientFolder;
using test_support::TestData;

// What the window shows and a full write stores as shown (a permanent
// connection's full write sets both thresholds to 0 by its own rule).
struct Values {
  std::string id, order;
  std::int32_t network, checks;
  bool operator==(const Values& o) const {
    return id == o.id && order == o.order && network == o.network && checks == o.checks;
  }
};

std::ostream& operator<<(std::ostream& out, const Values& v) {
  return out << v.id << " " << v.order << " network " << v.network << " checks " << v.checks;
}

Values Of(const clsVrelkConf& conf) {
  return {conf.Id(), conf.ProjectPriority(), conf.Network(), conf.FrequentThresholdChecks()};
}

TEST(Construction, AHiddenOrSystemClientFileIsReadAndKeptByAFullWrite) {
  const struct {
    const char* name;
    DWORD attributes;
  } rows[] = {
      {"hidden", FILE_ATTRIBUTE_HIDDEN},
      {"system", FILE_ATTRIBUTE_SYSTEM},
      {"hidden and system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ClientFolder client;
    client.PutIni(TestData("config/typical.ini"));
    const std::wstring file = (client.folder() / "vrelk.ini").wstring();
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), row.attributes));
    auto conf = client.Make();
    EXPECT_FALSE(conf->ChangedBufSet) << "taken for a folder without a client file";
    EXPECT_EQ(conf->Id(), "old@example.jp");
    EXPECT_EQ(conf->ProjectPriority(), "OGR,RC5,DES,CSC");
    const Values read = Of(*conf);
    const platform::Status written = conf->WriteIniSettings(kFullWrite);
    EXPECT_TRUE(written.ok()) << written.detail;
    EXPECT_EQ(Of(*client.Make()), read) << "a value the window did not change was written over";
    EXPECT_EQ(GetFileAttributesW(file.c_str()) & row.attributes, row.attributes);
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

}  // namespace
