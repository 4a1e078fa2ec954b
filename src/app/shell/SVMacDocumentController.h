#pragma once

#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

class SVMacAuthoringDocument;

// The application's document controller: makes, opens and keeps the open documents, and shows the
// document chooser when none is open.
class SVMacDocumentController {
public:
    static SVMacDocumentController &shared();

    const std::vector<std::shared_ptr<SVMacAuthoringDocument>> &documents() const { return m_documents; }
    // The document of the active window, else the most recently shown one; none without documents.
    std::shared_ptr<SVMacAuthoringDocument> currentDocument() const;
    std::shared_ptr<SVMacAuthoringDocument> frontDocument() const { return currentDocument(); }

    // A new untitled document with its window, opened zoomed.
    std::shared_ptr<SVMacAuthoringDocument> newDocument();
    // Asks for a package with the open panel and opens it.
    void openDocument();
    // Opens the package at the address (or brings its window to the front when it is open already).
    // Throws the document's error when it cannot be read.
    std::shared_ptr<SVMacAuthoringDocument> openDocument(const QUrl &url);
    // Takes a document made elsewhere into the list and shows its window.
    void addDocument(const std::shared_ptr<SVMacAuthoringDocument> &document);
    void removeDocument(const SVMacAuthoringDocument &document);

    // Called when the last document has closed (the program quits unless the chooser is shown).
    std::function<void()> lastDocumentClosed;

protected:
    SVMacDocumentController() = default;

private:
    std::vector<std::shared_ptr<SVMacAuthoringDocument>> m_documents;
};
