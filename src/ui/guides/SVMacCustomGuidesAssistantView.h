#pragma once

#include "platform/foundation/PreferenceTable.h"

#include <QDialog>
#include <memory>
#include <optional>
#include <vector>

class QPushButton;
class SVCustomGuide;
class SVNumericTextField;
class SVSettings;

namespace platform {
class UserDefaults;
}

// The user's four values of the guide grid, kept in the user defaults across shows and launches: whole
// numbers of columns and rows, an outer margin and a gap between cells, in stage pixels.
struct SVCustomGuidesPreferences : platform::PreferenceTable {
    static const SVCustomGuidesPreferences &shared();
    SVCustomGuidesPreferences();

    const platform::PreferenceRow &columns;
    const platform::PreferenceRow &rows;
    const platform::PreferenceRow &margin;
    const platform::PreferenceRow &gap;
};

// A small sheet that replaces both custom guide lists of the settings by the edges of a grid of cells: its
// columns and rows, inside an outer margin and with a gap between cells. Its fields store their values in
// the user defaults as they commit (Cancel keeps what they stored); text that is no number leaves a field as
// it was. OK makes the guides and closes the sheet, Cancel closes it.
class SVMacCustomGuidesAssistantView : public QDialog {
public:
    static constexpr qint64 maximumCells = 1000;

    SVMacCustomGuidesAssistantView(std::shared_ptr<SVSettings> settings, platform::UserDefaults &prefs,
                                   QWidget *parent = nullptr);

    // The edges of `count` cells across a length centred on 0 (held to 1 … maximumCells), from the low end:
    // each cell's low and high edge, summed up step by step as the cells follow each other. A margin or gap
    // too large for the length gives cells whose edges come reversed. None when an edge is no finite number.
    static std::optional<std::vector<double>> edges(double length, qint64 count, double margin, double gap);
    // New guides at the positions, in their order, belonging to the settings.
    static std::vector<std::shared_ptr<SVCustomGuide>> guides(const std::vector<double> &positions,
                                                              const std::shared_ptr<SVSettings> &settings);
    // Takes what the fields hold as typed, then replaces the settings' two lists by the grid's edges: the
    // columns' along x, the rows' along y. False, with the lists as they were, when the values give an edge
    // that is no finite number.
    bool createGuides();

    SVNumericTextField *columnsField() const { return m_columns; }
    SVNumericTextField *rowsField() const { return m_rows; }
    SVNumericTextField *marginField() const { return m_margin; }
    SVNumericTextField *gapField() const { return m_gap; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    std::weak_ptr<SVSettings> m_settings;
    platform::UserDefaults &m_prefs;
    SVNumericTextField *m_columns = nullptr;
    SVNumericTextField *m_rows = nullptr;
    SVNumericTextField *m_margin = nullptr;
    SVNumericTextField *m_gap = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
