/*
 * Builds the stage's control bar and keeps it in step with the container's target. The constructor
 * styles the bar, makes the two wheels and the layer/mask switch, and subscribes to the theme and
 * to the container. Edits travel from the controls into the container through bindings and
 * callbacks; values come back through syncFromTarget, which a container change triggers one turn
 * of the main queue later. The closures hold the container weakly, so each locks it before use and
 * leaves it alone once it is gone.
 */
#include "SVMacAuthoringStageControlsView.h"

#include "SVMacAuthoringStageContainerViewController.h"
#include "SVStageJogWheel.h"

#include "controls/SVJogWheelStrip.h"
#include "controls/SVNumericTextField.h"
#include "theme/SVColorTheme.h"

#include "SVAppearance.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The wheel and switch captions share the strings name and suffix given here, so a new caption
// needs just its key.
QString localized(const char *key)
{
    return platform::Localization::shared().localized(
        QString::fromUtf8(key), QStringLiteral("SVMacAuthoringStageViewController"), QStringLiteral("-custom"));
}

// The small control size: 11 of the bar's units, the same units as its widths.
constexpr int smallFontSize = 11;

} // namespace

namespace {

// Style sheets take colours as text. Alpha stays on QColor's scale of 0 to 255, so a
// half-transparent red gives "rgba(255, 0, 0, 128)".
QString css(const QColor &colour)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

} // namespace

// Reads the colour scheme anew on each call, so it can run again after an appearance change. The
// sheet set on the bar also reaches child widgets added later, which lets the constructor call it
// before there are any.
void SVMacAuthoringStageControlsView::applyStyle()
{
    // The theme's colours in the appearance in force: the captions and fields in its text colours (a third
    // of them while disabled), the buttons in its button colours, checked in its highlight.
    const QPalette colours = SVColorTheme::slidovia().palette(SVColorTheme::currentColorScheme());
    // Turns one palette entry into style sheet text; the sheet below takes nine of them, in the
    // order of its markers %1 to %9.
    const auto colour = [&colours](QPalette::ColorGroup group, QPalette::ColorRole role) {
        return css(colours.color(group, role));
    };
    setStyleSheet(QStringLiteral("QLabel { color: %1; } QLabel:disabled { color: %2; }"
                                 "QLineEdit { color: %3; background: transparent; border: none; }"
                                 "QLineEdit:disabled { color: %4; }"
                                 "QPushButton { color: %5; background: %6; border: 1px solid %7; padding: 1px 8px; }"
                                 "QPushButton:checked { color: %8; background: %9; }")
                      .arg(colour(QPalette::Active, QPalette::WindowText),
                           colour(QPalette::Disabled, QPalette::WindowText), colour(QPalette::Active, QPalette::Text),
                           colour(QPalette::Disabled, QPalette::Text), colour(QPalette::Active, QPalette::ButtonText),
                           colour(QPalette::Active, QPalette::Button), colour(QPalette::Active, QPalette::Mid),
                           colour(QPalette::Active, QPalette::HighlightedText),
                           colour(QPalette::Active, QPalette::Highlight)));
}

// The container must not be null: its bindings and its change publisher are used directly while
// the bar is built. The undo manager may be null and is held weakly.
SVMacAuthoringStageControlsView::SVMacAuthoringStageControlsView(
    const std::shared_ptr<SVMacAuthoringStageContainerViewController> &container,
    const std::shared_ptr<platform::UndoManager> &undoManager, QWidget *parent)
    : QWidget(parent), m_container(container), m_undoManager(undoManager)
{
    setObjectName(QStringLiteral("SVMacAuthoringStageControlsView"));
    // Child widgets inherit this font, so the labels and buttons made here set none of their own.
    QFont small = font();
    small.setPixelSize(smallFontSize);
    small.setWeight(QFont::Normal);
    setFont(small);
    applyStyle();
    // The theme object announces a change before it takes effect.
    const QPointer<SVMacAuthoringStageControlsView> restyled(this);
    m_appearanceSubscription = SVAppearance::shared().objectWillChange().sink([restyled] {
        // The bar may be destroyed before the queue gets to this block, which is why the pointer
        // is tested inside it.
        platform::DispatchQueue::main().async([restyled] {
            if (restyled)
                restyled->applyStyle();
        });
    });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(20);

    // The wheels keep the callbacks made below. A shared pointer in them would let the bar hold
    // the container in whose view it lies, and neither would be freed.
    const std::weak_ptr<SVMacAuthoringStageContainerViewController> weak = container;
    // Wraps a piece of work on the container into a callback that takes and ignores whatever
    // arguments a wheel passes, and does nothing once the container is gone.
    const auto with = [weak](auto work) {
        return [weak, work](auto &&...) {
            if (const auto shared = weak.lock())
                work(*shared);
        };
    };
    // Runs when a wheel's use ends. The container finishes first, then the bar reads the settled
    // values, and the notification goes out last so that its observers find both up to date. It is
    // posted even if the container is gone.
    const auto ended = [this, weak](const QString &notification) {
        return [this, weak, notification] {
            if (const auto shared = weak.lock())
                shared->endUsingJogwheel();
            syncFromTarget();
            platform::NotificationCenter::defaultCenter().post(notification);
        };
    };
    const auto begin = with([](SVMacAuthoringStageContainerViewController &shared) { shared.beginUsingJogwheel(); });

    // The strip works on the logarithm of the zoom and the field on the factor itself: two strip
    // units away from a factor of 1 is 4 or 0.25, shown as 400 or 25 percent.
    m_zoomWheel =
        new SVStageJogWheel(localized("Zoom"), container->logarithmicZoomBinding(), container->linearZoomBinding(),
                            SVNumberFormatter::percent(), begin,
                            with([](SVMacAuthoringStageContainerViewController &shared) { shared.constrainZoom(); }),
                            ended(SVMacAuthoringStageContainerViewController::didChangeZoom), this);
    m_zoomWheel->setObjectName(QStringLiteral("SVMacAuthoringDocument.stage.zoom"));
    // Zooms up to four digits of percent and turns of three digits with a sign show whole.
    m_zoomWheel->fitFieldTo({99.99});
    // The strip takes the fast binding, where two units make 100 degrees, and the field the plain
    // one for exact entry.
    m_rotationWheel = new SVStageJogWheel(
        localized("Rotation"), container->fastRotationBinding(), container->rotationBinding(),
        SVNumberFormatter::degrees(), begin,
        with([](SVMacAuthoringStageContainerViewController &shared) { shared.constrainRotation(); }),
        ended(SVMacAuthoringStageContainerViewController::didChangeRotation), this);
    m_rotationWheel->setObjectName(QStringLiteral("SVMacAuthoringDocument.stage.rotation"));
    m_rotationWheel->fitFieldTo({-999.9});

    // Equal stretches before and after the controls keep the group centred at any bar width.
    layout->addStretch(1);
    // This call also sets m_maskSwitch, m_layerButton and m_maskButton, which syncFromTarget uses
    // without a null test, so it has to come before the first sync.
    layout->addWidget(layerMaskSwitch(), 0, Qt::AlignVCenter);
    layout->addWidget(m_zoomWheel, 0, Qt::AlignVCenter);
    layout->addWidget(m_rotationWheel, 0, Qt::AlignVCenter);
    layout->addStretch(1);

    // The container announces a change before making it: the bar reads the target a turn later.
    const QPointer<SVMacAuthoringStageControlsView> guarded(this);
    m_targetSubscription = container->objectWillChange().sink([guarded] {
        // Several announcements in one turn share a single sync: with three in a row, the first
        // queues the block and the other two return here.
        if (!guarded || guarded->m_isSyncPending)
            return;
        guarded->m_isSyncPending = true;
        platform::DispatchQueue::main().async([guarded] {
            if (!guarded)
                return;
            // Cleared before the sync, so that a change announced while it runs queues another one
            // instead of being dropped.
            guarded->m_isSyncPending = false;
            guarded->syncFromTarget();
        });
    });
    // The subscription reports later changes, so the present state is read once here.
    syncFromTarget();
}

// Builds the switch and stores its parts in the members. It is meant to run once, from the
// constructor; showing, hiding and checking are left to syncFromTarget.
QWidget *SVMacAuthoringStageControlsView::layerMaskSwitch()
{
    m_maskSwitch = new QWidget(this);
    m_maskSwitch->setObjectName(QStringLiteral("SVMacAuthoringStageControlsView.mask-switch"));
    auto *column = new QVBoxLayout(m_maskSwitch);
    column->setContentsMargins(0, 1, 0, 0);
    column->setSpacing(4);
    column->addWidget(new QLabel(localized("Edit Mode"), m_maskSwitch), 0, Qt::AlignHCenter);
    auto *segments = new QHBoxLayout;
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    column->addLayout(segments);
    // The exclusive group keeps one side checked at a time: checking one unchecks the other.
    auto *sides = new QButtonGroup(m_maskSwitch);
    sides->setExclusive(true);
    // The loop goes over the addresses of the member pointers, so each new button can be stored in
    // its own member.
    for (auto [button, key] : {std::pair{&m_layerButton, "Layer"}, std::pair{&m_maskButton, "Mask"}}) {
        auto *side = new QPushButton(localized(key), m_maskSwitch);
        side->setCheckable(true);
        // Without a focus policy a click leaves the keyboard focus where it was.
        side->setFocusPolicy(Qt::NoFocus);
        sides->addButton(side);
        segments->addWidget(side);
        *button = side;
    }
    // One control of two segments with rounded outer corners.
    m_layerButton->setStyleSheet(
        QStringLiteral("QPushButton { border-top-left-radius: 4px; border-bottom-left-radius: 4px; }"));
    // The left border is dropped so that the edge shared by both halves is drawn once. The colours
    // still come from the bar's sheet, which Qt combines with this one.
    m_maskButton->setStyleSheet(
        QStringLiteral("QPushButton { border-top-right-radius: 4px; border-bottom-right-radius: 4px; "
                       "border-left: none; }"));
    m_layerButton->setObjectName(QStringLiteral("SVMacAuthoringStageControlsView.layer"));
    m_maskButton->setObjectName(QStringLiteral("SVMacAuthoringStageControlsView.mask"));
    const std::weak_ptr<SVMacAuthoringStageContainerViewController> weak = m_container;
    // The signal clicked is not sent by setChecked, so when syncFromTarget checks a side, nothing
    // is written back to the container.
    for (auto [button, editsMask] : {std::pair{m_layerButton, false}, std::pair{m_maskButton, true}})
        connect(button, &QAbstractButton::clicked, this, [weak, editsMask = editsMask] {
            if (const auto shared = weak.lock())
                shared->setIsEditingMask(editsMask);
        });
    return m_maskSwitch;
}

// Reads from the container and writes to the controls. Once the container is gone, they keep what
// they last showed.
void SVMacAuthoringStageControlsView::syncFromTarget()
{
    const auto container = m_container.lock();
    if (!container)
        return;
    // Without a target the wheels show the neutral values and take nothing.
    const bool hasTarget = container->targetTransform() != nullptr;
    for (SVStageJogWheel *wheel : {m_zoomWheel, m_rotationWheel}) {
        // A disabled widget gets no mouse events, so a wheel under drag stays enabled even if the
        // target goes away meanwhile; the sync at the end of the drag then settles its state.
        wheel->setEnabled(hasTarget || wheel->strip()->isDragging());
        wheel->refresh();
    }
    m_maskSwitch->setVisible(container->targetHasMask());
    (container->isEditingMask() ? m_maskButton : m_layerButton)->setChecked(true);
}

// A click anywhere on the bar, also between its controls, ends here and reaches nothing beneath the bar.
void SVMacAuthoringStageControlsView::mousePressEvent(QMouseEvent *event)
{
    // Qt passes an ignored mouse event on to the parent widget; accepting it stops it here.
    event->accept();
}

void SVMacAuthoringStageControlsView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

// The second press of a quick pair arrives here instead of in mousePressEvent and is kept from the
// parent in the same way.
void SVMacAuthoringStageControlsView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}
