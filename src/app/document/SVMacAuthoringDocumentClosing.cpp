#include "SVMacAuthoringDocument.h"

#include "window/SVMacDocumentWindowController.h"

#include <QMessageBox>

bool SVMacAuthoringDocument::windowShouldClose()
{
    if (!isDocumentEdited())
        return canClose();
    QMessageBox box(QMessageBox::Warning, QObject::tr("Slidovia"),
                    QObject::tr("Do you want to keep the changes you made to this slideshow?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, window());
    box.setInformativeText(QObject::tr("Your changes will be lost if you don't save them."));
    box.setObjectName(QStringLiteral("SVMacAuthoringDocument.unsavedChanges"));
    const int answer = box.exec();
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Save) {
        const auto url = fileURL();
        if (!url)
            return false; // a document never saved asks for its place through Save As first
        bool saved = false;
        save(*url, fileType(), SaveOperation::save, [&saved](const SaveResult &result) { saved = !result.error; });
        if (!saved)
            return false;
    }
    return canClose();
}

void SVMacAuthoringDocument::close()
{
    if (m_closed)
        return;
    m_closed = true;
    prepareForClosing();
    documentWillClose();
    if (m_windowController && m_windowController->window())
        m_windowController->window()->hide();
    if (closeHandler)
        closeHandler(*this);
}
