#pragma once

#include <QPointer>
#include <QString>
#include <functional>

#include <QDialog>
#include <QLabel>
#include <QProgressBar>

namespace platform {

// The one progress window of the program: a title, a line of text, a bar (0 … 1, or indeterminate) and
// a Cancel button that runs the cancel action. The window is made on first show. Main thread only.
class HVProgressWindowController {
public:
    static HVProgressWindowController &shared();

    void setTitle(const QString &title);
    void setMessage(const QString &message);
    void setValue(double value);
    void setIndeterminate(bool indeterminate);
    double value() const { return m_value; }
    bool isIndeterminate() const { return m_indeterminate; }
    // Run by the Cancel button and by closing the window; empty: the window only hides.
    void setCancelAction(std::function<void()> action) { m_cancelAction = std::move(action); }

    void show();
    void hide();
    bool isVisible() const;
    QDialog *window() const { return m_window.data(); }

private:
    void makeWindow();
    void apply();

    QPointer<QDialog> m_window;
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_messageLabel;
    QPointer<QProgressBar> m_bar;
    QString m_title;
    QString m_message;
    double m_value = 0.0;
    bool m_indeterminate = true;
    std::function<void()> m_cancelAction;
};

} // namespace platform
