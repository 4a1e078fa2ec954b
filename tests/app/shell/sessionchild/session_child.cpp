// The child of the recovery tests that end the program as a crash or the end of a session ends it: opens a
// package as the program's authoring document, with "Save automatically" on or off, retitles the show with
// one undo step as a command does, and then
//
//     session_child play <package> <copies folder> inPlace|elsewhere [costly]
//         plays the show (the document's mode, as the show's start sets it), prints "playing" and runs until
//         it is killed; the autosave delay (0.3 s) runs out during the show. With "costly" the edit gets no
//         snapshot of its own for the copy, as in a show whose snapshot is too slow for that.
//     session_child end <package> <copies folder> inPlace|elsewhere [held] [playing]
//         has SIGTERM and SIGHUP end it as the program's main does, with "held" holds the document's file
//         work running (an import), with "playing" plays the show, prints "ready" and runs its event loop;
//         once the loop is over it prints "ended" and is gone at once, the file work still running (the
//         program may end any time after that, killed by the session). No autosave delay runs out here.
//
// The copies elsewhere go into <copies folder>. 2 for bad arguments or a package that did not open.

#include "SVAuthoringDocument.h"
#include "SVAutosaveRecovery.h"
#include "shell/SVTerminationSignals.h"

#include "document/SVDocumentConstants.h"
#include "slideshow/SVSettings.h"

#include "support/TestSupport.h"

#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 5 || (arguments[1] != QStringLiteral("play") && arguments[1] != QStringLiteral("end"))) {
        std::fprintf(stderr, "usage: session_child play|end <package> <copies folder> inPlace|elsewhere "
                             "[costly|held|playing]...\n");
        return 2;
    }
    const bool play = arguments[1] == QStringLiteral("play");
    const QStringList options = arguments.mid(5);
    SVAutosaveRecovery::setFolder(arguments[3]);
    platform::prefs().setValue(SVAuthoringDocument::autoSavingEnabledKey,
                               arguments[4] == QStringLiteral("inPlace") ? QVariant(true) : QVariant());

    std::shared_ptr<SVAuthoringDocument> document;
    try {
        document = SVMacDocument::open<SVAuthoringDocument>(QUrl::fromLocalFile(arguments[2]), SVDocumentFileUTI);
    } catch (const std::exception &error) {
        std::printf("error %s\n", error.what());
        return 2;
    }
    testsupport::spinUntil([&document] { return document->hasOpened(); });
    // Undo is recorded once the window has loaded, which this document has none of.
    document->makeWindowControllers();
    testsupport::spinUntil([&document] { return document->fileIOGroup().isEmpty(); }, std::chrono::seconds(20));
    testsupport::drainMainQueue();

    document->setAutosaveDelay(play ? std::chrono::milliseconds(300) : std::chrono::hours(1));
    if (options.contains(QStringLiteral("costly")))
        document->setCheapSnapshotLimit(std::chrono::milliseconds(0));
    platform::UndoManager &undo = *document->undoManager();
    undo.beginUndoGrouping();
    document->settings()->setTitle(QStringLiteral("Edited before the end"));
    undo.endUndoGrouping();
    // The turn of the edit ends, as it does before the user can start the show.
    testsupport::drainMainQueue();
    if (play || options.contains(QStringLiteral("playing")))
        document->setMode(SVControllerMode::playback);

    if (play) {
        std::printf("playing\n");
        std::fflush(stdout);
        for (;;)
            testsupport::spinUntil([] { return false; }, std::chrono::seconds(60));
    }

    if (options.contains(QStringLiteral("held")))
        document->fileIOGroup().enter();
    // As the program's main has it.
    SVTerminationSignals::install([document] { document->writeRecoveryCopyNow(); });
    std::printf("ready\n");
    std::fflush(stdout);
    const int status = QCoreApplication::exec();
    std::printf("ended\n");
    std::fflush(stdout);
    std::_Exit(status);
}
