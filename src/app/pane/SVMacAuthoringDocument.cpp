/*
 * Keeps one process-wide function that lists the open documents, so that code here can ask for
 * them without knowing the document controller.
 */
#include "pane/SVMacAuthoringDocument.h"

namespace {

std::function<std::vector<std::shared_ptr<SVMacAuthoringDocument>>()> &openDocumentsSource()
{
    // Made on first use, so it exists however early setOpenDocuments() is called.
    static std::function<std::vector<std::shared_ptr<SVMacAuthoringDocument>>()> source;
    return source;
}

} // namespace

SVMacAuthoringDocument::~SVMacAuthoringDocument() = default;

std::vector<std::shared_ptr<SVMacAuthoringDocument>> SVMacAuthoringDocument::openDocuments()
{
    // Without a document controller nothing is open.
    const auto &source = openDocumentsSource();
    return source ? source() : std::vector<std::shared_ptr<SVMacAuthoringDocument>>();
}

void SVMacAuthoringDocument::setOpenDocuments(
    std::function<std::vector<std::shared_ptr<SVMacAuthoringDocument>>()> source)
{
    // Replaces the earlier source; an empty function makes the list empty again.
    openDocumentsSource() = std::move(source);
}

QWidget *documentWindow(const SVMacAuthoringDocument &document)
{
    return document.window();
}
