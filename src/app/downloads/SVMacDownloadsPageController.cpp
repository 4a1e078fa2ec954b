/*
 * Connects the onboarding page for content packages with the package controller. Constructing a
 * page puts handlers for the destination folder and the keep-both question into the controller;
 * these call static methods, which prefer a replacement function if one is set and open a dialog
 * otherwise. Leaving the page goes through rejectUninstalledPackages, after the running jobs are
 * cancelled if the user chose Cancel.
 */
#include "SVMacDownloadsPageController.h"

#include "platform/foundation/Localization.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString text(const char *key)
{
    return platform::localized(QString::fromUtf8(key), QStringLiteral("SVMacOnboardingWindowController"));
}

// One chooser for the whole program, empty until setFolderChooser fills it. Being a local static
// it is created on first use, and the reference lets callers both read and replace it.
SVMacDownloadsPageController::FolderChooser &folderChooser()
{
    static SVMacDownloadsPageController::FolderChooser chooser;
    return chooser;
}

SVMacDownloadsPageController::KeepBothQuestion &keepBothQuestion()
{
    static SVMacDownloadsPageController::KeepBothQuestion question;
    return question;
}

std::optional<QString> chooseWithDialog()
{
    QFileDialog dialog(QApplication::activeWindow(), text("Choose Destination Folder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, text("Choose"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace

SVMacDownloadsPageController::SVMacDownloadsPageController(std::optional<QString> customPageTitle,
                                                           QStringList typeFilters, bool showAll,
                                                           HVRemoteResourcesController &controller)
    : customPageTitle(std::move(customPageTitle)), typeFilters(std::move(typeFilters)), showAll(showAll),
      m_controller(controller)
{
    // The handlers capture nothing of this page, so they stay valid in the controller after the
    // page is gone. A second page merely replaces them with equal ones.
    installFolderChooser(m_controller);
}

QString SVMacDownloadsPageController::title() const
{
    return text("new-downloads.title");
}

SVMacDownloadsView *SVMacDownloadsPageController::makeView(SVMacDownloadsActions actions, QWidget *parent) const
{
    return new SVMacDownloadsView(customPageTitle, typeFilters, showAll, m_controller, std::move(actions), parent);
}

void SVMacDownloadsPageController::willCancel(const Completion &completion)
{
    // Comes before the rejection: a package whose job is still listed counts as loading and would
    // not be declined.
    m_controller.cancelAllJobs();
    rejectUninstalledPackages();
    if (completion)
        completion(std::nullopt);
}

void SVMacDownloadsPageController::willGoForward(const Completion &completion)
{
    rejectUninstalledPackages();
    if (completion)
        completion(std::nullopt);
}

void SVMacDownloadsPageController::rejectUninstalledPackages()
{
    // The uuids of the packages with a job, gathered once so that the loop below can spare them.
    QStringList loading;
    for (const auto &job : m_controller.jobs())
        loading << job->package()->uuid;
    // Only what the page lists: packages of other types were never offered here.
    for (const auto &package : HVRemoteResourcesPackage::filtered(m_controller.allPackages(), typeFilters)) {
        if (!m_controller.isInstalled(*package) && !loading.contains(package->uuid))
            m_controller.rejectPackage(*package);
    }
    m_controller.logPackageStatus();
}

void SVMacDownloadsPageController::pickDestinationFolder(
    const HVRemoteResourcesController::FolderCompletion &completion)
{
    // A chooser set by setFolderChooser replaces the dialog completely. An empty path from either
    // counts as no folder, so the completion gets a usable string or none.
    const std::optional<QString> folder = folderChooser() ? folderChooser()() : chooseWithDialog();
    if (completion)
        completion(folder && !folder->isEmpty() ? folder : std::nullopt);
}

bool SVMacDownloadsPageController::askToKeepBoth(const QString &folder, const QStringList &names)
{
    if (keepBothQuestion())
        return keepBothQuestion()(folder, names);
    // The title shows just the last part of the path, "Music" for "/Users/Shared/Music"; the
    // message lists the names one per line.
    QMessageBox alert(QMessageBox::Warning, text("KeepBoth.alert.title").arg(QFileInfo(folder).fileName()),
                      text("KeepBoth.alert.message").arg(names.join(u'\n')), QMessageBox::NoButton,
                      QApplication::activeWindow());
    QPushButton *keepBoth = alert.addButton(text("Keep Both"), QMessageBox::AcceptRole);
    QPushButton *stop = alert.addButton(text("Stop"), QMessageBox::RejectRole);
    alert.setDefaultButton(keepBoth);
    // Escape and closing the alert count as Stop, so true comes back only from a choice of Keep
    // Both, which Return also triggers as the default button.
    alert.setEscapeButton(stop);
    alert.exec();
    return alert.clickedButton() == keepBoth;
}

void SVMacDownloadsPageController::installFolderChooser(HVRemoteResourcesController &controller)
{
    controller.pickDestinationFolderHandler = [](const HVRemoteResourcesController::FolderCompletion &completion) {
        pickDestinationFolder(completion);
    };
    // The question is modal, so the controller has its answer before this handler returns.
    controller.keepBothHandler = [](const QString &folder, const QStringList &names,
                                    const HVRemoteResourcesController::KeepBothCompletion &completion) {
        const bool keepBoth = askToKeepBoth(folder, names);
        if (completion)
            completion(keepBoth);
    };
}

void SVMacDownloadsPageController::setFolderChooser(FolderChooser chooser)
{
    folderChooser() = std::move(chooser);
}

void SVMacDownloadsPageController::setKeepBothQuestion(KeepBothQuestion question)
{
    keepBothQuestion() = std::move(question);
}
