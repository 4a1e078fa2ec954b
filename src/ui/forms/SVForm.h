#pragma once

#include "platform/foundation/Object.h"
#include "platform/foundation/UndoGesture.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QFormLayout;
class SVPropertyEditor;

namespace platform {
class UndoManager;
}

// Rows of editors over key paths of a selection, made by SVFormBuilder. Each editor shows the selection's
// value at its key path (several values as an empty field with a placeholder). An edit writes the value to
// every selected object as one undo step named after its row; a scrub is one step from its start to its
// end, and a cancelled one leaves nothing. A form that writes on apply holds the edits instead, until
// apply() writes them together as one step, or they are dropped with the form.
class SVForm : public QWidget {
public:
    using SelectionSource = std::function<platform::ObjectList()>;
    enum class Writing {
        eachEdit, // every edit at once, each its own step
        onApply,  // the edits held for apply(), as a sheet's OK writes them
    };

    struct Row {
        QString keyPath;
        // The name of the undo step of an edit in this row.
        QString actionName;
        SVPropertyEditor *editor = nullptr;
    };

    SVForm(SelectionSource selection, platform::UndoManager *undoManager, Writing writing, QWidget *parent);
    ~SVForm() override;

    const std::vector<Row> &rows() const { return m_rows; }
    // The editor of the key path's row; null when the form has none.
    SVPropertyEditor *editor(const QString &keyPath) const;
    // Shows the selection's values again, as after a change of the selection or of its objects. Values held
    // for apply() stay shown.
    void reload();

    // The key paths whose edits are held for apply(), in row order.
    QStringList pendingKeyPaths() const;
    // Writes the held edits to the selection as one undo step named `actionName`; nothing without any.
    void apply(const QString &actionName);

private:
    friend class SVFormBuilder;
    void addRow(const QString &keyPath, const QString &label, const QString &actionName, SVPropertyEditor *editor);
    void edited(const Row &row, const QVariant &value);
    void scrubBegan();
    void scrubbed(const Row &row, const QVariant &value);
    void scrubEnded(const Row &row, bool committed);
    // Writes the value to every selected object, brought into the bounds of the row's traits.
    void write(const Row &row, const QVariant &value) const;
    void hold(const Row &row, const QVariant &value);

    SelectionSource m_selection;
    platform::UndoManager *m_undoManager;
    Writing m_writing;
    QFormLayout *m_layout;
    std::vector<Row> m_rows;
    std::vector<std::pair<QString, QVariant>> m_pending;
    std::optional<platform::UndoGesture> m_scrub;
};
