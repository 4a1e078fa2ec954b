#pragma once

// What a user reads in a form: the texts of its labels, buttons, fields, pop-ups, disclosure titles and tool
// tips, and the ones among them that are string-table keys rather than words ("Tooltip.range").

#include "platform/widgets/HVDisclosureButton.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace uitests {

inline QStringList visibleTexts(const QWidget &root)
{
    QStringList texts;
    QList<const QWidget *> widgets{&root};
    for (const QWidget *child : root.findChildren<QWidget *>())
        widgets.append(child);
    for (const QWidget *widget : widgets) {
        if (!widget->isVisibleTo(&root) && widget != &root)
            continue;
        texts.append(widget->toolTip());
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            texts.append(label->text());
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            texts.append(button->text());
        if (const auto *field = qobject_cast<const QLineEdit *>(widget))
            texts.append(field->placeholderText());
        if (const auto *box = qobject_cast<const QComboBox *>(widget))
            for (int i = 0; i < box->count(); ++i)
                texts.append(box->itemText(i));
        if (const auto *disclosure = dynamic_cast<const HVDisclosureButton *>(widget))
            texts.append(disclosure->title());
    }
    texts.removeAll(QString());
    return texts;
}

// The texts that are keys: words joined by full stops with no space ("ChapterOptions.playbackVariant.warning"),
// possibly after a sign such as "⚠️ ".
inline QStringList keysAmong(const QStringList &texts)
{
    static const QRegularExpression key(QStringLiteral(R"((^|\s)[A-Za-z][A-Za-z0-9_-]*(\.[A-Za-z0-9_-]+)+$)"));
    QStringList keys;
    for (const QString &text : texts) {
        if (key.match(text.trimmed()).hasMatch())
            keys.append(text);
    }
    keys.removeDuplicates();
    return keys;
}

// Opens every disclosure under the root, also those that opening others shows, as a user going through
// the whole form does.
inline void discloseAll(QWidget &root, const std::function<void()> &settle)
{
    // One at a time: opening a group may build its content anew, and with it the buttons below.
    for (int opened = 0; opened < 200; ++opened) {
        HVDisclosureButton *closed = nullptr;
        for (QWidget *widget : root.findChildren<QWidget *>()) {
            // The button has no meta-object of its own, so it is found by its C++ type.
            auto *button = dynamic_cast<HVDisclosureButton *>(widget);
            if (button && button->isVisibleTo(&root) && button->isEnabled() && !button->isExpanded()) {
                closed = button;
                break;
            }
        }
        if (!closed)
            return;
        closed->toggle();
        settle();
    }
}

} // namespace uitests
