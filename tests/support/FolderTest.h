// The base of tests that work with files: a temporary folder of their own, gone however the test ends.
#pragma once

#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <string>

class FolderTest : public ::testing::Test {
protected:
    // The path of a file in the test's folder.
    std::string path(const std::string& name) const { return folder.path(name); }

    TemporaryFolder folder;
};
