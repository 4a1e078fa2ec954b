#pragma once

// Helpers the onboarding pages share: their texts and their headings.

#include <QString>

class QLabel;

namespace onboarding {

// A text of the onboarding window's table "SVMacOnboardingWindowController".
QString text(const char *key);
// The assistant's heading style: bold, 20 points.
QLabel *headerLabel(const QString &text);
// Body text of the pages: 15 points, light, wrapping over as many lines as it needs.
QLabel *bodyLabel(const QString &text, bool bold = false);

} // namespace onboarding

#include <QWidget>
#include <functional>

namespace onboarding {

// A page's content that runs `shown` each time it comes on screen.
class PageView : public QWidget {
public:
    explicit PageView(std::function<void()> shown) : m_shown(std::move(shown)) {}

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::function<void()> m_shown;
};

} // namespace onboarding
