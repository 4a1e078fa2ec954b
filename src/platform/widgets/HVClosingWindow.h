#pragma once

#include <QWidget>
#include <functional>

// A top-level window that deletes itself once closed and tells its owner first: a close by the close box,
// a key or the program runs `willClose` once the close is accepted.
class HVClosingWindow : public QWidget {
public:
    explicit HVClosingWindow(std::function<void()> willClose, QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::function<void()> m_willClose;
};
