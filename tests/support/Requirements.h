#pragma once

#include <gtest/gtest.h>

#include <string>

namespace zepora::test {

// CI=true: the continuous-integration run, where every required tool must be present.
bool InCI();
bool IsRoot();
// The full path of a program in PATH or the system folders; empty when it is missing.
std::string FindProgram(const std::string& name);

} // namespace zepora::test

// A test that needs something the machine may lack: fails with the message in CI, is skipped with
// it elsewhere. Use at the top of a test body (it returns from the test).
#define ZEPORA_REQUIRE(condition, message)                                                             \
    do {                                                                                               \
        if (!(condition)) {                                                                            \
            if (::zepora::test::InCI())                                                                \
                FAIL() << (message);                                                                   \
            else                                                                                       \
                GTEST_SKIP() << (message);                                                             \
        }                                                                                              \
    } while (0)
