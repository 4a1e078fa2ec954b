#include "HVOpenPanel.h"

#include <QFileDialog>
#include <QFileInfo>

namespace platform {

namespace {

HVOpenPanel::Runner &runnerOverride()
{
    static HVOpenPanel::Runner runner;
    return runner;
}

// Qt's dialog has no mode for "a file or a folder": in AnyFile mode this one accepts whatever existing
// item is selected, a folder included, instead of opening the folder.
class FileOrFolderDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        QStringList chosen = selectedFiles();
        if (chosen.isEmpty() || chosen.first().isEmpty())
            chosen = {directory().absolutePath()};
        if (!QFileInfo::exists(chosen.first()))
            return;
        m_chosen = QUrl::fromLocalFile(chosen.first());
        QDialog::accept();
    }

    std::optional<QUrl> chosen() const { return m_chosen; }

private:
    std::optional<QUrl> m_chosen;
};

std::optional<QList<QUrl>> runFileDialog(QWidget *parent, const HVOpenPanel::Options &options)
{
    FileOrFolderDialog dialog(parent, options.title.isEmpty() ? options.message : options.title);
    const bool fileOrFolder = options.canChooseDirectories && options.canChooseFiles;
    if (fileOrFolder)
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (options.directoryURL)
        dialog.setDirectoryUrl(*options.directoryURL);
    if (!options.buttonLabel.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, options.buttonLabel);
    if (fileOrFolder) {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else if (options.canChooseDirectories) {
        dialog.setFileMode(QFileDialog::Directory);
    } else {
        dialog.setFileMode(options.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    if (!options.allowedNameFilters.isEmpty())
        dialog.setNameFilter(options.allowedNameFilters.join(u' '));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    if (fileOrFolder)
        return dialog.chosen() ? std::optional<QList<QUrl>>(QList<QUrl>{*dialog.chosen()}) : std::nullopt;
    QList<QUrl> chosen;
    for (const QUrl &url : dialog.selectedUrls()) {
        if (QFileInfo::exists(url.toLocalFile()))
            chosen << url;
    }
    return chosen;
}

} // namespace

void HVOpenPanel::presentModal(QWidget *parent, const Options &options,
                               const std::function<void(const QList<QUrl> &)> &handler)
{
    const Runner &runner = runnerOverride();
    const std::optional<QList<QUrl>> chosen = runner ? runner(parent, options) : runFileDialog(parent, options);
    if (chosen && !chosen->isEmpty() && handler)
        handler(*chosen);
}

void HVOpenPanel::setRunner(Runner runner)
{
    runnerOverride() = std::move(runner);
}

} // namespace platform
