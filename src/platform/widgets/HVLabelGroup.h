#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class HVLabelView;

// A container whose labelled rows (HVLabelView, at any depth) share one label column: as wide as the
// widest of their labels, never narrower than the starting width and never wider than the maximum, so
// that the rows of every pane inside line up.
class HVLabelGroup : public QWidget {
public:
    HVLabelGroup(QString identifier, double maximumWidth, double startingWidth, QWidget *parent = nullptr);

    const QString &identifier() const { return m_identifier; }
    // The shared width of the label column now.
    double labelWidth() const { return m_labelWidth; }
    // A row joins (or measures again); the column widens or narrows to fit the rows still there.
    void measure(HVLabelView *row);
    // The group nearest above the widget, or none.
    static HVLabelGroup *enclosing(const QWidget *widget);

private:
    void recompute();

    QString m_identifier;
    double m_maximumWidth;
    double m_startingWidth;
    double m_labelWidth;
    QList<QPointer<HVLabelView>> m_rows;
};
