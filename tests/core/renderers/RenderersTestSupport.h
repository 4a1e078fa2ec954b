#pragma once

#include "core/stage/StageTestSupport.h"

#include "stage/SVMetalContext.h"

#include "platform/gpu/CommandBuffer.h"

#include <QDir>
#include <QImage>
#include <QPainter>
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

// The largest difference of any channel between two images of the same size, in 0 … 255 steps; 256 when
// the sizes differ.
inline int largestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    const QImage x = a.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar *p = x.constScanLine(row);
        const uchar *q = y.constScanLine(row);
        for (int i = 0; i < x.width() * 4; ++i)
            largest = std::max(largest, std::abs(int(p[i]) - int(q[i])));
    }
    return largest;
}

// Compares with tests/data/reference/<name>.png; on a mismatch (or without the file) the image is written
// beside the test program as <name>.actual.png to look at.
inline void expectMatchesReference(const QImage &actual, const QString &name, int tolerance = 3)
{
    const QString path = QStringLiteral(SLIDOVIA_TEST_DATA "/reference/") + name + QStringLiteral(".png");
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

} // namespace rendererstest
