#pragma once

#include "core/gpustage/StageTestSupport.h"
#include "support/ImageDifference.h"

#include "gpustage/SVMetalContext.h"

#include "platform/gpu/CommandBuffer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace rendererstest {

// A stage context on the test's headless GL context, with a frame's command buffer set.
class RendererGpuTest : public stagetest::StageGpuTest {
protected:
    void SetUp() override
    {
        StageGpuTest::SetUp();
        metal = SVMetalContext::make(context);
        ASSERT_TRUE(metal);
        ASSERT_TRUE(metal->library());
        metal->setCommandBuffer(std::make_shared<platform::gpu::CommandBuffer>());
    }
    void TearDown() override
    {
        metal.reset();
        StageGpuTest::TearDown();
    }

    std::shared_ptr<SVMetalContext> metal;
};

using testsupport::largestDifference;

// Compares with tests/data/reference/<name>.png; on a mismatch (or without the file) the image is written
// beside the test program as <name>.actual.png to look at.
inline void expectMatchesReference(const QImage &actual, const QString &name, int tolerance = 3)
{
    const QString path = testsupport::testDataPath(QStringLiteral("reference/") + name + QStringLiteral(".png"));
    const QImage reference(path);
    const int difference = reference.isNull() ? 256 : largestDifference(actual, reference);
    if (difference > tolerance)
        actual.save(QDir::current().filePath(name + QStringLiteral(".actual.png")));
    EXPECT_LE(difference, tolerance) << name.toStdString() << " (reference " << path.toStdString() << ")";
}

// A 32 x 32 picture with hard edges, soft gradients and a few colours: what the stylize looks work on.
inline QImage stylizeInput()
{
    QImage image(32, 32, QImage::Format_RGBA8888_Premultiplied);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 32, 32);
    sky.setColorAt(0, QColor(40, 90, 200));
    sky.setColorAt(1, QColor(230, 210, 120));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 40, 40));
    painter.drawEllipse(QRectF(4, 6, 14, 14));
    painter.setBrush(QColor(20, 20, 30));
    painter.drawRect(QRectF(18, 18, 10, 10));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawRect(QRectF(21, 4, 6, 8));
    return image;
}

// A drawn figure (head, neck, shoulders and shirt) standing before a textured backdrop; `figure` receives
// where the figure is, 255 on it.
inline QImage drawnPerson(QImage *figure, int width, double cx, bool busyBackdrop)
{
    const int height = 300;
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    for (int y = 0; y < height; y += 12)
        for (int x = 0; x < width; x += 12)
            painter.fillRect(x, y, 12, 12, ((x + y) / 12) % 2 ? QColor(60, 140, 90) : QColor(70, 160, 110));
    if (busyBackdrop) {
        // Sky, a window and a shelf of warm colours near the figure's own.
        painter.fillRect(0, 0, width, 60, QColor(150, 190, 230));
        painter.fillRect(10, 70, 50, 80, QColor(240, 230, 200));
        painter.fillRect(width - 70, 200, 60, 30, QColor(170, 90, 40));
        painter.fillRect(width - 70, 240, 60, 30, QColor(90, 60, 140));
    }
    QPainterPath body;
    body.addEllipse(QPointF(cx, 100), 36, 46);                         // head
    body.addRect(cx - 14, 140, 28, 30);                                // neck
    body.addRoundedRect(cx - 80, 165, 160, height - 165 + 20, 40, 40); // shoulders and shirt
    body.setFillRule(Qt::WindingFill);
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 60, 50));
    painter.drawPath(body.subtracted(QPainterPath()).simplified());
    painter.setBrush(QColor(232, 190, 160));
    painter.drawEllipse(QPointF(cx, 100), 36, 46);
    painter.drawRect(QRectF(cx - 14, 140, 28, 30));
    // Hair, eyes, brows, nose shade and mouth: what a face cascade looks for.
    painter.setBrush(QColor(50, 30, 20));
    painter.drawChord(QRectF(cx - 38, 52, 76, 50), 0, 180 * 16);
    painter.setBrush(QColor(40, 30, 30));
    painter.drawEllipse(QPointF(cx - 14, 95), 6, 4);
    painter.drawEllipse(QPointF(cx + 14, 95), 6, 4);
    painter.drawRect(QRectF(cx - 22, 85, 16, 3));
    painter.drawRect(QRectF(cx + 6, 85, 16, 3));
    painter.setBrush(QColor(200, 150, 125));
    painter.drawRect(QRectF(cx - 4, 100, 8, 14));
    painter.setBrush(QColor(140, 50, 50));
    painter.drawEllipse(QPointF(cx, 124), 12, 4);
    painter.end();
    if (figure) {
        *figure = QImage(width, height, QImage::Format_Grayscale8);
        figure->fill(0);
        QPainter mask(figure);
        mask.setPen(Qt::NoPen);
        mask.setBrush(Qt::white);
        mask.drawPath(body);
    }
    return picture;
}

// The share of pixels on which the two masks agree (both above or both below half).
inline double agreement(const QImage &a, const QImage &b)
{
    int same = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            same += (qGray(a.pixel(x, y)) > 127) == (qGray(b.pixel(x, y)) > 127);
    return double(same) / (a.width() * a.height());
}

} // namespace rendererstest
