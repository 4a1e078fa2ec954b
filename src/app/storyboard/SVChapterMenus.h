#pragma once

class QMenu;
class QMenuBar;
class SVDocumentTransport;
struct SVPaneContext;

// The chapter menus of a document window's menu bar ("slideshow.chapter" and "play.goto"): below their fixed
// items, a separator and one item per chapter of the show, the chapter of the current slide checked, the
// first nine with Control and their digit. Choosing an item jumps the transport to the chapter's first slide.

// Before a menu shows: a chapter menu lists the chapters, any other menu is left alone.
void chapterMenuNeedsUpdate(const SVPaneContext &context, SVDocumentTransport &transport, QMenu &menu,
                            QMenuBar *menuBar);
// Replaces the menu's generated items (tag 0 or more) by the chapter items; the other chapter menu of the menu
// bar loses its own, so that no shortcut is claimed twice. Nothing without an authoring controller.
void addChapterItems(const SVPaneContext &context, SVDocumentTransport &transport, QMenu &menu, QMenuBar *menuBar);
