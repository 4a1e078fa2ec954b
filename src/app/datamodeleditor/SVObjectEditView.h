#pragma once

#include "SVEditorSupport.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// What a row is made for: the object it edits and the open editor's view state.
struct SVEditorContext {
    std::shared_ptr<SVModelObject> object;
    std::shared_ptr<SVEditorState> state;
    // The view the row sits in, for a row that changes what it shows without a change of the model.
    QPointer<SVObservingView> view;
};

// One row of a class's editor: the property it shows (empty for a row of none) and how it is made.
struct SVEditorRow {
    QString key;
    std::function<QWidget *(const SVEditorContext &context)> make;
    // Further properties the row shows beside `key`.
    QStringList alsoShows = {};
};

// The editor of one model class: its rows in order, and the properties of the class's table that it leaves
// out on purpose (derived values, caches, what another row shows).
struct SVClassEditor {
    QString className;
    std::vector<SVEditorRow> rows;
    QStringList leftOut;
};

// One object's rows, read from the live object and made anew (once per turn) when the object announces a
// change. Only this object is observed: the groups of its children observe theirs.
class SVObjectEditView : public SVObservingView {
public:
    SVObjectEditView(const std::shared_ptr<SVModelObject> &object, const SVClassEditor &editor,
                     std::shared_ptr<SVEditorState> state);
    const std::shared_ptr<SVModelObject> &object() const { return m_object; }

private:
    std::shared_ptr<SVModelObject> m_object;
};
