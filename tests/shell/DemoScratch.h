// A user-data and settings folder of the test's own under the scratch area.
#pragma once
#include "base/CommonUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class UserDataScratch : public testing::Test {
protected:
    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        root = std::string(TORVANEL_TEST_TMP) + "/" + info->test_suite_name() + "-" + info->name();
        std::filesystem::remove_all(root);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        Lumo::SetUserDataDir();
        folder = Lumo::GetUserDataDir();
    }

    std::string root;
    std::string folder;  // the user-data folder, with its trailing separator
};
