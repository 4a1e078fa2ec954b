/*
 * Draws the presenter's page and keeps it in step with its controller. Each announcement from the
 * controller runs refresh(), which picks the preparation or the slide page, updates the thumbnail,
 * rebuilds the chapter lines and slide rows if their data differ from what is shown, sets
 * opacities and ends in layoutColumns(). That method places the children by hand and also runs
 * when the page area is resized. Progress within a slide takes another path: the bar subscribes to
 * SlideProgress itself, so a frame repaints the bar without a refresh. Taps travel back through
 * the chapter lines to the controller's jump().
 */
#include "SVMacTeleprompterView.h"

#include "SVAttributedText.h"

#include "pane/SVMacAuthoringDocument.h"
#include "theme/SVColorTheme.h"

#include "platform/widgets/HVAppearance.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "text/SVLocalizedStringParser.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// White at about a third of full opacity: 0.33 × 255 = 84.15, which rounds to an alpha of 84.
const QColor outlineColor(255, 255, 255, int(std::lround(0.33 * 255)));

// The image fitted into the rectangle at its own aspect ratio, centred, with a 1-point white outline
// inside the rectangle's edge.
void drawOutlinedImage(QPainter &painter, const QImage &image, const QRectF &frame)
{
    // The outline follows the frame, not the fitted image. A 100 × 100 image in a 320 × 180 frame
    // is drawn 180 × 180 starting 70 points in, while the outline still spans 320 × 180. A null
    // image or an empty frame skips the drawing of the picture but not the outline.
    QRectF target = frame;
    if (!image.isNull() && image.width() > 0 && image.height() > 0 && frame.width() > 0 && frame.height() > 0) {
        const QSizeF fitted = QSizeF(image.size()).scaled(frame.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(), fitted);
        target.moveCenter(frame.center());
        painter.drawImage(target, image);
    }
    painter.setPen(QPen(outlineColor, 1.0));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so half a point of inset on every side keeps the 1-point
    // stroke inside the frame; without it half the stroke would fall outside.
    painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
}

// Takes the family from the platform's general font but overrides its size and weight, so the
// page's type doesn't vary with the desktop's font size.
QFont systemFont(double points)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(points);
    font.setWeight(QFont::Normal);
    return font;
}

// Shows the current slide's thumbnail.
class ThumbnailView : public QWidget {
public:
    // Keeps a pointer, not a copy: the page assigns a new image to the same member and calls
    // update(). The pointer must not be null, and the image must stay at its address for as long
    // as this widget can paint.
    explicit ThumbnailView(const QImage *image, QWidget *parent) : QWidget(parent), m_image(image) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        drawOutlinedImage(painter, *m_image, QRectF(rect()));
    }

private:
    const QImage *m_image;
};

// The widgets that still exist, in order.
template <class Widget> std::vector<Widget *> living(const std::vector<QPointer<Widget>> &widgets)
{
    // Vanished widgets are left out, so positions in the result match those in the stored list
    // only while every widget exists.
    std::vector<Widget *> result;
    for (const auto &widget : widgets)
        if (widget)
            result.push_back(widget);
    return result;
}

// The teleprompter area, which lays out its two columns whenever its size changes.
class PageArea : public QWidget {
public:
    PageArea(std::function<void()> resized, QWidget *parent) : QWidget(parent), m_resized(std::move(resized)) {}

protected:
    // The callback must not be empty. It may move the children freely, but resizing this area from
    // within it would bring control back here.
    void resizeEvent(QResizeEvent *) override { m_resized(); }

private:
    std::function<void()> m_resized;
};

} // namespace

// ---- progress bar ----

SVMacTeleprompterProgressView::SVMacTeleprompterProgressView(
    std::shared_ptr<SVMacTeleprompterViewController::SlideProgress> progress, QWidget *parent)
    : QWidget(parent), m_progress(std::move(progress))
{
    // Without a progress object there is nothing to follow, and filledWidth() then gives an empty
    // bar. The sink only schedules a repaint; the fraction is read when painting.
    if (m_progress)
        m_subscription = m_progress->didChange().sink([this] { QWidget::update(); });
}

int SVMacTeleprompterProgressView::width(double fraction, double barWidth)
{
    // Infinity counts as 0 just as NaN does, so it gives an empty bar and not a full one. With
    // finite input the result stays between 0 and the rounded bar width: a fraction of 1.2 on 300
    // points fills 300, and 0.5 on 301 gives 150.5, hence 151.
    const double clamped = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    const double width = std::isfinite(barWidth) ? std::max(barWidth, 0.0) : 0.0;
    return int(std::round(clamped * width));
}

QColor SVMacTeleprompterProgressView::backgroundColor(bool dark)
{
    return QColor::fromRgbF(dark ? 0.25f : 0.7f, dark ? 0.25f : 0.7f, dark ? 0.25f : 0.7f, 1.0f);
}

int SVMacTeleprompterProgressView::filledWidth() const
{
    // The static width(fraction, barWidth) hides the inherited width(), so the widget's own width
    // has to be named with its class.
    return width(m_progress ? m_progress->fraction() : 0.0, QWidget::width());
}

void SVMacTeleprompterProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The two rectangles meet at this one rounded value, so track and filled part neither overlap
    // nor leave a gap. Dark mode is looked up at every paint, which lets a changed palette show at
    // the next one.
    const int filled = filledWidth();
    painter.fillRect(QRect(0, 0, filled, height()), Color::svblue());
    painter.fillRect(QRect(filled, 0, QWidget::width() - filled, height()),
                     backgroundColor(platform::isDarkMode(QApplication::palette())));
}

// ---- slide row ----

SVMacTeleprompterSlideRow::SVMacTeleprompterSlideRow(const QImage &image,
                                                     const std::optional<SVAttributedString> &notes, QWidget *parent)
    : QWidget(parent), m_image(image), m_notes(std::make_unique<QTextDocument>())
{
    SVAttributedText::fill(*m_notes, notes);
    // The notes wrap, so the row's height follows from its width; the policy tells this to any
    // layout that holds the row.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Defined here, where QTextDocument is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
SVMacTeleprompterSlideRow::~SVMacTeleprompterSlideRow() = default;

// A 640 × 360 preview takes 128 × 72 points. Negative sides count as 0, so the invalid size of an
// empty QSize gives no area.
QSizeF SVMacTeleprompterSlideRow::imageSize(const QSize &pixels)
{
    return QSizeF(std::max(pixels.width(), 0) / 5.0, std::max(pixels.height(), 0) / 5.0);
}

// Opacity has no bearing on the row's size, so a repaint is enough and no new layout is needed.
void SVMacTeleprompterSlideRow::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

QString SVMacTeleprompterSlideRow::notesText() const
{
    return m_notes->toPlainText();
}

QRectF SVMacTeleprompterSlideRow::imageRect() const
{
    // The row begins at the notes' first line, which stands 7 points above the preview.
    return QRectF(QPointF(0, notesRise), imageSize(m_image.size()));
}

double SVMacTeleprompterSlideRow::notesWidth(int width) const
{
    // What the preview and the gap leave over: 650 − 128 − 20 = 502 for a preview 128 wide. The
    // floor of 1 matters because QTextDocument takes a width of −1 to mean no wrapping at all.
    return std::max(1.0, width - imageSize(m_image.size()).width() - spacing);
}

// The taller of preview and wrapped notes, rounded up so that no fraction of a line is cut. A
// preview 72 high ends at 7 + 72 = 79; notes 120 high make the row 120. Measuring re-wraps the
// same document that paintEvent() draws, so the width asked for here should be the one the row
// then gets, as in layoutColumns().
int SVMacTeleprompterSlideRow::heightForWidth(int width) const
{
    QTextDocument &notes = *m_notes;
    notes.setTextWidth(notesWidth(width));
    return int(std::ceil(std::max(imageRect().bottom(), notes.size().height())));
}

QSize SVMacTeleprompterSlideRow::sizeHint() const
{
    // Leaves the notes at least 200 points beside the preview: 128 + 20 + 200 = 348 for a preview
    // 128 wide.
    const int width = std::max(QWidget::width(), int(imageSize(m_image.size()).width() + spacing + 200));
    return QSize(width, heightForWidth(width));
}

void SVMacTeleprompterSlideRow::resizeEvent(QResizeEvent *)
{
    // Brings the wrapping back to the row's real width, whatever width was last measured.
    m_notes->setTextWidth(notesWidth(width()));
}

void SVMacTeleprompterSlideRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Set before any drawing, so preview, outline and notes fade together.
    painter.setOpacity(m_opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF image = imageRect();
    drawOutlinedImage(painter, m_image, image);
    // The document draws from the painter's origin, so the origin moves to the notes' column. It
    // stays at y 0 while the preview sits at notesRise.
    painter.translate(image.right() + spacing, 0);
    m_notes->drawContents(&painter);
}

// ---- chapter line ----

SVMacTeleprompterChapterLine::SVMacTeleprompterChapterLine(const QString &name, std::function<void()> tapped,
                                                           QWidget *parent)
    : QLabel(name, parent), m_tapped(std::move(tapped))
{
    setFont(systemFont(15));
    // On a single line the size hint gives the name's full width, from which layoutColumns() works
    // out the left column.
    setWordWrap(false);
    // Stops QLabel from detecting rich text, so a name that contains markup appears as written.
    setTextFormat(Qt::PlainText);
    setOpacity(1.0);
}

// QLabel draws its text in the WindowText colour, so fading that colour's alpha dims the name with
// no graphics effect. The constructor calls this too, which is what first makes the text white.
void SVMacTeleprompterChapterLine::setOpacity(double opacity)
{
    m_opacity = opacity;
    QPalette palette = this->palette();
    QColor white(Qt::white);
    white.setAlphaF(float(opacity));
    palette.setColor(QPalette::WindowText, white);
    setPalette(palette);
}

void SVMacTeleprompterChapterLine::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the label that took the press even when the pointer has since left
    // it. The test against rect() drops such a tap, so dragging off a name cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_tapped)
        m_tapped();
    QLabel::mouseReleaseEvent(event);
}

// ---- page ----

SVMacTeleprompterView::SVMacTeleprompterView(const std::shared_ptr<SVMacTeleprompterViewController> &controller,
                                             QWidget *parent)
    : QWidget(parent), m_controller(controller), m_thumbnail(placeholderThumbnail())
{
    // The texts of the page read white on its black.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);

    auto *preflight = new QWidget(m_stack);
    auto *preflightLayout = new QVBoxLayout(preflight);
    preflightLayout->setContentsMargins(0, 0, 0, 0);
    preflightLayout->setSpacing(8);
    preflightLayout->addStretch();
    m_preparingTitle = new QLabel(SVMacTeleprompterViewController::localized(QStringLiteral("Preparing")), preflight);
    m_preparingTitle->setFont(systemFont(30));
    preflightLayout->addWidget(m_preparingTitle, 0, Qt::AlignHCenter);
    m_preflightBar = new QProgressBar(preflight);
    // A thousand steps for a fraction of 0 to 1, matching the factor in refresh(): 0.425 becomes
    // 425.
    m_preflightBar->setRange(0, 1000);
    m_preflightBar->setTextVisible(false);
    m_preflightBar->setFixedWidth(256);
    preflightLayout->addWidget(m_preflightBar, 0, Qt::AlignHCenter);
    preflightLayout->addStretch();
    // The order of insertion is a rule: refresh() and showsPreparation() take index 0 for the
    // preparation and 1 for the page. As the first widget added, this one also starts as the
    // current one, and it stays so when there is no controller.
    m_stack->addWidget(preflight);

    // The resize callback runs layoutColumns(), which uses the thumbnail and progress views
    // unchecked. Both are therefore created before the area joins the stack.
    m_page = new PageArea([this] { layoutColumns(); }, m_stack);
    m_thumbnailView = new ThumbnailView(&m_thumbnail, m_page);
    m_progressView = new SVMacTeleprompterProgressView(controller ? controller->slideProgress() : nullptr, m_page);
    m_stack->addWidget(m_page);

    if (controller)
        m_subscription = controller->didChange().sink([this] { refresh(); });
    // Shows the state the controller already has; the subscription only reports later changes.
    refresh();
}

SVMacTeleprompterView::~SVMacTeleprompterView() = default;

// An area 1000 wide gives 300; 400 gives 120, raised to 160; 2000 gives 600, cut to 480. A width
// that is not finite ends at 160.
double SVMacTeleprompterView::thumbnailWidth(double areaWidth)
{
    const double width = std::isfinite(areaWidth) ? std::round(0.3 * areaWidth) : 0.0;
    return std::clamp(width, 160.0, 480.0);
}

double SVMacTeleprompterView::thumbnailHeight(double thumbnailWidth, const std::optional<QSizeF> &stageSize)
{
    // The fallback replaces both sides at once, so a stage with one unusable side never mixes with
    // it. A thumbnail 320 wide is 180 high here, and 240 high for a 1024 × 768 stage.
    QSizeF stage(3840, 2160);
    if (stageSize && std::isfinite(stageSize->width()) && std::isfinite(stageSize->height()) &&
        stageSize->width() > 0 && stageSize->height() > 0)
        stage = *stageSize;
    return thumbnailWidth / (stage.width() / stage.height());
}

double SVMacTeleprompterView::chapterOpacity(const SVChapterObject &chapter,
                                             const std::shared_ptr<SVChapterObject> &current)
{
    // Chapters are matched by identity, not by name or start, so two chapters with the same name
    // stay distinct.
    if (current)
        return current.get() == &chapter ? 1.0 : 0.4;
    // A chapter with no start index is treated as one starting at slide 0.
    const auto start = chapter.startIndex();
    return !start || *start == 0 ? 1.0 : 0.4;
}

double SVMacTeleprompterView::rowOpacity(size_t index, bool hasSlideNotes)
{
    // In a show without notes even the first row is dimmed, together with the line that says there
    // are none.
    return index == 0 && hasSlideNotes ? 1.0 : 0.4;
}

// Its 320 × 180 has the same proportions as the fallback stage in thumbnailHeight(), so it fills
// that frame without bars.
QImage SVMacTeleprompterView::placeholderThumbnail()
{
    QImage image(320, 180, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(38, 38, 38));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 90, 90));
    // A landscape under a sun: the sign of a picture still to come.
    painter.drawEllipse(QPointF(220, 60), 18, 18);
    QPolygonF hills;
    hills << QPointF(60, 140) << QPointF(130, 70) << QPointF(180, 120) << QPointF(210, 95) << QPointF(260, 140);
    painter.drawPolygon(hills);
    return image;
}

bool SVMacTeleprompterView::showsPreparation() const
{
    return m_stack->currentIndex() == 0;
}

// In the coordinates of the page area, not of this view; contentGeometry() gives the area's place
// in the view.
QRect SVMacTeleprompterView::thumbnailGeometry() const
{
    return m_thumbnailView->geometry();
}

std::vector<SVMacTeleprompterChapterLine *> SVMacTeleprompterView::chapterLines() const
{
    return living(m_chapterLines);
}

std::vector<SVMacTeleprompterSlideRow *> SVMacTeleprompterView::slideRows() const
{
    return living(m_rows);
}

QRect SVMacTeleprompterView::contentGeometry() const
{
    return m_stack->geometry();
}

// No value if the controller, its document or the settings are missing. A zero size is passed on
// as it is, and thumbnailHeight() replaces it.
std::optional<QSizeF> SVMacTeleprompterView::stageSize() const
{
    const auto controller = m_controller.lock();
    const auto document = controller ? controller->document() : nullptr;
    const auto &settings = document ? document->settings() : nullptr;
    if (!settings)
        return std::nullopt;
    return QSizeF(double(settings->width()), double(settings->height()));
}

// Runs on every announcement, and one advance makes three: preview, notes and chapter. It
// therefore has to be cheap to repeat, which is why the lists are compared with what is shown
// before widgets are replaced. Once the controller is gone the page keeps its last state.
void SVMacTeleprompterView::refresh()
{
    const auto controller = m_controller.lock();
    if (!controller)
        return;
    m_stack->setCurrentIndex(controller->isPreparing() ? 0 : 1);
    m_preflightBar->setValue(int(std::lround(controller->preflightProgress() * 1000)));

    const auto &preview = controller->previewImage();
    m_thumbnail = preview && !preview->isNull() ? *preview : placeholderThumbnail();
    m_thumbnailView->update();

    // Compares the shared pointers in order, so the same chapter objects keep their widgets. The
    // deletion copes with lines that have already gone, as their QPointer is null. Entries must
    // not be null, since they are dereferenced below; preflight() removes nulls before it
    // publishes.
    if (controller->chapters() != m_shownChapters) {
        for (const auto &line : m_chapterLines)
            delete line.data();
        m_chapterLines.clear();
        m_shownChapters = controller->chapters();
        // The tap action holds weak references, so a line keeps neither the controller nor its
        // chapter alive. An expired chapter reaches jump() as null and is ignored there.
        const std::weak_ptr<SVMacTeleprompterViewController> weak = controller;
        for (const auto &chapter : m_shownChapters) {
            const std::weak_ptr<SVChapterObject> weakChapter = chapter;
            auto *line = new SVMacTeleprompterChapterLine(
                SVLocalizedStringParser::localize(chapter->name()),
                [weak, weakChapter] {
                    const auto self = weak.lock();
                    if (const auto tapped = weakChapter.lock(); self)
                        self->jump(tapped);
                },
                m_page);
            // A child added to a parent that is already visible stays hidden until it is shown;
            // the same holds for the rows below.
            line->show();
            m_chapterLines.emplace_back(line);
        }
    }
    // Line and chapter share an index, as one line was added per chapter and vanished lines keep
    // their slot. Opacities are set on each refresh because the current chapter changes without
    // the list changing.
    for (size_t index = 0; index < m_chapterLines.size(); ++index)
        if (m_chapterLines[index])
            m_chapterLines[index]->setOpacity(chapterOpacity(*m_shownChapters[index], controller->currentChapter()));

    const auto &notes = controller->slideNotes();
    const bool sameNotes =
        notes.size() == m_shownNotes.size() &&
        std::equal(notes.begin(), notes.end(), m_shownNotes.begin(), [](const auto &a, const auto &b) {
            // The cache key stands for the image's content without comparing pixels: copies share
            // it until one is modified. An identical picture loaded anew has another key and just
            // costs a rebuild.
            return a.image.cacheKey() == b.image.cacheKey() && a.notes == b.notes;
        });
    if (!sameNotes) {
        for (const auto &row : m_rows)
            delete row.data();
        m_rows.clear();
        m_shownNotes = notes;
        for (const auto &entry : m_shownNotes) {
            auto *row = new SVMacTeleprompterSlideRow(entry.image, entry.notes, m_page);
            row->show();
            m_rows.emplace_back(row);
        }
    }
    for (size_t index = 0; index < m_rows.size(); ++index)
        if (m_rows[index])
            m_rows[index]->setOpacity(rowOpacity(index, controller->hasSlideNotes()));
    layoutColumns();
}

// For an area 1000 wide and a 16:9 stage: the thumbnail is 300 × 169, the progress bar sits at y
// 177, and the first chapter at 169 + 8 + 3 + 8 + 30 + 8 = 226. With no wider chapter name, the
// rows start at x 350 and are 650 wide.
void SVMacTeleprompterView::layoutColumns()
{
    const double areaWidth = m_page->width();
    const double thumbnail = thumbnailWidth(areaWidth);
    const int thumbnailPoints = int(std::lround(thumbnail));
    const int thumbnailHeightPoints = int(std::lround(thumbnailHeight(thumbnail, stageSize())));
    m_thumbnailView->setGeometry(0, 0, thumbnailPoints, thumbnailHeightPoints);
    int y = thumbnailHeightPoints + columnSpacing;
    m_progressView->setGeometry(0, y, thumbnailPoints, int(progressHeight));
    y += int(progressHeight) + columnSpacing + chapterGap;
    // The column is as wide as its widest line; a chapter name wider than the page is cut.
    int leftWidth = thumbnailPoints;
    for (const auto &line : m_chapterLines)
        if (line)
            leftWidth = std::max(leftWidth, line->sizeHint().width());
    // Long names may widen the column to half the area, but it never gets narrower than the
    // thumbnail: at most 500 of 1000, and 160 of 250, where half would be only 125.
    leftWidth = std::min(leftWidth, std::max(thumbnailPoints, int(areaWidth) / 2));
    for (const auto &line : m_chapterLines) {
        if (!line)
            continue;
        y += columnSpacing;
        const int height = line->sizeHint().height();
        line->setGeometry(0, y, leftWidth, height);
        y += height;
    }

    const int x = leftWidth + spacing;
    // In a very narrow area nothing may be left for the rows; the floor keeps their width
    // positive.
    const int rowWidth = std::max(1, int(areaWidth) - x);
    int rowY = 0;
    for (const auto &row : m_rows) {
        if (!row)
            continue;
        // The height is measured at the very width the row then gets, so the notes are wrapped as
        // they will be drawn. Rows that run past the bottom are clipped by the area.
        const int height = row->heightForWidth(rowWidth);
        row->setGeometry(x, rowY, rowWidth, height);
        rowY += height + spacing;
    }
}

void SVMacTeleprompterView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}
