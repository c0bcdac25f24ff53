// The settings of the configuration object: guards, the project order and the
// client's folder.
#include <gtest/gtest.h>

#include "tests/config/ConfigTestSupport.h"

namespace {

using config_test::ClientFolder;

struct OrderCase {
  const char* text;
  bool stored;
  int ogr;
  int rc5;
};

TEST(ProjectPriority, SplitsIntoFourItemsAndFindsBothProjects) {
  // Each case starts from the defaults: order DES,CSC,OGR,RC5 (OGR 2, RC5 3).
  const OrderCase cases[] = {
      {"DES,CSC,OGR,RC5", true, 2, 3},
      {"DES,CSC,RC5,OGR", true, 3, 2},
      {"des,csc,ogr-25,rc5-64", true, 2, 3},
      {"rc5-64,ogr-25,des,csc", true, 1, 0},  // letter case is ignored wherever the items stand
      {"dEs,oGr,Rc5,csc", true, 1, 2},
      {"OGR,OGR,RC5,DES", true, 0, 2},   // the earliest match wins
      {"RC5OGR,DES,CSC,X", true, 0, 3},  // both words in one item count as OGR; RC5 keeps its value
      {"DES,CSC,OGR,XYZ", true, 2, 3},   // no RC5 item: its position stays
      {"DES,CSC,XYZ,OGR", true, 3, 3},   // ... and may equal OGR's (OGR then counts as first)
      {",,,", true, 2, 3},               // four empty items are four items
      {"RC5,OGR,DES", false, 2, 3},
      {"RC5,OGR,DES,CSC,X", false, 2, 3},
      {"", false, 2, 3},
      {"RC5;OGR;DES;CSC", false, 2, 3},
  };
  ClientFolder client;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto conf = client.Make();
    conf->SetProjectPriority(c.text);
    EXPECT_EQ(conf->ProjectPriority(), c.stored ? c.text : "DES,CSC,OGR,RC5");
    EXPECT_EQ(conf->OgrPriority(), c.ogr);
    EXPECT_EQ(conf->Rc5Priority(), c.rc5);
  }
}

TEST(ProjectPriority, ARefusedOrderFromTheFileLeavesBothPositionsAtZero) {
  ClientFolder client;
  client.PutIni("[misc]\r\nproject-priority=OGR,RC5\r\n");
  auto conf = client.Make();
  EXPECT_EQ(conf->ProjectPriority(), "");
  EXPECT_EQ(conf->OgrPriority(), 0);
  EXPECT_EQ(conf->Rc5Priority(), 0);
  // A later order without RC5 leaves RC5 at 0, so RC5 counts as first.
  conf->SetProjectPriority("DES,CSC,OGR,XYZ");
  EXPECT_EQ(conf->OgrPriority(), 2);
  EXPECT_EQ(conf->Rc5Priority(), 0);
}

TEST(Guards, OutOfRangeNumbersAreIgnored) {
  ClientFolder client;
  auto conf = client.Make();

  conf->SetNetwork(1);
  conf->SetNetwork(2);
  conf->SetNetwork(-1);
  EXPECT_EQ(conf->Network(), 1);
  conf->SetNetwork(0);
  EXPECT_EQ(conf->Network(), 0);

  struct NumberSetting {
    const char* name;
    void (clsVrelkConf::*set)(std::int32_t);
    std::int32_t (clsVrelkConf::*get)() const;
  };
  const NumberSetting settings[] = {
      {"Rc5FetchWorkunitThreshold", &clsVrelkConf::SetRc5FetchWorkunitThreshold,
       &clsVrelkConf::Rc5FetchWorkunitThreshold},
      {"OgrFetchWorkunitThreshold", &clsVrelkConf::SetOgrFetchWorkunitThreshold,
       &clsVrelkConf::OgrFetchWorkunitThreshold},
      {"FrequentThresholdChecks", &clsVrelkConf::SetFrequentThresholdChecks,
       &clsVrelkConf::FrequentThresholdChecks},
  };
  for (const auto& s : settings) {
    SCOPED_TRACE(s.name);
    ((*conf).*s.set)(17);
    ((*conf).*s.set)(-5);
    EXPECT_EQ(((*conf).*s.get)(), 17);
    ((*conf).*s.set)(0);
    EXPECT_EQ(((*conf).*s.get)(), 0);
    ((*conf).*s.set)(INT32_MAX);
    EXPECT_EQ(((*conf).*s.get)(), INT32_MAX);
  }

  conf->SetId("  any text, even without an at sign  ");
  EXPECT_EQ(conf->Id(), "  any text, even without an at sign  ");
}

TEST(InstallPath, AlwaysEndsInABackslashAndTheFilePathFollows) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Tools", "C:\\Tools\\"},
      {"C:\\", "C:\\"},
      {"C:\\Tools\\", "C:\\Tools\\"},
      {"", "\\"},
      {"C:\\Tools/", "C:\\Tools/\\"},
  };
  ClientFolder client;
  auto conf = client.Make();
  for (const auto& [given, stored] : cases) {
    SCOPED_TRACE(given);
    conf->SetInstallPath(given);
    EXPECT_EQ(conf->InstallPath(), stored);
    EXPECT_EQ(conf->IniFilePath(), std::string(stored) + "vrelk.ini");
  }
}

}  // namespace
