#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// A labelled row: the label in the label column (its text aligned to the column's trailing edge unless
// told otherwise), the content beside it. Inside an HVLabelGroup the column takes the group's width.
class HVLabelView : public QWidget {
public:
    HVLabelView(const QString &label, QWidget *content, Qt::Alignment alignment = Qt::AlignRight,
                QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    QWidget *content() const { return m_content; }
    // The width the label's text needs.
    double naturalLabelWidth() const;
    void setLabelWidth(double width);

protected:
    bool event(QEvent *event) override;

private:
    QLabel *m_label;
    QWidget *m_content;
};

// A small secondary text beneath a control: wrapped, at a smaller size and faded.
QWidget *descriptionLabel(const QString &text, bool isVisible = true, QWidget *parent = nullptr);
// The widget at the leading edge of a row, a stretch behind it.
QWidget *leftAligned(QWidget *widget, QWidget *parent = nullptr);
