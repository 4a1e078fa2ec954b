#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <span>
#include <vector>

class QGridLayout;
class SVMacRouteHeadCustomButton;
class SVMacRouteHeadIconButton;
class SVMapObjectsController;

// The palette of route heads of the map section: 27 ready-made icons (the first removes the head) and, last,
// the button for a picture of the user's own, in a grid of 36-point columns that shows as many columns as
// its width allows, filled row by row, 8 points between rows. Each cell does its work on the selected map
// layers itself; the cell of their common head is drawn in the accent colour. Disabled, the palette is
// drawn at 33 % opacity.
class SVMacRouteHeadIconPicker : public QWidget {
public:
    static constexpr int columnWidth = 36;
    // Square cells: room for the icons their adjustment draws larger than the 24-point image height.
    static constexpr int cellHeight = 36;
    static constexpr int rowSpacing = 8;
    static constexpr double disabledOpacity = 0.33;

    // One ready-made head: its icon's file name, its label key (the head's name), the scale it writes and
    // how its icon sits in the cell.
    struct Icon {
        const char *filename;
        const char *labelKey;
        double scale;
        double cellScale = 1.0;
        double offsetX = 0;
        double offsetY = 0;
    };
    static std::span<const Icon> icons();

    explicit SVMacRouteHeadIconPicker(std::shared_ptr<SVMapObjectsController> mapObjectsController,
                                      QWidget *parent = nullptr);

    const std::vector<SVMacRouteHeadIconButton *> &iconButtons() const { return m_icons; }
    SVMacRouteHeadCustomButton *customButton() const { return m_custom; }
    // How many columns the grid shows now.
    int columnCount() const { return m_columns; }

    // The height of the rows the width gives; the palette takes it as its least height whenever its
    // width changes.
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    static int columnsFor(int width);
    void arrange(int columns);
    std::vector<QWidget *> cells() const;

    std::vector<SVMacRouteHeadIconButton *> m_icons;
    SVMacRouteHeadCustomButton *m_custom = nullptr;
    QGridLayout *m_grid = nullptr;
    int m_columns = 0;
};
