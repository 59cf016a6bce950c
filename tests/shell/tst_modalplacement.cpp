/*
 * Checks by plain arithmetic, without opening a window, where a frame goes when it is centred over
 * its owner and then pushed back into the available area.
 */
#include "widgets/ModalPlacement.h"

#include <QtTest>

class TestModalPlacement : public QObject
{
    Q_OBJECT

private slots:
    // A 1600 x 1200 screen whose top 30 rows a panel keeps; the frames are
    // those of a 1024 x 768 window over an 800 x 600 owner.
    void centredAndKeptOnTheScreen_data()
    {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 30, 1600, 1170);
        // The owner's centre is (800, 600); taking off half the frame, 512 and 384, gives (288,
        // 216).
        QTest::addRow("centred over the owner")
            << QRect(400, 300, 800, 600) << QSize(1024, 768) << screen << QPoint(288, 216);
        QTest::addRow("owner in the top left corner: kept right of and below the panel")
            << QRect(1, 1, 800, 600) << QSize(1024, 768) << screen << QPoint(0, 30);
        // Centring gives (1088, 916). The frame must end at 1600 and 1200, so it moves back to
        // 1600 - 1024 = 576 and 1200 - 768 = 432.
        QTest::addRow("owner partly off the bottom right")
            << QRect(1200, 1000, 800, 600) << QSize(1024, 768) << screen << QPoint(576, 432);
        QTest::addRow("smaller window over a larger owner, off-centre area")
            << QRect(100, 100, 800, 600) << QSize(495, 334) << QRect(-1600, 0, 3200, 1200)
            << QPoint(252, 233);
        // The frame cannot fit, so the left and top limits win over the right and bottom ones.
        QTest::addRow("larger than the area: title bar on it")
            << QRect(0, 0, 640, 480) << QSize(1024, 768) << QRect(0, 24, 800, 576) << QPoint(0, 24);
    }

    void centredAndKeptOnTheScreen()
    {
        QFETCH(QRect, owner);
        QFETCH(QSize, frame);
        QFETCH(QRect, available);
        QFETCH(QPoint, expected);
        QCOMPARE(centredFramePosition(owner, frame, available), expected);
    }
};

QTEST_GUILESS_MAIN(TestModalPlacement)
#include "tst_modalplacement.moc"
