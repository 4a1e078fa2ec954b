/*
 * Lets the user pick a stage size from a menu or type one, and writes it through two bindings. The
 * selection is a preset index, not a menu row, since headings and separators take up rows too. A
 * pick runs from the menu through choose(), which moves the selection, to didSelectPreset(), which
 * writes the size and then tells the handler. Showing the control goes the other way, from the
 * bound size to the selection, and writes nothing. Typed sizes go straight to the bindings and
 * leave the selection alone.
 */
#include "SVMacStageSizeView.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFont>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTimer>

namespace {

// The largest edge the pixel fields take; the stage's own checks apply when a document uses the size.
constexpr int maximumPixels = 100000;

// Each label needs an effect of its own: the widget owns its effect, and an effect can sit on only
// one widget at a time.
void dim(QWidget *widget)
{
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0.4);
    widget->setGraphicsEffect(effect);
}

} // namespace

SVMacStageSizePicker::SVMacStageSizePicker(const HVMenuItemSpecs &items, QWidget *parent) : QComboBox(parent)
{
    // A combo box has a standard item model by default. Headings and disabled entries need it,
    // because flags and fonts are set on its items.
    auto *entries = qobject_cast<QStandardItemModel *>(model());
    for (const HVMenuItemSpec &item : items) {
        if (item.isSeparator) {
            insertSeparator(count());
        } else if (item.isSectionHeading) {
            // The heading gets no value, so a search by preset index does not find it. If a
            // heading opens the menu, preset 0 sits in row 1.
            auto *heading = new QStandardItem(item.title);
            heading->setFlags(Qt::NoItemFlags);
            QFont font = heading->font();
            font.setBold(true);
            heading->setFont(font);
            entries->appendRow(heading);
        } else if (item.isRegular()) {
            addItem(item.image, item.title, item.value);
            if (!item.enabled())
                entries->item(count() - 1)->setEnabled(false);
        }
    }
}

SVMacStageSizeView::SVMacStageSizeView(platform::Binding<qint64> width, platform::Binding<qint64> height,
                                       std::function<void(int)> didSelectHandler, int formatPresetIndex,
                                       QWidget *parent)
    : QWidget(parent), m_width(std::move(width)), m_height(std::move(height)),
      m_didSelectHandler(std::move(didSelectHandler)), m_selectedIndex(formatPresetIndex)
{
    setObjectName(QStringLiteral("SVMacStageSizeView"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_picker = new SVMacStageSizePicker(SVStageSize::menuItems());
    m_picker->setObjectName(QStringLiteral("SVMacStageSizeView.picker"));
    m_picker->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // This signal comes from the user's picks only, not from setCurrentIndex, so moving the
    // selection in code writes no size. Picking the current entry again also sends it and writes
    // the preset's size once more.
    connect(m_picker, &QComboBox::activated, this, [this](int row) {
        const QVariant value = m_picker->itemData(row);
        if (value.isValid())
            choose(value.toInt());
    });
    // The menu as wide as its widest entry, headings included (the bold headings are cut short otherwise).
    m_picker->view()->setMinimumWidth(m_picker->view()->sizeHintForColumn(0) + 24);
    layout->addWidget(m_picker);

    m_customFields = new QWidget;
    auto *fields = new QHBoxLayout(m_customFields);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(3);
    m_widthField = makePixelField(m_width, "SVMacStageSizeView.width");
    m_heightField = makePixelField(m_height, "SVMacStageSizeView.height");
    auto *times = new QLabel(QStringLiteral("\u00d7"));
    times->setContentsMargins(0, 0, 0, 1);
    fields->addWidget(m_widthField);
    fields->addWidget(times);
    fields->addWidget(m_heightField);
    m_customFields->setMaximumWidth(136);
    layout->addWidget(m_customFields);

    m_sizeLabel = new QLabel;
    m_sizeLabel->setObjectName(QStringLiteral("SVMacStageSizeView.size"));
    m_sizeLabel->setContentsMargins(8, 0, 0, 0);
    dim(m_sizeLabel);
    layout->addWidget(m_sizeLabel);
    m_descriptionLabel = new QLabel;
    m_descriptionLabel->setObjectName(QStringLiteral("SVMacStageSizeView.description"));
    m_descriptionLabel->setContentsMargins(4, 0, 0, 0);
    dim(m_descriptionLabel);
    layout->addWidget(m_descriptionLabel);
    layout->addStretch(1);

    // The selection is set last because updateDetails() uses the fields and labels made above. It
    // lasts until the control is first shown, when the bound size decides instead.
    const int presets = static_cast<int>(SVStageSize::allPresets().size());
    // A starting index outside the list shows the first preset.
    setSelectedIndex(m_selectedIndex >= 0 && m_selectedIndex < presets ? m_selectedIndex : 0);
}

// The search runs in list order. If presets 2 and 5 had the same size, picking 5 would keep 5
// selected until the control is next shown, and then 2 would be selected.
int SVMacStageSizeView::presetIndex(qint64 width, qint64 height)
{
    const auto &presets = SVStageSize::allPresets();
    for (std::size_t index = 0; index < presets.size(); ++index)
        if (presets[index].matches(width, height))
            return static_cast<int>(index);
    return SVStageSize::customIndex();
}

QString SVMacStageSizeView::sizeText(const SVStageSizePreset &preset)
{
    return QString::number(preset.width) + QStringLiteral("px \u00d7 ") + QString::number(preset.height) +
           QStringLiteral("px");
}

void SVMacStageSizeView::choose(int presetIndex)
{
    // The index is used unchecked to reach into the preset list later on, so one outside it is
    // dropped here, without a call to the handler.
    if (presetIndex < 0 || presetIndex >= static_cast<int>(SVStageSize::allPresets().size()))
        return;
    // The selection has to move first, since didSelectPreset() takes the preset from
    // m_selectedIndex.
    setSelectedIndex(presetIndex);
    didSelectPreset();
}

void SVMacStageSizeView::didSelectPreset()
{
    const SVStageSizePreset &preset = SVStageSize::allPresets()[static_cast<std::size_t>(m_selectedIndex)];
    if (!preset.isCustom) {
        // Two separate writes: going from 1920 × 1080 to 3840 × 2160, the bound size is 3840 ×
        // 1080 in between.
        m_width.setValue(preset.width);
        m_height.setValue(preset.height);
    }
    // The custom fields start from the size in force.
    updateDetails();
    // The handler may be empty, and calling an empty function throws. It runs last, so it finds
    // the new size already written.
    if (m_didSelectHandler)
        m_didSelectHandler(m_selectedIndex);
}

void SVMacStageSizeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A custom size that equals a preset becomes that preset's entry here. The handler is not
    // called, as the user has picked nothing.
    setSelectedIndex(presetIndex(m_width.value(), m_height.value()));
}

bool SVMacStageSizeView::eventFilter(QObject *watched, QEvent *event)
{
    // A click into a pixel field selects all of its text, so that typing replaces the size.
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::FocusIn) {
        // The filter runs before the field handles the event, and that handling can move the
        // cursor and clear a selection. The zero timer selects afterwards, and with the field as
        // its context it does nothing once the field is gone.
        if (auto *field = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, field, [field] { field->selectAll(); });
    }
    return QWidget::eventFilter(watched, event);
}

QLineEdit *SVMacStageSizeView::makePixelField(const platform::Binding<qint64> &binding, const char *name)
{
    auto *field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(name));
    field->setAlignment(Qt::AlignCenter);
    field->setFixedHeight(21);
    // Digits only: a space or any other character is not taken.
    field->setValidator(new QIntValidator(1, maximumPixels, field));
    field->installEventFilter(this);
    // Sent for the user's edits only, so the setText calls in updateDetails() do not write back.
    // Typing 1920 writes 1, 19, 192 and 1920 in turn; an empty field or 0 writes nothing, and the
    // binding keeps its last value.
    connect(field, &QLineEdit::textEdited, this, [binding, field](const QString &text) {
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        if (ok && field->hasAcceptableInput())
            binding.setValue(value);
    });
    return field;
}

void SVMacStageSizeView::setSelectedIndex(int index)
{
    m_selectedIndex = index;
    {
        // Anyone listening to the picker's index changes hears nothing when the selection is moved
        // in code.
        const QSignalBlocker blocker(m_picker);
        // Turns the preset index into its menu row; an index without an entry gives -1, which
        // leaves the menu with nothing selected.
        m_picker->setCurrentIndex(m_picker->rowOfValue(index));
    }
    updateDetails();
}

void SVMacStageSizeView::updateDetails()
{
    // m_selectedIndex must be a valid preset index here; the constructor and choose() check
    // theirs, and showEvent() takes one from presetIndex().
    const SVStageSizePreset &preset = SVStageSize::allPresets()[static_cast<std::size_t>(m_selectedIndex)];
    m_customFields->setVisible(preset.isCustom);
    m_sizeLabel->setVisible(!preset.isCustom);
    m_descriptionLabel->setVisible(!preset.isCustom && preset.description.has_value());
    if (preset.isCustom) {
        // Filled from the bindings each time, so the fields open with the size of the preset
        // chosen before, such as 3840 and 2160.
        m_widthField->setText(QString::number(m_width.value()));
        m_heightField->setText(QString::number(m_height.value()));
    } else {
        m_sizeLabel->setText(sizeText(preset));
        m_descriptionLabel->setText(preset.description.value_or(QString()));
    }
}
