/*
 * presentModal() gets a URL from the runner if one is set, else from runFileDialog(), and passes
 * the answer to the handler before it returns. Local paths from either source go through
 * withAllowedExtension(), so a runner's answer obeys the same rule as the dialog's. The runner is
 * one function-local static shared by every panel.
 */
#include "HVSavePanel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace platform {

namespace {

HVSavePanel::Runner &runnerOverride()
{
    static HVSavePanel::Runner runner;
    return runner;
}

std::optional<QUrl> runFileDialog(QWidget *parent, const HVSavePanel::Options &options)
{
    // Qt's own dialog, the same everywhere: the program's journeys and users find the same fields.
    QFileDialog dialog(parent, options.title.isEmpty() ? options.message : options.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (options.directoryURL)
        dialog.setDirectoryUrl(*options.directoryURL);
    if (!options.buttonLabel.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, options.buttonLabel);
    if (!options.allowedExtensions.isEmpty()) {
        QStringList patterns;
        for (const QString &extension : options.allowedExtensions)
            patterns << QStringLiteral("*.") + extension;
        // The extensions mp4 and mov make one filter, "*.mp4 *.mov".
        dialog.setNameFilter(patterns.join(u' '));
        dialog.setDefaultSuffix(options.allowedExtensions.first());
    }
    if (!options.defaultFilename.isEmpty())
        dialog.selectFile(options.defaultFilename);
    // exec() runs its own event loop, so the caller waits here until the dialog closes.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QUrl::fromLocalFile(dialog.selectedFiles().first());
}

} // namespace

QString HVSavePanel::withAllowedExtension(const QString &path, const QStringList &allowedExtensions)
{
    if (allowedExtensions.isEmpty())
        return path;
    // Only the part after the last dot counts: with mp4 allowed, "clip.MP4" stays, while "clip.v2"
    // becomes "clip.v2.mp4". A default suffix in the dialog would not cover the second case, as
    // that name already has a suffix.
    const QString suffix = QFileInfo(path).suffix();
    for (const QString &extension : allowedExtensions) {
        if (suffix.compare(extension, Qt::CaseInsensitive) == 0)
            return path;
    }
    return path + u'.' + allowedExtensions.first();
}

void HVSavePanel::presentModal(QWidget *parent, const Options &options,
                               const std::function<void(const std::optional<QUrl> &)> &handler)
{
    const Runner &runner = runnerOverride();
    std::optional<QUrl> chosen = runner ? runner(parent, options) : runFileDialog(parent, options);
    // Other URLs have no local path to extend and pass unchanged.
    if (chosen && chosen->isLocalFile())
        chosen = QUrl::fromLocalFile(withAllowedExtension(chosen->toLocalFile(), options.allowedExtensions));
    if (handler)
        handler(chosen);
}

void HVSavePanel::setRunner(Runner runner)
{
    runnerOverride() = std::move(runner);
}

} // namespace platform
