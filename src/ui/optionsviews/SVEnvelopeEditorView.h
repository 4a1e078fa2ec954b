#pragma once

#include "controls/SVNumberFormatter.h"
#include "platform/foundation/Binding.h"
#include "platform/foundation/Cancellable.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QGridLayout;
class QLabel;
class SVEnvelope;
class SVNumericTextField;
class SVPoint;

// The points of one envelope as a table of numbers: a row per point in the envelope's order with its x
// (percent of the span, or seconds of it) and y (percent) in two fields, a control that deletes the point
// and one that inserts a point after it. The x title is a menu that switches between percent and seconds
// (seconds only with a duration). The view edits the envelope's own points, whose setters register undo;
// it names each step after the section that shows it (the undo name and the options context carried onto
// it where it is shown). The rows follow the envelope's changes.
class SVEnvelopeEditorView : public QWidget {
public:
    enum class Mode { percent = 0, seconds = 1 };

    explicit SVEnvelopeEditorView(std::shared_ptr<SVEnvelope> envelope,
                                  const QString &xAxisLabel = QStringLiteral("x:"),
                                  const QString &yAxisLabel = QStringLiteral("y:"), bool allowNegativeY = false,
                                  std::optional<double> duration = std::nullopt, int mode = 0,
                                  QWidget *parent = nullptr);
    ~SVEnvelopeEditorView() override;

    // The number shown for a stored x: the duration in seconds mode with a positive duration, else 1.
    double xFactor() const;
    const SVNumberFormatter &xFormatter() const;
    int mode() const { return m_mode; }
    void setMode(int mode);

    // The x column's value of the point at row `index`: x × xFactor; written values are divided back and
    // held between the neighbours (0 before the first, 1 after the last).
    platform::Binding<double> x(const std::shared_ptr<SVPoint> &point, qsizetype index);
    // The y column's value: written values below 0 (and values that are no number) become 0 unless
    // negative values are allowed.
    platform::Binding<double> y(const std::shared_ptr<SVPoint> &point, qsizetype index);
    // Inserts a point halfway between the points at index − 1 and index; nothing outside 0…count.
    void insertPoint(qsizetype index);
    // Deletes the point of the row; the envelope's last point stays, as the curve's gestures keep it.
    void deletePoint(qsizetype index);

    // The rows as they are shown now.
    qsizetype rowCount() const { return static_cast<qsizetype>(m_rows.size()); }
    SVNumericTextField *xField(qsizetype row) const;
    SVNumericTextField *yField(qsizetype row) const;
    QLabel *deleteControl(qsizetype row) const;
    QLabel *insertControl(qsizetype row) const;
    // The x title, which opens the mode menu.
    QLabel *modeMenuTitle() const { return m_xTitle; }

    // The look of the fields: the theme's fill and a one-point border in its stroke colour.
    static void bordered(SVNumericTextField &field, bool isEnabled, bool isEditing, bool isHovering);

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Row;

    // Rebuilds the rows when the envelope's points are other objects than those shown, else shows the
    // values again.
    void sync();
    void rebuildRows();
    void nameUndoStep();
    void edit(const std::function<void()> &write);

    std::shared_ptr<SVEnvelope> m_envelope;
    bool m_allowNegativeY;
    std::optional<double> m_duration;
    int m_mode;
    QLabel *m_xTitle = nullptr;
    QGridLayout *m_grid = nullptr;
    std::vector<std::unique_ptr<Row>> m_rows;
    bool m_syncQueued = false;
    platform::Cancellable m_observer;
};
