/*
 * Builds one section of the options panel for a given kind and keeps it in step with that kind's
 * selection. The constructor picks the controls for the kind and puts them under a header with the
 * disclosure button and the lock. Each show event leads to followSelection(), which subscribes to
 * the current selection controller; its announcements end in updateState(), which sets enabling,
 * lock visibility and title opacity. The controller is looked up through the options context at
 * each use rather than kept.
 */
#include "SVMacOptionsSectionView.h"

#include "SVMacAnimationInspector.h"
#include "SVMacAudioOptionsView.h"
#include "SVMacImageOptionsView.h"
#include "SVMacLockButton.h"
#include "SVMacMapOptionsView.h"
#include "SVMacMediaFileInspector.h"
#include "SVMacOpacityInspector.h"
#include "SVMacSlideOptionsView.h"
#include "SVMacTextOptionsView.h"
#include "SVMacTransitionOptionsView.h"
#include "SVMacVideoOptionsView.h"
#include "SVOptionsContext.h"

#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVImageObjectsController.h"
#include "controllers/SVMapObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVTextObjectsController.h"
#include "controllers/SVTransitionObjectsController.h"
#include "controllers/SVVideoObjectsController.h"
#include "platform/foundation/Localization.h"
#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVDisclosureView.h"
#include "platform/widgets/HVIndentationView.h"

#include <QVBoxLayout>
#include <algorithm>

namespace {

// The spacing between a section's header and its body.
constexpr int headerSpacing = 12;

} // namespace

QString SVMacOptionsSectionView::title(Kind kind)
{
    switch (kind) {
    case Kind::slide:
        return platform::localized(QStringLiteral("Slide"), QStringLiteral("SVMacSlideOptionsView"));
    case Kind::transition:
        return platform::localized(QStringLiteral("Transition"), QStringLiteral("SVMacTransitionOptionsView"));
    case Kind::image:
        return platform::localized(QStringLiteral("Image"), QStringLiteral("SVMacImageOptionsView"));
    case Kind::video:
        return platform::localized(QStringLiteral("Video"), QStringLiteral("SVMacVideoOptionsView"));
    case Kind::map:
        return platform::localized(QStringLiteral("Map"), QStringLiteral("SVMacMapOptionsView"));
    case Kind::text:
        return platform::localized(QStringLiteral("Text"), QStringLiteral("SVMacTextOptionsView"));
    case Kind::audio:
        return platform::localized(QStringLiteral("Audio"), QStringLiteral("SVMacAudioOptionsView"));
    }
    return {};
}

QString SVMacOptionsSectionView::objectName(Kind kind)
{
    // The kind's numeric value is the index, so the names must stand in the enum's order; a kind
    // added there needs its name here and a larger array.
    static const std::array<const char *, 7> names{"slide", "transition", "image", "video", "map", "text", "audio"};
    return QStringLiteral("SVMacOptionsView.") + QString::fromLatin1(names[static_cast<std::size_t>(kind)]);
}

SVMacOptionsSectionView::SVMacOptionsSectionView(Kind kind, platform::Binding<bool> isExpanded, QWidget *parent)
    : QWidget(parent), m_kind(kind)
{
    setObjectName(objectName(kind));
    m_button = new HVDisclosureButton(title(kind), isExpanded);
    QFont font = m_button->font();
    font.setPointSize(titlePointSize);
    font.setBold(true);
    m_button->setFont(font);
    // sync() brings the disclosure and the lock button's visibility in line with the flag the
    // click has changed.
    m_button->onToggle = [this] { sync(); };

    // The sections with controls of their own have the lock.
    if (kind == Kind::slide || kind == Kind::transition || kind == Kind::image || kind == Kind::video ||
        kind == Kind::map || kind == Kind::text || kind == Kind::audio) {
        // Both closures look the controller up on each call, so the button works on the selection
        // controller of that moment. Without a context, or when the controller is not an
        // SVModelObjectsController, the flags read as an empty list and a write has no effect.
        m_lockButton = new SVMacLockButton(platform::Binding<std::vector<bool>>(
            [this] {
                const auto model = std::dynamic_pointer_cast<SVModelObjectsController>(selectionController());
                return model ? model->locked() : std::vector<bool>{};
            },
            [this](const std::vector<bool> &locked) {
                if (const auto model = std::dynamic_pointer_cast<SVModelObjectsController>(selectionController()))
                    model->setLocked(locked);
            }));
        SVOptionsContext::setUndoName(
            m_lockButton, platform::localized(QStringLiteral("Locked"), QStringLiteral("SVMacOptionsView")));
    }

    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(m_button);
    headerRow->addStretch();
    if (m_lockButton)
        headerRow->addWidget(m_lockButton, 0, Qt::AlignVCenter);

    auto *body = new HVIndentationView(12, 0, QColor(), 12);
    // The layers' sections have the opacity group.
    if (kind == Kind::image || kind == Kind::video || kind == Kind::text || kind == Kind::map) {
        // The expanded flags of these two groups live in this section and not in the panel's
        // state, so they last only as long as the section.
        m_opacityInspector =
            new SVMacOpacityInspector([this] { return selectionController(); },
                                      platform::Binding<bool>([this] { return m_isOpacityExpanded; },
                                                              [this](const bool &on) { m_isOpacityExpanded = on; }));
        // Then the animation group, with the deflicker row for every kind of picture (movies have none).
        m_animationInspector = new SVMacAnimationInspector(
            kind != Kind::video, [this] { return selectionController(); },
            platform::Binding<bool>([this] { return m_isAnimationExpanded; },
                                    [this](const bool &on) { m_isAnimationExpanded = on; }));
    }
    // The opacity and animation groups as one column, where a kind's controls place them together.
    const auto layerGroups = [this]() -> QWidget * {
        // May run at most once per section, and only for kinds that have both inspectors: it moves
        // these same two widgets into a new column, and a second call would take them out of the
        // first.
        auto *groups = new QWidget;
        auto *column = new QVBoxLayout(groups);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        column->addWidget(m_opacityInspector);
        column->addWidget(m_animationInspector);
        return groups;
    };
    if (kind == Kind::slide) {
        m_slideOptions = new SVMacSlideOptionsView;
        m_controls = m_slideOptions;
    } else if (kind == Kind::transition) {
        m_transitionOptions = new SVMacTransitionOptionsView;
        m_controls = m_transitionOptions;
    } else if (kind == Kind::text) {
        // The opacity group stands below the spacing group of the text controls and is disabled with them.
        m_textOptions = new SVMacTextOptionsView(layerGroups());
        m_controls = m_textOptions;
    } else if (kind == Kind::image) {
        // The opacity group heads the image controls and is disabled with them.
        m_imageOptions = new SVMacImageOptionsView;
        // One wrapper serves as m_controls, so that a single setEnabled() in updateState() reaches
        // all four parts. The file inspector comes from the image options but has its own place at
        // the top of the column.
        m_controls = new QWidget;
        auto *column = new QVBoxLayout(m_controls);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        column->addWidget(m_imageOptions->fileInspector());
        column->addWidget(m_opacityInspector);
        column->addWidget(m_animationInspector);
        column->addWidget(m_imageOptions);
    } else if (kind == Kind::video) {
        // The opacity group stands between the movies' options and their effects.
        m_videoOptions = new SVMacVideoOptionsView(layerGroups());
        m_controls = m_videoOptions;
    } else if (kind == Kind::map) {
        // The opacity and animation groups stand between the route's groups and the effects.
        m_mapOptions = new SVMacMapOptionsView(layerGroups());
        m_controls = m_mapOptions;
    } else if (kind == Kind::audio) {
        m_audioOptions = new SVMacAudioOptionsView;
        m_controls = m_audioOptions;
    }
    if (m_controls)
        body->contentLayout()->addWidget(m_controls);
    else if (m_opacityInspector)
        body->contentLayout()->addWidget(layerGroups());
    m_disclosure = new HVDisclosureView(std::move(isExpanded), headerSpacing, header, body);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(m_disclosure);
    // Has to come after m_disclosure is made, since the expanded flag is read through it. While no
    // selection controller can be found, the controls start disabled and the title faint;
    // showEvent() reads the state again.
    updateState();
}

SVMacOptionsSectionView::~SVMacOptionsSectionView() = default;

bool SVMacOptionsSectionView::isExpanded() const
{
    return m_disclosure->isExpanded();
}

QWidget *SVMacOptionsSectionView::body() const
{
    return m_disclosure->body();
}

void SVMacOptionsSectionView::sync()
{
    m_disclosure->sync();
    updateState();
}

// Null when the section finds no context or the controller is gone, so each caller has to check.
// The context holds the controllers weakly; the returned pointer keeps one alive while the caller
// holds it.
std::shared_ptr<HVSelectionController> SVMacOptionsSectionView::selectionController() const
{
    const auto context = SVOptionsContext::of(this);
    if (!context)
        return nullptr;
    switch (m_kind) {
    case Kind::slide:
        return context->slideObjectsController.lock();
    case Kind::transition:
        return context->transitionObjectsController.lock();
    case Kind::image:
        return context->imageObjectsController.lock();
    case Kind::video:
        return context->videoObjectsController.lock();
    case Kind::map:
        return context->mapObjectsController.lock();
    case Kind::text:
        return context->textObjectsController.lock();
    case Kind::audio:
        return context->audioObjectsController.lock();
    }
    return nullptr;
}

void SVMacOptionsSectionView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The context may offer another controller than at the last show, so the subscriptions are
    // checked each time the section appears.
    followSelection();
}

void SVMacOptionsSectionView::followSelection()
{
    const auto controller = selectionController();
    // Subscriptions are renewed only when the controller differs from the one observed, so showing
    // the section again with the same one adds no second observer. With no controller both
    // observers stay empty.
    if (controller.get() != m_observed) {
        m_observed = controller.get();
        m_selectionObserver.reset();
        if (controller)
            m_selectionObserver = platform::NotificationCenter::defaultCenter().addObserver(
                HVSelectionController::selectionDidChangeNotification, controller.get(),
                [this](const platform::Notification &) { updateState(); });
        // A lock flag changes before the selection announces it: the state is read a turn later.
        m_changeObserver = {};
        if (controller && m_controls)
            m_changeObserver = controller->objectWillChange().sink([this] {
                // Several changes in one turn of the event loop lead to one queued update. With
                // this section as the context object, Qt drops the call if the section is
                // destroyed first.
                if (m_updateScheduled)
                    return;
                m_updateScheduled = true;
                QMetaObject::invokeMethod(
                    this, [this] { updateState(); }, Qt::QueuedConnection);
            });
    }
    updateState();
}

void SVMacOptionsSectionView::updateState()
{
    // Cleared at the start, so that a change announced from here on queues a new update instead of
    // being lost.
    m_updateScheduled = false;
    updateTitleOpacity();
    if (!m_controls)
        return;
    const auto model = std::dynamic_pointer_cast<SVModelObjectsController>(selectionController());
    // The lock flags are read once, for the button and for whether the controls take edits.
    m_lockButton->refresh();
    const std::vector<bool> &locked = m_lockButton->flags();
    // One locked object blocks the whole selection: flags of {false, true, false} disable the
    // controls, {false, false} leave them enabled, and an empty selection disables them whatever
    // the flags. The lock button sits in the header, outside m_controls, so this does not disable
    // it and the selection can still be unlocked.
    m_controls->setEnabled(model && model->hasSelection() &&
                           std::find(locked.begin(), locked.end(), true) == locked.end());
    m_lockButton->setVisible(isExpanded());
    // Each of these pointers is set only for its own kind, so at most one of the views refreshes.
    if (m_imageOptions)
        m_imageOptions->refresh();
    if (m_videoOptions)
        m_videoOptions->refresh();
    if (m_audioOptions)
        m_audioOptions->refresh();
    if (m_mapOptions)
        m_mapOptions->refresh();
}

void SVMacOptionsSectionView::updateTitleOpacity()
{
    const auto controller = selectionController();
    // A missing controller counts as an empty selection; a locked selection keeps the title at
    // full strength.
    m_button->setContentOpacity(controller && controller->hasSelection() ? 1.0 : emptySelectionOpacity);
}
