#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;
class SVMacOnboardingWindowController;

// The blue column beside the onboarding pages: logo and version, and, for two pages or more, a bullet per
// page: filled for the current one, outlined for the others, the pages still ahead faded. A window of one
// page without a forward button gets a close button in the top corner, its only way out.
class SVMacOnboardingSidebarView : public QWidget {
public:
    static constexpr int logoSize = 200;

    explicit SVMacOnboardingSidebarView(SVMacOnboardingWindowController &controller, QWidget *parent = nullptr);

    // Reads the page list and the current page again.
    void refresh();

    // The opacity of the bullet of the page at `index`: faded for the pages ahead of the current one.
    static double opacity(int index, int currentPageIndex);

    QToolButton *closeButton() const { return m_close; }
    QLabel *versionLabel() const { return m_version; }
    QWidget *bulletList() const { return m_bullets; }
    // The bullet rows, one per page, in page order.
    QList<QWidget *> bullets() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SVMacOnboardingWindowController &m_controller;
    QToolButton *m_close = nullptr;
    QLabel *m_version = nullptr;
    QWidget *m_bullets = nullptr;
    QVBoxLayout *m_bulletsLayout = nullptr;
};

// One bullet row: the circle and the page's title, cut at its end when it does not fit.
class SVMacOnboardingBullet : public QWidget {
public:
    SVMacOnboardingBullet(const QString &title, bool isCurrent, double opacity, QWidget *parent = nullptr);

    bool isFilled() const { return m_filled; }
    double opacity() const { return m_opacity; }
    const QString &title() const { return m_title; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    bool m_filled;
    double m_opacity;
};
