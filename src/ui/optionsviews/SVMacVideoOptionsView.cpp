/*
 * Builds the controls for the selected movie layers and ties them to the video selection
 * controller that the options context gives at the time. The constructor lays out the groups but
 * leaves the holder of the sound inspectors empty. Each show first lets followSelection() make
 * those inspectors for the current controller, then refresh() brings whatever exists up to date.
 * The expansion flags live in the view, and the groups reach them through bindings.
 */
#include "SVMacVideoOptionsView.h"

#include "HVMultiValueDoubleInspectorView.h"
#include "HVMultiValueInspectors.h"
#include "SVMacAudioRangeInspector.h"
#include "SVMacAudioVolumeInspector.h"
#include "SVMacEffectInspectors.h"
#include "SVMacMediaFileInspector.h"
#include "SVMacOptionsGroupView.h"
#include "SVOptionsContext.h"
#include "SVOptionsGroupActions.h"
#include "SVSelectionBinding.h"

#include "controllers/SVVideoObjectsController.h"
#include "controls/SVNumberFormatter.h"
#include "layers/SVVideoObject.h"
#include "platform/foundation/Localization.h"

#include <QVBoxLayout>
#include <vector>

namespace {

const QString tableName = QStringLiteral("SVMacVideoOptionsView");

QString text(const char *key)
{
    return platform::localized(QString::fromLatin1(key), tableName);
}

QString optionsText(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacOptionsView"));
}

// Each key serves the row's binding, its property lookup, the default value and the summary, so
// these four have to stay in step.
const QString loopsKey = QStringLiteral("loops");
const QString startOffsetKey = QStringLiteral("fadeinOffset");

// The effects movies offer, and Pseudo 3D.
const std::vector<SVSummaryEffect> &videoSummaryEffects()
{
    // Built on the first call and then kept. Pseudo 3D goes last, as it does among the inspectors.
    static const std::vector<SVSummaryEffect> effects = [] {
        std::vector<SVSummaryEffect> all = summaryEffectsOf(SVEffectHolder::video);
        all.push_back(pseudo3DSummaryEffect());
        return all;
    }();
    return effects;
}

} // namespace

SVMacVideoOptionsView::SVMacVideoOptionsView(QWidget *opacityGroup, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const auto selectionProvider = [this]() -> std::shared_ptr<HVSelectionController> { return selection(); };

    // A movie's file shows no frame of it.
    m_filePreview = new SVMacMediaFilePreview({}, SVMacMediaFilePreview::videoPlaceholderWidth, Qt::AlignHCenter);
    m_fileInspector = new SVMacMediaFileInspector(
        [this]() -> std::shared_ptr<SVMediaObjectsController> { return selection(); },
        platform::Binding<bool>([this] { return m_isFileExpanded; }, [this](const bool &on) { m_isFileExpanded = on; }),
        optionsText("File"), m_filePreview);
    column->addWidget(m_fileInspector);

    // An empty holder that keeps the place of the sound inspectors between File and Options, so
    // that followSelection() can remake them without touching the outer column.
    m_sound = new QWidget;
    auto *sound = new QVBoxLayout(m_sound);
    sound->setContentsMargins(0, 0, 0, 0);
    sound->setSpacing(12);
    column->addWidget(m_sound);

    m_optionsActions =
        std::make_unique<SVOptionsGroupActions>(this, selectionProvider, &SVMacVideoOptionsView::optionsDefaultValues);
    // The rows come from the last callback, so m_loops and m_startOffset are null until the group
    // runs it. The actions object is made first because its menu items are an argument here.
    m_optionsGroup = new SVMacOptionsGroupView(
        platform::Binding<bool>([this] { return m_isOptionsExpanded; },
                                [this](const bool &on) { m_isOptionsExpanded = on; }),
        text("Options"), [this] { return optionsSummary(); }, SVMacOptionsGroupView::defaultPadding,
        m_optionsActions->menuItems([this] { refresh(); }),
        [this] {
            const auto videos = [this] { return selection(); };
            m_loops = new HVMultiValueBoolInspectorView(QString(), text("Loops"),
                                                        selectionValuesBinding<bool>(videos, loopsKey),
                                                        SVVideoObject::staticPropertyTable(), loopsKey);
            SVOptionsContext::setUndoName(m_loops, text("Loops"));
            m_loops->setToolTip(text("Tooltip.loops"));
            m_startOffset = new HVMultiValueDoubleInspectorView(text("Start Offset"),
                                                                selectionValuesBinding<double>(videos, startOffsetKey),
                                                                SVVideoObject::staticPropertyTable(), startOffsetKey);
            SVOptionsContext::setUndoName(m_startOffset, text("Start Offset"));
            m_startOffset->setToolTip(text("Tooltip.fadeinOffset"));
            auto *rows = new QWidget;
            auto *stack = new QVBoxLayout(rows);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(12);
            stack->addWidget(m_loops);
            stack->addWidget(m_startOffset);
            return std::vector<QWidget *>{subGroupBox(rows)};
        });
    column->addWidget(m_optionsGroup);

    if (opacityGroup)
        column->addWidget(opacityGroup);

    m_effectsActions = std::make_unique<SVOptionsGroupActions>(
        this, selectionProvider, [] { return effectsGroupDefaults(SVEffectHolder::video); }, optionsText("Effects"));
    // The menu callback captures this and so reads m_effectsGroup when it runs; a copy of the
    // pointer taken here would still be null.
    m_effectsGroup = new SVMacOptionsGroupView(
        platform::Binding<bool>([this] { return m_isEffectsExpanded; },
                                [this](const bool &on) { m_isEffectsExpanded = on; }),
        optionsText("Effects"), [this] { return effectsSummary(); }, SVMacOptionsGroupView::defaultPadding,
        m_effectsActions->menuItems([this] { m_effectsGroup->refresh(); }),
        [this, selectionProvider] {
            auto inspectors = makeEffectInspectors(SVEffectHolder::video, selectionProvider, m_effectInspectors);
            appendPseudo3DInspector(inspectors, this, selectionProvider, m_effectInspectors);
            return inspectors;
        });
    column->addWidget(m_effectsGroup);
}

// Defined here because the header only forward-declares SVOptionsGroupActions, and the unique_ptr
// members need the full type to delete it.
SVMacVideoOptionsView::~SVMacVideoOptionsView() = default;

// Null when no options context is found or its controller no longer exists, so callers have to
// allow for null.
std::shared_ptr<SVVideoObjectsController> SVMacVideoOptionsView::selection() const
{
    const auto context = SVOptionsContext::of(this);
    return context ? context->videoObjectsController.lock() : nullptr;
}

SVModelPasteboard::KeyPathValues SVMacVideoOptionsView::optionsDefaultValues()
{
    return {{loopsKey, QVariant(false)}, {startOffsetKey, QVariant(0.0)}};
}

// A nullopt for either value, or no controller at all, gives Multiple. With loops on and an offset
// of 2.5, the formatted seconds come first and Loops second, joined by a comma; with an offset of
// 0 it is Loops alone.
QString SVMacVideoOptionsView::optionsSummary() const
{
    const auto videos = selection();
    const std::optional<double> offset = videos ? videos->uniqueValue<double>(startOffsetKey) : std::nullopt;
    const std::optional<bool> loops = videos ? videos->uniqueValue<bool>(loopsKey) : std::nullopt;
    if (!offset || !loops)
        return optionsText("Multiple");
    QStringList parts;
    if (*offset > 0)
        parts << SVNumberFormatter::seconds().string(*offset);
    if (*loops)
        parts << text("Loops");
    parts.removeAll(QString());
    return parts.isEmpty() ? optionsText("None") : parts.join(QStringLiteral(", "));
}

QString SVMacVideoOptionsView::effectsSummary() const
{
    const auto videos = selection();
    // The leading :: is needed because the member of the same name would otherwise hide the free
    // function.
    return ::effectsSummary(videos.get(), videoSummaryEffects());
}

void SVMacVideoOptionsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Has to come before refresh(), so that newly made sound inspectors are refreshed as well.
    followSelection();
    refresh();
}

void SVMacVideoOptionsView::followSelection()
{
    const auto videos = selection();
    // The m_volume test matters on a first show without a controller: both pointers are null and
    // so equal, yet the inspectors still have to be made.
    if (videos.get() == m_soundSelection && m_volume)
        return;
    m_soundSelection = videos.get();
    delete m_volume;
    delete m_range;
    m_volume = new SVMacAudioVolumeInspector(videos, SVVideoObject::staticPropertyTable());
    m_range = new SVMacAudioRangeInspector(videos);
    m_sound->layout()->addWidget(m_volume);
    m_sound->layout()->addWidget(m_range);
}

// The sound inspectors are null before the first show, and the two rows before their group makes
// them, hence the tests. The file inspector and both groups exist from the constructor on.
void SVMacVideoOptionsView::refresh()
{
    m_fileInspector->refresh();
    if (m_volume)
        m_volume->refresh();
    if (m_range)
        m_range->refresh();
    if (m_loops)
        m_loops->refresh();
    if (m_startOffset)
        m_startOffset->refresh();
    m_optionsGroup->refresh();
    m_effectsGroup->refresh();
}
