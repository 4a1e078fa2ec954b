/*
 * Shows a popover about an oversized picture and scales down that picture or all pictures with a
 * warning. Both buttons end in the scaleDown that takes a list, which lets the slideshow's editing
 * commands resize the files and then compares each layer's working file before and after to find
 * out what worked. Without failures the popover closes on the next turn; otherwise it stays open
 * and names the pictures left as they were. At most one popover made by showPopover exists at a
 * time.
 */
#include "SVMacZoomWarningPopoverView.h"

#include "SVAuthoringDocument.h"
#include "SVSlideshowCommandGroups.h"
#include "SVSlideshowEditingCommands.h"
#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVPopover.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Image layers shown below this share of their pixel size are scaled, to exactly the size they need.
constexpr double maxZoom = 0.8;
constexpr double quality = 0.9;

QString alertText(const QString &key, const QString &english)
{
    return platform::localized(key, QStringLiteral("SVMacAuthoringAlert"), QStringLiteral("-custom"), QString(),
                               english);
}

// Both members are empty when no editing commands are found, so callers test only editing before
// they use the document.
struct Target {
    std::shared_ptr<SVAuthoringDocument> document;
    std::shared_ptr<SVSlideshowEditingCommands> editing;
};

Target targetOf(const std::shared_ptr<SVVisualObject> &layer)
{
    auto document = layer ? std::dynamic_pointer_cast<SVAuthoringDocument>(layer->document()) : nullptr;
    auto editing = slideshowCommands<SVSlideshowEditingCommands>(document.get());
    if (!editing)
        return {};
    return {std::move(document), std::move(editing)};
}

// The layers the resizer takes on: a picture (not a video, text or map), unlocked, on a slide, shown small.
bool isDueForScaling(const SVVisualObject &layer)
{
    // A dynamic_cast to the image class also succeeds for classes derived from it, so the image
    // test alone would not keep texts, maps and videos out.
    if (!dynamic_cast<const SVImageObject *>(&layer) || dynamic_cast<const SVTextObject *>(&layer) ||
        dynamic_cast<const SVMapObject *>(&layer) || dynamic_cast<const SVVideoObject *>(&layer))
        return false;
    // Both limits are exclusive: 0.79 is due, while 0.8 and 0 are not.
    const double zoom = layer.maxZoom();
    return !layer.locked() && layer.parent() && zoom > 0.0 && zoom < maxZoom;
}

// The name the user knows the picture by: its original file's, as working copies have made-up names.
QString displayName(const SVVisualObject &layer)
{
    // Tries the original file, then the original address kept by the working copy, then the
    // working copy itself. A path ending in /Beach.jpg gives Beach.jpg; a layer without any
    // address is named by its identifier.
    std::optional<QUrl> url = layer.originalFileRef() ? layer.originalFileRef()->url() : std::nullopt;
    if (!url && layer.workingFileRef())
        url = layer.workingFileRef()->originalURL();
    if (!url && layer.workingFileRef())
        url = layer.workingFileRef()->url();
    return url ? QFileInfo(url->path()).fileName() : layer.instanceIdentifier();
}

QPushButton *centredButton(const QString &text, QVBoxLayout *stack, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // Keeps Return from pressing the button when the view sits in a dialog.
    button->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(button);
    row->addStretch(1);
    stack->addLayout(row);
    return button;
}

} // namespace

// The popover is built around a finished view, so showPopover passes none here and sets it
// afterwards with setPopover.
SVMacZoomWarningPopoverView::SVMacZoomWarningPopoverView(const std::shared_ptr<SVVisualObject> &visualObject,
                                                         platform::HVPopover *popover, QWidget *parent)
    : QWidget(parent), m_visualObject(visualObject), m_popover(popover)
{
    setObjectName(QStringLiteral("SVMacZoomWarningPopoverView"));
    QFont small = font();
    small.setPointSize(11);
    setFont(small);
    auto *stack = new QVBoxLayout(this);
    stack->setSpacing(12);

    auto *titleLabel = new QLabel(title(), this);
    QFont bold = titleLabel->font();
    bold.setPointSize(12);
    bold.setBold(true);
    titleLabel->setFont(bold);
    titleLabel->setAlignment(Qt::AlignHCenter);
    auto *messageLabel = new QLabel(message(), this);
    messageLabel->setWordWrap(true);
    messageLabel->setAlignment(Qt::AlignHCenter);
    stack->addWidget(titleLabel);
    stack->addWidget(messageLabel);

    m_scaleDownButton = centredButton(
        alertText(QStringLiteral("SVMacZoomWarningPopoverView.button"), QStringLiteral("Scale Down This Picture")),
        stack, this);
    m_scaleDownAllButton = centredButton(alertText(QStringLiteral("SVMacZoomWarningPopoverView.button2"),
                                                   QStringLiteral("Scale Down All Oversized Pictures")),
                                         stack, this);
    // The two buttons share one width, that of the longer title.
    const int width = std::max(m_scaleDownButton->sizeHint().width(), m_scaleDownAllButton->sizeHint().width());
    m_scaleDownButton->setMinimumWidth(width);
    m_scaleDownAllButton->setMinimumWidth(width);
    connect(m_scaleDownButton, &QPushButton::clicked, this, [this] { scaleDown(); });
    connect(m_scaleDownAllButton, &QPushButton::clicked, this, [this] { scaleDownAll(); });

    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("error"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignHCenter);
    m_errorLabel->hide();
    stack->addWidget(m_errorLabel);
    setMaximumWidth(270);
}

SVMacZoomWarningPopoverView::~SVMacZoomWarningPopoverView() = default;

QString SVMacZoomWarningPopoverView::title()
{
    return alertText(QStringLiteral("SVMacZoomWarningPopoverView.title"), QStringLiteral("Oversized Picture"));
}

QString SVMacZoomWarningPopoverView::message()
{
    return alertText(QStringLiteral("SVMacZoomWarningPopoverView.message"),
                     QStringLiteral("This picture is never shown at more than 60% of its size. A smaller copy "
                                    "looks the same on the slide and makes the slideshow faster and smaller."));
}

QString SVMacZoomWarningPopoverView::errorMessage() const
{
    // Asks isHidden, not isVisible, so an error that was set is still reported while the
    // surrounding window is not on screen.
    return m_errorLabel->isHidden() ? QString() : m_errorLabel->text();
}

void SVMacZoomWarningPopoverView::scaleDown()
{
    scaleDown({m_visualObject});
}

void SVMacZoomWarningPopoverView::scaleDownAll()
{
    const Target target = targetOf(m_visualObject);
    if (!target.editing)
        return;
    std::vector<std::shared_ptr<SVVisualObject>> warned;
    // The warning state alone chooses the layers here. A chosen layer that turns out not to be due
    // is still passed to the resizer, but it cannot count as failed.
    for (const std::shared_ptr<SVImageObject> &layer : target.document->slideshowController()->imageObjects()) {
        const SVMediaObject::AuthoringState state = layer->authoringState();
        if (state == SVMediaObject::AuthoringState::zoomWarning ||
            state == SVMediaObject::AuthoringState::mediaSizeWarning)
            warned.push_back(layer);
    }
    scaleDown(warned);
}

void SVMacZoomWarningPopoverView::scaleDown(const std::vector<std::shared_ptr<SVVisualObject>> &layers)
{
    const Target target = targetOf(m_visualObject);
    if (!target.editing)
        return;

    struct Before {
        std::shared_ptr<SVVisualObject> layer;
        std::shared_ptr<SVMediaFileRef> file;
    };
    // Must be filled before the resize, since the old file references are what the outcome is
    // compared with. Only due layers are noted, so a locked picture, or one shown large enough, is
    // not reported as a failure when it stays the same.
    std::vector<Before> due;
    for (const std::shared_ptr<SVVisualObject> &layer : layers) {
        if (layer && isDueForScaling(*layer))
            due.push_back({layer, layer->workingFileRef()});
    }

    platform::UndoManager *undo = target.document->undoManager();
    const auto resize = [&] { target.editing->resizeImageFiles(layers, maxZoom, quality); };
    // Where steps group by event the turn's group makes the action one step; a group of our own would be
    // counted as a change of the document even when nothing could be scaled.
    if (undo && !undo->groupsByEvent())
        undo->withLocalUndoGroup(resize);
    else
        resize();

    QStringList failed;
    bool changed = false;
    // The same reference object as before means that the layer got no new file. With three due
    // layers of which two got new references, the step is named and the third appears in the
    // error. With nothing due, both results stay empty and the popover just closes.
    for (const Before &before : due) {
        if (before.layer->workingFileRef() == before.file)
            failed << displayName(*before.layer);
        else
            changed = true;
    }
    // Set after the resize, and only if a picture really got a new file, so that an attempt
    // without effect names no step.
    if (changed && undo)
        undo->setActionName(platform::localized(QStringLiteral("Scale Down"),
                                                QStringLiteral("SVMacGesture+ContextMenu"), QStringLiteral("-custom"),
                                                QString(), QStringLiteral("Scale Down")));

    if (!failed.isEmpty()) {
        platform::logStoryboard().error(QStringLiteral("SVMacZoomWarningPopoverView.scaleDown(_:) could not scale: ") +
                                        failed.join(QStringLiteral(", ")));
        m_errorLabel->setText(alertText(QStringLiteral("SVMacZoomWarningPopoverView.error"),
                                        QStringLiteral("These pictures could not be read or written and were left "
                                                       "as they are: %1"))
                                  .arg(failed.join(QStringLiteral(", "))));
        m_errorLabel->show();
        return;
    }
    // Clears the message that an earlier failed attempt may have left in this same view.
    m_errorLabel->hide();
    // On the next turn, once the model change and the step's name are in place.
    platform::DispatchQueue::main().async([self = QPointer<SVMacZoomWarningPopoverView>(this)] {
        // The view may be deleted before this turn comes; the QPointer is null then and nothing is
        // closed.
        if (self && self->m_popover)
            self->m_popover->close();
    });
}

platform::HVPopover *SVMacZoomWarningPopoverView::showPopover(const std::shared_ptr<SVVisualObject> &visualObject,
                                                              QWidget &anchor)
{
    // Left to the end of the process on purpose: a popover must not outlive the application object.
    static platform::HVPopover *current = nullptr;
    // Runs before the null check, so a call without a layer still removes the popover on show. The
    // reset keeps the static pointer from dangling on that early return.
    delete current;
    current = nullptr;
    if (!visualObject)
        return nullptr;
    auto *view = new SVMacZoomWarningPopoverView(visualObject);
    current = new platform::HVPopover(view, platform::HVPopover::ColorScheme::dark);
    view->setPopover(current);
    // The popover goes with its anchor. The frame is the context object, so Qt drops this
    // connection when the frame is deleted, and the end of an old anchor then cannot delete a
    // newer popover held in the same static pointer.
    QObject::connect(&anchor, &QObject::destroyed, current->frame(), [] {
        delete current;
        current = nullptr;
    });
    current->show(anchor);
    return current;
}
