// The application's texts, which every build logs, are loaded before the tests run.

#include "app/lang/StringTable.h"
#include "WebHelpTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct TextsEnvironment : ::testing::Environment {
    void SetUp() override {
        ASSERT_TRUE(lumora::lang::LoadApplicationTexts(lumora::webhelp::testing::Text(fs::temp_directory_path()),
                                                       u"webhelp tests"));
    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new TextsEnvironment);

}  // namespace
