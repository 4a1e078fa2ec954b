#pragma once

#include "model/SVModelObject.h"

#include "platform/foundation/Binding.h"
#include "platform/foundation/Cancellable.h"
#include "platform/foundation/KVO.h"
#include "platform/widgets/HVEditRows.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QVBoxLayout;

// The view state of one open data-model editor: which collapsible groups are open, keyed by the identity of
// the object a group belongs to and the group's name, so that a group keeps its state when its editor is
// made anew or its object moves in a list. Everything starts closed; nothing is stored in the document.
class SVEditorState {
public:
    bool isExpanded(const QString &owner, const QString &flag) const;
    void setExpanded(const QString &owner, const QString &flag, bool expanded);
    platform::Binding<bool> expandedBinding(const QString &owner, const QString &flag);

    // Optional text rows kept open while still empty (the model turns an empty text into none).
    bool isHeldOpen(const QString &owner, const QString &key) const;
    void setHeldOpen(const QString &owner, const QString &key, bool held);

private:
    QHash<QString, bool> m_expanded;
    QSet<QString> m_heldOpen;
};

// Reading and writing a model object's values by key through its property table: the class's own setter
// with its lock, equality check, undo registration and change notice. A write is one undo step of its own
// (the turn's pending group closes first), named after the key, as the editor's rows are labelled; a value the
// setter refuses or a key it does not know leaves the model as it was.
namespace sveditor {

QVariant read(const SVModelObject &object, const QString &key);
// False when the table threw (an unknown key, a value of another type).
bool write(SVModelObject &object, const QString &key, const QVariant &value);
// Runs `change` as one undo step of the object's document, named `name` in the Edit menu.
void asOneStep(const SVModelObject &object, const QString &name, const std::function<void()> &change);

platform::Binding<double> numberBinding(const std::shared_ptr<SVModelObject> &object, const QString &key);
platform::Binding<bool> flagBinding(const std::shared_ptr<SVModelObject> &object, const QString &key);
platform::Binding<QString> textBinding(const std::shared_ptr<SVModelObject> &object, const QString &key);
platform::Binding<QSizeF> sizeBinding(const std::shared_ptr<SVModelObject> &object, const QString &key);

// The child object a property holds, as the model class it is; none when it holds none.
template <class T> std::shared_ptr<T> childAs(const SVModelObject &object, const QString &key)
{
    return std::dynamic_pointer_cast<T>(read(object, key).value<platform::ObjectPointer>());
}
QVariant objectValue(const std::shared_ptr<SVModelObject> &child);

// The rows' parts, as the editors lay them out.
// The read-only identity row: the uuid as plain text at opacity 0.33.
QWidget *identityRow(const SVModelObject &object);
// A text shown as it is, faded to `opacity`.
QWidget *plainText(const QString &text, double opacity = 1.0);
QWidget *column(QWidget *parent = nullptr, int spacing = 12);
QVBoxLayout *columnLayout(QWidget *column);

} // namespace sveditor

// A view that shows some model objects and is made anew, once per turn of the event loop however many
// notices came, when any of them announces a change. It keeps no copy of the values: each build reads
// the live objects.
class SVObservingView : public QWidget {
public:
    using Builder = std::function<void(QVBoxLayout *layout)>;

    SVObservingView(const std::vector<std::shared_ptr<platform::Object>> &observed, Builder builder,
                    QWidget *parent = nullptr, int spacing = 12);
    // How many times the view was made (the first build included).
    int buildCount() const { return m_buildCount; }
    // Makes the view now, dropping a pending rebuild.
    void rebuild();
    bool isRebuildPending() const { return m_pending; }
    // Makes the view anew at the next turn.
    void requestRebuild() { scheduleRebuild(); }
    // Also makes it anew when the key of the object changes (a list that its owner announces by key only).
    void observeKey(const std::shared_ptr<platform::Object> &object, const QString &key);

private:
    void scheduleRebuild();

    Builder m_builder;
    QVBoxLayout *m_layout;
    // What the last build made: the rows, in a column of the view's spacing.
    QPointer<QWidget> m_body;
    int m_spacing;
    std::vector<platform::Cancellable> m_observations;
    std::vector<platform::KVO> m_keyObservations;
    int m_buildCount = 0;
    bool m_pending = false;
};
