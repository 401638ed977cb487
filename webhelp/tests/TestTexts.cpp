// The application's texts, which every build logs, are loaded before the tests
// run, with the source tree's app/ as the application's folder: the builds
// find the shipped page templates there.

#include "app/lang/StringTable.h"
#include "WebHelpTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct TextsEnvironment : ::testing::Environment {
    void SetUp() override {
        using namespace lumora::webhelp::testing;
        ASSERT_TRUE(lumora::lang::LoadApplicationTexts(Text(SourceDir() / "app"), u"webhelp tests"));
    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new TextsEnvironment);

}  // namespace
