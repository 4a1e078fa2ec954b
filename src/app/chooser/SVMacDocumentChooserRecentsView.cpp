/*
 * Shows the recent slideshows as rows above one button that opens either the selected slideshow or
 * another one. A row reports clicks through callbacks; the list keeps the selected URL and passes
 * it back to the rows and the button title in setSelectedURL(). Rows are not updated in place:
 * reload() deletes them and builds new ones from the URLs the actions supply, at construction, on
 * show and after an opening. Because rows are deleted at once, a reload must not run inside a
 * row's own event handler, so openDocumentAt() queues it.
 */
#include "SVMacDocumentChooserRecentsView.h"

#include "SVMacDocumentChooserStrings.h"

#include "SVMacDocumentChooserButton.h"

#include "theme/SVColorTheme.h"

#include "platform/widgets/FileViewer.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr QSize thumbnailSize(128, 72);

// The slideshow is treated as a directory with its picture inside: "/a/Talk.x" gives
// "/a/Talk.x/QuickLook/Thumbnail.jpg". The path is built without checking that the file exists;
// thumbnailKind() does that.
QString thumbnailPath(const QUrl &url)
{
    return QDir(url.toLocalFile()).filePath(QStringLiteral("QuickLook/Thumbnail.jpg"));
}

// The widget owns the effect and deletes the one it had before. Opacity is applied to the finished
// drawing, so it holds for whatever text colour updateColors() sets.
void fade(QWidget *widget, double opacity)
{
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(opacity);
    widget->setGraphicsEffect(effect);
}

// The pictures the program draws for rows without a thumbnail of their own, made once and shared.
const QPixmap &defaultThumbnailImage()
{
    // A pixmap needs the running GUI application, so the picture is made at the first call and not
    // during static initialisation.
    static const QPixmap image = [] {
        QPixmap pixmap(thumbnailSize);
        pixmap.fill(QColor(96, 96, 96));
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(150, 150, 150));
        // A landscape: a sun and two hills.
        painter.drawEllipse(QPointF(92, 22), 8, 8);
        // The outline runs from the lower left corner over peaks at (40, 34) and (88, 42), with a
        // dip at (70, 56) between them, to the lower right corner.
        QPainterPath hills;
        hills.moveTo(0, 72);
        hills.lineTo(40, 34);
        hills.lineTo(70, 56);
        hills.lineTo(88, 42);
        hills.lineTo(128, 72);
        hills.closeSubpath();
        painter.drawPath(hills);
        return pixmap;
    }();
    return image;
}

// A red cross on dark grey, for a slideshow that is missing or cannot be read.
const QPixmap &notReadableThumbnailImage()
{
    static const QPixmap image = [] {
        QPixmap pixmap(thumbnailSize);
        pixmap.fill(QColor(70, 70, 70));
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(200, 80, 80), 4));
        painter.drawLine(QPointF(48, 20), QPointF(80, 52));
        painter.drawLine(QPointF(80, 20), QPointF(48, 52));
        return pixmap;
    }();
    return image;
}

const QIcon &revealImage()
{
    static const QIcon icon = [] {
        QPixmap pixmap(14, 14);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(128, 128, 128), 1.5));
        painter.drawEllipse(QPointF(6, 6), 4, 4);
        painter.drawLine(QPointF(9, 9), QPointF(13, 13));
        return QIcon(pixmap);
    }();
    return icon;
}

// The thumbnail of a row: the package's picture is decoded when it is first drawn, never before.
class ThumbnailView : public QWidget {
public:
    ThumbnailView(SVMacDocumentChooserRecentFileCell::Thumbnail kind, QString path)
        : m_kind(kind), m_path(std::move(path))
    {
        setFixedSize(thumbnailSize);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        using Thumbnail = SVMacDocumentChooserRecentFileCell::Thumbnail;
        // The decoded picture is kept, so later paints skip the file. When decoding fails the kind
        // falls back to the default picture, which also stops a damaged file from being read again
        // at each paint.
        if (m_kind == Thumbnail::packageThumbnail && m_image.isNull()) {
            QImageReader reader(m_path);
            reader.setAutoTransform(true);
            // With a known size the reader is asked for a picture no larger than the screen needs:
            // 1920 by 1080 on a display with pixel ratio 2 is read at 256 by 144. If the format
            // does not tell its size, the picture is read in full and scaled when drawn.
            const QSize size = reader.size();
            if (size.isValid())
                reader.setScaledSize(size.scaled(thumbnailSize * devicePixelRatioF(), Qt::KeepAspectRatio));
            m_image = QPixmap::fromImage(reader.read());
            if (m_image.isNull())
                m_kind = Thumbnail::defaultThumbnail;
        }
        const QPixmap &image = m_kind == Thumbnail::packageThumbnail ? m_image
                               : m_kind == Thumbnail::notReadable    ? notReadableThumbnailImage()
                                                                     : defaultThumbnailImage();
        // Just the proportions of the pixmap matter here. A 96 by 72 picture keeps that size and
        // is centred with (128 - 96) / 2 = 16 free on the left and right.
        const QSizeF fitted = QSizeF(image.size()).scaled(QSizeF(thumbnailSize), Qt::KeepAspectRatio);
        const QRectF frame((width() - fitted.width()) / 2.0, (height() - fitted.height()) / 2.0, fitted.width(),
                           fitted.height());
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(frame, image, QRectF(image.rect()));
        QColor border = palette().color(QPalette::WindowText);
        border.setAlphaF(0.33);
        painter.setPen(QPen(border, 1));
        painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    // Starts as the kind the row determined and may change to the default while painting, so it
    // can differ from the row's own value.
    SVMacDocumentChooserRecentFileCell::Thumbnail m_kind;
    QString m_path;
    QPixmap m_image;
};

// A path, shortened in its middle to the width it is given.
class MiddleElidedLabel : public QLabel {
public:
    explicit MiddleElidedLabel(QString full) : m_full(std::move(full)) { setText(m_full); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Shortening starts from the full path at each resize, so text lost in a narrow row
        // returns when the row grows.
        setText(fontMetrics().elidedText(m_full, Qt::ElideMiddle, width()));
    }

private:
    // The whole path; the label's own text may be the shortened form.
    QString m_full;
};

} // namespace

// ---- One row ----

SVMacDocumentChooserRecentFileCell::SVMacDocumentChooserRecentFileCell(const QUrl &url,
                                                                       std::function<void(const QUrl &)> onClick,
                                                                       std::function<void(const QUrl &)> onDoubleClick,
                                                                       QWidget *parent)
    : QWidget(parent), m_url(url), m_onClick(std::move(onClick)), m_onDoubleClick(std::move(onDoubleClick)),
      m_thumbnail(thumbnailKind(url))
{
    setObjectName(QStringLiteral("SVMacDocumentChooserRecentFileCell"));
    setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 8, 20, 8);
    layout->setSpacing(10);
    // The kind was settled in the initialiser list, so just the path is passed on here and no
    // picture is decoded while the list is built.
    auto *thumbnail = new ThumbnailView(m_thumbnail, thumbnailPath(url));
    thumbnail->setContentsMargins(0, 3, 0, 3);
    layout->addWidget(thumbnail, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(5);
    m_title = new QLabel(title(url));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    texts->addWidget(m_title);
    QFont small = font();
    small.setPixelSize(11);
    m_modified = new QLabel(modifiedText(url));
    m_modified->setFont(small);
    m_modified->setVisible(!m_modified->text().isEmpty());
    fade(m_modified, 0.5);
    texts->addWidget(m_modified);
    auto *pathRow = new QHBoxLayout;
    m_path = new MiddleElidedLabel(url.toLocalFile());
    m_path->setFont(small);
    m_path->setToolTip(url.toLocalFile());
    m_path->setMinimumWidth(40);
    // The label's size hint is ignored, so a long path cannot widen the row. It also keeps the
    // text set during a resize from asking for a new width.
    m_path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fade(m_path, 0.5);
    pathRow->addWidget(m_path, 1);
    m_reveal = new QToolButton;
    m_reveal->setObjectName(QStringLiteral("SVMacDocumentChooserRecentFileCell.reveal"));
    m_reveal->setAutoRaise(true);
    m_reveal->setIcon(revealImage());
    fade(m_reveal, 0.4);
    connect(m_reveal, &QToolButton::clicked, this, [this] { reveal(m_url); });
    pathRow->addWidget(m_reveal);
    texts->addLayout(pathRow);
    texts->addStretch(1);
    layout->addLayout(texts, 1);
    // Comes last because it colours the three labels, which must exist by now.
    updateColors();
}

// Drops the last suffix alone: "Talk.v2.x" gives "Talk.v2".
QString SVMacDocumentChooserRecentFileCell::title(const QUrl &url)
{
    return url.isEmpty() ? QString() : QFileInfo(url.toLocalFile()).completeBaseName();
}

// Empty when the URL is empty, the file is gone or its time is unknown. Otherwise date and time
// follow the short formats of the user's locale.
QString SVMacDocumentChooserRecentFileCell::modifiedText(const QUrl &url)
{
    const QFileInfo info(url.toLocalFile());
    if (url.isEmpty() || !info.exists())
        return QString();
    const QDateTime modified = info.lastModified();
    if (!modified.isValid())
        return QString();
    const QLocale locale;
    return chooserText("Modified: %1")
        .arg(locale.toString(modified.date(), QLocale::ShortFormat) + u' ' +
             locale.toString(modified.time(), QLocale::ShortFormat));
}

// Readability is tested first, so a missing package never gets the default picture. The thumbnail
// is merely checked to be a file; whether it can be decoded shows at the first paint.
SVMacDocumentChooserRecentFileCell::Thumbnail SVMacDocumentChooserRecentFileCell::thumbnailKind(const QUrl &url)
{
    const QFileInfo package(url.toLocalFile());
    if (url.isEmpty() || !package.exists() || !package.isReadable())
        return Thumbnail::notReadable;
    return QFileInfo(thumbnailPath(url)).isFile() ? Thumbnail::packageThumbnail : Thumbnail::defaultThumbnail;
}

void SVMacDocumentChooserRecentFileCell::reveal(const QUrl &url)
{
    if (!url.isEmpty())
        platform::FileViewer::reveal(url);
}

void SVMacDocumentChooserRecentFileCell::setSelected(bool selected)
{
    // The list calls this on all its rows at every selection change; rows whose state stays the
    // same skip the recolouring and repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    updateColors();
    update();
}

void SVMacDocumentChooserRecentFileCell::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_onClick)
        m_onClick(m_url);
    // An accepted press does not travel on to the list, whose own handler would clear the
    // selection just made. This holds for the other buttons too, which leave the selection as it
    // is.
    event->accept();
}

void SVMacDocumentChooserRecentFileCell::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first click of the two has selected the row already.
    if (event->button() == Qt::LeftButton && m_onDoubleClick)
        m_onDoubleClick(m_url);
    event->accept();
}

void SVMacDocumentChooserRecentFileCell::paintEvent(QPaintEvent *)
{
    // An unselected row paints nothing, so the list's background shows through.
    if (!m_selected)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Color::svblue());
}

void SVMacDocumentChooserRecentFileCell::updateColors()
{
    QPalette colors = palette();
    // White suits the blue of a selected row. Otherwise the colour comes from the parent, or from
    // the row's own palette while it has no parent, as during construction.
    const QColor content = m_selected       ? QColor(Qt::white)
                           : parentWidget() ? parentWidget()->palette().color(QPalette::WindowText)
                                            : palette().color(QPalette::WindowText);
    colors.setColor(QPalette::WindowText, content);
    for (QLabel *label : {m_title, m_modified, m_path})
        label->setPalette(colors);
}

// ---- The list ----

SVMacDocumentChooserRecentsView::SVMacDocumentChooserRecentsView(Actions actions, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("SVMacDocumentChooserRecentsView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("SVMacDocumentChooserRecentsView.scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_list = new QWidget;
    m_list->setAutoFillBackground(false);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    // The stretch stays the last item and pushes the rows to the top; reload() inserts in front of
    // it.
    m_listLayout->addStretch(1);
    scroll->setWidget(m_list);
    layout->addWidget(scroll, 1);
    m_button = new SVMacDocumentChooserButton(buttonTitle(), [this] { openSelectedOrOther(); });
    m_button->setObjectName(QStringLiteral("SVMacDocumentChooserRecentsView.button"));
    auto *foot = new QHBoxLayout;
    foot->setContentsMargins(11, 11, 11, 11);
    foot->addWidget(m_button, 0, Qt::AlignHCenter);
    layout->addLayout(foot);
    reload();
}

// Deleting a row also takes it out of the layout, so the stretch alone remains before the new rows
// go in. Without a callback for the URLs the list is empty.
void SVMacDocumentChooserRecentsView::reload()
{
    for (SVMacDocumentChooserRecentFileCell *row : m_rows)
        delete row;
    m_rows.clear();
    const QList<QUrl> urls = m_actions.recentDocumentURLs ? m_actions.recentDocumentURLs() : QList<QUrl>();
    for (const QUrl &url : urls) {
        auto *row = new SVMacDocumentChooserRecentFileCell(
            url, [this](const QUrl &clicked) { setSelectedURL(clicked); },
            [this](const QUrl &clicked) {
                // A row with an empty URL can be selected, but a double click on it opens nothing.
                if (!clicked.isEmpty())
                    openDocumentAt(clicked);
            });
        // The index before the stretch keeps the order of the URLs: with the stretch alone the
        // count is 1 and the first row goes to 0, the next to 1.
        m_listLayout->insertWidget(m_listLayout->count() - 1, row);
        m_rows.append(row);
    }
    // A selection whose slideshow has left the list is dropped, which also returns the button to
    // opening another slideshow.
    if (m_selectedURL && !urls.contains(*m_selectedURL))
        setSelectedURL(std::nullopt);
}

// The one place where the selected URL changes, so that rows and button title follow together.
// Rows are matched by URL: if the same one were listed twice, both rows would be marked, and no
// value clears them all.
void SVMacDocumentChooserRecentsView::setSelectedURL(const std::optional<QUrl> &url)
{
    m_selectedURL = url;
    for (SVMacDocumentChooserRecentFileCell *row : m_rows)
        row->setSelected(url && row->url() == *url);
    m_button->setText(buttonTitle());
}

// Tests the same condition as openSelectedOrOther(), so the title matches what a click does.
QString SVMacDocumentChooserRecentsView::buttonTitle() const
{
    return m_selectedURL ? chooserText("Open") : chooserText("Open Other Slideshow\u2026");
}

void SVMacDocumentChooserRecentsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    reload();
    // Each showing starts without a selection, even if the slideshow chosen earlier is still
    // listed.
    setSelectedURL(std::nullopt);
}

// Receives presses that no child accepted, such as those on the free space below the rows, and
// clears the selection.
void SVMacDocumentChooserRecentsView::mousePressEvent(QMouseEvent *event)
{
    setSelectedURL(std::nullopt);
    event->accept();
}

// Either callback may be empty, in which case nothing is opened.
void SVMacDocumentChooserRecentsView::openSelectedOrOther()
{
    if (!m_selectedURL) {
        if (m_actions.openDocument)
            m_actions.openDocument();
    } else {
        openDocumentAt(*m_selectedURL);
    }
}

// Serves both the button and a double click on a row. The reload is queued even when no callback
// is set, and since the view is its context object, Qt drops the call if the view is destroyed
// first.
void SVMacDocumentChooserRecentsView::openDocumentAt(const QUrl &url)
{
    if (m_actions.openDocumentAt)
        m_actions.openDocumentAt(url);
    // The list follows what the opening did to it (a slideshow that cannot be found may have left it); on a
    // later turn, since the row that asked may be the one that goes.
    QMetaObject::invokeMethod(
        this, [this] { reload(); }, Qt::QueuedConnection);
}
