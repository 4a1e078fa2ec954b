#include "SVApplicationStartup.h"
#include "SVBuildInfo.h"
#include "SVLibraryVersions.h"
#include "shell/SVMacDocumentController.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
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
    auto &controller = SVMacDocumentController::shared();
    controller.lastDocumentClosed = [] { QCoreApplication::quit(); };
    for (const QString &argument : arguments) {
        if (argument.startsWith(u'-'))
            continue;
        const QUrl url = QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath());
        try {
            controller.openDocument(url);
        } catch (const std::exception &error) {
            QMessageBox::critical(nullptr, QObject::tr("Slidovia"),
                                  QObject::tr("The slideshow “%1” could not be opened.\n%2")
                                      .arg(QFileInfo(argument).fileName(), QString::fromUtf8(error.what())));
        }
    }
    if (controller.documents().empty())
        controller.newDocument();
    return app.exec();
}
