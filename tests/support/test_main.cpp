// Entry point of every test exe: COM and the application object as the programs have them.
#include "Application.h"
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    App().Initialize();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
