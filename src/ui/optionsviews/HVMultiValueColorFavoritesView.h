#pragma once

#include "platform/foundation/Binding.h"
#include "platform/foundation/Cancellable.h"

#include <QRectF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class HVColorFavorites;
class SVColor;

// The favourites row in a colour picker's header: the favourite colours at the left in the order they were
// added, the colours being edited at the right. A click on a favourite applies it (alpha included) to
// everything being edited, as one step between onBegan and onEnded named after the section; a favourite
// equal to an edited colour carries a ring. The context menu of a favourite removes it from the favourites,
// that of an edited colour adds it (enabled only when no favourite equals it). The favourites are those of
// the options context above the row (SVOptionsContext), else the shared ones.
class HVMultiValueColorFavoritesView : public QWidget {
public:
    using Values = std::vector<std::shared_ptr<SVColor>>;

    static constexpr double defaultSwatchSize = 16;
    // Every cell is a patch of 14 points with a one-point margin, whatever the row's height.
    static constexpr double cellSize = 16;
    static constexpr double borderOpacity = 0.2;

    explicit HVMultiValueColorFavoritesView(platform::Binding<Values> values, double swatchSize = defaultSwatchSize,
                                            std::function<void()> onBegan = {}, std::function<void()> onEnded = {},
                                            QWidget *parent = nullptr);

    HVColorFavorites &favorites() const;
    // Whether no favourite equals the colour.
    bool canAddColor(const SVColor &color) const;
    // The edited colours in a stable order: by uuid.
    Values selectedColors() const;
    // Applies a copy of the favourite.
    void applyFavorite(const SVColor &favorite);

    // Where each cell lies: the favourites from the left, the edited colours up to the right edge.
    QRectF favoriteRect(int index) const;
    QRectF selectedRect(int index, int count) const;
    // Whether the favourite carries a ring.
    bool isRinged(const SVColor &favorite) const;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    struct Hit {
        bool favorite;
        int index;
        std::shared_ptr<SVColor> color;
    };
    std::optional<Hit> hitAt(const QPointF &point) const;

    platform::Binding<Values> m_values;
    double m_swatchSize;
    std::function<void()> m_onBegan;
    std::function<void()> m_onEnded;
    std::optional<int> m_pressedFavorite;
    HVColorFavorites *m_observed = nullptr;
    platform::Cancellable m_favoritesObserver;
};
