/*
 * Puts snippet packages on disk for tests and keeps the folder they live in empty between tests.
 * The values of a Snippet go through the program's own settings and info objects, and their plist
 * output is written as XML, so a change in how those objects encode themselves reaches the tests
 * as well.
 */
#pragma once

#include "document/SVDocument.h"
#include "model/SVSnippetInfo.h"
#include "slideshow/SVSettings.h"
#include "snippets/SVSnippetsController.h"

#include "platform/coding/PlistDictionary.h"
#include "platform/coding/PlistValue.h"
#include "platform/coding/PropertyList.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

// Snippet packages written as the program saves them: a folder with "Slideshow.plist" whose settings
// carry the snippet info, and the slides given.
namespace snippetfixtures {

// The defaults describe a valid package with one slide, an empty dictionary. A test sets only the
// fields it is about.
struct Snippet {
    qint64 width = 1920;
    qint64 height = 1080;
    bool universal = false;
    QString identifier = QStringLiteral("com.example.snippet");
    QString groupID;
    qint64 sortPriority = 0;
    QMap<QString, QString> displayNames;
    QString creatorURL;
    platform::PlistArray slides{platform::PlistValue(platform::PlistDictionary())};
};

// Creates the parent folders first. It returns nothing because gtest's ASSERT macros need a void
// function; a failed open marks the test as failed but ends only this function, not its caller.
inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

inline platform::PlistDictionary propertyList(const Snippet &snippet)
{
    auto settings = SVModelObject::make<SVSettings>(nullptr);
    settings->setWidth(snippet.width);
    settings->setHeight(snippet.height);
    auto info = std::make_shared<SVSnippetInfo>();
    info->setIdentifier(snippet.identifier);
    info->setGroupID(snippet.groupID);
    info->setUniversal(snippet.universal);
    info->setSortPriority(snippet.sortPriority);
    info->setDisplayNames(snippet.displayNames);
    info->setCreatorURL(snippet.creatorURL);
    settings->setSnippetInfo(info);
    return platform::PlistDictionary{{QStringLiteral("settings"), settings->plist()},
                                     {QStringLiteral("slides"), snippet.slides}};
}

// Writes the package at `package` and answers its path.
inline QString write(const QString &package, const Snippet &snippet = {})
{
    QDir().mkpath(package);
    writeBytes(package + QStringLiteral("/Slideshow.plist"), platform::PropertyList::writeXML(propertyList(snippet)));
    return package;
}

// The shared snippets controller's tree, emptied before and after each test.
class SnippetTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = SVSnippetsController::shared().snippetsFolderURL()->toLocalFile();
        // Clears what an interrupted run may have left behind, then creates the folder again,
        // since tests put files straight into it.
        QDir(root).removeRecursively();
        QDir().mkpath(root);
    }
    void TearDown() override { QDir(root).removeRecursively(); }

    QString folder(const QString &relative) const
    {
        const QString path = root + u'/' + relative;
        // Creates missing parent folders too, so the relative path may have several levels.
        QDir().mkpath(path);
        return path;
    }

    QString root;
};

} // namespace snippetfixtures
