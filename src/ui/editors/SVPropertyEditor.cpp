/*
 * Turns a selection's value into what an editor displays, and the user's actions into calls of the
 * handlers. The several-values flag is set before display() is called, because the editors read it
 * there to choose their placeholder. The scrub flag pairs each reported start with one end,
 * whichever of Escape and the mouse release comes first.
 */
#include "SVPropertyEditor.h"

#include "SVNumberField.h"

#include "platform/foundation/Localization.h"

#include <QHBoxLayout>

QString SVPropertyEditor::multipleValuesPlaceholder()
{
    return platform::localized(QStringLiteral("Multiple Values"), QStringLiteral("SVPropertyEditor"));
}

SVPropertyEditor::SVPropertyEditor(platform::PropertyTraits traits, QWidget *parent)
    : QWidget(parent), m_traits(std::move(traits))
{
}

void SVPropertyEditor::showSelectionValue(const platform::SelectionValue &value)
{
    using Kind = platform::SelectionValue::Kind;
    m_multipleValues = value.kind == Kind::multipleValues;
    setEnabled(value.kind == Kind::value || value.kind == Kind::multipleValues);
    display(value.kind == Kind::value ? value.value : QVariant());
}

void SVPropertyEditor::addControl(QWidget *control)
{
    auto *row = qobject_cast<QHBoxLayout *>(layout());
    if (!row) {
        row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        setFocusProxy(control);
    }
    row->addWidget(control);
}

void SVPropertyEditor::scrubOnPress(SVNumberField *field)
{
    field->pressed = [this] { reportScrubBegan(); };
    field->released = [this] { reportScrubEnded(true); };
    field->escapePressed = [this] { reportScrubEnded(false); };
}

void SVPropertyEditor::reportEdit(const QVariant &value)
{
    m_multipleValues = false;
    if (m_handlers.edited)
        m_handlers.edited(value);
}

void SVPropertyEditor::reportScrubBegan()
{
    if (m_scrubbing)
        return;
    // Set before the handler is called, so isScrubbing() is already true inside it.
    m_scrubbing = true;
    if (m_handlers.scrubBegan)
        m_handlers.scrubBegan();
}

void SVPropertyEditor::reportScrub(const QVariant &value)
{
    m_multipleValues = false;
    if (m_handlers.scrubbed)
        m_handlers.scrubbed(value);
}

void SVPropertyEditor::reportScrubEnded(bool committed)
{
    // After Escape the mouse release still arrives with `committed` true. It stops here, so a
    // cancelled scrub is not committed afterwards.
    if (!m_scrubbing)
        return;
    m_scrubbing = false;
    if (m_handlers.scrubEnded)
        m_handlers.scrubEnded(committed);
}
