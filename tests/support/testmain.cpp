#include <gtest/gtest.h>

// Core tests never reach the user's settings or screen: each test installs the fakes it needs
// (platform::CFakePlatform), and the defaults are in-memory.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
