// Shows a given text the way the program shows it, on the same X server, so
// that the end-to-end check can compare what the program shows with what this
// text looks like in the same typeface, drawn by the same library:
//
//   e2e_textprobe number-line TEXT   the exam window's question-number line
//   e2e_textprobe message TEXT       the plain message box of the main window
//
// It stays up until it is killed.
#include "shell/ErrorReport.h"
#include "widgets/Controls.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString kind = QString::fromLocal8Bit(argv[1]);
    const QString text = QString::fromLocal8Bit(argv[2]);
    if (kind == QLatin1String("message")) {
        QMessageBox box(QMessageBox::NoIcon, QString::fromUtf16(kApplicationTitle), text,
                        QMessageBox::Ok);
        box.exec();
        return 0;
    }
    if (kind != QLatin1String("number-line"))
        return 2;
    // The number line: 648 x 25, centred, on the exam window's page colour.
    QWidget page;
    page.setWindowTitle(QStringLiteral("number-line"));
    page.setFixedSize(648, 25);
    QPalette pal = page.palette();
    pal.setColor(QPalette::Window, QColor(193, 223, 221));
    page.setPalette(pal);
    page.setAutoFillBackground(true);
    TStaticText line(&page);
    line.setGeometry(0, 0, 648, 25);
    line.setAlignment(Qt::AlignCenter);
    line.setText(text);
    page.show();
    return app.exec();
}
