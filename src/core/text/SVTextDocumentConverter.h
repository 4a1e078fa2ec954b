#pragma once

#include "SVAttributedString.h"

class QFont;
class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;

// Moves styled text into and out of QTextDocument, where Qt lays it out and draws it. Paragraphs become
// blocks (a paragraph takes the alignment of its first character), line separators stay soft breaks.
// Documents are set up for layout in points: no margin, design metrics, and fonts scaled to the layout
// device so that a point is one logical unit.
class SVTextDocumentConverter {
public:
    static void fill(QTextDocument &document, const SVAttributedString &text);
    static SVAttributedString attributedString(const QTextDocument &document);
    // The formats of one run, and the run's attributes from a character format in a block.
    static QTextCharFormat charFormat(const SVTextAttributes &attributes);
    static QTextBlockFormat blockFormat(const SVTextAttributes &attributes);
    static SVTextAttributes attributes(const QTextCharFormat &format, const QTextBlockFormat &block);
    // A font as the layout takes it, and the size in points of a run's format.
    static QFont layoutFont(const QFont &font);
    static double pointSize(const QTextCharFormat &format);
    // The font of runs that name none.
    static SVTextFont defaultFont();
};
