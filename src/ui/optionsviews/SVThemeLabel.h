#pragma once

#include <QLabel>

// A label whose text turns white when its window's appearance turns dark and black when it turns light,
// whatever colour it was given: it follows each change between the two (of its palette, or on entering a
// window of the other appearance). Until the first such change its text keeps the colour it was given.
class SVThemeLabel : public QLabel {
public:
    explicit SVThemeLabel(QWidget *parent = nullptr);
    explicit SVThemeLabel(const QString &text, QWidget *parent = nullptr);

    // Gives the text the colour of the appearance of this moment.
    void viewDidChangeEffectiveAppearance();

protected:
    void changeEvent(QEvent *event) override;

private:
    // Whether the appearance last seen was dark; a change of the palette that leaves it as it was (a colour
    // given to the label) changes nothing.
    bool m_dark = false;
};
