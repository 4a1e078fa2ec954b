/*
 * Lays out the controls for the selected sounds and keeps them in step with the audio controller
 * of the options context. Showing the view first rebuilds the volume and range inspectors if the
 * controller has changed, then refresh() swaps the player view if needed and passes the refresh on
 * to the groups. The other rows are bound to a callback that looks the controller up anew, so they
 * are not rebuilt. The fade inspector at the end is used twice, for fade-in and fade-out, and
 * derives its key paths from that choice.
 */
#include "SVMacAudioOptionsView.h"

#include "HVMultiValueDoubleInspectorView.h"
#include "HVMultiValueInspectors.h"
#include "SVMacAudioPlayerView.h"
#include "SVMacAudioRangeInspector.h"
#include "SVMacAudioVolumeInspector.h"
#include "SVMacMediaFileInspector.h"
#include "SVMacOptionsGroupView.h"
#include "SVOptionsContext.h"
#include "SVOptionsGroupActions.h"
#include "SVSelectionBinding.h"

#include "audio/SVAudioPlayer.h"
#include "controllers/SVAudioObjectsController.h"
#include "controls/SVNumberFormatter.h"
#include "slideshow/SVAudioObject.h"

#include "platform/foundation/Localization.h"
#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVDisclosureView.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <array>

namespace {

// Texts come from two tables: this one holds the labels of sounds, optionsText() the words shared
// with other options views, such as "Multiple".
QString text(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacAudioOptionsView"));
}

QString optionsText(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacOptionsView"));
}

// The three options of sounds, in the order of their rows: key path, label (also the undo name), tooltip.
struct AudioOption {
    const char *keyPath;
    const char *label;
    const char *tooltip;
};

// The constructor maps entries 0, 1 and 2 to m_loops, m_linkedToSlides and m_lockedTiming through
// an array of three, so the count and order here must match it. The summary lists the labels in
// this order as well.
constexpr std::array<AudioOption, 3> audioOptions{{
    {"loops", "Audio Loops", "Tooltip.loops"},
    {"linkedToSlides", "Linked to Slides", "Tooltip.linkedToSlides"},
    {"lockedTiming", "Locked Timing", "Tooltip.lockedTiming"},
}};

// An empty list is allowed and gives a box whose layout can be filled later, as m_sound is. The
// box has no parent until the caller places it.
QWidget *column(std::initializer_list<QWidget *> widgets, int spacing)
{
    auto *box = new QWidget;
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    for (QWidget *widget : widgets)
        stack->addWidget(widget);
    return box;
}

} // namespace

SVMacAudioOptionsView::SVMacAudioOptionsView(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Asks for the controller at each call, so a controller exchanged in the context is picked up
    // without making the rows again.
    const auto sounds = [this] { return selection(); };

    // The player of the one selected sound, in a band of its own.
    m_preview = new QWidget;
    // The layout stays empty here; followPlayer() adds the player view once there is a player.
    auto *preview = new QVBoxLayout(m_preview);
    preview->setContentsMargins(0, 14, 0, 12);
    // The lambda names its return type so that the audio controller is converted to the base class
    // pointer the inspector expects.
    m_fileInspector = new SVMacMediaFileInspector(
        [this]() -> std::shared_ptr<SVMediaObjectsController> { return selection(); },
        platform::Binding<bool>([this] { return m_isFileExpanded; }, [this](const bool &on) { m_isFileExpanded = on; }),
        optionsText("File"), subGroupBox(m_preview, 0));
    layout->addWidget(m_fileInspector);

    // Starts empty, because the volume and range inspectors are tied to one controller and are
    // made in followSelection().
    m_sound = column({}, 12);
    layout->addWidget(m_sound);

    m_fadein = new SVMacFadeInspector(SVMacFadeInspector::Fade::in, sounds);
    m_fadeout = new SVMacFadeInspector(SVMacFadeInspector::Fade::out, sounds);
    layout->addWidget(m_fadein);
    layout->addWidget(m_fadeout);

    // The menu names no step of its own: the sounds' setters name theirs.
    m_optionsActions = std::make_unique<SVOptionsGroupActions>(
        this, [this]() -> std::shared_ptr<HVSelectionController> { return selection(); },
        &SVMacAudioOptionsView::optionsDefaultValues);
    // The last lambda builds the rows when the group asks for its content. Until then m_loops,
    // m_linkedToSlides and m_lockedTiming are null.
    m_optionsGroup = new SVMacOptionsGroupView(
        platform::Binding<bool>([this] { return m_isOptionsExpanded; },
                                [this](const bool &on) { m_isOptionsExpanded = on; }),
        text("Options"), [this] { return optionsSummary(); }, SVMacOptionsGroupView::defaultPadding,
        m_optionsActions->menuItems([this] { refresh(); }),
        [this, sounds] {
            HVMultiValueBoolInspectorView *rows[3] = {};
            for (std::size_t i = 0; i < audioOptions.size(); ++i) {
                const AudioOption &option = audioOptions[i];
                const QString key = QString::fromLatin1(option.keyPath);
                rows[i] = new HVMultiValueBoolInspectorView(QString(), text(option.label),
                                                            selectionValuesBinding<bool>(sounds, key),
                                                            SVAudioObject::staticPropertyTable(), key);
                SVOptionsContext::setUndoName(rows[i], text(option.label));
                rows[i]->setToolTip(text(option.tooltip));
            }
            m_loops = rows[0];
            m_linkedToSlides = rows[1];
            m_lockedTiming = rows[2];
            return std::vector<QWidget *>{subGroupBox(column({m_loops, m_linkedToSlides, m_lockedTiming}, 6))};
        });
    layout->addWidget(m_optionsGroup);
}

// Defaulted here, where SVOptionsGroupActions is a full type, as the unique_ptr to it requires.
SVMacAudioOptionsView::~SVMacAudioOptionsView() = default;

std::shared_ptr<SVAudioObjectsController> SVMacAudioOptionsView::selection() const
{
    // The context holds the controller weakly. Null comes back when there is no context or the
    // controller is gone, so callers must test the result before using it.
    const auto context = SVOptionsContext::of(this);
    return context ? context->audioObjectsController.lock() : nullptr;
}

SVModelPasteboard::KeyPathValues SVMacAudioOptionsView::optionsDefaultValues()
{
    return {{QStringLiteral("loops"), QVariant(false)},
            {QStringLiteral("linkedToSlides"), QVariant(true)},
            {QStringLiteral("lockedTiming"), QVariant(true)}};
}

// With loops off and the other two on, the result is the labels of "Linked to Slides" and "Locked
// Timing" joined by a comma. All three off gives an empty string.
QString SVMacAudioOptionsView::optionsSummary() const
{
    const auto sounds = selection();
    QStringList on;
    for (const AudioOption &option : audioOptions) {
        const std::optional<bool> value =
            sounds ? sounds->uniqueValue<bool>(QString::fromLatin1(option.keyPath)) : std::nullopt;
        // One option without a common value decides the whole summary, whatever was collected
        // before it. No controller ends here too, at the first option.
        if (!value)
            return optionsText("Multiple");
        if (*value)
            on << text(option.label);
    }
    return on.join(QStringLiteral(", "));
}

void SVMacAudioOptionsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Comes before refresh(), which would otherwise refresh inspectors of the previous controller.
    // refresh() does not call it itself.
    followSelection();
    refresh();
}

void SVMacAudioOptionsView::followSelection()
{
    const auto sounds = selection();
    // The test of m_volume matters on the first call: with no controller both pointers are null
    // and equal, yet the inspectors still have to be made.
    if (sounds.get() == m_soundSelection && m_volume)
        return;
    // Kept for comparison and not dereferenced, hence the plain address.
    m_soundSelection = sounds.get();
    // Deleting a widget takes it out of its parent and layout, and deleting null on the first call
    // does nothing. Volume is added before range, which sets their order on screen.
    delete m_volume;
    delete m_range;
    m_volume = new SVMacAudioVolumeInspector(sounds, SVAudioObject::staticPropertyTable());
    m_range = new SVMacAudioRangeInspector(sounds);
    m_sound->layout()->addWidget(m_volume);
    m_sound->layout()->addWidget(m_range);
}

void SVMacAudioOptionsView::followPlayer()
{
    const auto sounds = selection();
    const std::shared_ptr<SVAudioPlayer> player = sounds ? sounds->sharedAudioPlayer() : nullptr;
    // Without a player at the start both sides are null, so nothing is built and m_playerView
    // stays null.
    if (player.get() == m_shownPlayer)
        return;
    m_shownPlayer = player.get();
    delete m_playerView;
    // Cleared at once because no new view follows when the player is gone, and playerView() would
    // otherwise hand out a deleted widget.
    m_playerView = nullptr;
    if (player) {
        m_playerView = new SVMacAudioPlayerView(player);
        m_preview->layout()->addWidget(m_playerView);
    }
}

void SVMacAudioOptionsView::refresh()
{
    followPlayer();
    m_fileInspector->refresh();
    // Both are null until the view has been shown for the first time.
    if (m_volume)
        m_volume->refresh();
    if (m_range)
        m_range->refresh();
    m_fadein->refresh();
    m_fadeout->refresh();
    // The rows are null until the Options group has been opened.
    for (HVMultiValueBoolInspectorView *row : {m_loops, m_linkedToSlides, m_lockedTiming}) {
        if (row)
            row->refresh();
    }
    m_optionsGroup->refresh();
}

SVMacFadeInspector::SVMacFadeInspector(Fade fade, std::function<std::shared_ptr<SVAudioObjectsController>()> selection,
                                       QWidget *parent)
    : QWidget(parent), m_fade(fade), m_selection(std::move(selection))
{
    const bool in = fade == Fade::in;
    // Copied from the member, since the parameter was moved from in the initializer list.
    const auto sounds = m_selection;
    // The button and the disclosure view share this binding, so both read and write the one
    // m_isExpanded flag.
    const platform::Binding<bool> expanded([this] { return m_isExpanded; },
                                           [this](const bool &on) { m_isExpanded = on; });

    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = new HVDisclosureButton(text(in ? "Fadein" : "Fadeout"), expanded);
    // The toggle changes the flag; refresh() then syncs the disclosure view and shows or hides the
    // summary.
    m_button->onToggle = [this] { refresh(); };
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    m_summary = new QLabel;
    auto *faint = new QGraphicsOpacityEffect(m_summary);
    faint->setOpacity(SVMacOptionsGroupView::summaryOpacity);
    m_summary->setGraphicsEffect(faint);
    row->addWidget(m_summary, 0, Qt::AlignVCenter);
    row->addStretch();
    // Sits in the header and not in m_body, so it stays within reach while the block is closed and
    // while refresh() has disabled the body.
    m_automatic = new HVMultiValueBoolInspectorView(QString(), text("Automatic"),
                                                    selectionValuesBinding<bool>(sounds, keyPath("Automatic")),
                                                    SVAudioObject::staticPropertyTable(), keyPath("Automatic"));
    SVOptionsContext::setUndoName(m_automatic, text(in ? "Fadein Automatic" : "Fadeout Automatic"));
    m_automatic->setToolTip(text("Tooltip.fadeAutomatic"));
    row->addWidget(m_automatic, 0, Qt::AlignVCenter);

    m_offset =
        new HVMultiValueDoubleInspectorView(text("Offset"), selectionValuesBinding<double>(sounds, keyPath("Offset")),
                                            SVAudioObject::staticPropertyTable(), keyPath("Offset"));
    SVOptionsContext::setUndoName(m_offset, text(in ? "Fadein Offset" : "Fadeout Offset"));
    m_offset->setToolTip(text("Tooltip.fadeOffset"));
    m_duration = new HVMultiValueDoubleInspectorView(text("Duration"),
                                                     selectionValuesBinding<double>(sounds, keyPath("Duration")),
                                                     SVAudioObject::staticPropertyTable(), keyPath("Duration"));
    SVOptionsContext::setUndoName(m_duration, text(in ? "Fadein Duration" : "Fadeout Duration"));
    m_duration->setToolTip(text("Tooltip.fadeDuration"));
    m_body = subGroupBox(column({m_offset, m_duration}, 12));

    m_disclosure = new HVDisclosureView(expanded, SVMacOptionsGroupView::headerSpacing, header, m_body);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(m_disclosure);
    // Comes last because refresh() uses the disclosure view, the body and all the rows without
    // testing for null.
    refresh();
}

QString SVMacFadeInspector::keyPath(const char *what) const
{
    // For fade-in, "Automatic" gives "fadeinAutomatic"; for fade-out, "Offset" gives
    // "effectiveFadeoutOffset". The capital F is needed inside the second form, so just the first
    // one is lowered.
    const QString fade = m_fade == Fade::in ? QStringLiteral("Fadein") : QStringLiteral("Fadeout");
    if (QLatin1String(what) == QLatin1String("Automatic"))
        return fade.toLower() + QStringLiteral("Automatic");
    return QStringLiteral("effective") + fade + QLatin1String(what);
}

QString SVMacFadeInspector::summary() const
{
    const auto sounds = m_selection ? m_selection() : nullptr;
    const std::optional<double> duration = sounds ? sounds->uniqueValue<double>(keyPath("Duration")) : std::nullopt;
    // No selection and differing durations both leave this empty, and the summary then reads
    // "Multiple".
    const QString shown = duration ? SVNumberFormatter::seconds().string(*duration) : QString();
    return shown.isEmpty() ? optionsText("Multiple") : shown;
}

void SVMacFadeInspector::refresh()
{
    m_disclosure->sync();
    // The duration is readable in the open body, so the header shows it just while closed. The
    // text is set either way and is current when the block closes.
    m_summary->setVisible(!m_isExpanded);
    m_summary->setText(summary());
    m_automatic->refresh();
    m_offset->refresh();
    m_duration->refresh();
    // The offset and the duration are the sounds' own only while none of them fades by itself.
    const auto sounds = m_selection ? m_selection() : nullptr;
    const std::vector<bool> automatic = sounds ? sounds->values<bool>(keyPath("Automatic")) : std::vector<bool>{};
    // {false} enables the body; {true}, a mix of both and an empty list disable it.
    m_body->setEnabled(automatic.size() == 1 && !automatic.front());
    // isEnabled() also reflects disabled ancestors, so the title is dimmed along with a disabled
    // section. The state is read at the time of the refresh.
    m_button->setContentOpacity(isEnabled() ? 1.0 : SVMacOptionsGroupView::summaryOpacity);
}
