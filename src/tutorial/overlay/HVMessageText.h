#pragma once

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QTextDocument;

// Styled text of tutorial messages: runs of text, each in one font and one colour. Line feeds alone break
// lines; there is no width limit.
class HVMessageText {
public:
    struct Run {
        QString text;
        QFont font;
        QColor color;
    };

    HVMessageText() = default;
    HVMessageText(const QString &text, const QFont &font, const QColor &color);

    HVMessageText &append(const QString &text, const QFont &font, const QColor &color);
    // The two-line caption of a tutorial chapter: its label small and light, its title large and bold, both
    // white.
    static HVMessageText chapterCaption(const QString &label, const QString &title);
    const std::vector<Run> &runs() const { return m_runs; }
    QString plainText() const;
    bool isEmpty() const { return m_runs.empty(); }

    // Laid out without a width limit.
    QSizeF naturalSize() const;
    // A document of the runs, laid out at the natural width with the lines aligned as given.
    std::unique_ptr<QTextDocument> document(Qt::Alignment alignment) const;

    bool operator==(const HVMessageText &) const = default;

private:
    std::vector<Run> m_runs;
};

// What a script's message closure yields: plain text (styled from the script's environment), styled text,
// or nothing (which hides the message).
using HVMessage = std::variant<QString, HVMessageText>;
using HVOptionalMessage = std::optional<HVMessage>;

namespace HVOverlayStyle {
// The platform's green, the colour of the tutorials' success flash.
QColor systemGreen();
} // namespace HVOverlayStyle
