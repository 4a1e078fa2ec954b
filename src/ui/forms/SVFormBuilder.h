#pragma once

#include "SVForm.h"

#include <QString>
#include <vector>

namespace platform {
class PropertyTable;
}

// Makes a form over key paths of a selection, each row's editor from the traits of its property:
//
//     SVForm *form = SVFormBuilder(SVTransform::staticPropertyTable(), selection, undoManager)
//                        .field("x", tr("X:"))
//                        .field("zoom", tr("Zoom:"))
//                        .build(parent);
//
// The table is that of the class the key paths start from (child properties are walked through their
// declared classes), so that a form can be made before anything is selected.
class SVFormBuilder {
public:
    SVFormBuilder(const platform::PropertyTable &table, SVForm::SelectionSource selection,
                  platform::UndoManager *undoManager);

    SVFormBuilder &writing(SVForm::Writing writing);
    // A row: the label and the editor of the key path's property, its control named by the key path. An
    // edit in it is an undo step named `actionName`, or else the label without its colon.
    SVFormBuilder &field(const QString &keyPath, const QString &label, const QString &actionName = QString());
    // Makes the form with its rows in the order given, showing the selection's values. Throws
    // std::invalid_argument for a key path the table does not have or whose property no editor edits.
    SVForm *build(QWidget *parent = nullptr) const;

private:
    struct Field {
        QString keyPath;
        QString label;
        QString actionName;
    };

    const platform::PropertyTable &m_table;
    SVForm::SelectionSource m_selection;
    platform::UndoManager *m_undoManager;
    SVForm::Writing m_writing = SVForm::Writing::eachEdit;
    std::vector<Field> m_fields;
};
