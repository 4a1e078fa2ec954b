#include "SVMacDownloadsPageController.h"

#include "platform/foundation/Localization.h"

#include <QApplication>
#include <QFileDialog>

namespace {

QString text(const char *key)
{
    return platform::localized(QString::fromUtf8(key), QStringLiteral("SVMacOnboardingWindowController"));
}

SVMacDownloadsPageController::FolderChooser &folderChooser()
{
    static SVMacDownloadsPageController::FolderChooser chooser;
    return chooser;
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
    const std::optional<QString> folder = folderChooser() ? folderChooser()() : chooseWithDialog();
    if (completion)
        completion(folder && !folder->isEmpty() ? folder : std::nullopt);
}

void SVMacDownloadsPageController::installFolderChooser(HVRemoteResourcesController &controller)
{
    controller.pickDestinationFolderHandler = [](const HVRemoteResourcesController::FolderCompletion &completion) {
        pickDestinationFolder(completion);
    };
}

void SVMacDownloadsPageController::setFolderChooser(FolderChooser chooser)
{
    folderChooser() = std::move(chooser);
}
