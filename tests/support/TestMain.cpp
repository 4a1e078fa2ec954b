#ifdef SLIDOVIA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <chrono>
#include <filesystem>
#include <iterator>
#include <sanitizer/lsan_interface.h>
#include <thread>

namespace {

// Threads that were told to end (the thread pool's, the GL driver's) take a moment more to be gone: a
// thread counts as finished for whoever waits on it before it has really ended. Waits until the number of
// the process's threads has stayed the same for a while (at most a few seconds).
void waitForEndingThreads()
{
    using namespace std::chrono_literals;
    const auto count = [] {
        std::error_code error;
        const std::filesystem::directory_iterator tasks("/proc/self/task", error);
        return error ? 0 : std::distance(tasks, std::filesystem::directory_iterator());
    };
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    auto last = count();
    auto steadySince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline && std::chrono::steady_clock::now() - steadySince < 200ms) {
        std::this_thread::sleep_for(10ms);
        if (const auto now = count(); now != last) {
            last = now;
            steadySince = std::chrono::steady_clock::now();
        }
    }
}

} // namespace
#endif

// Every test runs with a Qt application object, so that the main queue, images and fonts work.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Keeps every test away from the user's real settings, data and log files, and from those of the
    // test programs running beside it: each process has a home of its own. Caches stay shared (compiled
    // shaders, fonts), as they only speed things up.
    if (qEnvironmentVariableIsEmpty("XDG_CACHE_HOME"))
        qputenv("XDG_CACHE_HOME", QFile::encodeName(QDir::homePath() + QStringLiteral("/.cache")));
    // Static, so that it goes after the settings store, which writes its file as the program ends.
    static const QTemporaryDir home(QDir::tempPath() + QStringLiteral("/slidovia-test-home-XXXXXX"));
    if (home.isValid())
        qputenv("HOME", QFile::encodeName(home.path()));
    QStandardPaths::setTestModeEnabled(true);
    int result = 0;
    {
        TestApplication app(argc, argv);
        QCoreApplication::setOrganizationName("SlidoviaTests");
        QCoreApplication::setApplicationName("SlidoviaTests");
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
        // Bounded: a task that waits for the main queue, which runs no more, must not hold the program up.
        QThreadPool::globalInstance()->waitForDone(10000);
    }
#if defined(__SANITIZE_ADDRESS__)
    // Under the leak checker, the leaks are looked for here, once every thread that was told to end has
    // ended, rather than in the checker's own exit handler: a thread ending while the checker stops the
    // world now and then crashes the checker itself, and at exit the pool's and the GL driver's threads are
    // still ending. What the static objects hold is reachable from them either way. A leak found ends the
    // program as the exit handler would have (the check is not made twice).
    waitForEndingThreads();
    __lsan_do_leak_check();
#endif
    return result;
}
