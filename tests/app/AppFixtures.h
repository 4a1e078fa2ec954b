#pragma once

#include "document/SVMacAuthoringDocument.h"
#include "window/SVMacDocumentWindowController.h"

#include "AuthoringFixtures.h"
#include "support/TestSupport.h"

#include <QApplication>

namespace appfixtures {

// A new document with its window made (not shown), after the window's deferred set-up has run.
inline std::shared_ptr<SVMacAuthoringDocument> documentWithWindow()
{
    auto document = SVMacDocument::create<SVMacAuthoringDocument>();
    document->makeWindowControllers();
    testsupport::drainMainQueue();
    return document;
}

// Closes the document's window without asking and lets the close finish.
inline void closeWithoutAsking(SVMacAuthoringDocument &document)
{
    document.close();
    testsupport::drainMainQueue();
}

} // namespace appfixtures
