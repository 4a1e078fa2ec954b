/*
 * Shows one content package as a row with thumbnail, texts, state mark, progress bar and a single
 * button. What the button does and which mark is shown is worked out afresh from the download, the
 * controller and the package by the static functions action and mark. Changes of the download or
 * the package call refresh, which writes the whole state into the widgets; a click runs the
 * current action. Download and thumbnail answers may arrive after the row is deleted, so their
 * callbacks check m_alive first.
 */
#include "SVMacRemoteResourcePackageView.h"

#include "chooser/SVMacContentPackageWidgets.h"
#include "chooser/SVMacSampleSlideshowsController.h"

#include "platform/foundation/Localization.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

namespace {

QString text(const QString &key)
{
    return platform::localized(key, QStringLiteral("SVMacOnboardingWindowController"));
}

QLabel *label(QWidget *parent, double pointSize, QFont::Weight weight)
{
    auto *made = new QLabel(parent);
    QFont font = made->font();
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    made->setFont(font);
    return made;
}

// True only for a click on the OK button. Escape and closing the alert pick Cancel, the one button
// with the reject role.
bool confirmWithAlert(const QString &title, const QString &message, const QString &okButton)
{
    QMessageBox alert(QMessageBox::Information, title, message);
    QPushButton *ok = alert.addButton(okButton, QMessageBox::AcceptRole);
    alert.addButton(text(QStringLiteral("Cancel")), QMessageBox::RejectRole);
    alert.exec();
    return alert.clickedButton() == ok;
}

} // namespace

// The order of the tests decides. A running download can be cancelled whatever else holds, and a
// package just installed from the new list offers nothing more. With running false, installed
// true, isNew false and promptsForFolder true the first two tests fail and the third gives
// downloadAgain: a package that went to a folder of the user's choice is not offered for
// uninstalling.
SVMacRemoteResourcePackageView::Action SVMacRemoteResourcePackageView::action(bool running, bool installed, bool isNew,
                                                                              bool promptsForFolder)
{
    if (running)
        return Action::cancel;
    if (installed && isNew)
        return Action::none;
    if (installed)
        return promptsForFolder ? Action::downloadAgain : Action::uninstall;
    return promptsForFolder ? Action::downloadChoosingFolder : Action::download;
}

// The keys ending in an ellipsis belong to actions that ask something first, a confirmation or a
// folder.
QString SVMacRemoteResourcePackageView::actionKey(Action action)
{
    switch (action) {
    case Action::cancel:
        return QStringLiteral("Cancel");
    case Action::none:
        return {};
    case Action::uninstall:
        return QStringLiteral("Uninstall…");
    case Action::downloadAgain:
        return QStringLiteral("Download Again…");
    case Action::downloadChoosingFolder:
        return QStringLiteral("Download…");
    case Action::download:
        return QStringLiteral("Download");
    }
    return {};
}

// Failure is tested first, so a package that is still there after a failed uninstall shows the
// error and not the check mark.
SVMacRemoteResourcePackageView::Mark SVMacRemoteResourcePackageView::mark(bool failed, bool installed)
{
    if (failed)
        return Mark::error;
    return installed ? Mark::installed : Mark::none;
}

// The package must not be null: its uuid is read at once and its change signal is observed.
SVMacRemoteResourcePackageView::SVMacRemoteResourcePackageView(HVRemoteResourcesController::PackagePtr package,
                                                               bool isNew, HVRemoteResourcesController &controller,
                                                               SVMacDownloadsActions actions, QWidget *parent)
    : QWidget(parent), m_package(std::move(package)), m_isNew(isNew), m_controller(controller),
      m_actions(std::move(actions)), m_download(controller)
{
    // The row's identifier, for finding it from outside (tests, the tutorials).
    setObjectName(QStringLiteral("SVMacRemoteResourcePackageView.") + m_package->uuid);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_thumbnail = new SVMacContentPackageWidgets::Thumbnail(QSize(72, 72), true, 0.5, this);
    m_thumbnail->setContentsMargins(0, 4, 0, 4);
    row->addWidget(m_thumbnail, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(6);
    auto *titleLine = new QHBoxLayout;
    m_title = label(this, 15, QFont::Bold);
    m_mark = label(this, 15, QFont::Normal);
    titleLine->addWidget(m_title);
    titleLine->addWidget(m_mark);
    titleLine->addStretch();
    lines->addLayout(titleLine);
    auto *descriptionLine = new QHBoxLayout;
    descriptionLine->setSpacing(20);
    m_description = new QLabel(this);
    m_description->setWordWrap(true);
    m_button = new QPushButton(this);
    m_button->setMinimumWidth(80);
    descriptionLine->addWidget(m_description, 1);
    descriptionLine->addWidget(m_button, 0, Qt::AlignTop);
    lines->addLayout(descriptionLine);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    QPalette warning = m_message->palette();
    warning.setColor(QPalette::WindowText, QColor(Qt::red));
    m_message->setPalette(warning);
    lines->addWidget(m_message);
    auto *infoLine = new QHBoxLayout;
    m_fileInfo = label(this, 11, QFont::Normal);
    QPalette faint = m_fileInfo->palette();
    QColor color = faint.color(QPalette::WindowText);
    color.setAlphaF(0.5f);
    faint.setColor(QPalette::WindowText, color);
    m_fileInfo->setPalette(faint);
    m_progress = SVMacContentPackageWidgets::makeProgressBar(this);
    infoLine->addWidget(m_fileInfo);
    infoLine->addWidget(m_progress, 1);
    infoLine->addStretch();
    lines->addLayout(infoLine);
    row->addLayout(lines, 1);

    connect(m_button, &QPushButton::clicked, this, [this] {
        // Worked out at the moment of the click and not taken from the button's text, so the click
        // follows the state as it is now.
        switch (currentAction()) {
        case Action::cancel:
            cancel();
            break;
        case Action::uninstall:
            uninstall();
            break;
        case Action::downloadAgain:
        case Action::downloadChoosingFolder:
        case Action::download:
            startDownload();
            break;
        case Action::none:
            break;
        }
    });
    // These two signals are the row's only triggers for refresh from outside. The controller is
    // not observed here, which is why uninstall refreshes by itself.
    m_observers.push_back(m_download.changed().sink([this] { refresh(); }));
    m_observers.push_back(m_package->changed().sink([this] { refresh(); }));
    refresh();
}

SVMacRemoteResourcePackageView::~SVMacRemoteResourcePackageView()
{
    *m_alive = false;
}

QString SVMacRemoteResourcePackageView::title() const
{
    return SVMacContentPackageWidgets::text(m_package->title);
}

QString SVMacRemoteResourcePackageView::description() const
{
    return SVMacContentPackageWidgets::text(m_package->description);
}

QString SVMacRemoteResourcePackageView::fileInfo() const
{
    return SVMacContentPackageWidgets::fileCountText(qsizetype(m_package->items.size())) + QStringLiteral(" (") +
           SVMacContentPackageWidgets::fileSizeText(m_package->fileSize) + u')';
}

bool SVMacRemoteResourcePackageView::isInstalled() const
{
    return m_controller.isInstalled(*m_package);
}

bool SVMacRemoteResourcePackageView::isFailed() const
{
    // Declining the folder chooser shows as a failure here: the package was not installed.
    return m_download.hasVisibleError(true) || m_uninstallError.has_value();
}

// Nothing is cached: each call asks the download, the controller and the package again.
SVMacRemoteResourcePackageView::Action SVMacRemoteResourcePackageView::currentAction() const
{
    return action(m_download.isRunning(), isInstalled(), m_isNew, m_package->shouldPromptForInstallPath());
}

SVMacRemoteResourcePackageView::Mark SVMacRemoteResourcePackageView::currentMark() const
{
    return mark(isFailed(), isInstalled());
}

QString SVMacRemoteResourcePackageView::markText() const
{
    switch (currentMark()) {
    case Mark::error:
        // An uninstall error takes precedence over a download error, here as in the tooltip set by
        // refresh.
        return text(m_uninstallError ? QStringLiteral("Error.uninstall") : QStringLiteral("Error.download"));
    case Mark::installed:
        return QStringLiteral("✓");
    case Mark::none:
        return {};
    }
    return {};
}

// Covers the download only; an uninstall error is told by the mark and its tooltip.
QString SVMacRemoteResourcePackageView::messageText() const
{
    return m_download.error() ? messageText(*m_download.error()) : QString();
}

QString SVMacRemoteResourcePackageView::messageText(const HVRemoteResourcesError &error)
{
    // A stall is no cancel of the user's, whatever the network said: it is told as what it is.
    if (const auto &quiet = error.stallDuration())
        return HVRemoteResourcesError::stallWords(*quiet);
    // The one failure the user can mend alone: the figures tell how much room to make, and where.
    if (!error.spaceShortage())
        return {};
    // The three values go into one arg call, so a folder name that contains "%3" is not itself
    // taken for a placeholder. A negative amount of free space is shown as 0.
    const auto &shortage = *error.spaceShortage();
    return text(QStringLiteral("Error.download.notEnoughSpace"))
        .arg(SVMacContentPackageWidgets::fileSizeText(shortage.needed), shortage.folder,
             SVMacContentPackageWidgets::fileSizeText(std::max<qint64>(shortage.available, 0)));
}

const QImage &SVMacRemoteResourcePackageView::thumbnailImage() const
{
    return m_thumbnail->image();
}

void SVMacRemoteResourcePackageView::refresh()
{
    m_title->setText(title());
    m_description->setText(description());
    m_fileInfo->setText(fileInfo());
    const Mark shown = currentMark();
    m_mark->setText(markText());
    m_mark->setVisible(shown != Mark::none);
    QFont font = m_mark->font();
    // Size, weight and colour are set for either case, because the same label changes between
    // check mark and error text and would otherwise keep the look of the state before.
    font.setPointSizeF(shown == Mark::installed ? 17 : 15);
    font.setWeight(shown == Mark::installed ? QFont::Black : QFont::Normal);
    m_mark->setFont(font);
    QPalette palette = m_mark->palette();
    palette.setColor(QPalette::WindowText, shown == Mark::installed ? QColor(Qt::darkGreen) : QColor(Qt::red));
    m_mark->setPalette(palette);
    const Action now = currentAction();
    m_button->setVisible(now != Action::none);
    m_button->setText(text(actionKey(now)));
    m_progress->setVisible(m_download.isRunning());
    m_message->setText(messageText());
    m_message->setVisible(!m_message->text().isEmpty());
    // The bar is fed in thousandths, so a progress of 0.25 becomes 250.
    m_progress->setValue(int(m_download.progress() * 1000));
    if (m_uninstallError) {
        m_mark->setToolTip(m_uninstallError->message());
    } else {
        m_mark->setToolTip(m_download.error() ? m_download.error()->message() : QString());
    }
}

// The caller's reportEvent, if set, replaces the usage log; the event is never sent to both.
void SVMacRemoteResourcePackageView::report(const QString &name)
{
    (m_actions.reportEvent ? m_actions.reportEvent : SVMacContentPackageWidgets::logUsageEvent)(
        name, {{QStringLiteral("downloadURL"), m_package->downloadURL}});
}

void SVMacRemoteResourcePackageView::startDownload()
{
    // Cleared first, since isFailed also looks at this error and the row would go on showing the
    // failed uninstall during and after the new download.
    m_uninstallError.reset();
    // The weak pointer expires when the row and its m_alive are destroyed. It has to be tested
    // before anything else, as every later line uses this.
    m_download.start(m_package, [this, alive = std::weak_ptr<bool>(m_alive)](const auto &error) {
        if (alive.expired())
            return;
        if (!error)
            SVMacSampleSlideshowsController::recordInstalledPackage(*m_package);
        // Reported with or without an error, whereas the package is recorded as installed only
        // after a success.
        report(QStringLiteral("resources.download"));
    });
}

void SVMacRemoteResourcePackageView::cancel()
{
    m_download.cancel();
}

// Words for what an uninstall would remove, counted from the installed locations. Names ending in
// ".svs" count as shows and everything else as files. A pack folder with two such shows gives
// shows 2 and files 0, and so the plural for slideshows or snippets; one more text file in it
// makes files 1, and the answer is the general file count for 3.
QString SVMacRemoteResourcePackageView::removedItemsText() const
{
    const QString packageSuffix = QStringLiteral(".svs");
    qsizetype shows = 0;
    qsizetype files = 0;
    const auto count = [&](const QFileInfo &entry) {
        if (entry.fileName().endsWith(packageSuffix))
            ++shows;
        else
            ++files;
    };
    for (const HVRemoteResourceItem &item : m_package->items) {
        // One item can be installed in several places, and each of them is counted.
        for (const QString &location : m_controller.installedLocations(item)) {
            // An ".svs" folder is one show and is not opened. Any other folder is looked into one
            // level deep, so a plain folder inside it counts as a single file; hidden entries are
            // left out.
            const QFileInfo installed(location);
            // A folder of the package's own (a pack) counts by what it holds.
            if (installed.isDir() && !installed.fileName().endsWith(packageSuffix)) {
                for (const QFileInfo &entry : QDir(location).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
                    count(entry);
            } else {
                count(installed);
            }
        }
    }
    if (shows > 0 && files == 0) {
        const bool snippets = HVRemoteResourcesPackage::typeMatches({QStringLiteral("snippets")}, m_package->type);
        // The singular texts take no number, so arg is applied to the plural ones alone.
        if (shows == 1)
            return text(snippets ? QStringLiteral("Count.snippet") : QStringLiteral("Count.slideshow"));
        return text(snippets ? QStringLiteral("Count.snippets") : QStringLiteral("Count.slideshows"))
            .arg(QLocale().toString(shows));
    }
    // At least 1, so the question never speaks of zero files when no location is found or a pack
    // folder is empty.
    return SVMacContentPackageWidgets::fileCountText(std::max<qsizetype>(shows + files, 1));
}

void SVMacRemoteResourcePackageView::uninstall()
{
    const QString alertTitle = text(QStringLiteral("Uninstall.alert.title")).arg(title());
    // Has to be put together before the uninstall, while the items are still in place to be
    // counted.
    const QString message = text(QStringLiteral("Uninstall.alert.message")).arg(removedItemsText());
    const auto confirm = m_actions.confirm ? m_actions.confirm : confirmWithAlert;
    if (!confirm(alertTitle, message, text(QStringLiteral("Uninstall"))))
        return;
    // Only the controller's own error type is kept for display; any other exception leaves this
    // method, and then neither the report nor the refresh happens.
    try {
        m_controller.uninstallPackage(*m_package);
        m_uninstallError.reset();
    } catch (const HVRemoteResourcesError &error) {
        m_uninstallError = error;
    }
    // Sent after a failed uninstall too, but not when the user declines the question.
    report(QStringLiteral("resources.uninstall"));
    // Needed because m_uninstallError is a plain member: setting or clearing it sends no signal
    // that would update the mark.
    refresh();
}

void SVMacRemoteResourcePackageView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The thumbnail is requested when the row is first shown, so rows that never appear ask for
    // none. The flag is set before the request, and a request that fails is not repeated on a
    // later show.
    if (!m_thumbnailRequested) {
        m_thumbnailRequested = true;
        loadThumbnail();
    }
}

void SVMacRemoteResourcePackageView::loadThumbnail()
{
    // A null image leaves the thumbnail as it was, and an answer that comes after the row is gone
    // is dropped.
    m_controller.thumbnailImage(*m_package,
                                [this, alive = std::weak_ptr<bool>(m_alive)](const QImage &image, const auto &) {
                                    if (!alive.expired() && !image.isNull())
                                        m_thumbnail->setImage(image);
                                });
}
