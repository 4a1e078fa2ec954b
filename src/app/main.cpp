#include "SVApplicationStartup.h"
#include "SVBuildInfo.h"
#include "SVLibraryVersions.h"
#include "document/SVMacAuthoringDocument.h"

#include "document/SVDocumentConstants.h"
#include "document/SVDocumentError.h"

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
    std::vector<std::shared_ptr<SVMacAuthoringDocument>> documents;
    auto show = [&](std::shared_ptr<SVMacAuthoringDocument> document) {
        document->closeHandler = [&documents](SVMacAuthoringDocument &closed) {
            std::erase_if(documents, [&](const auto &open) { return open.get() == &closed; });
            if (documents.empty())
                QCoreApplication::quit();
        };
        document->showWindows();
        documents.push_back(std::move(document));
    };
    for (const QString &argument : arguments) {
        if (argument.startsWith(u'-'))
            continue;
        const QUrl url = QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath());
        try {
            show(SVMacDocument::open<SVMacAuthoringDocument>(url, SVDocumentFileUTI));
        } catch (const std::exception &error) {
            QMessageBox::critical(nullptr, QObject::tr("Slidovia"),
                                  QObject::tr("The slideshow “%1” could not be opened.\n%2")
                                      .arg(QFileInfo(argument).fileName(), QString::fromUtf8(error.what())));
        }
    }
    if (documents.empty())
        show(SVMacDocument::create<SVMacAuthoringDocument>());
    return app.exec();
}
