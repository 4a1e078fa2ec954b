/*
 * Builds one row for each property in keys() and ties it to the settings by the property's name.
 * The single-line texts go through inspector views kept in m_fields, while the notes have a text
 * view of their own that writes on each change. refresh() carries stored values back into the
 * views, but passes over a view that has the focus. For the notes, m_showing keeps that reverse
 * step from being written back as if it had been typed.
 */
#include "SVMacSettingsViewInfo.h"

#include "controls/SVModalSheetController.h"
#include "optionsviews/HVMultiValueInspectors.h"

#include "slideshow/SVSettings.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The row label key of a property: "Title.label" for "title", "URL.label" for "url".
QString labelKey(const QString &key)
{
    // The general rule below would make "Url.label" of this key; "subtitle" becomes
    // "Subtitle.label" by that rule.
    if (key == u"url")
        return QStringLiteral("URL.label");
    return key.left(1).toUpper() + key.mid(1) + QStringLiteral(".label");
}

} // namespace

const QStringList &SVMacSettingsViewInfo::keys()
{
    // The order here is the order of the rows. The names serve as binding keys, object names and
    // the source of the label keys, so renaming one affects all of these.
    static const QStringList list{QStringLiteral("title"),  QStringLiteral("subtitle"),     QStringLiteral("notes"),
                                  QStringLiteral("author"), QStringLiteral("organization"), QStringLiteral("copyright"),
                                  QStringLiteral("email"),  QStringLiteral("url")};
    return list;
}

SVMacSettingsViewInfo::SVMacSettingsViewInfo(std::shared_ptr<SVSettings> settings, QWidget *parent)
    : SVMacSettingsPane(std::move(settings), 12, parent)
{
    setObjectName(QStringLiteral("SVMacSettingsViewInfo"));
    for (const QString &key : keys()) {
        if (key == u"notes") {
            m_notes = new QPlainTextEdit;
            m_notes->setObjectName(QStringLiteral("SVMacSettingsViewInfo.notes"));
            // Tab moves on to the next control, as it does in the single-line rows, and is not
            // inserted into the notes.
            m_notes->setTabChangesFocus(true);
            QFont font = m_notes->font();
            font.setPointSize(13);
            m_notes->setFont(font);
            // Room for four lines plus 12 pixels: a line spacing of 16 gives 76. The metrics are
            // read after the font is set, or the height would fit the old font.
            m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 4 + 12);
            const platform::Binding<QString> notes = binding<QString>(this->settings(), key);
            connect(m_notes, &QPlainTextEdit::textChanged, this, [this, notes] {
                if (!m_showing)
                    notes.setValue(m_notes->toPlainText());
            });
            addRow(labelKey(key), m_notes);
            continue;
        }
        auto *field = new HVMultiValueStringInspectorView(QString(), valuesBinding<QString>(this->settings(), key));
        field->setObjectName(QStringLiteral("SVMacSettingsViewInfo.") + key);
        field->field()->setObjectName(QStringLiteral("SVMacSettingsViewInfo.") + key + QStringLiteral(".field"));
        SVModalSheetController::borderedTextField(*field->field(), true, false, false);
        m_fields.emplace_back(key, field);
        addRow(labelKey(key), field);
    }
    follow();
    refresh();
}

QLineEdit *SVMacSettingsViewInfo::field(const QString &key) const
{
    // The notes are not in m_fields, so their key falls through to the null result like an unknown
    // one.
    for (const auto &[fieldKey, view] : m_fields)
        if (fieldKey == key)
            return view->field();
    return nullptr;
}

void SVMacSettingsViewInfo::refresh()
{
    for (const auto &[key, view] : m_fields) {
        if (!view->field()->hasFocus())
            view->refresh();
    }
    // The comparison avoids needless calls of setPlainText(), which resets the cursor and the undo
    // history even for equal text.
    if (!m_notes->hasFocus() && settings() && m_notes->toPlainText() != settings()->notes()) {
        // setPlainText() emits textChanged before it returns, so a flag held just around the call
        // is enough to stop the write.
        m_showing = true;
        m_notes->setPlainText(settings()->notes());
        m_showing = false;
    }
}
