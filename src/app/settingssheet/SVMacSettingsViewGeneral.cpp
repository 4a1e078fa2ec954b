/*
 * Edits two things of one settings object, the stage size and the background colour, and shows a
 * line of text that follows the size. Control values reach the settings through bindings:
 * sideBinding() drops sides out of range, and colorBinding() copies components into the colour
 * object the settings already hold. refresh() runs the other way and brings the controls and the
 * text back to the stored values. It runs at the end of construction, when a format is picked and
 * when a size field loses the focus. The custom choice is remembered only in the pane, so a new
 * pane starts without it.
 */
#include "SVMacSettingsViewGeneral.h"

#include "chooser/SVMacStageSizeView.h"
#include "chooser/SVStageSize.h"

#include "optionsviews/SVMultiValueColorPickerView.h"

#include "model/SVColor.h"
#include "slideshow/SVSettings.h"

#include "platform/foundation/PropertyTable.h"
#include "platform/widgets/HVLabelView.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>

SVMacSettingsViewGeneral::SVMacSettingsViewGeneral(std::shared_ptr<SVSettings> settings, QWidget *parent)
    : SVMacSettingsPane(std::move(settings), 20, parent)
{
    setObjectName(QStringLiteral("SVMacSettingsViewGeneral"));
    // The custom entry is recognised by its place as the last preset: with eleven presets, index
    // 10 sets m_isCustom and index 9 clears it. The callback also calls refresh(), because
    // choosing the custom entry need not change the size and the text would otherwise stay as it
    // was.
    const int presetCount = static_cast<int>(SVStageSize::allPresets().size());
    m_stageSize = new SVMacStageSizeView(
        sideBinding(this->settings(), QStringLiteral("width")), sideBinding(this->settings(), QStringLiteral("height")),
        [this, presetCount](int index) {
            m_isCustom = index + 1 == presetCount;
            refresh();
        },
        0);
    // A side typed out of range or left empty shows the stored side again once the field is left.
    m_stageSize->widthField()->installEventFilter(this);
    m_stageSize->heightField()->installEventFilter(this);
    m_formatDescription = description(QString());
    addRow(QStringLiteral("Format.label"), leftAligned(m_stageSize), m_formatDescription);
    m_formatDescription->setObjectName(QStringLiteral("SVMacSettingsViewGeneral.formatDescription"));

    m_colorPicker = new SVMultiValueColorPicker(colorBinding(this->settings()), false, false);
    m_colorPicker->setObjectName(QStringLiteral("SVMacSettingsViewGeneral.backgroundColor"));
    addRow(QStringLiteral("StageColor.label"), leftAligned(m_colorPicker),
           description(QStringLiteral("StageColor.description")));
    follow();
    // refresh() dereferences the size view, the description label and the colour picker, so it
    // comes after all three exist.
    refresh();
}

QString SVMacSettingsViewGeneral::formatDescriptionKey(int presetIndex)
{
    // The cases are positions in the preset list, so a preset inserted, removed or moved there
    // needs this switch changed with it. An index without a case gives an empty key, which
    // formatDescription() turns into an empty text and refresh() into a hidden label.
    switch (presetIndex) {
    case 0:
        return QStringLiteral("Format.description.16:9");
    case 1:
        return QStringLiteral("Format.description.3:2");
    case 2:
        return QStringLiteral("Format.description.4:3");
    case 3:
    case 4:
    case 5:
        return QStringLiteral("Format.description.vertical");
    case 6:
    case 7:
    case 8:
    case 9:
        return QStringLiteral("Format.description.instagram");
    default:
        return QString();
    }
}

QString SVMacSettingsViewGeneral::formatDescription() const
{
    // The flag is asked before the size. A custom size that happens to equal a preset would
    // otherwise show that preset's text while the custom entry is chosen.
    if (m_isCustom)
        return text(QStringLiteral("Format.description.custom"));
    if (!settings())
        return QString();
    const QString key =
        formatDescriptionKey(SVMacStageSizeView::presetIndex(settings()->width(), settings()->height()));
    return key.isEmpty() ? QString() : text(key);
}

platform::Binding<std::vector<std::shared_ptr<SVColor>>>
SVMacSettingsViewGeneral::colorBinding(const std::shared_ptr<SVSettings> &settings)
{
    using Colors = std::vector<std::shared_ptr<SVColor>>;
    // Both functions hold the settings weakly, so the binding does not keep them alive. Once they
    // are gone, reading gives an empty set and writing does nothing.
    const std::weak_ptr<SVSettings> weak = settings;
    return platform::Binding<Colors>(
        [weak] {
            const auto held = weak.lock();
            return held && held->backgroundColor() ? Colors{held->backgroundColor()} : Colors{};
        },
        [weak](const Colors &colors) {
            const auto held = weak.lock();
            if (!held || colors.empty() || !colors.front() || !held->backgroundColor())
                return;
            const SVColor &chosen = *colors.front();
            SVColor &own = *held->backgroundColor();
            // Reading hands out the settings' own colour object, so a set read here and written
            // back unchanged ends at this test and announces no change.
            if (&chosen == &own)
                return;
            // The settings keep their colour object: the change is the settings', announced before it.
            held->publishObjectWillChange();
            // All four components are read before the first is set, so the colour written is the
            // one passed in, even if something that reacts to setR() alters the chosen object.
            const double r = chosen.r(), g = chosen.g(), b = chosen.b(), a = chosen.a();
            own.setR(r);
            own.setG(g);
            own.setB(b);
            own.setA(a);
        });
}

platform::Binding<qint64> SVMacSettingsViewGeneral::sideBinding(const std::shared_ptr<SVSettings> &settings,
                                                                const QString &key)
{
    const platform::Binding<qint64> side = binding<qint64>(settings, key);
    // Without traits for the key there is no range to test, and each value is written.
    const platform::PropertyTraits *traits = SVSettings::staticPropertyTable().traits(key);
    return platform::Binding<qint64>([side] { return side.value(); },
                                     [side, traits](const qint64 &value) {
                                         // A value that clamping would alter is dropped, not
                                         // corrected. With a range of 100 to 8000, 50 clamps to
                                         // 100, differs from 50 and leaves the stored side alone;
                                         // 1920 clamps to itself and is written.
                                         if (traits && traits->clamped(double(value)) != double(value))
                                             return;
                                         side.setValue(value);
                                     });
}

void SVMacSettingsViewGeneral::refresh()
{
    m_formatDescription->setText(formatDescription());
    m_formatDescription->setVisible(!m_formatDescription->text().isEmpty());
    for (QLineEdit *field : {m_stageSize->widthField(), m_stageSize->heightField()}) {
        // The field being typed in keeps its text, because replacing it would lose a half-typed
        // number and move the cursor. Without settings both fields keep what they show.
        if (!field->hasFocus() && settings()) {
            const qint64 side = field == m_stageSize->widthField() ? settings()->width() : settings()->height();
            field->setText(QString::number(side));
        }
    }
    m_colorPicker->refresh();
}

bool SVMacSettingsViewGeneral::eventFilter(QObject *watched, QEvent *event)
{
    // Qt moves the focus before it delivers FocusOut, so hasFocus() is already false for the field
    // being left and refresh() may rewrite it. The event is then handed on, not swallowed, since
    // the field needs it to end its editing.
    if (event->type() == QEvent::FocusOut)
        refresh();
    return SVMacSettingsPane::eventFilter(watched, event);
}
