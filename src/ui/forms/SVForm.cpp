/*
 * Connects rows of property editors to a selection: reload() carries values from the objects to
 * the editors, and the editors' handlers carry edits back. When each edit is written, an edit gets
 * its own undo group and a scrub runs inside one undo gesture. When writing waits for apply(),
 * edits and scrub steps alike end in m_pending. The selection is asked for anew at each read and
 * write, so the form keeps no list of objects that could grow stale.
 */
#include "SVForm.h"

#include "editors/SVPropertyEditor.h"

#include "platform/foundation/SelectionValue.h"
#include "platform/foundation/UndoGroupGuard.h"

#include <QFormLayout>
#include <algorithm>

SVForm::SVForm(SelectionSource selection, platform::UndoManager *undoManager, Writing writing, QWidget *parent)
    : QWidget(parent), m_selection(std::move(selection)), m_undoManager(undoManager), m_writing(writing),
      m_layout(new QFormLayout(this))
{
}

SVForm::~SVForm()
{
    // The editors go after the form's own members: what they report then reaches nothing. A scrub still
    // open is taken back by its gesture.
    for (const Row &row : m_rows)
        row.editor->setHandlers({});
}

SVPropertyEditor *SVForm::editor(const QString &keyPath) const
{
    const auto row = std::ranges::find(m_rows, keyPath, &Row::keyPath);
    return row == m_rows.end() ? nullptr : row->editor;
}

void SVForm::addRow(const QString &keyPath, const QString &label, const QString &actionName, SVPropertyEditor *editor)
{
    // Rows are only ever added: a handler keeps its row's index.
    const std::size_t index = m_rows.size();
    m_rows.push_back({keyPath, actionName, editor});
    m_layout->addRow(label, editor);
    SVPropertyEditor::Handlers handlers;
    // The vector may move its rows as it grows, so a reference to the row kept here could dangle;
    // the index stays right.
    handlers.edited = [this, index](const QVariant &value) { edited(m_rows[index], value); };
    handlers.scrubBegan = [this] { scrubBegan(); };
    handlers.scrubbed = [this, index](const QVariant &value) { scrubbed(m_rows[index], value); };
    handlers.scrubEnded = [this, index](bool committed) { scrubEnded(m_rows[index], committed); };
    editor->setHandlers(std::move(handlers));
}

void SVForm::reload()
{
    const platform::ObjectList objects = m_selection ? m_selection() : platform::ObjectList();
    for (const Row &row : m_rows) {
        // A held edit goes before the objects' own value, which stays the old one until apply().
        const auto held = std::ranges::find(m_pending, row.keyPath, &std::pair<QString, QVariant>::first);
        if (held != m_pending.end())
            row.editor->showSelectionValue({platform::SelectionValue::Kind::value, held->second});
        else
            row.editor->showSelectionValue(platform::selectionValue(objects, row.keyPath));
    }
}

void SVForm::write(const Row &row, const QVariant &value) const
{
    QVariant bounded = value;
    const platform::PropertyTraits &traits = row.editor->traits();
    // With a maximum of 10, a value of 12 is written as 10. An integer passes through a double
    // only when it has a bound, so an unbounded one keeps all its digits, even beyond 2 to the
    // power of 53.
    if (traits.valueType == platform::PropertyValueType::real)
        bounded = traits.clamped(value.toDouble());
    else if (traits.valueType == platform::PropertyValueType::integer && (traits.minimum || traits.maximum))
        bounded = QVariant::fromValue(qRound64(traits.clamped(static_cast<double>(value.toLongLong()))));
    const platform::ObjectList objects = m_selection ? m_selection() : platform::ObjectList();
    for (const platform::ObjectPointer &object : objects)
        object->setValue(bounded, row.keyPath);
}

void SVForm::hold(const Row &row, const QVariant &value)
{
    // A key path has at most one entry: a later edit replaces the earlier one, and apply() writes
    // just the last.
    const auto held = std::ranges::find(m_pending, row.keyPath, &std::pair<QString, QVariant>::first);
    if (held != m_pending.end())
        held->second = value;
    else
        m_pending.emplace_back(row.keyPath, value);
}

void SVForm::edited(const Row &row, const QVariant &value)
{
    if (m_writing == Writing::onApply) {
        hold(row, value);
        return;
    }
    {
        // The inner block ends the guard before reload(), so the refresh lies outside the undo
        // group.
        const platform::UndoGroupGuard group(m_undoManager, row.actionName);
        write(row, value);
    }
    // Shows what the objects now hold, which may differ from what was typed, as after clamping.
    reload();
}

void SVForm::scrubBegan()
{
    // Held edits touch no object, so there is nothing to group; m_scrub stays empty and scrubbed()
    // takes each step as an edit.
    if (m_writing == Writing::onApply)
        return;
    m_scrub.emplace(m_undoManager);
    m_scrub->begin();
}

void SVForm::scrubbed(const Row &row, const QVariant &value)
{
    if (m_writing == Writing::onApply || !m_scrub) {
        edited(row, value);
        return;
    }
    // The open gesture covers this write, so it needs no group of its own. The form reloads when
    // the scrub ends, not at each step.
    write(row, value);
}

void SVForm::scrubEnded(const Row &row, bool committed)
{
    if (!m_scrub)
        return;
    // Taken out before the commit or cancel, so that a call coming back here meanwhile finds no
    // open scrub and returns. A moved-from optional still counts as filled, hence the reset.
    std::optional<platform::UndoGesture> scrub = std::move(m_scrub);
    m_scrub.reset();
    if (committed)
        scrub->commit(row.actionName);
    else
        scrub->cancel();
    reload();
}

QStringList SVForm::pendingKeyPaths() const
{
    QStringList keyPaths;
    for (const Row &row : m_rows) {
        if (std::ranges::find(m_pending, row.keyPath, &std::pair<QString, QVariant>::first) != m_pending.end())
            keyPaths << row.keyPath;
    }
    return keyPaths;
}

void SVForm::apply(const QString &actionName)
{
    if (m_pending.empty())
        return;
    // Emptied before the writing, or reload() would go on showing the held values instead of the
    // objects' own and a second apply() would write them again.
    const auto pending = std::exchange(m_pending, {});
    {
        const platform::UndoGroupGuard group(m_undoManager, actionName);
        for (const Row &row : m_rows) {
            const auto held = std::ranges::find(pending, row.keyPath, &std::pair<QString, QVariant>::first);
            if (held != pending.end())
                write(row, held->second);
        }
    }
    reload();
}
