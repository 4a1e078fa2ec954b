#pragma once

#include "SVMacDownloadsView.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

// The onboarding page that offers the content packages: its title, its view, and what leaving it does.
// Cancel stops every running download; leaving by either button declines the listed packages that are
// neither installed nor loading, so that they are not offered as new again. It also holds the folder
// chooser that the package controller asks for packages without install folders, and the question it asks
// when the chosen folder already holds items of the package's names.
class SVMacDownloadsPageController {
public:
    // Answers a folder or none; tests put theirs in place of the dialog.
    using FolderChooser = std::function<std::optional<QString>()>;
    // Answers whether to put the items beside those of the same names; tests put theirs in place of the alert.
    using KeepBothQuestion = std::function<bool(const QString &folder, const QStringList &names)>;
    using Completion = std::function<void(const std::optional<QString> &error)>;

    explicit SVMacDownloadsPageController(
        std::optional<QString> customPageTitle = std::nullopt, QStringList typeFilters = {QString()},
        bool showAll = false, HVRemoteResourcesController &controller = HVRemoteResourcesController::shared());

    std::optional<QString> customPageTitle;
    QStringList typeFilters;
    bool showAll;

    // "new-downloads.title", whatever the custom title.
    QString title() const;
    // A new view of the three options each time.
    SVMacDownloadsView *makeView(SVMacDownloadsActions actions = {}, QWidget *parent = nullptr) const;
    bool wantsCancelButton() const { return true; }
    bool canGoForward() const { return true; }
    // Both call the completion before they return, with no error.
    void willCancel(const Completion &completion);
    void willGoForward(const Completion &completion);

    // Declines the packages of the page's types that are neither installed nor have a job.
    void rejectUninstalledPackages();

    // Runs the folder chooser and calls the completion once with the folder or none.
    static void pickDestinationFolder(const HVRemoteResourcesController::FolderCompletion &completion);
    // Asks whether to keep both ("Keep Both") or to stop ("Stop"); the user's items are never replaced.
    static bool askToKeepBoth(const QString &folder, const QStringList &names);
    // Installs the page's folder chooser and its keep-both question in the controller.
    static void installFolderChooser(HVRemoteResourcesController &controller);
    static void setFolderChooser(FolderChooser chooser);
    static void setKeepBothQuestion(KeepBothQuestion question);

private:
    HVRemoteResourcesController &m_controller;
};
