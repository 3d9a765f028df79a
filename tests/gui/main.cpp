// The offscreen GUI tests: one application object (the terminal's own) for the whole run, then GoogleTest.
#include <gtest/gtest.h>

#include "ui/common/TerminalApplication.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    zepora::ui::TerminalApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
