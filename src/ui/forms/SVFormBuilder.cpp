/*
 * Collects the descriptions of rows and turns them into a form in two passes: the first finds and
 * checks the traits of every field, the second makes the editors and adds the rows. The property
 * table is kept by reference and must live until build() has run.
 */
#include "SVFormBuilder.h"

#include "editors/SVPropertyEditor.h"
#include "editors/SVPropertyEditorFactory.h"

#include "platform/foundation/PropertyTable.h"

#include <memory>
#include <stdexcept>

SVFormBuilder::SVFormBuilder(const platform::PropertyTable &table, SVForm::SelectionSource selection,
                             platform::UndoManager *undoManager)
    : m_table(table), m_selection(std::move(selection)), m_undoManager(undoManager)
{
}

SVFormBuilder &SVFormBuilder::writing(SVForm::Writing writing)
{
    m_writing = writing;
    return *this;
}

SVFormBuilder &SVFormBuilder::field(const QString &keyPath, const QString &label, const QString &actionName)
{
    QString name = actionName;
    if (name.isEmpty()) {
        // Trimmed first, so that "Zoom: " as well as "Zoom:" gives "Zoom". The label itself stays
        // as given.
        name = label.trimmed();
        if (name.endsWith(u':'))
            name.chop(1);
    }
    m_fields.push_back({keyPath, label, name});
    return *this;
}

SVForm *SVFormBuilder::build(QWidget *parent) const
{
    // Checked before anything is made, so that a bad key path leaves nothing behind.
    std::vector<const platform::PropertyTraits *> traits;
    for (const Field &field : m_fields) {
        const platform::PropertyTraits *found = m_table.traits(field.keyPath);
        if (!found)
            throw std::invalid_argument("no property at the key path " + field.keyPath.toStdString());
        if (!SVPropertyEditorFactory::kindFor(*found))
            throw std::invalid_argument("no editor for the property at the key path " + field.keyPath.toStdString());
        // Entry i belongs to field i, which the second loop relies on.
        traits.push_back(found);
    }
    // Held here until the end, so an exception on the way deletes the form with the editors made
    // as its children. Afterwards the parent owns it, or the caller where there is none.
    auto form = std::make_unique<SVForm>(m_selection, m_undoManager, m_writing, parent);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        SVPropertyEditor *editor = SVPropertyEditorFactory::makeEditor(*traits[i], form.get());
        editor->setControlName(m_fields[i].keyPath);
        form->addRow(m_fields[i].keyPath, m_fields[i].label, m_fields[i].actionName, editor);
    }
    form->reload();
    return form.release();
}
