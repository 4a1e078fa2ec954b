#pragma once

#include <QHash>
#include <QPoint>
#include <QString>
#include <QWidget>

// A small window without a title bar for popover content that the user detached: it takes the keyboard
// but leaves the document window the main one, moves when its background is dragged, and is kept in a
// class-wide table under its identifier until it closes (it deletes itself then).
class SVPopoverWindow : public QWidget {
public:
    // Stored in detachedInstances() under the identifier, replacing the window stored there (which stays
    // open, only out of the table).
    SVPopoverWindow(const QString &identifier, const QRect &contentRect, QWidget *parent = nullptr);
    ~SVPopoverWindow() override;

    // The open detached windows by identifier. Main thread only.
    static QHash<QString, SVPopoverWindow *> &detachedInstances();

    const QString &identifier() const { return m_identifier; }
    bool canBecomeKey() const { return true; }
    bool canBecomeMain() const { return false; }

protected:
    // Ends editing and leaves the table (only its own entry: a window that replaced it keeps its place).
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void leaveTable();

    QString m_identifier;
    bool m_dragging = false;
    QPoint m_dragStart;
};
