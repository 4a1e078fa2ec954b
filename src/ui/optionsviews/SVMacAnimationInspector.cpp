/*
 * Shows the speed curve and, if asked, the deflicker values of the selected layers, and writes
 * edits back to them. The frame built in the constructor is handed callbacks for the menu, the
 * rows and a refresh. refresh() syncs the frame, then either drops the selection (collapsed) or
 * follows it and updates the rows. Menu steps take another path: they follow the selection first,
 * write inside a named step and then update the rows. Both paths share m_selection, and the row
 * pointers stay null until makeRows() has run.
 */
#include "SVMacAnimationInspector.h"

#include "HVMultiValueDoubleInspectorView.h"
#include "HVMultiValueInspectors.h"
#include "SVEnvelopeEditing.h"
#include "SVMultiValueEnvelopeInspectorView.h"
#include "SVMultiValueEnvelopeView.h"
#include "SVOptionsContext.h"
#include "SVOptionsEditStep.h"
#include "SVOptionsInspectorFrame.h"

#include "controllers/SVSlideObjectsController.h"
#include "layers/SVImageObject.h"
#include "model/SVEnvelope.h"
#include "theme/SVMacActionPopup.h"

#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/HVUndoGroupingHelper.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/VariantConverter.h"
#include "platform/widgets/HVDisclosureButton.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The speed row, the presets, the defaults and the follower all address the curve by this key, so
// they must go on sharing it.
const QString envelopeKey = QStringLiteral("animationEnvelope");

// Without an English text an empty string is passed on as the fallback. Keys are read as Latin-1
// and the English text as UTF-8, so characters beyond Latin-1 belong in the text, not in a key.
QString optionsText(const char *key, const char *english = nullptr)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacOptionsView"), QStringLiteral("-custom"),
                               QString(), english ? QString::fromUtf8(english) : QString());
}

// A text drawn at a third of its strength, as the group's dimmed texts are.
QLabel *faintLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    // Qt lets a graphics effect serve one widget at a time and gives that widget ownership, so a
    // new effect is made for each label.
    auto *faint = new QGraphicsOpacityEffect(label);
    faint->setOpacity(0.33);
    label->setGraphicsEffect(faint);
    return label;
}

} // namespace

SVMacAnimationInspector::SVMacAnimationInspector(bool showDeflicker, SelectionProvider selectionController,
                                                 platform::Binding<bool> isExpanded, QWidget *parent)
    : QWidget(parent), m_selectionProvider(std::move(selectionController)), m_showsDeflicker(showDeflicker)
{
    // The callbacks capture this, which holds because the frame is a member and ends with the
    // inspector.
    m_frame = std::make_unique<SVOptionsInspectorFrame>(
        this, std::move(isExpanded), undoName(), std::vector<QWidget *>{}, [this] { return actionMenuItems(); },
        std::nullopt, SVOptionsInspectorFrame::Content([this] { return makeRows(); }), [this] { refresh(); });
}

QWidget *SVMacAnimationInspector::makeRows()
{
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    SVMultiValueEnvelopeView::Options options;
    options.xAxisLabel = optionsText("Label.effect.time", "Time");
    options.yAxisLabel = optionsText("Label.effect.speed", "Speed");
    // A speed below zero plays the keyframes backwards.
    options.allowNegativeValues = true;
    // The lambda hands out the current m_selection when asked, not a copy taken now, so the row
    // still finds the right controller after follow() or refresh() has replaced the pointer.
    auto *speed = new SVMultiValueEnvelopeInspectorView(
        optionsText("Label.effect.speed", "Speed"),
        SVMultiValueEnvelopeInspectorView::selectionValues([this] { return m_selection; }, envelopeKey),
        std::move(options), {SVMultiValueEnvelopeInspectorView::CaptionPlacement::above, 0, {}});
    m_speedGroup = speed;
    m_envelopeView = speed->envelopeView();
    m_envelopeView->setToolTip(
        optionsText("Tooltip.animationEnvelope", "How fast the layer moves through its keyframes over its slide"));
    SVOptionsContext::setUndoName(m_envelopeView, undoName());
    stack->addWidget(m_speedGroup);

    // Without this block m_mode and m_smoothing stay null. updateValues() tests m_mode on behalf
    // of both, so the two must be created together.
    if (m_showsDeflicker) {
        auto *deflicker = new QWidget;
        auto *column = new QVBoxLayout(deflicker);
        column->setContentsMargins(0, 12, 0, 0);
        column->setSpacing(12);
        // The mode and the smoothing stand in rows of their own: side by side they are wider than the
        // narrowest pane.
        const QString modeKey = QStringLiteral("deflickerMode");
        m_mode = new HVMultiValueIntInspectorView(
            optionsText("Deflicker", "Deflicker"),
            platform::Binding<std::vector<qint64>>(
                [this, modeKey] { return m_selection ? m_selection->values<qint64>(modeKey) : std::vector<qint64>{}; },
                [this, modeKey](const std::vector<qint64> &values) {
                    // front() needs an element, so an empty list writes nothing. Of several values
                    // the first one is written, as a list of one.
                    if (m_selection && !values.empty())
                        m_selection->setValues(QVariantList{QVariant(values.front())}, modeKey);
                }),
            SVImageObject::staticPropertyTable(), modeKey,
            [](const QString &key) { return optionsText(key.toLatin1().constData()); });
        column->addWidget(m_mode);
        // The row reads and writes through this key, while defaultValues() and follow() name
        // deflickerBlur.
        const QString blurKey = QStringLiteral("effectiveDeflickerBlur");
        m_smoothing = new HVMultiValueDoubleInspectorView(
            optionsText("Deflicker.smoothing", "Smoothing"),
            platform::Binding<std::vector<double>>(
                [this, blurKey] { return m_selection ? m_selection->values<double>(blurKey) : std::vector<double>{}; },
                [this, blurKey](const std::vector<double> &values) {
                    if (m_selection && !values.empty())
                        m_selection->setValues(QVariantList{QVariant(values.front())}, blurKey);
                }),
            SVImageObject::staticPropertyTable(), blurKey);
        column->addWidget(m_smoothing);
        column->addWidget(faintLabel(optionsText(
                              "Deflicker.description",
                              "Smoothing softens fine detail that would flicker while the picture moves or zooms.")),
                          0);
        // The name is set once on the container that holds both rows, not on each row.
        SVOptionsContext::setUndoName(deflicker, optionsText("Deflicker", "Deflicker"));
        stack->addWidget(deflicker);
    }
    return content;
}

// Defaulted here and not in the header, because the unique_ptr needs the full
// SVOptionsInspectorFrame type to delete it and the header just declares the name.
SVMacAnimationInspector::~SVMacAnimationInspector() = default;

std::shared_ptr<SVEnvelope> SVMacAnimationInspector::easeIn()
{
    // Each pair is a position in the slide's time and a speed. The last two points share position
    // 1.0, so the curve holds speed 1 right up to the end and drops to 0 there.
    return svenvelope::curve({{0.1, 0.0}, {0.3, 1.0}, {1.0, 1.0}, {1.0, 0.0}});
}

std::shared_ptr<SVEnvelope> SVMacAnimationInspector::easeOut()
{
    // easeIn() mirrored in time, each position p becoming 1 - p: its 0.3 turns into 0.7 and its
    // 0.1 into 0.9. The jump from 0 to 1 now sits at position 0.0.
    return svenvelope::curve({{0.0, 0.0}, {0.0, 1.0}, {0.7, 1.0}, {0.9, 0.0}});
}

std::shared_ptr<SVEnvelope> SVMacAnimationInspector::easeInOut()
{
    // Joins the rise of easeIn() (0.1 to 0.3) to the fall of easeOut() (0.7 to 0.9). A change to
    // either ramp has to be repeated here.
    return svenvelope::curve({{0.1, 0.0}, {0.3, 1.0}, {0.7, 1.0}, {0.9, 0.0}});
}

QString SVMacAnimationInspector::undoName()
{
    return optionsText("Animation", "Animation");
}

HVDisclosureButton *SVMacAnimationInspector::disclosureButton() const
{
    return m_frame->button();
}

SVMacActionPopup *SVMacAnimationInspector::actionPopup() const
{
    return m_frame->popup();
}

bool SVMacAnimationInspector::isExpanded() const
{
    return m_frame->isExpanded();
}

void SVMacAnimationInspector::setPreset(const std::shared_ptr<SVEnvelope> &envelope)
{
    // A collapsed group has let go of m_selection in refresh(), so it is fetched again before the
    // write. The same holds for the menu's steps below.
    follow();
    performStep([&] { SVMultiValueEnvelopeView::selectionBinding(m_selection, envelopeKey).setValue({envelope}); });
}

HVMenuItemSpecs SVMacAnimationInspector::actionMenuItems()
{
    HVMenuItemSpecs items = SVOptionsInspectorFrame::copyPasteResetSteps(*this, [this](const auto &write) {
        follow();
        performStep(write);
    });
    items.push_back(HVMenuItemSpec::separator());
    // Takes the function that makes the curve, not a finished curve, so make() runs each time the
    // item is chosen. The inner lambda copies this and make, and so does not depend on the local
    // preset helper once the menu is returned.
    const auto preset = [this](const char *key, const char *english, std::shared_ptr<SVEnvelope> (*make)()) {
        return HVMenuItemSpec::actionItem(QIcon(), optionsText(key, english), [this, make] { setPreset(make()); });
    };
    items.push_back(preset("Linear", "Linear", &SVEnvelope::box));
    items.push_back(preset("Ease in", "Ease in", &SVMacAnimationInspector::easeIn));
    items.push_back(preset("Ease out", "Ease out", &SVMacAnimationInspector::easeOut));
    items.push_back(preset("Ease in/out", "Ease in/out", &SVMacAnimationInspector::easeInOut));
    return items;
}

void SVMacAnimationInspector::performStep(const std::function<void()> &write)
{
    // Values are updated after the write, so the rows show its result. With no rows made yet,
    // updateValues() returns at once and the step still counts.
    performNamedStep(this, undoName(), write);
    updateValues();
}

HVSelectionController &SVMacAnimationInspector::selectionController() const
{
    return m_frame->selection(m_selection);
}

SVModelPasteboard::KeyPathValues SVMacAnimationInspector::defaultValues() const
{
    // The curve is the one the "Linear" item sets. The mode is stored as qint64 to match the type
    // its row reads and writes.
    return {{envelopeKey, platform::VariantConverter<std::shared_ptr<SVEnvelope>>::toVariant(SVEnvelope::box())},
            {QStringLiteral("deflickerMode"), QVariant(qint64(2))},
            {QStringLiteral("deflickerBlur"), QVariant(0.5)}};
}

std::optional<QString> SVMacAnimationInspector::crossPasteEnvelopeKey() const
{
    return envelopeKey;
}

void SVMacAnimationInspector::setUndoName()
{
    // The menu's steps are named as they close, and only when they changed something.
}

void SVMacAnimationInspector::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

void SVMacAnimationInspector::refresh()
{
    // The frame is synced before isExpanded() asks it for the state that decides between letting
    // go and following.
    m_frame->sync();
    // Collapsed, the group shows no value: it reads and follows the selection again when it opens.
    if (!isExpanded()) {
        m_follower.stop();
        m_selection.reset();
        return;
    }
    follow();
    updateValues();
}

void SVMacAnimationInspector::follow()
{
    // A change calls updateValues() and not refresh(), which would come back here and follow again
    // from inside the notification.
    m_selection = m_follower.follow(this, m_selectionProvider,
                                    {envelopeKey, QStringLiteral("deflickerMode"), QStringLiteral("deflickerBlur")},
                                    [this] { updateValues(); });
}

void SVMacAnimationInspector::updateValues()
{
    // Steps from the menu can get here while the group has never been open and no row exists.
    if (!m_envelopeView)
        return;
    SVOptionsSelectionFollower::updateSpan(this, *m_envelopeView);
    // The curve is of use only while a selected slide is animated.
    const auto context = SVOptionsContext::of(this);
    const auto slides = context ? context->slideObjectsController.lock() : nullptr;
    // Without a slide controller a single true stands in, which leaves the curve enabled.
    const std::vector<bool> animated =
        slides ? slides->values<bool>(QStringLiteral("animated")) : std::vector<bool>{true};
    // One animated slide is enough: {false, true} enables the group and {false} disables it. An
    // empty list enables it too.
    m_speedGroup->setEnabled(std::find(animated.begin(), animated.end(), true) != animated.end() || animated.empty());
    m_envelopeView->refresh();
    if (m_mode) {
        m_mode->refresh();
        // Smoothing takes edits when the answer is exactly {true}. With {false}, a mix of both, or
        // no selection, the list fails the test below and the row is disabled.
        const std::vector<bool> manual =
            m_selection ? m_selection->values<bool>(QStringLiteral("deflickerLowpassEnabled")) : std::vector<bool>{};
        m_smoothing->setEnabled(manual.size() == 1 && manual.front());
        m_smoothing->refresh();
    }
}
