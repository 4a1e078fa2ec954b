#pragma once

#include "platform/foundation/Cancellable.h"

#include <QUrl>
#include <QWidget>
#include <memory>
#include <optional>

class SVMapObjectsController;

// The last cell of the route head picker: an ellipsis with which the user takes a picture or PDF file of
// their own as the head of the selected map layers. A press shows it larger and fainter; the release,
// wherever the pointer is then, opens the open panel. The chosen file is brought into each layer's document
// like any other media file (the document's own copy when it holds one already) and the head is named with
// the custom label; its scale stays that of the head before. A file that is no readable picture (or whose
// picture is larger than a head could use), and one the document cannot import, leave the layers wholly as
// they were, and the window shows an error naming the file; of a document of several pages the first page
// is the head. The button never shows itself selected.
class SVMacRouteHeadCustomButton : public QWidget {
public:
    static constexpr double defaultSize = 24;
    // The longest side of a picture a head may be.
    static constexpr int largestSide = 8192;

    explicit SVMacRouteHeadCustomButton(std::shared_ptr<SVMapObjectsController> mapObjectsController,
                                        double size = defaultSize, QWidget *parent = nullptr);

    double buttonSize() const { return m_size; }
    bool isPressed() const { return m_pressed; }
    // The look of the ellipsis now: 1.2 and fully opaque, 1.5 and 0.66 while pressed.
    double imageScale() const { return m_pressed ? 1.5 : 1.2; }
    double imageOpacity() const { return m_pressed ? 0.66 : 1.0; }

    // Runs the open panel for one picture or PDF file and hands the chosen file on; cancelling changes
    // nothing.
    void selectImage();
    // Makes the file the head image of the selected map layers of a document, as one undo step.
    void setImage(const QUrl &url);
    // Whether the file can be a head: a picture that reads and is no larger than largestSide, or a PDF
    // document with a first page.
    static bool isUsableHead(const QUrl &url);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::weak_ptr<SVMapObjectsController> m_controller;
    double m_size;
    bool m_pressed = false;
};
