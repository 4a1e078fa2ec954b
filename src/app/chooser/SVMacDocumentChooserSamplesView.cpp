/*
 * Shows the sample slideshows as a scrolling list of rows that can be downloaded, cancelled,
 * selected and opened. A row keeps no downloaded flag: it asks the sample controller for the
 * document's path each time, and that answer decides its texts, button and clicks. Changes of the
 * download, the package or the controller all lead to refresh(), which sets the whole row again.
 * The list holds the selection as a uuid and passes it down to the rows, while a clicked row only
 * asks for it through onSelect. Rows are made anew only when the packages or their order change.
 */
#include "SVMacDocumentChooserSamplesView.h"

#include "SVMacContentPackageWidgets.h"

#include "platform/foundation/Localization.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>

namespace {

QString chooserText(const char *key)
{
    return platform::localized(QString::fromUtf8(key), QStringLiteral("SVMacDocumentChooserView"));
}

// Changes only the text colour in a copy of the label's palette. The opacity replaces the colour's
// own alpha, so 0.5 lets half of the background through, the selection's blue included.
void setColor(QLabel *label, QColor color, double opacity)
{
    QPalette palette = label->palette();
    color.setAlphaF(float(opacity));
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Larger quick-look pictures are not read.
constexpr int maximumThumbnailSide = 4096;

} // namespace

SVMacDocumentChooserSampleCell::SVMacDocumentChooserSampleCell(HVRemoteResourcesController::PackagePtr package,
                                                               SVMacSampleSlideshowsController &samples,
                                                               const SVMacSamplesViewActions &actions, QWidget *parent)
    : QWidget(parent), m_package(std::move(package)), m_samples(samples), m_actions(actions),
      m_download(samples.resources())
{
    setAutoFillBackground(false);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(style()->pixelMetric(QStyle::PM_LayoutLeftMargin), 10,
                            style()->pixelMetric(QStyle::PM_LayoutRightMargin), 10);
    row->setSpacing(10);
    m_thumbnail = new SVMacContentPackageWidgets::Thumbnail(QSize(128, 72), false, 0.33, this);
    row->addWidget(m_thumbnail, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto *titleLine = new QHBoxLayout;
    m_title = new QLabel(this);
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(15);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_error = new QLabel(
        platform::localized(QStringLiteral("Error.download"), QStringLiteral("SVMacOnboardingWindowController")), this);
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_error->setPalette(red);
    titleLine->addWidget(m_title);
    titleLine->addWidget(m_error);
    titleLine->addStretch();
    texts->addLayout(titleLine);
    m_description = new QLabel(this);
    m_description->setWordWrap(true);
    texts->addWidget(m_description);
    auto *infoLine = new QHBoxLayout;
    m_fileInfo = new QLabel(this);
    QFont small = m_fileInfo->font();
    small.setPointSizeF(11);
    m_fileInfo->setFont(small);
    // The ignored width hint keeps a long path from widening the row. Without it the label would
    // ask for the width of its text, while refresh() shortens that text to the label's width.
    m_fileInfo->setMinimumWidth(40);
    m_fileInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_reveal = new QToolButton(this);
    m_reveal->setAutoRaise(true);
    m_reveal->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_reveal->setToolTip(chooserText("Reveal"));
    m_progress = SVMacContentPackageWidgets::makeProgressBar(this);
    infoLine->addWidget(m_fileInfo, 1);
    infoLine->addWidget(m_reveal);
    infoLine->addWidget(m_progress, 1);
    texts->addLayout(infoLine);
    row->addLayout(texts, 1);
    m_button = new QPushButton(this);
    m_button->setMinimumWidth(80);
    row->addWidget(m_button, 0, Qt::AlignTop);

    connect(m_reveal, &QToolButton::clicked, this, [this] { reveal(); });
    // The state is read at the click, in the same order as in buttonTitle(), so that the button
    // does what its text says. Change both together.
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (isDownloaded())
            open();
        else if (m_download.isRunning())
            cancel();
        else
            startDownload();
    });
    // The three sources can change independently: the download's progress, the package's data and
    // whether the document is on disk. The handles are kept in m_observers for as long as the row
    // lives.
    m_observers.push_back(m_download.changed().sink([this] { refresh(); }));
    m_observers.push_back(m_package->changed().sink([this] { refresh(); }));
    m_observers.push_back(m_samples.changed().sink([this] { refresh(); }));
    refresh();
}

SVMacDocumentChooserSampleCell::~SVMacDocumentChooserSampleCell()
{
    *m_alive = false;
}

QString SVMacDocumentChooserSampleCell::title() const
{
    return SVMacContentPackageWidgets::text(m_package->title);
}

QString SVMacDocumentChooserSampleCell::description() const
{
    return SVMacContentPackageWidgets::text(m_package->description);
}

// Has a value only while the controller knows a document for the package. isDownloaded() rests on
// this, so a row changes its state without being told.
std::optional<QString> SVMacDocumentChooserSampleCell::url() const
{
    return m_samples.documentPath(m_package->uuid);
}

QString SVMacDocumentChooserSampleCell::fileInfo() const
{
    if (const auto path = url())
        return *path;
    return SVMacContentPackageWidgets::fileSizeText(m_package->fileSize);
}

QString SVMacDocumentChooserSampleCell::buttonTitle() const
{
    if (isDownloaded())
        return chooserText("Open");
    if (m_download.isRunning())
        return chooserText("Cancel");
    return chooserText("Download…");
}

// The list calls this on every row at each change of the selection. The early return spares the
// rows whose state stays the same a refresh.
void SVMacDocumentChooserSampleCell::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    refresh();
}

const QImage &SVMacDocumentChooserSampleCell::thumbnailImage() const
{
    return m_thumbnail->image();
}

// Derives everything the row shows from the current state, so it can be called at any time and
// repeatedly. It must run after each change that no observer reports, such as selection or a new
// width.
void SVMacDocumentChooserSampleCell::refresh()
{
    const bool downloaded = isDownloaded();
    const bool running = m_download.isRunning();
    // White on the selection's blue, else the window's text colour.
    const QColor content = m_selected ? QColor(Qt::white) : palette().color(QPalette::WindowText);
    m_title->setText(title());
    m_description->setText(description());
    setColor(m_title, content, cellOpacity());
    setColor(m_description, content, cellOpacity());
    setColor(m_fileInfo, content, 0.5);
    m_error->setVisible(isError());
    const QString info = fileInfo();
    // Cutting in the middle keeps both the start of the path and the file name. The floor of 40
    // serves a label that has no useful width yet: at a width of 25 the text is still fitted to
    // 40. The tooltip has the full text.
    m_fileInfo->setText(m_fileInfo->fontMetrics().elidedText(info, Qt::ElideMiddle, std::max(40, m_fileInfo->width())));
    m_fileInfo->setToolTip(info);
    m_reveal->setVisible(downloaded);
    m_progress->setVisible(!downloaded && running);
    // The bar takes whole numbers, so the progress is scaled by 1000: 0.25 becomes 250.
    m_progress->setValue(int(m_download.progress() * 1000));
    m_button->setText(buttonTitle());
    // The selection's background is painted by the row itself, so changing the labels alone would
    // not redraw it.
    update();
}

void SVMacDocumentChooserSampleCell::paintEvent(QPaintEvent *)
{
    if (!m_selected)
        return;
    QPainter painter(this);
    // The program's blue of a selected row.
    painter.fillRect(rect(), QColor(0x1f, 0x6f, 0xd1));
}

void SVMacDocumentChooserSampleCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refresh();
}

// The press is accepted even when the sample is not on disk. Otherwise it would travel up to the
// list, whose handler clears the selection.
void SVMacDocumentChooserSampleCell::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (isDownloaded() && onSelect)
        onSelect(m_package->uuid);
}

void SVMacDocumentChooserSampleCell::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (isDownloaded())
        open();
}

void SVMacDocumentChooserSampleCell::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_thumbnailRequested) {
        // Set before loading, so that showing the row again does not ask for the picture again.
        m_thumbnailRequested = true;
        loadThumbnail();
    }
}

// Takes the picture from the package on disk if there is one, else asks the resources controller
// for it. When no picture can be had, the thumbnail keeps what it shows.
void SVMacDocumentChooserSampleCell::loadThumbnail()
{
    if (const auto path = url()) {
        QImageReader reader(*path + QStringLiteral("/QuickLook/Thumbnail.jpg"));
        // The size is asked for before the picture is decoded, so an oversized one costs no
        // memory. A side of 4096 is still read, one of 4097 is not; an unknown size counts as
        // unreadable.
        const QSize size = reader.size();
        QImage image;
        if (size.isValid() && size.width() <= maximumThumbnailSide && size.height() <= maximumThumbnailSide &&
            reader.read(&image))
            m_thumbnail->setImage(image);
        return;
    }
    // The answer may come after the row has been deleted. The weak pointer expires with m_alive,
    // and is checked before any member is touched.
    m_samples.resources().thumbnailImage(
        *m_package, [this, alive = std::weak_ptr<bool>(m_alive)](const QImage &image, const auto &) {
            if (!alive.expired() && !image.isNull())
                m_thumbnail->setImage(image);
        });
}

void SVMacDocumentChooserSampleCell::startDownload()
{
    if (m_actions.setAutoCloseChooserWindow)
        m_actions.setAutoCloseChooserWindow(false);
    m_download.start(m_package, [this](const auto &error) { recordDownload(error); });
    // Runs as soon as start() returns; the result is reported separately to recordDownload().
    if (m_actions.setAutoCloseChooserWindow)
        m_actions.setAutoCloseChooserWindow(true);
}

// Runs with no error after a success. Only then is the package recorded as installed and its
// picture loaded again, now from disk; the usage event is reported in both cases.
void SVMacDocumentChooserSampleCell::recordDownload(const std::optional<HVRemoteResourcesError> &error)
{
    if (!error) {
        SVMacSampleSlideshowsController::recordInstalledPackage(*m_package);
        // Stays false after the load below, so the next time the row is shown the picture is read
        // once more.
        m_thumbnailRequested = false;
        loadThumbnail();
    }
    // The English title is used whatever the language of the program, so one sample is reported
    // under one name.
    const QString name = m_package->title.value(QStringLiteral("en"));
    const QVariantMap properties{{QStringLiteral("name"), name.isEmpty() ? QStringLiteral("unknown") : name}};
    (m_actions.reportEvent ? m_actions.reportEvent : SVMacContentPackageWidgets::logUsageEvent)(
        QStringLiteral("resources.download"), properties);
}

void SVMacDocumentChooserSampleCell::cancel()
{
    m_download.cancel();
}

// Does nothing while the sample is not on disk or when the window gave no action for it; open()
// follows the same rule.
void SVMacDocumentChooserSampleCell::reveal()
{
    if (const auto path = url(); path && m_actions.reveal)
        m_actions.reveal(*path);
}

void SVMacDocumentChooserSampleCell::open()
{
    if (const auto path = url(); path && m_actions.openDocument)
        m_actions.openDocument(*path);
}

SVMacDocumentChooserSamplesView::SVMacDocumentChooserSamplesView(SVMacSampleSlideshowsController &samples,
                                                                 SVMacSamplesViewActions actions, QWidget *parent)
    : QWidget(parent), m_samples(samples), m_actions(std::move(actions))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // This stretch must stay the last item: it pushes the rows to the top, and reload() inserts in
    // front of it.
    m_rows->addStretch();
    scroll->setWidget(content);
    layout->addWidget(scroll);
    // A change of the resources rebuilds the list only if the uuids or their order differ, for
    // example A, B becoming B, A. A rebuild deletes the rows together with their download objects,
    // so other changes are left to the rows' own observers.
    m_observers.push_back(m_samples.resources().changed().sink([this] {
        QStringList now;
        for (const auto &package : m_samples.packages())
            now << package->uuid;
        QStringList shown;
        for (const auto *cell : m_cells)
            shown << cell->package()->uuid;
        if (now != shown)
            reload();
    }));
    reload();
}

SVMacDocumentChooserSamplesView::~SVMacDocumentChooserSamplesView() = default;

// Deleting a row also takes it out of the layout, which leaves only the stretch. The selection is
// kept by uuid and given to the new row of the same package.
void SVMacDocumentChooserSamplesView::reload()
{
    for (auto *cell : m_cells)
        delete cell;
    m_cells.clear();
    int buttonWidth = 80;
    for (const auto &package : m_samples.packages()) {
        auto *cell = new SVMacDocumentChooserSampleCell(package, m_samples, m_actions);
        cell->onSelect = [this](const QString &uuid) { setSelectedUUID(uuid); };
        cell->setSelected(m_selectedUUID == package->uuid);
        // Puts the row in front of the stretch and gives it its parent: with no rows the count is
        // 1 and the index 0, with two rows they are 3 and 2.
        m_rows->insertWidget(m_rows->count() - 1, cell);
        m_cells.push_back(cell);
        // All three texts are measured, not just the current one, so a button keeps its width when
        // its state changes. A widest text of 70 gives 94 with the padding; one of 50 gives 74,
        // and the minimum of 80 stays.
        for (const char *title : {"Open", "Cancel", "Download…"}) {
            const QString text = chooserText(title);
            buttonWidth = std::max(buttonWidth, cell->button()->fontMetrics().horizontalAdvance(text) + 24);
        }
    }
    // Every row's button has one width.
    for (auto *cell : m_cells)
        cell->button()->setMinimumWidth(buttonWidth);
}

// No value clears every row, and a uuid that is not listed highlights none.
void SVMacDocumentChooserSamplesView::setSelectedUUID(const std::optional<QString> &uuid)
{
    m_selectedUUID = uuid;
    for (auto *cell : m_cells)
        cell->setSelected(uuid && cell->package()->uuid == *uuid);
}

// Reached only by presses beside the rows, since a row accepts its own.
void SVMacDocumentChooserSamplesView::mousePressEvent(QMouseEvent *event)
{
    setSelectedUUID(std::nullopt);
    QWidget::mousePressEvent(event);
}

void SVMacDocumentChooserSamplesView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setSelectedUUID(std::nullopt);
}

// Done on hiding, so that the packages are not marked while the user is still looking at them.
void SVMacDocumentChooserSamplesView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_samples.setIgnoredPackages();
}
