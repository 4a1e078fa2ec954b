#pragma once

#include <QHash>
#include <QSizeF>
#include <QString>
#include <QWidget>

class QHBoxLayout;

// What a button needs to take part in an HVButtonGroup: it reports the size of its title and widens
// itself when the group's shared width changes.
class HVButtonGroupMember {
public:
    virtual ~HVButtonGroupMember() = default;
    virtual QSizeF measuredTitleSize() const = 0;
    virtual void buttonWidthDidChange() = 0;
};

// A row of buttons side by side with a fixed spacing that share one button width: the widest title any
// of them reports, never less than the minimum width. Buttons find the group above them.
class HVButtonGroup : public QWidget {
public:
    HVButtonGroup(double spacing, double minimumWidth, QWidget *parent = nullptr);
    ~HVButtonGroup() override;

    // Appends the button to the row; a group member reports its title size at once.
    void addButton(QWidget *button);

    // A text unique to the group, for the members to report under.
    const QString &groupID() const { return m_groupID; }
    // The shared button width.
    double buttonWidth() const { return m_buttonWidth; }
    // A member's title size; a change of the shared width tells every member.
    void measureButtonSize(const QWidget *member, QSizeF size);

    // The group nearest above the widget, or none: the default shared width outside a group is 0.
    static HVButtonGroup *enclosing(const QWidget *widget);

protected:
    void childEvent(QChildEvent *event) override;

private:
    void recompute();

    QString m_groupID;
    double m_minimumWidth;
    double m_buttonWidth;
    QHBoxLayout *m_layout;
    QHash<const QObject *, QSizeF> m_sizes;
};
