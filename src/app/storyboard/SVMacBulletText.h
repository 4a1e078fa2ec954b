#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// One line of a bulleted list: a bullet and, 4 points beside it, the text as given (shown verbatim, never
// looked up or read as markup). The bullet is drawn at three quarters of the font's size about its
// centre, its baseline on the text's first baseline; the whole line sits one point further towards the
// leading side. A long text wraps beside the bullet.
class SVMacBulletText : public QWidget {
public:
    explicit SVMacBulletText(const QString &text = QString(), QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // The space between the bullet and the text, and how far the line moves towards the leading side.
    static constexpr int spacing = 4;
    static constexpr int leadingPadding = -1;
    static constexpr double bulletScale = 0.75;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    class Bullet;

    void layoutChildren();
    // The width the text gets beside the bullet in a line of the given width.
    int textWidth(int width) const;
    int bulletWidth() const;

    Bullet *m_bullet = nullptr;
    QLabel *m_label = nullptr;
};
