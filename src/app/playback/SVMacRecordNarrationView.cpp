/*
 * Ties the narration popover's widgets to the controller in both directions. A user's action
 * reaches a controller setter or command through a weak pointer locked for that one call, and each
 * change the controller announces runs refresh(), which reads the values back into the widgets.
 * The constructor has to create every widget before it subscribes, because refresh() dereferences
 * them all. refresh() blocks the signals of the pickers, slider and checkbox it sets, so that
 * showing a value is not taken for an edit. With the controller gone, the handlers and refresh()
 * do nothing.
 */
#include "SVMacRecordNarrationView.h"

#include "SVMacRecordNarrationController.h"
#include "SVVUMeterView.h"

#include "platform/widgets/HVPopover.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace {

using Controller = SVMacRecordNarrationController;

// The slider holds whole numbers, so the gain 0 … 1 is spread over this many steps: position 250
// is stored as 0.25, and 0.25 is shown at 250 again.
constexpr int sliderSteps = 1000;

QString text(const QString &key, const QString &english)
{
    return Controller::localizedText(key, english);
}

QIcon dotIcon(const QColor &color)
{
    QPixmap pixmap(10, 10);
    // A new pixmap's contents are undefined; without this the corners around the dot would show
    // them.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, 10, 10));
    return QIcon(pixmap);
}

} // namespace

QColor SVMacRecordNarrationView::recordIconColor(bool hilited, const QColor &primary)
{
    if (hilited)
        return QColor(Qt::red);
    QColor dimmed = primary;
    // Replaces the alpha of the primary colour rather than scaling it: a primary at 0.5 also ends
    // at 0.33.
    dimmed.setAlphaF(0.33f);
    return dimmed;
}

SVMacRecordNarrationView::SVMacRecordNarrationView(std::weak_ptr<SVMacRecordNarrationController> controller,
                                                   QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("SVMacRecordNarrationView"));
    setMinimumWidth(310);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(12);

    auto *top = new QHBoxLayout;
    m_close = new QPushButton(QStringLiteral("×"), this);
    m_close->setObjectName(QStringLiteral("SVMacRecordNarrationView-close"));
    m_close->setFlat(true);
    m_close->setFixedSize(20, 20);
    m_title =
        new QLabel(text(QStringLiteral("SVMacRecordNarrationView.title"), QStringLiteral("Record Narration")), this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setAlignment(Qt::AlignCenter);
    top->addWidget(m_close);
    top->addWidget(m_title, 1);
    // As wide as the close button on the left, which keeps the title near the middle of the row.
    top->addSpacing(20);
    column->addLayout(top);

    auto *rows = new QGridLayout;
    rows->setColumnMinimumWidth(0, 60);
    int row = 0;
    // Captures row by reference, so each call fills the next grid row and the order of the calls
    // below is the order on screen.
    const auto addRow = [&](const QString &label, QWidget *content) {
        auto *name = new QLabel(label, this);
        name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rows->addWidget(name, row, 0);
        rows->addWidget(content, row, 1);
        ++row;
    };
    m_workflow = new QComboBox(this);
    m_workflow->setObjectName(QStringLiteral("workflow"));
    // Each item carries the workflow's raw value, so the handler and refresh() find workflows by
    // value and do not depend on their position in the list.
    for (const Controller::Workflow workflow : {Controller::Workflow::keepTiming, Controller::Workflow::newTiming})
        m_workflow->addItem(Controller::localizedName(workflow), QVariant::fromValue(Controller::toRaw(workflow)));
    addRow(text(QStringLiteral("SVMacRecordNarrationView.workflow"), QStringLiteral("Workflow:")), m_workflow);
    m_source = new QComboBox(this);
    m_source->setObjectName(QStringLiteral("source"));
    addRow(text(QStringLiteral("SVMacRecordNarrationView.source"), QStringLiteral("Source:")), m_source);
    m_level = new QSlider(Qt::Horizontal, this);
    m_level->setObjectName(QStringLiteral("level"));
    m_level->setRange(0, sliderSteps);
    addRow(text(QStringLiteral("SVMacRecordNarrationView.level"), QStringLiteral("Level:")), m_level);
    m_meter = new SVVUMeterView(0.0, 162, 5, 1.95, this);
    m_meter->setObjectName(QStringLiteral("meter"));
    // The blank label keeps the meter in the content column, right below the gain slider.
    addRow(QStringLiteral(" "), m_meter);
    m_mute = new QCheckBox(
        text(QStringLiteral("SVMacRecordNarrationView.playback.muteAudio"), QStringLiteral("Mute slideshow audio")),
        this);
    m_mute->setObjectName(QStringLiteral("muteAudio"));
    addRow(text(QStringLiteral("SVMacRecordNarrationView.playback"), QStringLiteral("Playback:")), m_mute);
    column->addLayout(rows);

    // Made without text or icon: refresh() sets both, as they change with the recording.
    m_record = new QPushButton(this);
    m_record->setObjectName(QStringLiteral("record"));
    column->addWidget(m_record);
    m_continue =
        new QPushButton(text(QStringLiteral("SVMacRecordNarrationView.continue"), QStringLiteral("Continue")), this);
    m_continue->setObjectName(QStringLiteral("continue"));
    column->addWidget(m_continue);

    // Turns work on the controller into a slot that takes and ignores whatever arguments the
    // signal sends, such as the bool of clicked. The locked pointer is held until the work
    // returns, so the controller survives the call even if the work closes the popover.
    const auto act = [this](auto work) {
        return [this, work](auto &&...) {
            if (const auto controller = this->controller())
                work(*controller);
        };
    };
    connect(m_close, &QPushButton::clicked, this, act([](Controller &controller) {
                if (auto *popover = controller.popover(); popover && popover->isShown())
                    popover->close();
            }));
    // activated comes only from the user's choice, not from setCurrentIndex(). A raw value that
    // stands for no workflow is ignored.
    connect(m_workflow, &QComboBox::activated, this, [this](int index) {
        const auto workflow = Controller::workflowFromRaw(m_workflow->itemData(index).toLongLong());
        if (const auto controller = this->controller(); controller && workflow)
            controller->setWorkflow(*workflow);
    });
    // The picker's position is used as the index into audioDevices(), which holds because
    // refresh() lists the names in that order. The range check covers a device list that has
    // become shorter since the picker was last filled.
    connect(m_source, &QComboBox::activated, this, [this](int index) {
        const auto controller = this->controller();
        if (!controller || index < 0 || index >= int(controller->audioDevices().size()))
            return;
        controller->setSelectedAudioDevice(controller->audioDevices()[size_t(index)]);
    });
    connect(m_level, &QSlider::valueChanged, this, [this](int value) {
        if (const auto controller = this->controller())
            controller->setInputVolume(double(value) / sliderSteps);
    });
    connect(m_mute, &QCheckBox::toggled, this, [this](bool on) {
        if (const auto controller = this->controller())
            controller->setMuteAudio(on);
    });
    connect(m_record, &QPushButton::clicked, this,
            act([](Controller &controller) { controller.startStopRecording(); }));
    connect(m_continue, &QPushButton::clicked, this,
            act([](Controller &controller) { controller.continueToNextSlide(); }));

    // The first refresh() below fills the widgets at once, without waiting for an announcement.
    if (const auto shared = this->controller())
        m_changes = shared->didChange().sink([this] { refresh(); });
    refresh();
}

void SVMacRecordNarrationView::refresh()
{
    const auto controller = this->controller();
    if (!controller)
        return;
    {
        const QSignalBlocker blocker(m_workflow);
        // The data is compared as the qint64 that toRaw() gave when the items were added; another
        // integer type here could fail to match and clear the selection.
        m_workflow->setCurrentIndex(
            m_workflow->findData(QVariant::fromValue(Controller::toRaw(controller->workflow()))));
    }
    {
        const QSignalBlocker blocker(m_source);
        QStringList names;
        for (const auto &device : controller->audioDevices())
            names << device.name;
        QStringList shown;
        for (int index = 0; index < m_source->count(); ++index)
            shown << m_source->itemText(index);
        // Rebuilt only when names or their order differ, since refresh() runs often and clearing
        // would disturb a list the user has open. Devices of the same name stay separate entries,
        // told apart by position.
        if (names != shown) {
            m_source->clear();
            m_source->addItems(names);
        }
        // Set after a possible rebuild, because clear() drops the current index. With no device
        // selected the index is -1 and the picker shows none.
        m_source->setCurrentIndex(controller->selectedAudioDeviceIndex());
    }
    {
        const QSignalBlocker blocker(m_level);
        // Rounds to the nearest step: 0.5678 gives 567.8 and is shown at 568. Without the blocker,
        // valueChanged would then write 0.568 back to the controller.
        m_level->setValue(int(std::lround(controller->inputVolume() * sliderSteps)));
    }
    {
        const QSignalBlocker blocker(m_mute);
        m_mute->setChecked(controller->muteAudio());
    }
    m_meter->setDecibels(controller->decibels());
    m_indicatorColor = recordIconColor(controller->isIndicatorHilited(), palette().color(QPalette::WindowText));
    m_record->setIcon(dotIcon(m_indicatorColor));
    m_record->setText(controller->isRecording()
                          ? text(QStringLiteral("SVMacRecordNarrationView.stop"), QStringLiteral("Stop Recording"))
                          : text(QStringLiteral("SVMacRecordNarrationView.start"), QStringLiteral("Start Recording")));
    // The popover's palette gives disabled buttons the enabled text: dimmed here, so that an unavailable
    // record button looks it.
    for (QPushButton *button : {m_record, m_continue}) {
        // Starts from the view's palette and the active text colour, not from the button's own
        // disabled colour, so every refresh arrives at the same result and the comparison below
        // can skip an unchanged palette.
        QPalette buttonPalette = palette();
        QColor dimmed = buttonPalette.color(QPalette::Active, QPalette::ButtonText);
        dimmed.setAlphaF(0.35f);
        buttonPalette.setColor(QPalette::Disabled, QPalette::ButtonText, dimmed);
        if (buttonPalette != button->palette())
            button->setPalette(buttonPalette);
    }
    // Applies to both roles of the button: where canRecord() is false, it cannot stop a take
    // either.
    m_record->setEnabled(controller->canRecord());
    const bool newTiming = controller->workflow() == Controller::Workflow::newTiming;
    // A hidden button takes no room in the column, so the view's height hint changes with the
    // workflow.
    m_continue->setVisible(newTiming);
    m_continue->setEnabled(newTiming && controller->isRecording());
}
