#pragma once

#include "AppFixtures.h"

#include "shell/SVMacDocumentController.h"
#include "shell/SVMacModalPrompts.h"

#include "document/SVDocumentConstants.h"
#include "slideshow/SVSettings.h"

#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <deque>
#include <gtest/gtest.h>

namespace shellfixtures {

// Answers the shell's modal questions from a script and records what was asked; puts back the real
// dialogs, the user defaults it touched and an empty document controller when it goes.
struct Prompts {
    // Button indexes, one per alert, in order; an alert beyond the script fails the test and cancels.
    std::deque<int> alertAnswers;
    // Paths the save panel answers with (nullopt: the user cancelled).
    std::deque<std::optional<QString>> savePaths;
    std::deque<std::optional<QString>> openPaths;
    QStringList asked;
    QStringList errors;

    Prompts()
    {
        for (const QString &key : touchedKeys())
            m_saved.emplace_back(key, platform::prefs().contains(key) ? platform::prefs().value(key) : QVariant());
        auto &answerers = SVMacModalPrompts::answerers();
        answerers.alert = [this](const SVMacModalPrompts::Alert &alert) {
            asked << alert.identifier;
            if (alertAnswers.empty()) {
                ADD_FAILURE() << "unexpected alert " << alert.identifier.toStdString();
                return static_cast<int>(alert.buttons.size()) - 1;
            }
            const int answer = alertAnswers.front();
            alertAnswers.pop_front();
            return answer;
        };
        answerers.save = [this](QWidget *, const QString &) {
            asked << QStringLiteral("save panel");
            std::optional<QString> path;
            if (!savePaths.empty()) {
                path = savePaths.front();
                savePaths.pop_front();
            }
            return path;
        };
        answerers.open = [this](QWidget *) {
            asked << QStringLiteral("open panel");
            std::optional<QString> path;
            if (!openPaths.empty()) {
                path = openPaths.front();
                openPaths.pop_front();
            }
            return path;
        };
        answerers.error = [this](const QString &message, const QString &detail) { errors << message + u'\n' + detail; };
    }

    ~Prompts()
    {
        auto &controller = SVMacDocumentController::shared();
        const auto open = controller.documents();
        for (const auto &document : open)
            document->close();
        controller.closeChooser();
        testsupport::drainMainQueue();
        SVMacModalPrompts::answerers() = {};
        for (const auto &[key, value] : m_saved)
            platform::prefs().setValue(key, value);
    }

    static QStringList touchedKeys()
    {
        return {QString::fromLatin1(SVMacDocumentController::recentDocumentsKey),
                QString::fromLatin1(SVMacDocumentController::selectedTabKey),
                QString::fromLatin1(SVMacDocumentWindowController::shouldZoomWindowKey),
                QStringLiteral("defaultSettingsTitle"),
                QStringLiteral("defaultSettingsWidth"),
                QStringLiteral("defaultSettingsHeight"),
                SVSettings::defaultKey(QStringLiteral("title")),
                SVSettings::defaultKey(QStringLiteral("width")),
                SVSettings::defaultKey(QStringLiteral("height"))};
    }

private:
    std::vector<std::pair<QString, QVariant>> m_saved;
};

// A saved package with one slide and the given title, in a fresh folder.
inline QUrl package(const QString &name, const QString &title = QString())
{
    auto document = SVMacDocument::create<SVMacAuthoringDocument>();
    if (!title.isEmpty())
        document->settings()->setTitle(title);
    const QUrl url = QUrl::fromLocalFile(testsupport::temporaryFolder() + u'/' + name + QStringLiteral(".svs"));
    const auto result = authoringfixtures::saveAndWait(*document, url);
    EXPECT_TRUE(result.written) << name.toStdString();
    document->close();
    testsupport::drainMainQueue();
    return url;
}

// The title stored in a package, read as the program reads it.
inline QString storedTitle(const QUrl &url)
{
    auto document = authoringfixtures::reopen(url);
    return document->settings()->title();
}

// An open document marked as changed, as an edit marks it.
inline void edit(SVMacAuthoringDocument &document, const QString &title)
{
    document.settings()->setTitle(title);
    document.updateChangeCount(SVMacDocument::ChangeType::done);
}

} // namespace shellfixtures
