#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QHBoxLayout;
class QPushButton;
class QWidget;

// A sheet's Cancel and OK buttons, in a row at its right, and its keys: Return and Enter run OK and Escape
// runs Cancel from any control of the sheet (a menu that is open takes its own keys), and the button that
// the last of those keys would run carries the default look.
class SVSheetButtons : public QObject {
public:
    // The buttons are named `objectNamePrefix` + ".cancel" and ".ok".
    SVSheetButtons(QWidget &sheet, const QString &objectNamePrefix, const QString &cancelTitle, const QString &okTitle,
                   std::function<void()> cancel, std::function<void()> ok);

    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *okButton() const { return m_ok; }
    // The row of both buttons, pushed to the right; for the sheet's layout to take.
    QHBoxLayout *row() const { return m_row; }

    // From now on every key pressed on the sheet or any control it holds now comes here first.
    void watchKeys();
    // The last key pressed while the sheet had the keyboard (a Qt::Key); 0 before any.
    int keyCode() const { return m_keyCode; }
    // Runs after every key the sheet sees, before the key's button runs.
    std::function<void()> keyPressed;
    // Gives the default look to the button that the last key would run.
    void showDefault();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(int key);

    QWidget &m_sheet;
    std::function<void()> m_cancelAction;
    std::function<void()> m_okAction;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_ok = nullptr;
    QHBoxLayout *m_row = nullptr;
    int m_keyCode = 0;
};
