#pragma once

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/NotificationCenter.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class SVDocument;
class SVMapObjectsController;
class SVMediaFileRef;

// One ready-made route head of the map options' head picker: it shows the icon, drawn in the program's
// blue when it is the head of the selected map layers, and a press (applied when the pointer comes up,
// wherever it is then) makes it their head: the icon's file becomes their head image, imported into the
// document once, with the icon's name and scale. The button made with setIcon false removes the head
// image instead. Main thread only.
class SVMacRouteHeadIconButton : public QWidget {
public:
    SVMacRouteHeadIconButton(QString filename, QString displayName,
                             std::shared_ptr<SVMapObjectsController> mapObjectsController, double scale = 1.0,
                             bool setIcon = true, double height = 24.0, QWidget *parent = nullptr);
    ~SVMacRouteHeadIconButton() override;

    // The folder of the head icons: "Map Icons" among the program's resources on disk, or the root folder
    // when the program has none. Tests point it elsewhere; none restores the program's own.
    static QUrl mapIconsFolder();
    static void setMapIconsFolder(const std::optional<QUrl> &folder);

    const QString &filename() const { return m_filename; }
    const QString &displayName() const { return m_displayName; }
    double scale() const { return m_scale; }
    bool setsIcon() const { return m_setIcon; }
    double iconHeight() const { return m_height; }
    // "<filename>.pdf" in the icons folder.
    QUrl url() const;
    // The icon read from url(); a plain square when it cannot be read.
    const QImage &image() const { return m_image; }
    // Exactly one head image among the selected layers, and it was imported from a file named after this
    // button.
    bool isSelected() const;
    bool isPressed() const { return m_pressed; }
    // The colour the icon is drawn in now.
    QColor foregroundColor() const;
    // How the icon sits in its cell: scaled about the centre, then moved (y downward). Only the drawing
    // changes, neither the size of the cell nor what a press writes.
    void setCellAdjustment(double scale, QPointF offset);
    double cellScale() const { return m_cellScale; }
    QPointF cellOffset() const { return m_cellOffset; }

    // Applies the head to every selected map layer of a document: scale, name and picture (none removes
    // it), as one undo step. A picture the document already holds is used again. A layer whose document
    // cannot import the picture keeps its whole head, and the window shows an error naming the file.
    void setImage(const std::optional<QUrl> &url);

    // The document's reference of the file: the one it holds, else the file imported; none when the file
    // cannot be read or copied.
    static std::shared_ptr<SVMediaFileRef> importedHead(SVDocument &document, const QUrl &url);
    // Shows the error of a head picture that could not be used, through the window actions of the
    // control's options context (nothing without them).
    static void reportFailedImport(const QWidget *control, const QUrl &url);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    static QImage loadImage(const QUrl &url);
    void setPressed(bool pressed);

    QString m_filename;
    QString m_displayName;
    double m_scale;
    bool m_setIcon;
    double m_height;
    std::weak_ptr<SVMapObjectsController> m_controller;
    QImage m_image;
    bool m_pressed = false;
    double m_cellScale = 1.0;
    QPointF m_cellOffset;
    std::vector<platform::Cancellable> m_observers;
    platform::NotificationCenter::Token m_selectionToken;
};
