#pragma once

#include "SVUndoManager.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/NotificationCenter.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

// The rows of the undo history as the viewer lists them: the log's entries in order; a group entry opens
// onto its steps, a step with a call stack onto the stack's lines. Rows are kept as a flat list of what
// is shown, so that an entry or a step coming in costs the same in a log of any length; only the rows in
// sight are drawn. Every row starts collapsed; a row's expanded flag follows its step's id, so it survives
// while the step stays in the log.
class SVMacUndoLogList : public QAbstractScrollArea {
public:
    enum class RowKind { group, step, marker, stackLine };
    // What one row shows.
    struct ShownRow {
        RowKind kind = RowKind::step;
        int depth = 0;
        QString text;
        QColor color;
        double opacity = 1.0;
        // Of a stack line: the pieces shown, in order: frame number, image, then the pieces from the fourth
        // on (the address is left out), each demangled.
        QStringList pieces;
        bool expandable = false;
        bool expanded = false;
        int stepID = 0;
    };

    static constexpr int indentation = 40;
    static constexpr int frameNumberWidth = 25;
    static constexpr int imageWidth = 120;
    static constexpr int pieceSpacing = 4;

    explicit SVMacUndoLogList(SVUndoManager &manager, QWidget *parent = nullptr);

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    ShownRow shownRow(int row) const;
    void toggleRow(int row);
    int rowHeight() const;

    // The pieces of a call-stack line: split at spaces (runs of them count as one), each demangled, and
    // the third (the address) left out. A line of fewer than two pieces gets empty ones in their place.
    static QStringList stackLinePieces(const QString &line);
    static QString demangled(const QString &piece);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Row {
        RowKind kind;
        std::size_t entry;
        int groupStep; // -1: the entry itself
        int line;      // -1: not a stack line
        int depth;
    };

    const SVUndoManager::Step &stepOf(const Row &row) const;
    void changed(const SVUndoManager::LogChange &change);
    void rebuild();
    // The rows of one entry as its expanded flags open it.
    void appendRows(std::vector<Row> &rows, std::size_t entry) const;
    void appendStepRows(std::vector<Row> &rows, std::size_t entry, int groupStep, int depth) const;
    // The range of m_rows that shows `entry`.
    std::pair<std::size_t, std::size_t> rangeOf(std::size_t entry) const;
    void updateScrollRange();
    QColor stepColor(SVUndoManager::Kind kind) const;

    SVUndoManager &m_manager;
    std::vector<Row> m_rows;
    QSet<int> m_expanded;
    mutable QHash<QString, QString> m_demangled;
    platform::Cancellable m_subscription;
};

// The undo history viewer laid over a document's stage: the log of the document's undo manager beside a
// column of buttons that act on the manager directly, and the undo grouping level, red while a group stays
// open with no mouse button down. "End Group" is enabled only while a group is open. A log that cannot be
// saved or loaded shows why under the buttons; the log then stays as it was.
class SVMacUndoLogView : public QWidget {
public:
    // Answers the file to save to or load from, none when the user cancels.
    using FileChooser = std::function<std::optional<QString>(QWidget *parent)>;

    explicit SVMacUndoLogView(SVUndoManager &manager, QWidget *parent = nullptr);

    SVMacUndoLogList *list() const { return m_list; }
    // The buttons by their titles' keys ("Add Marker", "Clear", "Save", "Load", "Reset", "Begin Group",
    // "End Group").
    QPushButton *button(const QString &key) const;
    QLabel *groupingLevelLabel() const { return m_level; }
    QColor groupingLevelColor() const { return m_levelColor; }
    // The error of the last save or load, empty when it went well.
    QString message() const;

    void saveLog();
    void loadLog();
    // Replaces the save and open panels (tests choose the file without a user).
    void setFileChoosers(FileChooser save, FileChooser load);

    static const QString defaultFileName;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *debugButtons();
    void updateState();
    // Runs `action` on the file the user chooses; a failure shows under the buttons, a success clears it.
    void withChosenFile(const FileChooser &choose, const char *failure,
                        const std::function<void(const QString &)> &action);

    SVUndoManager &m_manager;
    SVMacUndoLogList *m_list = nullptr;
    QHash<QString, QPushButton *> m_buttons;
    QLabel *m_level = nullptr;
    QLabel *m_levelCaption = nullptr;
    QLabel *m_message = nullptr;
    QColor m_levelColor;
    FileChooser m_chooseSave;
    FileChooser m_chooseLoad;
    platform::Cancellable m_subscription;
    std::vector<platform::NotificationCenter::Token> m_groupObservers;
};
