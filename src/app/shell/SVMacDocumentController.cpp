#include "SVMacDocumentController.h"

#include "document/SVMacAuthoringDocument.h"

#include "document/SVDocumentConstants.h"

#include <QApplication>
#include <QFileDialog>
#include <algorithm>

SVMacDocumentController &SVMacDocumentController::shared()
{
    static SVMacDocumentController *controller = new SVMacDocumentController;
    return *controller;
}

std::shared_ptr<SVMacAuthoringDocument> SVMacDocumentController::currentDocument() const
{
    const QWidget *active = QApplication::activeWindow();
    for (const auto &document : m_documents)
        if (active && document->window() == active)
            return document;
    return m_documents.empty() ? nullptr : m_documents.back();
}

std::shared_ptr<SVMacAuthoringDocument> SVMacDocumentController::newDocument()
{
    auto document = SVMacDocument::create<SVMacAuthoringDocument>();
    addDocument(document);
    return document;
}

void SVMacDocumentController::openDocument()
{
    const QString folder = QFileDialog::getExistingDirectory(nullptr, QObject::tr("Open Slideshow"));
    if (!folder.isEmpty())
        openDocument(QUrl::fromLocalFile(folder));
}

std::shared_ptr<SVMacAuthoringDocument> SVMacDocumentController::openDocument(const QUrl &url)
{
    for (const auto &document : m_documents) {
        if (document->fileURL() == url) {
            document->showWindows();
            return document;
        }
    }
    auto document = SVMacDocument::open<SVMacAuthoringDocument>(url, SVDocumentFileUTI);
    addDocument(document);
    return document;
}

void SVMacDocumentController::addDocument(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    if (!document)
        return;
    document->closeHandler = [](SVMacAuthoringDocument &closed) { shared().removeDocument(closed); };
    m_documents.push_back(document);
    document->showWindows();
}

void SVMacDocumentController::removeDocument(const SVMacAuthoringDocument &document)
{
    std::erase_if(m_documents, [&](const auto &open) { return open.get() == &document; });
    if (m_documents.empty() && lastDocumentClosed)
        lastDocumentClosed();
}
