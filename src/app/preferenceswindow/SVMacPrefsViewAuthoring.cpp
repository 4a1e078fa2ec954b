/*
 * Lays out the stage, audio and alert preferences and handles the grid spacing, the one value here
 * that is typed. Pickers and check boxes write through their bindings, while the spacing field
 * goes through commitSpacing(), which parses the text, stores it and compares what the store kept
 * with what was typed. The outcome is held in m_spacingNotice, which refresh() shows in place of
 * the usual range note. refresh() also shows or hides the spacing controls by grid type, so it
 * runs after a commit as well as after announcements from the store.
 */
#include "SVMacPrefsViewAuthoring.h"

#include "SVMacPrefsView.h"
#include "preferences/SVAppPreferences.h"
#include "preferences/SVPrefs.h"

#include "platform/widgets/HVLabelView.h"
#include "platform/widgets/HVPicker.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// The range the store keeps the spacing to, from its row's traits.
qint64 minimumSpacing()
{
    // Dereferenced without a test: the spacing row's traits must carry a minimum, and for the
    // function below a maximum.
    return qint64(*SVAppPreferences::shared().gridSpacing.traits.minimum);
}

qint64 maximumSpacing()
{
    return qint64(*SVAppPreferences::shared().gridSpacing.traits.maximum);
}

} // namespace

SVMacPrefsViewAuthoring::SVMacPrefsViewAuthoring(SVPrefs &prefs, QWidget *parent)
    : SVMacPrefsPane(parent), m_prefs(prefs)
{
    // The flag bindings below keep references to these rows. A local copy of the table would leave
    // them dangling once the constructor returns.
    const SVAppPreferences &rows = SVAppPreferences::shared();

    // A number that names no grid type is dropped, so the stored type stays as it is; the picker
    // then shows that type again through the refresh that follows each write.
    m_gridType = picker(QStringLiteral("gridType"),
                        {[&prefs] { return int(prefs.gridType()); },
                         [&prefs](const int &raw) {
                             if (const auto type = stageGridTypeFromRaw(raw))
                                 prefs.setGridType(*type);
                         }},
                        optionItems(rows.gridType, {{0, QStringLiteral("GridType.regular")},
                                                    {1, QStringLiteral("GridType.thirds")},
                                                    {2, QStringLiteral("GridType.custom")}}));
    m_spacingCaption = new QLabel(text(QStringLiteral("GridSpacing.title"), QStringLiteral("Spacing:")), this);
    m_spacingCaption->setContentsMargins(4, 0, 0, 0);
    m_spacingField = new QLineEdit(this);
    m_spacingField->setObjectName(QStringLiteral("gridSpacing"));
    m_spacingField->setFixedWidth(48);
    m_spacingField->setAlignment(Qt::AlignLeft);
    m_spacingField->setContentsMargins(-4, 0, 0, 1);
    // Emitted on Enter or when the field loses the focus, not for each key, so a half-typed number
    // is neither stored nor clipped to the range.
    connect(m_spacingField, &QLineEdit::editingFinished, this, [this] { commitSpacing(); });
    // The pane offers no "never": the grid shows always or while a layer is dragged. A stored "never" is kept
    // and then no entry is shown.
    m_showGrid = picker(
        QStringLiteral("showGrid"), rawBinding(prefs.showGrid),
        optionItems(rows.showGrid, {{1, QStringLiteral("ShowGrid.menu1")}, {2, QStringLiteral("ShowGrid.menu2")}}));
    auto *gridRow = new QWidget(this);
    auto *gridLayout = new QHBoxLayout(gridRow);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(m_gridType);
    gridLayout->addWidget(m_spacingCaption);
    gridLayout->addWidget(m_spacingField);
    gridLayout->addWidget(m_showGrid);
    gridLayout->addStretch(1);
    // The cast is unchecked and relies on descriptionLabel() returning a QLabel. The label starts
    // empty, since refresh() chooses its text.
    m_spacingNote = static_cast<QLabel *>(descriptionLabel(QString(), true, this));
    m_spacingNote->setObjectName(QStringLiteral("gridSpacing.note"));

    addSection(text(QStringLiteral("Stage.label"), QStringLiteral("Stage:")),
               stack({gridRow, m_spacingNote,
                      leftAligned(toggle(QStringLiteral("SnapToGrid.title"), QStringLiteral("Snap to grid"),
                                         flagBinding(prefs, rows.snapToGrid))),
                      leftAligned(toggle(QStringLiteral("ShowPanAndZoomFixPoint.title"),
                                         QStringLiteral("Show the pan and zoom fix point"),
                                         flagBinding(prefs, rows.showPanAndZoomFixPoint))),
                      descriptionLabel(text(QStringLiteral("ShowPanAndZoomFixPoint.description"),
                                            QStringLiteral("The point an animated layer pans and zooms about.")))},
                     this));

    m_audioLinking = picker(QStringLiteral("audioLinkingPolicy"), rawBinding(prefs.audioLinkingPolicy),
                            optionItems(rows.audioLinkingPolicy, {{0, QStringLiteral("AudioLinkingPolicy.always")},
                                                                  {1, QStringLiteral("AudioLinkingPolicy.never")},
                                                                  {2, QStringLiteral("AudioLinkingPolicy.smart")}}));
    addSection(
        text(QStringLiteral("AudioLinkingPolicy.label"), QStringLiteral("Audio:")),
        stack({leftAligned(m_audioLinking),
               descriptionLabel(text(QStringLiteral("AudioLinkingPolicy.description"),
                                     QStringLiteral("Whether audio added to a slide is linked to it."))),
               leftAligned(toggle(QStringLiteral("AdjustSlideTimingForAudioMarkers.title"),
                                  QStringLiteral("Adjust slide timing to audio markers"),
                                  {[&prefs] { return prefs.adjustSlideTimingForAudioMarkers(); },
                                   [&prefs](const bool &on) { prefs.setAdjustSlideTimingForAudioMarkers(on); }})),
               descriptionLabel(text(QStringLiteral("AdjustSlideTimingForAudioMarkers.description"),
                                     QStringLiteral("Inserted music fits the slides to its markers.")))},
              this));

    addSection(
        text(QStringLiteral("Alerts.label"), QStringLiteral("Alerts:")),
        stack({leftAligned(toggle(QStringLiteral("Alerts.ignoreImageSize"), QStringLiteral("Ignore image size alerts"),
                                  flagBinding(prefs, rows.ignoreImageSizeAlerts))),
               leftAligned(toggle(QStringLiteral("Alerts.ignoreImageType"), QStringLiteral("Ignore image type alerts"),
                                  flagBinding(prefs, rows.ignoreImageTypeAlerts))),
               descriptionLabel(text(QStringLiteral("Alerts.description"),
                                     QStringLiteral("No warning when an imported image is very large or "
                                                    "of a type that plays poorly.")))},
              this));

    follow(prefs.objectWillChange());
    // Comes last because refresh() uses the spacing controls and the note, which must exist by
    // then. Called from this constructor it runs this class's version, which the base constructor
    // could not have reached.
    refresh();
}

void SVMacPrefsViewAuthoring::commitSpacing()
{
    // The field's text without its unit; anything that is no whole number keeps the stored spacing.
    QString typed = m_spacingField->text().trimmed();
    // "24px" and "24 px" both leave "24". The match is case-sensitive and only at the end, so "24
    // PX" stays whole and fails to parse, as do "12.5" and an empty field.
    typed.remove(QRegularExpression(QStringLiteral("\\s*px$")));
    bool isNumber = false;
    const qint64 spacing = typed.toLongLong(&isNumber);
    if (isNumber) {
        // Clamped before the cast, because a larger number would otherwise wrap into some
        // unrelated int, perhaps one within the range. 5000000000 is handed on as 2147483647,
        // which the store then limits.
        m_prefs.setGridSpacing(int(std::clamp<qint64>(spacing, INT_MIN, INT_MAX)));
        // The store keeps the spacing within its range: a value outside it is told what it became.
        const int kept = m_prefs.gridSpacing();
        // Compared with the number as typed, not as clamped, so 5000000000 is reported in full. A
        // number kept unchanged clears an earlier notice, while text that is no number leaves it
        // standing. Each arg() fills the lowest remaining placeholder, so the calls must follow
        // the order typed, minimum, maximum, kept, and a translation has to keep the numbering.
        m_spacingNotice = kept == spacing ? QString()
                                          : text(QStringLiteral("GridSpacing.clipped"),
                                                 QStringLiteral("%1 px is outside the range of %2 to %3 px: the "
                                                                "spacing is %4 px."))
                                                .arg(spacing)
                                                .arg(minimumSpacing())
                                                .arg(maximumSpacing())
                                                .arg(kept);
    }
    refresh();
}

void SVMacPrefsViewAuthoring::refresh()
{
    SVMacPrefsPane::refresh();
    // Only the regular grid has a spacing to set, so the caption, field and note are hidden for
    // the thirds and custom grids. The stored spacing is not touched by that.
    const bool regular = m_prefs.gridType() == SVStageGridType::regular;
    m_spacingCaption->setVisible(regular);
    m_spacingField->setVisible(regular);
    m_spacingNote->setVisible(regular);
    m_spacingNote->setText(!m_spacingNotice.isEmpty()
                               ? m_spacingNotice
                               : text(QStringLiteral("GridSpacing.range"), QStringLiteral("Spacing: %1 to %2 px."))
                                     .arg(minimumSpacing())
                                     .arg(maximumSpacing()));
    if (!m_spacingField->hasFocus() || !m_spacingField->isModified())
        m_spacingField->setText(QString::number(m_prefs.gridSpacing()));
    m_spacingField->setModified(false);
    // Dark or light is judged by the lightness of the pane's actual window colour, not by the
    // theme preference, which under the system theme would not tell which of the two is showing.
    SVMacPrefsView::borderedTextField(m_spacingField, palette().color(QPalette::Window).lightnessF() < 0.5,
                                      m_spacingField->isEnabled());
}
