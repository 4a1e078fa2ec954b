/*
 * Fills an observing view with one object's rows: at each build the row makers get the object, the
 * shared state and this view, in table order, and a maker that answers null adds nothing.
 */
#include "SVObjectEditView.h"

#include <QVBoxLayout>

SVObjectEditView::SVObjectEditView(const std::shared_ptr<SVModelObject> &object, const SVClassEditor &editor,
                                   std::shared_ptr<SVEditorState> state)
    : SVObservingView({object},
                      [this, object, rows = editor.rows, state](QVBoxLayout *layout) {
                          const SVEditorContext context{object, state, this};
                          for (const SVEditorRow &row : rows) {
                              if (QWidget *widget = row.make(context))
                                  layout->addWidget(widget);
                          }
                      }),
      m_object(object)
{
    setObjectName(editor.className);
}
