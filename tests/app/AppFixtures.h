#pragma once

#include "document/SVMacAuthoringDocument.h"
#include "window/SVMacDocumentWindowController.h"

#include "AuthoringFixtures.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QString>
#include <algorithm>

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

// Whether the text is UTF-8 that was read as Latin-1 ("Open Other\u00e2\u0080\u00a6" for "Open Other\u2026"):
// all of it fits Latin-1, and its bytes read as UTF-8 give other, valid text.
inline bool looksMisdecoded(const QString &text)
{
    const bool latin1 = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
    const bool nonAscii = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x80; });
    if (!latin1 || !nonAscii)
        return false;
    const QString reread = QString::fromUtf8(text.toLatin1());
    return reread != text && !reread.contains(QChar::ReplacementCharacter);
}

} // namespace appfixtures
