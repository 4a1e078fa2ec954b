/*
 * Builds the controls once, in the constructor, and afterwards only updates them in place from the
 * controller's state objects. Input takes one path: a button, slider, combo box or field locks the
 * weakly held controller and calls it or one of its state objects, and does nothing if the
 * controller is gone. The result comes back by another: the state object announces a change, an
 * observer has refresh() run later, and refresh() writes the values into the widgets. The builder
 * functions fill the member pointers that refresh() uses unchecked, so they must all have run
 * before its first call.
 */
#include "SVMacAudiomarkerAssistantControlsView.h"

#include "SVMacAudiomarkerAssistantViewController.h"
#include "controls/SVNumberFormatter.h"
#include "toolbar/SVMacToolbarRoundButton.h"

#include "audio/SVAudioPlayer.h"

#include "platform/foundation/DelayedPerform.h"
#include "platform/widgets/HVSlider.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Controller = SVMacAudiomarkerAssistantViewController;

// The English text serves as the lookup key, so rewording a literal at a call also changes the
// key. The lookup is static and works without a controller.
QString text(const char *key)
{
    return Controller::localizedString(QString::fromUtf8(key));
}

// Draws the widget at the dimmed opacity while it is off, at full opacity otherwise (no effect then: a
// widget under an effect of its own would not draw inside one of its parent's).
void dimWhileDisabled(QWidget *widget)
{
    // isEnabled() is also false when only an ancestor is off, so turning off the whole view dims
    // the widget too.
    if (widget->isEnabled()) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    // The widget takes ownership of the effect and deletes the one it had, so repeated calls while
    // it is off leave a single effect.
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(SVMacAudiomarkerAssistantControlsView::disabledOpacity);
    widget->setGraphicsEffect(effect);
}

// A small wheel of twelve spokes that turns while it is shown.
class SpinningWheel : public QWidget {
public:
    explicit SpinningWheel(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(12, 12);
        // Twelve steps of 83 ms make a full turn in 996 ms, about one second.
        m_timer.setInterval(83);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_step = (m_step + 1) % 12;
            update();
        });
    }

protected:
    // The timer runs only between the show and the hide event, so refresh() starts and stops the
    // wheel with setVisible() alone and a hidden wheel asks for no repaints.
    void showEvent(QShowEvent *) override { m_timer.start(); }
    void hideEvent(QHideEvent *) override { m_timer.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(width() / 2.0, height() / 2.0);
        const double radius = std::min(width(), height()) / 2.0;
        for (int i = 0; i < 12; ++i) {
            QColor color = palette().color(QPalette::WindowText);
            // Opacity falls off behind the leading spoke, the one just before m_step. With m_step
            // at 3, spoke 2 gives (2 - 3 + 12) % 12 = 11 and is opaque, while spoke 3 gives 0 and
            // is drawn at 0.15. Adding 12 keeps the remainder from going negative.
            color.setAlphaF(float(0.15 + 0.85 * double((i - m_step + 12) % 12) / 11.0));
            painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap));
            // Saved and restored for each spoke, since the angle is counted from the top;
            // otherwise the rotations would add up.
            painter.save();
            painter.rotate(30.0 * i);
            // The spoke leaves the centre open: at the fixed size of 12 the radius is 6 and the
            // line runs from 2.7 to 5.7 points out.
            painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.95));
            painter.restore();
        }
    }

private:
    QTimer m_timer;
    int m_step = 0;
};

// The manual mode's tap area: a faint rounded panel with a large "+"; a press adds an active marker at the
// playback position.
class TapArea : public QWidget {
public:
    TapArea(std::function<void()> tap, QWidget *parent) : QWidget(parent), m_tap(std::move(tap))
    {
        setObjectName(QStringLiteral("SVMacAudiomarkerAssistant.manual.tap"));
        setFixedSize(245, 110);
    }

protected:
    // Acts on the press and not on the release, so the marker is added at the moment the user
    // taps. The event is accepted even when nothing is called, which keeps it from going on to the
    // parent.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (isEnabled() && m_tap)
            m_tap();
        event->accept();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor primary = palette().color(QPalette::WindowText);
        QPainterPath panel;
        panel.addRoundedRect(QRectF(rect()), 6.0, 6.0);
        QColor fill = primary;
        fill.setAlphaF(0.1f);
        painter.fillPath(panel, fill);
        QPainterPath outline;
        // Inset by half the pen's width so that the whole stroke lies inside the widget: across
        // 245 points its centre line runs from 0.5 to 244.5 and its ink covers 0 to 245.
        outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6.0, 6.0);
        QColor stroke = primary;
        stroke.setAlphaF(0.25f);
        QPen pen(stroke, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10.0);
        painter.strokePath(outline, pen);
        QFont font = this->font();
        font.setPixelSize(48);
        font.setWeight(QFont::Normal);
        painter.setFont(font);
        painter.setPen(primary);
        painter.drawText(QRectF(rect()).translated(0, -4), Qt::AlignCenter, QStringLiteral("+"));
    }

private:
    std::function<void()> m_tap;
};

// Hands the widget back so that it can be made and named in one expression. The result is a plain
// QWidget, so callers that need the derived type keep their own pointer and ignore it.
QWidget *identified(QWidget *widget, const char *identifier)
{
    widget->setObjectName(QString::fromUtf8(identifier));
    return widget;
}

} // namespace

// Only the upper number of a meter is stored, 6 for "6/8". refresh() finds the entry by that
// value, so no two entries may share one.
const std::vector<SVMacAudiomarkerAssistantControlsView::Choice> &SVMacAudiomarkerAssistantControlsView::meterChoices()
{
    static const std::vector<Choice> choices = {{"2/4", 2}, {"3/4", 3}, {"4/4", 4}, {"5/4", 5}, {"6/8", 6}, {"7/8", 7}};
    return choices;
}

// The titles are keys for text(), unlike the meters'. 0 stands for every beat; the other values
// count bars. Here too the values must differ from each other.
const std::vector<SVMacAudiomarkerAssistantControlsView::Choice> &
SVMacAudiomarkerAssistantControlsView::intervalChoices()
{
    static const std::vector<Choice> choices = {{"Beat", 0}, {"Bar", 1}, {"2 Bars", 2}, {"4 Bars", 4}};
    return choices;
}

SVMacAudiomarkerAssistantControlsView::SVMacAudiomarkerAssistantControlsView(
    const std::shared_ptr<SVMacAudiomarkerAssistantViewController> &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("SVMacAudiomarkerAssistant.controls"));

    // The top row and the centred column share one cell: the slider and "Delete All" sit at the top corners,
    // level with the transport buttons.
    auto *topRow = new QHBoxLayout;
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->addWidget(timescaleSlider(), 0, Qt::AlignVCenter);
    topRow->addStretch(1);
    topRow->addWidget(deleteAllButton(), 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Spaced to fit the sheet's fixed height under the 200-point waveform: the mode area is as tall as the
    // taller mode's controls, so that switching modes moves nothing.
    column->addWidget(playbackButtons(), 0, Qt::AlignHCenter);
    column->addSpacing(buttonsSpacing);
    column->addWidget(modeSwitch(), 0, Qt::AlignHCenter);
    column->addSpacing(modeSwitchSpacing);
    auto *modeArea = new QWidget(this);
    auto *modeLayout = new QVBoxLayout(modeArea);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    QWidget *automatic = automaticControls();
    QWidget *manual = manualControls();
    // Both panels stand in one column, but refresh() shows just one of them, and a hidden widget
    // takes no room, so either one appears at the top of the area.
    modeLayout->addWidget(automatic, 0, Qt::AlignTop | Qt::AlignHCenter);
    modeLayout->addWidget(manual, 0, Qt::AlignTop | Qt::AlignHCenter);
    modeArea->setFixedHeight(std::max(automatic->sizeHint().height(), manual->sizeHint().height()));
    column->addWidget(modeArea);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(20, 0, 20, 0);
    grid->addLayout(topRow, 0, 0, Qt::AlignTop);
    grid->addLayout(column, 0, 0, Qt::AlignTop);

    // Without a controller nothing is observed and refresh() returns at once, which leaves the
    // controls as they were built.
    if (controller) {
        // One deferred callback serves all the sources, so controls are not rewritten in the
        // middle of the change that is being announced.
        const auto later = Controller::refreshAfterChange(this, [this] { refresh(); });
        m_observers.push_back(controller->general().objectWillChange.sink(later));
        m_observers.push_back(controller->waveform().objectWillChange.sink(later));
        m_observers.push_back(controller->automatic().objectWillChange.sink(later));
        m_observers.push_back(controller->markers().objectWillChange.sink(later));
        // The player has to exist by now for its announcements to be observed; refresh() itself
        // copes with there being none.
        if (const auto &player = controller->playback().audioPlayer)
            m_observers.push_back(player->objectWillChange().sink(later));
    }
    // Called directly, so that the first state is in place before the event loop runs.
    refresh();
}

SVMacAudiomarkerAssistantControlsView::~SVMacAudiomarkerAssistantControlsView()
{
    // Drops the delayed calls registered for this view, which would otherwise run on a destroyed
    // object.
    platform::cancelAllDelayedPerforms(this);
}

// The slider is bound to the sample rate through a getter and a setter and reads it again when
// refresh() asks it to. With the controller gone the getter answers the minimum, which is still a
// value within the range.
QWidget *SVMacAudiomarkerAssistantControlsView::timescaleSlider()
{
    auto *row = identified(new QWidget(this), "SVMacAudiomarkerAssistant.timescale");
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scaleLabel = new QLabel(text("Scale:"), row);
    // The closures hold the controller weakly as well: a shared pointer in a child widget's
    // callback would keep alive the very object that owns the sheet.
    const std::weak_ptr<Controller> weak = m_controller;
    m_scaleSlider = new HVSlider(platform::Binding<double>(
                                     [weak] {
                                         const auto controller = weak.lock();
                                         return controller ? controller->general().sampleRate() : minimumScale;
                                     },
                                     [weak](double rate) {
                                         if (const auto controller = weak.lock())
                                             controller->general().setSampleRate(rate);
                                     }),
                                 minimumScale, maximumScale, HVSlider::Response::linear, {}, {}, row);
    m_scaleSlider->setFixedWidth(100);
    layout->addWidget(m_scaleLabel);
    layout->addWidget(m_scaleSlider);
    return row;
}

// refresh() keeps the button off while there are no markers, so the click handler does not look at
// the list.
QWidget *SVMacAudiomarkerAssistantControlsView::deleteAllButton()
{
    m_deleteAll = new QPushButton(text("Delete All"), this);
    m_deleteAll->setObjectName(QStringLiteral("SVMacAudiomarkerAssistant.deleteAll"));
    const std::weak_ptr<Controller> weak = m_controller;
    connect(m_deleteAll, &QPushButton::clicked, this, [weak] {
        if (const auto controller = weak.lock())
            controller->deleteAllMarkers();
    });
    return m_deleteAll;
}

QWidget *SVMacAudiomarkerAssistantControlsView::playbackButtons()
{
    m_playback = identified(new QWidget(this), "SVMacAudiomarkerAssistant.buttons.playback");
    auto *layout = new QHBoxLayout(m_playback);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const std::weak_ptr<Controller> weak = m_controller;
    // The helper captures this function's locals by reference and is used only while it runs. The
    // action stored in each button copies the weak pointer and the function, since it outlives
    // this call.
    const auto button = [&](const char *icon, const char *identifier, std::function<void(Controller &)> action) {
        auto *result = new SVMacToolbarRoundButton(
            QString::fromUtf8(icon), 32.0, std::nullopt, false,
            [weak, action] {
                if (const auto controller = weak.lock())
                    action(*controller);
            },
            m_playback);
        identified(result, identifier);
        layout->addWidget(result);
        return result;
    };
    button("audiomarker-start", "SVMacAudiomarkerAssistant.button.start", [](Controller &c) { c.jumpToStart(); });
    button("audiomarker-minus", "SVMacAudiomarkerAssistant.button.minus", [](Controller &c) { c.jump(-2.0); });
    // The only transport button kept in a member, because refresh() swaps its icon between play
    // and pause.
    m_playButton = button("audiomarker-play", "SVMacAudiomarkerAssistant.button.play", [](Controller &c) {
        // Announces a change of the general state, so that a refresh follows and reads the
        // player's state again whether or not the player announces anything itself.
        c.general().objectWillChange.send();
        c.playPause();
    });
    button("audiomarker-plus", "SVMacAudiomarkerAssistant.button.plus", [](Controller &c) { c.jump(2.0); });
    button("audiomarker-end", "SVMacAudiomarkerAssistant.button.end", [](Controller &c) { c.jumpToEnd(); });
    return m_playback;
}

// The button ids are the stored authoring modes, 0 for automatic and 1 for manual, so the order of
// the segments must not change without the values refresh() tests.
QWidget *SVMacAudiomarkerAssistantControlsView::modeSwitch()
{
    m_mode = identified(new QWidget(this), "SVMacAudiomarkerAssistant.mode");
    auto *layout = new QHBoxLayout(m_mode);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_modeGroup = new QButtonGroup(m_mode);
    m_modeGroup->setExclusive(true);
    const std::pair<const char *, const char *> segments[] = {
        {"Automatic", "SVMacAudiomarkerAssistant.mode.automatic"},
        {"Manual", "SVMacAudiomarkerAssistant.mode.manual"},
    };
    for (int value = 0; value < 2; ++value) {
        auto *segment = new QPushButton(text(segments[value].first), m_mode);
        identified(segment, segments[value].second);
        segment->setCheckable(true);
        m_modeGroup->addButton(segment, value);
        layout->addWidget(segment);
    }
    const std::weak_ptr<Controller> weak = m_controller;
    // idClicked comes from clicks, not from setChecked(), so refresh() can check a segment without
    // writing the mode back.
    connect(m_modeGroup, &QButtonGroup::idClicked, this, [weak](int value) {
        if (const auto controller = weak.lock())
            controller->general().setAuthoringMode(value);
    });
    return m_mode;
}

// Lays out a grid with labels in column 0 and controls in column 1. The small lambdas make the
// repeated parts; their reference captures are used only while this function runs.
QWidget *SVMacAudiomarkerAssistantControlsView::automaticControls()
{
    m_automatic = identified(new QWidget(this), "SVMacAudiomarkerAssistant.automatic");
    auto *grid = new QGridLayout(m_automatic);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(12);
    grid->setColumnMinimumWidth(0, 60);
    const auto label = [&](const char *key, int row) {
        grid->addWidget(new QLabel(text(key), m_automatic), row, 0, Qt::AlignRight | Qt::AlignVCenter);
    };
    const auto field = [&](const char *identifier) {
        auto *edit = new QLineEdit(m_automatic);
        identified(edit, identifier);
        edit->setFixedWidth(120);
        edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return edit;
    };

    label("BPM:", 0);
    auto *bpmRow = new QHBoxLayout;
    bpmRow->setContentsMargins(0, 0, 0, 0);
    m_bpm = field("SVMacAudiomarkerAssistant.automatic.bpm");
    // editingFinished comes on Return and again when the field loses focus, so commitNumber() has
    // to bear being called twice for one edit.
    connect(m_bpm, &QLineEdit::editingFinished, this, [this] { commitNumber(m_bpm); });
    bpmRow->addWidget(m_bpm);
    auto *analyze = new QPushButton(text("Analyze"), m_automatic);
    identified(analyze, "SVMacAudiomarkerAssistant.automatic.analyze");
    const std::weak_ptr<Controller> weak = m_controller;
    connect(analyze, &QPushButton::clicked, this, [weak] {
        if (const auto controller = weak.lock())
            controller->analyzeAudio();
    });
    bpmRow->addWidget(analyze);
    // A child of the panel that refresh() turns off during an analysis. Being disabled does not
    // stop the wheel's timer, so it still turns.
    m_spinningWheel = new SpinningWheel(m_automatic);
    bpmRow->addWidget(m_spinningWheel);
    bpmRow->addStretch(1);
    grid->addLayout(bpmRow, 0, 1);

    label("Offset:", 1);
    m_offset = field("SVMacAudiomarkerAssistant.automatic.offset");
    connect(m_offset, &QLineEdit::editingFinished, this, [this] { commitNumber(m_offset); });
    grid->addWidget(m_offset, 1, 1, Qt::AlignLeft);

    // Each entry carries its stored value as item data, so the handlers and refresh() work with
    // values and never depend on an entry's position.
    const auto picker = [&](const char *identifier, const std::vector<Choice> &choices, bool translated) {
        auto *combo = new QComboBox(m_automatic);
        identified(combo, identifier);
        combo->setFixedWidth(120);
        for (const auto &choice : choices)
            combo->addItem(translated ? text(choice.title) : QString::fromUtf8(choice.title),
                           QVariant::fromValue(choice.value));
        return combo;
    };
    label("Meter:", 2);
    m_meter = picker("SVMacAudiomarkerAssistant.automatic.meter", meterChoices(), false);
    // activated comes only from the user's choice, not from setCurrentIndex(), so the selection
    // made by refresh() does not set the meter again.
    connect(m_meter, &QComboBox::activated, this, [this, weak](int index) {
        if (const auto controller = weak.lock())
            controller->automatic().setMeter(m_meter->itemData(index).toLongLong());
    });
    grid->addWidget(m_meter, 2, 1, Qt::AlignLeft);
    label("Active Every:", 3);
    m_interval = picker("SVMacAudiomarkerAssistant.automatic.interval", intervalChoices(), true);
    connect(m_interval, &QComboBox::activated, this, [this, weak](int index) {
        if (const auto controller = weak.lock())
            controller->automatic().setActivateEvery(m_interval->itemData(index).toLongLong());
    });
    grid->addWidget(m_interval, 3, 1, Qt::AlignLeft);
    return m_automatic;
}

// Makes the tap area and the hint below it inside one panel, so that refresh() shows or hides
// them, and dimDisabled() dims them, together.
QWidget *SVMacAudiomarkerAssistantControlsView::manualControls()
{
    m_manual = identified(new QWidget(this), "SVMacAudiomarkerAssistant.manual");
    auto *layout = new QVBoxLayout(m_manual);
    layout->setContentsMargins(0, 0, 0, 0);
    const std::weak_ptr<Controller> weak = m_controller;
    layout->addWidget(new TapArea(
                          [weak] {
                              if (const auto controller = weak.lock())
                                  controller->addMarker(true);
                          },
                          m_manual),
                      0, Qt::AlignHCenter);
    auto *hint = new QLabel(text("Tap or press M to add a new marker"), m_manual);
    hint->setObjectName(QStringLiteral("SVMacAudiomarkerAssistant.manual.hint"));
    QFont font = hint->font();
    font.setPixelSize(11);
    hint->setFont(font);
    QPalette faint = hint->palette();
    // The hint keeps the palette's own text colour and only lowers its opacity, so it starts from
    // whatever the colour scheme gives.
    QColor color = faint.color(QPalette::WindowText);
    color.setAlphaF(0.33f);
    faint.setColor(QPalette::WindowText, color);
    hint->setPalette(faint);
    layout->addWidget(hint, 0, Qt::AlignHCenter);
    return m_manual;
}

// The same formatter writes a field and reads it back, so the text showNumber() puts there is in
// the form commitNumber() parses. Any field other than the tempo is treated as seconds.
const SVNumberFormatter &SVMacAudiomarkerAssistantControlsView::formatter(const QLineEdit *field) const
{
    static const SVNumberFormatter doubleDigits(SVNumberFormatter::Style::plain, 2);
    return field == m_bpm ? doubleDigits : SVNumberFormatter::seconds();
}

// setText() does not emit editingFinished, so showing a value never leads back into
// commitNumber(). With the controller gone the text stays as it is.
void SVMacAudiomarkerAssistantControlsView::showNumber(QLineEdit *field)
{
    if (const auto controller = m_controller.lock()) {
        const auto &automatic = controller->automatic();
        field->setText(formatter(field).string(field == m_bpm ? automatic.bpm() : automatic.offset()));
    }
}

void SVMacAudiomarkerAssistantControlsView::commitNumber(QLineEdit *field)
{
    const auto controller = m_controller.lock();
    if (!controller)
        return;
    // What is no number, or what the beat settings refuse (a tempo outside what makes a grid, an offset
    // farther from 0 than the song lasts), leaves the value as it was, and the field shows it again.
    auto &automatic = controller->automatic();
    const bool isBpm = field == m_bpm;
    const auto typed = formatter(field).value(field->text());
    // An equal value is not stored, so the second editingFinished of one edit normally sets
    // nothing: with 120 stored, reading 120 again goes straight on to showNumber().
    if (typed && *typed != (isBpm ? automatic.bpm() : automatic.offset())) {
        if (isBpm)
            automatic.setBpm(*typed);
        else
            automatic.setOffset(*typed);
    }
    // Runs in every case and even while the field has focus, when refresh() leaves it alone. This
    // is what replaces refused or unreadable text.
    showNumber(field);
}

// Writes the whole state into the controls each time, whichever object announced the change, so
// calling it more often than needed does no harm.
void SVMacAudiomarkerAssistantControlsView::refresh()
{
    const auto controller = m_controller.lock();
    if (!controller)
        return;
    const bool loading = controller->waveform().isLoading();
    // Turns off all the children with the view. If this changes the state, changeEvent() runs from
    // here and updates the dimming.
    setEnabled(!loading);

    m_scaleSlider->refresh();
    m_deleteAll->setEnabled(!controller->markers().values().empty());

    // There may be no player; the button then shows the play icon.
    const auto &player = controller->playback().audioPlayer;
    const bool playing = player && player->state() == SVAudioPlayer::State::playing;
    m_playButton->setIcon(playing ? QStringLiteral("audiomarker-pause") : QStringLiteral("audiomarker-play"));

    // Any mode other than 0 counts as manual, here and for the two panels below: a stored 2 would
    // check segment 1 and show the manual controls.
    const qint64 mode = controller->general().authoringMode();
    if (QAbstractButton *segment = m_modeGroup->button(mode == 0 ? 0 : 1); segment && !segment->isChecked())
        segment->setChecked(true);
    m_automatic->setVisible(mode == 0);
    m_manual->setVisible(mode != 0);

    auto &automatic = controller->automatic();
    // While an analysis runs, the whole automatic panel is off, so no second one can be started
    // from its button and no setting changed by hand.
    m_automatic->setEnabled(!automatic.isAnalyzing());
    m_spinningWheel->setVisible(automatic.isAnalyzing());
    // A field with focus may hold half-typed text, which an unrelated change must not overwrite.
    // commitNumber() brings it up to date when the edit ends.
    for (QLineEdit *field : {m_bpm, m_offset})
        if (!field->hasFocus())
            showNumber(field);
    // A value that is not among the choices gives index -1, which leaves the box blank instead of
    // showing a wrong entry; a meter of 9 would do so.
    m_meter->setCurrentIndex(m_meter->findData(QVariant::fromValue(automatic.meter())));
    m_interval->setCurrentIndex(m_interval->findData(QVariant::fromValue(automatic.activateEvery())));
    // Needed besides changeEvent(), because the first refresh may leave the enabled state as it
    // was, and then no event comes.
    dimDisabled();
}

// Only the slider's label and the manual panel get the opacity effect; the other controls keep the
// disabled look of their own style. The effect on the panel covers its children as well.
void SVMacAudiomarkerAssistantControlsView::dimDisabled()
{
    dimWhileDisabled(m_scaleLabel);
    dimWhileDisabled(m_manual);
}

void SVMacAudiomarkerAssistantControlsView::changeEvent(QEvent *event)
{
    // The event also arrives when an ancestor is turned on or off, which refresh() would not
    // notice. The label is null until the controls are being built.
    if (event->type() == QEvent::EnabledChange && m_scaleLabel)
        dimDisabled();
    QWidget::changeEvent(event);
}
