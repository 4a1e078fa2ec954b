#pragma once

#include <QString>
#include <chrono>
#include <functional>

namespace testsupport {

// Runs the Qt event loop of the main thread until `done` answers true or the time runs out.
// Answers whether `done` became true. The default limit only ends a wait for something that never comes:
// it is wide, so that a loaded machine or a sanitizer build, slower many times over, does not fail a wait
// for something that does come.
bool spinUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = std::chrono::seconds(60));

// Processes every event that is already queued on the main thread (main-queue work included).
void drainMainQueue();

// A fresh, empty folder for one test, removed when the process ends.
QString temporaryFolder();

// The tests' data folder in the source tree (tests/data), followed by `relative` when given. Only the
// support library knows where the tree lies, so that the tests' own objects are the same in every clone
// and the compiler cache serves them all.
QString testDataPath(const QString &relative = {});

} // namespace testsupport
