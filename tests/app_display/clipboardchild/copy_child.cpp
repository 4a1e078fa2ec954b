// The other running program of the clipboard test: a slideshow of one slide holding a photo whose file it
// has imported into its working folder, the slide and its photo selected and copied by the storyboard's
// Copy. It prints "copied <working file of the photo>" and keeps running until it is killed, since the
// clipboard's contents stay with the program that put them there.
//
//     storyboard_copy_child <folder for the photo>

#include "shell/SVMacWindowedAuthoringDocument.h"
#include "storyboard/SVStoryboardEditCommands.h"

#include "support/TestSupport.h"

#include "SVAuthoringSlideshowController.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVSlideObject.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QStandardPaths>
#include <cstdio>

int main(int argc, char **argv)
{
    // Away from the user's settings and data, as every test program is.
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("SlidoviaTests"));
    QCoreApplication::setApplicationName(QStringLiteral("SlidoviaTests"));
    if (argc != 2)
        return 2;
    const QString photo = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("lighthouse.jpg"));
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    if (!picture.save(photo, "JPEG"))
        return 2;

    const auto document = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
    document->didOpen(nullptr);
    testsupport::drainMainQueue();
    const auto layer = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    layer->setWorkingFileRef(document->importMediaFile(QUrl::fromLocalFile(photo)));
    const auto slide = SVModelObject::make<SVSlideObject>(std::vector<std::shared_ptr<SVVisualObject>>{layer});
    document->setSlideObjects({slide});
    document->attachModelAfterReading();
    const auto controller = document->authoringController();
    controller->select({slide}, {layer}, {}, false);
    const auto items = SVStoryboardEditCommands(document, {}).copy();
    if (items.size() != 1 || !layer->workingFileRef() || !layer->workingFileRef()->url())
        return 3;
    std::printf("copied %s\n", qPrintable(layer->workingFileRef()->url()->toLocalFile()));
    std::fflush(stdout);
    return application.exec();
}
