#pragma once

#include "SVModelObjectsController.h"
#include "text/SVAttributedString.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class SVColor;

// The selection controller of chapter marks. The set-valued members answer the distinct values of the
// selected chapters (colours told apart by their components); writing one gives every selected chapter
// its first member, through the chapter's own setter.
class SVChapterObjectsController : public SVModelObjectsController {
public:
    explicit SVChapterObjectsController(std::shared_ptr<platform::UndoManager> undoManager);

    static const QStringList &observedKeyPaths();

    std::vector<bool> expanded() const { return values<bool>(QStringLiteral("expanded")); }
    void setExpanded(const std::vector<bool> &expanded) { writeValues(expanded, QStringLiteral("expanded")); }
    std::vector<QString> name() const { return values<QString>(QStringLiteral("name")); }
    void setName(const std::vector<QString> &names) { writeValues(names, QStringLiteral("name")); }
    // Chapters without a colour add nothing. Each selected chapter gets a copy of the first colour.
    std::vector<std::shared_ptr<SVColor>> color() const;
    void setColor(const std::vector<std::shared_ptr<SVColor>> &colors);
    // Chapters without notes add nothing.
    std::vector<SVAttributedString> notes() const { return values<SVAttributedString>(QStringLiteral("notes")); }
    void setNotes(const std::vector<SVAttributedString> &notes) { writeValues(notes, QStringLiteral("notes")); }
};
