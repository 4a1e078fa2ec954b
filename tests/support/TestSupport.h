#pragma once

#include <QString>
#include <chrono>
#include <functional>

namespace testsupport {

// Runs the Qt event loop of the main thread until `done` answers true or the time runs out.
// Answers whether `done` became true.
bool spinUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = std::chrono::seconds(5));

// Processes every event that is already queued on the main thread (main-queue work included).
void drainMainQueue();

// A fresh, empty folder for one test, removed when the process ends.
QString temporaryFolder();

} // namespace testsupport
