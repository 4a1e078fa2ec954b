#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QToolButton;

// The logo: the program's name in white, as large as the space allows with its proportions kept.
class SVMacBrandingLogoView : public QWidget {
public:
    explicit SVMacBrandingLogoView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The branded panel of the chooser and the About window: the program's name as its logo on the program's
// blue, the version beneath it, and a small close button in the top left corner that closes the window
// holding the panel. It has no size of its own: the logo scales to the frame the host gives it.
class SVMacBrandingView : public QWidget {
public:
    explicit SVMacBrandingView(QWidget *parent = nullptr);

    static QColor brandingBlue() { return QColor(24, 112, 232); }
    // The version text shown beneath the logo.
    static QString versionString();

    QToolButton *closeButton() const { return m_closeButton; }
    QWidget *logoView() const { return m_logo; }
    QLabel *versionLabel() const { return m_version; }

private:
    QToolButton *m_closeButton;
    QWidget *m_logo;
    QLabel *m_version;
};
