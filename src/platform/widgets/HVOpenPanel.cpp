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

std::optional<QList<QUrl>> runFileDialog(QWidget *parent, const HVOpenPanel::Options &options)
{
    QFileDialog dialog(parent, options.title.isEmpty() ? options.message : options.title);
    if (options.directoryURL)
        dialog.setDirectoryUrl(*options.directoryURL);
    if (!options.buttonLabel.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, options.buttonLabel);
    if (options.canChooseDirectories && options.canChooseFiles) {
        // Qt's dialog has no mode for "a file or a folder": AnyFile accepts both, and a typed name of
        // nothing that exists is dropped below.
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
