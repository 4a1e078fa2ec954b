/*
 * Gives import tests a temporary folder, small generated media files and a pinned pan-and-zoom
 * strategy. A derived test fills `document`, builds source URLs with the file helpers, waits for a
 * promise with `settle`, and then looks at `workingFiles` or unpacks a failure with
 * `importErrorOf`. A derived class that overrides SetUp or TearDown has to call the ones here,
 * because the folder is made in SetUp and the changed preference outlives a single test.
 */
#pragma once

#include "import/SVMediaImporter.h"

#include "analysis/SVImageAIPrefs.h"
#include "platform/media/MediaFixtures.h"
#include "support/TestSupport.h"

#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

namespace mediaimportfixtures {

// Files to import into a document, the document's working files, and the pan-and-zoom strategy set for
// the test and put back afterwards. The test class makes the document.
template <class Document> class MediaImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both reads come before the write; afterwards they would report the test's own strategy
        // instead of the earlier state.
        m_strategyWasStored = platform::prefs().contains(SVImageAI::Prefs::strategyKey);
        m_strategy = SVImageAI::prefs().panAndZoomStrategy();
        SVImageAI::prefs().setPanAndZoomStrategy(SVImageAI::Prefs::PanAndZoomStrategy::imageCenter);
        folder = testsupport::temporaryFolder();
    }

    void TearDown() override
    {
        // A key that was absent is removed again, not written with the value read, so later
        // readers find no stored choice.
        if (m_strategyWasStored)
            SVImageAI::prefs().setPanAndZoomStrategy(m_strategy);
        else
            platform::prefs().removeObject(SVImageAI::Prefs::strategyKey);
    }

    QUrl jpeg(const QString &name, int width = 32, int height = 24)
    {
        const QString path = QDir(folder).filePath(name);
        mediafixtures::writeFile(path, mediafixtures::jpegWithOrientation(width, height, 1));
        return QUrl::fromLocalFile(path);
    }
    QUrl movie(const QString &name)
    {
        const QString path = QDir(folder).filePath(name);
        mediafixtures::writeMovie(path, 3, 32, 24);
        return QUrl::fromLocalFile(path);
    }
    QUrl tone(const QString &name)
    {
        const QString path = QDir(folder).filePath(name);
        mediafixtures::writeTone(path, 0.2);
        return QUrl::fromLocalFile(path);
    }
    QUrl file(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(folder).filePath(name);
        mediafixtures::writeFile(path, bytes);
        return QUrl::fromLocalFile(path);
    }

    // The files the document holds in its working folder.
    QStringList workingFiles() const
    {
        // Without a working directory the list is empty, the same answer as for a `Files` folder
        // holding nothing.
        const std::optional<QUrl> working = document->workingDirectoryURL();
        if (!working)
            return {};
        return QDir(QDir(working->toLocalFile()).filePath(QStringLiteral("Files"))).entryList(QDir::Files);
    }

    template <class T> static bool settle(const SVPromise<T> &promise)
    {
        // Rejection counts as settled too, so a true result does not mean that the import
        // succeeded.
        return testsupport::spinUntil([&] { return promise.isSettled(); });
    }
    static std::optional<SVMediaImporter::ImportError> importErrorOf(const std::exception_ptr &error)
    {
        // Rethrowing is how the type behind an exception_ptr is reached. A null pointer and an
        // exception of another type both end in nullopt.
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const SVMediaImporter::ImportException &exception) {
            return exception.error();
        } catch (...) {
        }
        return std::nullopt;
    }

    std::shared_ptr<Document> document;
    QString folder;

private:
    bool m_strategyWasStored = false;
    SVImageAI::Prefs::PanAndZoomStrategy m_strategy = SVImageAI::Prefs::defaultValue;
};

} // namespace mediaimportfixtures
