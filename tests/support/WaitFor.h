#pragma once

#include <functional>

namespace zepora::test {

// Runs the event loop until `done` answers true or `timeoutMs` have passed; returns done().
// The way tests wait: never a sleep.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000);

} // namespace zepora::test
