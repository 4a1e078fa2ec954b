/*
 * Builds a collapsible group with a file name and action menu in its header and an optional
 * preview as its body, and passes the menu commands on to the document. refresh() pulls all it
 * shows from the selection function: the name, whether the menu is enabled and, while expanded,
 * the thumbnail. It runs at the end of construction, on each toggle and on each show; nothing here
 * observes the selection, so a change in between shows only after another refresh(). The menu
 * actions ask for the selection anew and go through the callbacks of the SVOptionsContext found
 * from this widget.
 */
#include "SVMacMediaFileInspector.h"

#include "SVMacOptionsGroupView.h"
#include "SVOptionsContext.h"

#include "controllers/SVMediaObjectsController.h"
#include "layers/SVMediaObject.h"
#include "theme/SVMacActionPopup.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVColorTheme.h"
#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVDisclosureView.h"
#include "platform/widgets/HVModifierKeys.h"
#include "platform/widgets/HVPopupMenu.h"

#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QString optionsText(const QString &key)
{
    return platform::localized(key, QStringLiteral("SVMacOptionsView"));
}

// A name that does not fit ends in an ellipsis, on one line.
class ElidedLabel : public QLabel {
public:
    // The size hint follows the text, so the layout is told as well as the widget repainted. The
    // text is kept in this class's own member, so QLabel's text() does not return it.
    void setFullText(const QString &text)
    {
        m_text = text;
        setToolTip(text);
        updateGeometry();
        update();
    }
    QString fullText() const { return m_text; }
    // The zero width lets a layout make the label narrower than its text; without it a long name
    // would push the menu aside instead of being cut.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(m_text), QLabel::sizeHint().height()}; }

protected:
    // The text is cut at paint time for the width of that moment, so a resize needs no further
    // work and m_text always keeps the whole name.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    QString m_text;
};

} // namespace

SVMacMediaFileInspector::SVMacMediaFileInspector(Selection mediaObjectsController, platform::Binding<bool> isExpanded,
                                                 const QString &label, QWidget *preview, QWidget *parent)
    : QWidget(parent), m_selection(std::move(mediaObjectsController))
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    // Passed on without a move, because the disclosure view below needs the same binding; button
    // and body thus work on one flag.
    m_button = new HVDisclosureButton(label, isExpanded);
    m_button->onToggle = [this] { refresh(); };
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    auto *name = new ElidedLabel;
    auto *faint = new QGraphicsOpacityEffect(name);
    faint->setOpacity(SVMacOptionsGroupView::summaryOpacity);
    name->setGraphicsEffect(faint);
    m_filename = name;
    row->addWidget(m_filename, 1, Qt::AlignVCenter);
    m_popup = new SVMacActionPopup;
    row->addWidget(m_popup, 0, Qt::AlignVCenter);
    // Built when the menu opens, so that each entry works on the selection of that moment.
    hvpopupmenu::attach(
        m_popup, [this] { return actionMenuItems(); }, std::nullopt, 0);

    // Without a preview an empty widget is the body. refresh() then finds no SVMacMediaFilePreview
    // in it and skips the thumbnail.
    QWidget *body = preview ? preview : new QWidget;
    m_disclosure = new HVDisclosureView(std::move(isExpanded), SVMacOptionsGroupView::headerSpacing, header, body);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_disclosure);
    // Has to stay last, as refresh() uses the label, the popup and the disclosure view without
    // testing them for null.
    refresh();
}

SVMacMediaFileInspector::~SVMacMediaFileInspector() = default;

bool SVMacMediaFileInspector::isExpanded() const
{
    return m_disclosure->isExpanded();
}

// A missing controller counts as an empty selection. One object whose original is /a/b.jpg gives
// "b.jpg"; one without an original URL gives an empty string, not "None".
QString SVMacMediaFileInspector::filename() const
{
    const auto selection = m_selection ? m_selection() : nullptr;
    const qsizetype count = selection ? selection->selectedObjectCount() : 0;
    if (count == 0)
        return optionsText(QStringLiteral("None"));
    if (count > 1)
        return optionsText(QStringLiteral("Multiple"));
    const std::optional<QUrl> original = selection->uniqueOriginalFileURL();
    return original ? original->fileName() : QString();
}

// Null when there is no controller, when nothing is selected or when the first object is not an
// SVMediaObject. showInfo() and replaceMediaFile() take that null and do nothing.
std::shared_ptr<SVMediaObject> SVMacMediaFileInspector::firstSelectedObject() const
{
    const auto selection = m_selection ? m_selection() : nullptr;
    if (!selection)
        return nullptr;
    const platform::ObjectList objects = selection->selectedObjects();
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<SVMediaObject>(objects.front());
}

// The actions hold a plain pointer to this inspector, so the entries must not be used after it is
// destroyed.
HVMenuItemSpecs SVMacMediaFileInspector::actionMenuItems() const
{
    HVMenuItemSpec info;
    info.title = optionsText(QStringLiteral("Get Info"));
    info.action = [this] { showInfo(firstSelectedObject()); };

    HVMenuItemSpec reveal;
    reveal.title = optionsText(QStringLiteral("Reveal in Finder"));
    reveal.action = [this] {
        const auto selection = m_selection ? m_selection() : nullptr;
        if (!selection)
            return;
        const auto context = SVOptionsContext::of(this);
        // The keys are read when the entry is chosen, not when the menu is built. Modifier keys
        // set in the context take precedence over the shared ones.
        const HVModifierKeys &keys =
            context && context->modifierKeys ? *context->modifierKeys : HVModifierKeys::shared();
        revealInFinder(revealedFile(selection->uniqueOriginalFileURL(), selection->uniqueWorkingFileURL(),
                                    keys.modifierFlags().testFlag(Qt::AltModifier)));
    };

    HVMenuItemSpec replace;
    replace.title = optionsText(QStringLiteral("Replace Media File\u2026"));
    replace.action = [this] { replaceMediaFile(firstSelectedObject()); };
    return {info, reveal, replace};
}

std::optional<QUrl> SVMacMediaFileInspector::revealedFile(const std::optional<QUrl> &original,
                                                          const std::optional<QUrl> &working, bool alternate)
{
    // isLocalFile() is tested before the disk is looked at, so a remote original goes straight to
    // the working copy. The working URL itself is returned without a look at the disk.
    if (original && original->isLocalFile() && QFileInfo::exists(original->toLocalFile()) && !alternate)
        return original;
    return working;
}

void SVMacMediaFileInspector::showInfo(const std::shared_ptr<SVMediaObject> &object) const
{
    const auto context = SVOptionsContext::of(this);
    // An empty std::function throws when called, so the callback is tested along with the object
    // and the context; the other two actions do the same.
    if (object && context && context->mediaFileActions.showInfo)
        context->mediaFileActions.showInfo(object);
}

void SVMacMediaFileInspector::revealInFinder(const std::optional<QUrl> &url) const
{
    const auto context = SVOptionsContext::of(this);
    if (url && context && context->mediaFileActions.reveal)
        context->mediaFileActions.reveal(*url);
}

void SVMacMediaFileInspector::replaceMediaFile(const std::shared_ptr<SVMediaObject> &object) const
{
    const auto context = SVOptionsContext::of(this);
    if (!object || !context || !context->mediaFileActions.replace)
        return;
    // A cancelled or failed replacement leaves the name of the step before it alone.
    if (!context->mediaFileActions.replace(object))
        return;
    // Named after the replacement, so that the name goes to the step just made. The undo manager
    // is held weakly and may be gone, in which case nothing is named.
    if (const auto undo = context->undoManager.lock())
        undo->setActionName(optionsText(QStringLiteral("File")));
}

// The selection may have changed while the widget was hidden, so everything is read again.
void SVMacMediaFileInspector::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

void SVMacMediaFileInspector::refresh()
{
    m_disclosure->sync();
    // The cast holds because the constructor gives m_filename an ElidedLabel; another kind of
    // label there would make it undefined behaviour.
    static_cast<ElidedLabel *>(m_filename)->setFullText(filename());
    const auto selection = m_selection ? m_selection() : nullptr;
    m_popup->setEnabled(selection && selection->selectedObjectCount() == 1);
    // The thumbnail is looked up only while the group shows it: again each time it opens.
    if (auto *preview = dynamic_cast<SVMacMediaFilePreview *>(m_disclosure->body()); preview && isExpanded())
        preview->refresh();
}

SVMacMediaFilePreview::SVMacMediaFilePreview(std::function<std::optional<QImage>()> thumbnail, int placeholderWidth,
                                             Qt::Alignment alignment, QWidget *parent)
    : QWidget(parent), m_thumbnail(std::move(thumbnail)), m_placeholderWidth(placeholderWidth), m_alignment(alignment)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // 90 + 1 = 91 points, fixed; only the width stretches with the row.
    setFixedHeight(previewHeight + 1);
}

// previewRect() divides by the image's height, so it relies on this being false for a missing or
// null image.
bool SVMacMediaFilePreview::showsThumbnail() const
{
    return m_image && !m_image->isNull() && m_image->height() > 0;
}

QRect SVMacMediaFilePreview::previewRect() const
{
    int width = m_placeholderWidth;
    // Scaled to the height of 90 in floating point: 1600 x 1200 gives 120, and 1000 x 667 gives
    // 134.93, rounded to 135. A 10 x 3000 strip would round to 0 and is kept at 1.
    if (showsThumbnail())
        width = std::max(1, qRound(double(m_image->width()) * previewHeight / m_image->height()));
    width = std::min(width, this->width());
    // Any alignment without AlignHCenter ends at the right edge. In a row 300 wide, a frame of 120
    // starts at 90 when centred, else at 180.
    const int left = m_alignment.testFlag(Qt::AlignHCenter) ? (this->width() - width) / 2 : this->width() - width;
    return {left, 0, width, previewHeight};
}

QSize SVMacMediaFilePreview::sizeHint() const
{
    return {m_placeholderWidth, previewHeight + 1};
}

// The one place that calls the thumbnail function; painting uses the stored image, so a repaint
// costs no new lookup and a changed picture needs a refresh().
void SVMacMediaFilePreview::refresh()
{
    m_image = m_thumbnail ? m_thumbnail() : std::nullopt;
    update();
}

void SVMacMediaFilePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The program's own dark colours, whatever the window's appearance.
    const HVColorTheme theme = HVColorTheme::of(this);
    // Set before anything is drawn, as it applies to the picture, the fill and the line that
    // follow.
    if (!isEnabled())
        painter.setOpacity(0.33);
    const QRect frame = previewRect();
    if (showsThumbnail())
        painter.drawImage(frame, *m_image);
    else
        painter.fillRect(frame, theme.fillColor(HVColorScheme::dark, true, 1.0));
    painter.setPen(QPen(theme.strokeColor(HVColorScheme::dark, true, 1.0), 0.5));
    // A pen draws centred on its path, so moving the path in by 0.25, half the pen's width, keeps
    // the whole line inside the frame.
    painter.drawRect(QRectF(frame).adjusted(0.25, 0.25, -0.25, -0.25));
}
