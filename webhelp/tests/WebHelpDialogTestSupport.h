/*
 * Gives each dialog test a known starting state: texts loaded, an empty folder named after the
 * test, and default settings. SetUp builds that state and TearDown removes the folder, while the
 * path helpers resolve names inside it.
 */
#pragma once
// What the WebHelp dialog tests share: the application's texts, a scratch folder, the settings reset.

#include "app/base/ApplicationFolder.h"
#include "app/lang/StringTable.h"
#include "platform/core/FileSystemPath.h"
#include "testsupport/TestPaths.h"
#include "text/CStringHelper.h"
#include "webhelp/CWebHelpHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace lumora::webhelp::test {

inline CString Entry(unsigned entry) { return CStringHelper::ML_GetStringEx(entry); }

class WebHelpDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
        // texts.
        ASSERT_TRUE(lumora::lang::LoadApplicationTexts(lumora::app::ApplicationFolder(), u"Lumora tests"));
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = std::filesystem::temp_directory_path() / ("lumora-webhelp-dialogs-" + std::string(info->name()));
        // Clears what an interrupted earlier run may have left under the same name.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        // The settings are static and would otherwise carry over from one test to the next.
        CWebHelpHelper::m_WebHelpSettings = tagWebHelpSettings{};
    }
    void TearDown() override {
        std::error_code error;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::filesystem::remove_all(m_folder, error);
    }
    static std::string SourceDir() { return lumora::test::SourceFolder().string(); }
    CString Path(const std::string& name) const { return lumora::FromStdPath(m_folder / name); }
    CString Touch(const std::string& name) const {
        // The temporary stream closes at the end of the statement, so the file is on disk before
        // its path is returned. Its content is one byte, enough for existence checks only.
        std::ofstream(m_folder / name) << "x";
        return Path(name);
    }

    std::filesystem::path m_folder;
};

}  // namespace lumora::webhelp::test
