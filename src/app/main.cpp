#include "SVApplicationStartup.h"
#include "SVBuildInfo.h"
#include "about/SVLibraryVersions.h"
#include "shell/SVMacDocumentController.h"
#include "shell/SVMacWindowedAuthoringDocument.h"
#include "shell/SVOnboardingStartup.h"
#include "shell/SVTerminationSignals.h"

#include <QApplication>
#include <QSessionManager>
#include <QTextStream>

namespace {

void printVersions()
{
    QTextStream out(stdout);
    out << "Slidovia " << SVBuildInfo::version() << "\n";
    for (const auto &line : SVLibraryVersions::lines())
        out << "  " << line << "\n";
}

} // namespace

int main(int argc, char **argv)
{
    SVApplicationStartup::prepareEnvironment();
    QApplication app(argc, argv);
    SVApplicationStartup::run();
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.contains(QStringLiteral("--version"))) {
        printVersions();
        return 0;
    }
    // Between the last document and the chooser no window is shown: the controller decides when the
    // program has nothing left open.
    app.setQuitOnLastWindowClosed(false);
    auto &controller = SVMacDocumentController::shared();
    controller.presentsChooser = true;
    controller.nothingLeftOpen = [] { QCoreApplication::quit(); };
    // The session ends: every edited document is asked about first, and a Cancel keeps the session.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [&controller](QSessionManager &manager) {
        if (manager.allowsInteraction() && !controller.closeAllDocuments())
            manager.cancel();
    });
    // Ended by the session (or by anyone) with SIGTERM or SIGHUP: what is not saved is kept for the next
    // start, and the program quits without asking, as at the end of a session. A logout gives a program a
    // few seconds: an import under way has one and a half of them to stop and bring in what it has.
    SVTerminationSignals::install(
        [&controller] { controller.keepDocumentsAsTheSessionEnds(std::chrono::milliseconds(1500)); });
    for (const QString &argument : arguments) {
        if (argument.startsWith(u'-'))
            continue;
        controller.openDocumentPresentingError(SVMacDocumentController::packageURL(argument));
    }
    // A new user meets the onboarding window first; the chooser follows when it closes. The content index is
    // checked for new downloads after it (a configured content address only), so that its page does not
    // take the place of the onboarding's.
    if (controller.documents().empty()) {
        SVOnboardingStartup::showOnboardingAssistant([&controller] {
            controller.showChooser();
            SVOnboardingStartup::checkForNewDownloads();
        });
    } else {
        SVOnboardingStartup::checkForNewDownloads();
    }
    const int status = app.exec();
    // Documents still open (the session ended, the program was told to quit) close without their windows, and
    // nothing of the program outlives the application object.
    controller.closeEverythingAtExit();
    return status;
}
