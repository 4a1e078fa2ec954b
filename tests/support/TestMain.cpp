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
#include <gtest/gtest.h>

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
    TestApplication app(argc, argv);
    QCoreApplication::setOrganizationName("SlidoviaTests");
    QCoreApplication::setApplicationName("SlidoviaTests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
