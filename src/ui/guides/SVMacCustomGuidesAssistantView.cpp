/*
 * A dialog that lays out guides as a grid of cells from four numbers: columns, rows, margin and
 * gap. Its fields are bound to the preferences, so the numbers live there, and createGuides()
 * reads them back after committing the fields. edges() computes the positions along one side and
 * runs once for the width and once for the height; the results then replace the guides of the
 * settings. The dialog does not keep the settings alive and makes nothing once they are gone.
 */
#include "SVMacCustomGuidesAssistantView.h"

#include "controls/SVNumericTextField.h"
#include "model/SVCustomGuide.h"
#include "slideshow/SVSettings.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

using Type = platform::PropertyValueType;

QString text(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacSettingsViewController"));
}

// The largest whole number a count field keeps; anything beyond is as good as the grid's own limit.
constexpr double largestCount = 1e9;

} // namespace

const SVCustomGuidesPreferences &SVCustomGuidesPreferences::shared()
{
    // The fields' bindings keep references to rows of this table, so it has to outlive every
    // dialog.
    static const SVCustomGuidesPreferences *table = new SVCustomGuidesPreferences(); // lives as long as the process
    return *table;
}

SVCustomGuidesPreferences::SVCustomGuidesPreferences()
    : PreferenceTable(QStringLiteral("customGuides")),
      columns(add(QStringLiteral("customGuidesColumns"), qint64(2), Type::integer)),
      rows(add(QStringLiteral("customGuidesRows"), qint64(2), Type::integer)),
      margin(add(QStringLiteral("customGuidesMargin"), 60.0, Type::real).unit(QStringLiteral("px"))),
      gap(add(QStringLiteral("customGuidesGap"), 60.0, Type::real).unit(QStringLiteral("px")))
{
}

SVMacCustomGuidesAssistantView::SVMacCustomGuidesAssistantView(std::shared_ptr<SVSettings> settings,
                                                               platform::UserDefaults &prefs, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_prefs(prefs)
{
    setObjectName(QStringLiteral("SVMacCustomGuidesAssistantView"));
    setWindowTitle(text("Guide.Assistant.title"));
    setMinimumWidth(240);
    auto *column = new QVBoxLayout(this);

    auto *title = new QLabel(text("Guide.Assistant.title"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    const SVCustomGuidesPreferences &rows = SVCustomGuidesPreferences::shared();
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    // Makes one bound field and adds its row to the form. The two binding functions outlive this
    // call: the row they refer to belongs to the shared table, not to the constructor, and `whole`
    // is copied.
    const auto field = [&](const char *label, const platform::PreferenceRow &row, bool whole) {
        auto *made = new SVNumericTextField;
        made->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // A framed field on the sheet's ground, as the form's other fields are.
        made->setDrawsBackground(true);
        made->setBackgroundColor(made->palette().color(QPalette::Base));
        made->setBorderWidth(1);
        made->setBorderColor(made->palette().color(QPalette::Mid));
        made->setFormatter(whole ? SVNumberFormatter::integer() : SVNumberFormatter::pixels());
        made->setBinding(platform::Binding<double>(
            [this, &row] { return m_prefs.checkedValue(row).toDouble(); },
            // The field reads only finite numbers; a count is kept whole.
            [this, &row, whole](const double &value) {
                // Cuts the fraction off, so 2.7 is stored as 2, and a value of 5e12 is stored as
                // 1e9. The clamp comes before the conversion because a double beyond the range of
                // qint64 has no defined result there. Zero and negative counts are stored as they
                // are; edges() raises them to one cell.
                if (whole)
                    m_prefs.setValue(row, qint64(std::clamp(std::trunc(value), -largestCount, largestCount)));
                else
                    m_prefs.setValue(row, value);
            }));
        made->refresh();
        form->addRow(text(label), made);
        return made;
    };
    m_columns = field("Guide.Assistant.columns", rows.columns, true);
    m_rows = field("Guide.Assistant.rows", rows.rows, true);
    m_margin = field("Guide.Assistant.margin", rows.margin, false);
    m_gap = field("Guide.Assistant.gap", rows.gap, false);
    column->addLayout(form);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 12, 0, 0);
    buttons->setSpacing(12);
    buttons->addStretch(1);
    m_cancel = new QPushButton(text("Cancel"));
    m_ok = new QPushButton(text("OK"));
    m_ok->setDefault(true);
    // Both buttons take the width of the wider one, so they match and either caption fits in any
    // language.
    const int buttonWidth = std::max(m_cancel->sizeHint().width(), m_ok->sizeHint().width());
    m_cancel->setFixedWidth(buttonWidth);
    m_ok->setFixedWidth(buttonWidth);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    column->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The guides are made before accept(), so the settings already hold them when the dialog
    // reports its result.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        createGuides();
        accept();
    });
}

// Gives the low and high edge of each cell along one side, measured from the middle, in the order
// of the cells. The margins and the gaps between cells are taken off the length and the rest is
// shared equally. For a length of 1000, two cells and a margin and gap of 60, a cell is (1000 -
// 120 - 60) / 2 = 410 and the edges are -440, -30, 30 and 440.
std::optional<std::vector<double>> SVMacCustomGuidesAssistantView::edges(double length, qint64 count, double margin,
                                                                         double gap)
{
    // At least one cell keeps the division below from dividing by zero, and the upper limit bounds
    // the memory and the loop for a huge count.
    const qint64 cells = std::clamp<qint64>(count, 1, maximumCells);
    const double cell = (length - 2 * margin - double(cells - 1) * gap) / double(cells);
    std::vector<double> positions;
    positions.reserve(std::size_t(cells) * 2);
    double low = -length / 2 + margin;
    for (qint64 index = 0; index < cells; ++index) {
        const double high = low + cell;
        positions.push_back(low);
        positions.push_back(high);
        // With n cells there are n - 1 gaps; the step after the last cell is computed but not
        // used.
        low = high + gap;
    }
    // An extreme margin or gap can overflow: a margin of 1e308 doubles to infinity, and the cell
    // with it. One such edge discards the whole list, so a caller gets usable positions or none.
    if (!std::all_of(positions.begin(), positions.end(), [](double position) { return std::isfinite(position); }))
        return std::nullopt;
    return positions;
}

std::vector<std::shared_ptr<SVCustomGuide>>
SVMacCustomGuidesAssistantView::guides(const std::vector<double> &positions,
                                       const std::shared_ptr<SVSettings> &settings)
{
    std::vector<std::shared_ptr<SVCustomGuide>> made;
    made.reserve(positions.size());
    for (const double position : positions) {
        auto guide = SVModelObject::make<SVCustomGuide>(position);
        // Without settings the guides are still made, but with neither a document nor a parent set
        // here.
        if (settings) {
            guide->setDocument(settings->document());
            guide->setParent(settings);
        }
        made.push_back(std::move(guide));
    }
    return made;
}

// Replaces both lists of guides in the settings by those of the grid. Returns false, with the
// lists untouched, when the settings are gone or a position is not finite.
bool SVMacCustomGuidesAssistantView::createGuides()
{
    // A number still being typed counts, as if its field had been left.
    for (SVNumericTextField *field : {m_columns, m_rows, m_margin, m_gap})
        field->commit();
    // Holding the locked pointer keeps the settings alive until the method returns.
    const auto settings = m_settings.lock();
    if (!settings)
        return false;
    const SVCustomGuidesPreferences &rows = SVCustomGuidesPreferences::shared();
    // Values stored by hand outside the program (a text, a NaN) read as the defaults.
    const qint64 columns = m_prefs.checkedValue(rows.columns).toLongLong();
    const qint64 cellRows = m_prefs.checkedValue(rows.rows).toLongLong();
    const double margin = m_prefs.checkedValue(rows.margin).toDouble();
    const double gap = m_prefs.checkedValue(rows.gap).toDouble();
    // Margin and gap are the same for both sides; only length and count differ. With the defaults
    // and a height of 800, a cell is (800 - 120 - 60) / 2 = 310 and the edges are -340, -30, 30
    // and 340.
    const auto across = edges(double(settings->width()), columns, margin, gap);
    const auto up = edges(double(settings->height()), cellRows, margin, gap);
    // Both sides are checked before either list is set, so a failure on one never leaves half a
    // grid.
    if (!across || !up)
        return false;
    // The settings' setters give the new guides their parent and document (and take them from the guides
    // they replace): made bare here, each guide is attached once.
    const auto bare = [](const std::vector<double> &positions) {
        std::vector<std::shared_ptr<SVCustomGuide>> made;
        made.reserve(positions.size());
        for (const double position : positions)
            made.push_back(SVModelObject::make<SVCustomGuide>(position));
        return made;
    };
    // The positions along the width go to the horizontal list, those along the height to the
    // vertical one.
    settings->setCustomHorizontalGuides(bare(*across));
    settings->setCustomVerticalGuides(bare(*up));
    return true;
}
