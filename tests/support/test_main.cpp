// Entry point of every test exe: COM and the application object as the programs have them.
#include "Application.h"
#include <gtest/gtest.h>
#include <windows.h>

int main(int argc, char** argv) {
    // The report asked for through GTEST_OUTPUT is this run's alone: the runs of this exe that
    // tests start as children do not write one.
    SetEnvironmentVariableA("GTEST_OUTPUT", nullptr);
    App().Initialize();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
