#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

/// A path in the temporary folder that belongs to the running test alone:
/// CTest runs the tests of one program in parallel, so fixed names collide.
inline std::string ScratchPath(const std::string& name)
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string test = std::string(info->test_suite_name()) + "_" + info->name();
    std::replace(test.begin(), test.end(), '/', '_');
    return testing::TempDir() + "/quorvane_" + test + "_" + name;
}
