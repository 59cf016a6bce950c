// Draws the pictures of the demo question bank and a placeholder regulation
// document into OUTDIR.
#include "Pictures.h"
#include "Sketch.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextStream>

namespace {

// A failed save is reported on err and returned as false rather than thrown, so that main can go
// on with the remaining pictures.
bool writePicture(const Picture& picture, const QDir& out, QTextStream& err)
{
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    // A new QImage holds whatever was in its memory; the fill gives the drawings their white
    // ground.
    image.fill(Qt::white);
    {
        // The painter has a block of its own: its destructor ends the painting before the image is
        // saved below. sketch refers to it, so it is declared later and destroyed first.
        QPainter painter(&image);
        Sketch sketch(painter);
        picture.draw(sketch);
    }
    const QString path = out.filePath(picture.name + QStringLiteral(".jpg"));
    if (!image.save(path, "JPG", 92)) {
        err << "demoart: cannot write " << path << "\n";
        return false;
    }
    return true;
}

bool writeFekPlaceholder(const QDir& out, QTextStream& err)
{
    const QString path = out.filePath(QStringLiteral("FEK.pdf"));
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(150);
    pdf.setTitle(QStringLiteral("Το επίσημο κείμενο του κανονισμού δεν περιλαμβάνεται"));
    pdf.setCreator(QStringLiteral("Αιθεροδρόμος"));
    QPainter painter;
    // Started with begin() instead of the constructor, since its result tells whether the file can
    // be written.
    if (!painter.begin(&pdf)) {
        err << "demoart: cannot write " << path << "\n";
        return false;
    }
    // In dots at the 150 per inch set above, so a margin of 120 is 0.8 inch; it has to be measured
    // after setResolution.
    const QRectF page(0, 0, pdf.width(), pdf.height());
    const QRectF body = page.adjusted(120, 150, -120, -150);

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(48);
    title.setBold(true);
    painter.setFont(title);
    // Receives the rectangle the wrapped title took; its height decides where the paragraph
    // starts.
    QRectF used;
    painter.drawText(body, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     QStringLiteral("Το επίσημο κείμενο του κανονισμού\nδεν περιλαμβάνεται"),
                     &used);

    QFont text(QStringLiteral("DejaVu Sans"));
    text.setPixelSize(30);
    painter.setFont(text);
    const QRectF rest = body.adjusted(0, used.height() + 80, 0, 0);
    painter.drawText(
        rest, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
        QStringLiteral(
            "Αυτό το αρχείο είναι μόνο ένα σημείωμα θέσης. Το επίσημο έγγραφο του κανονισμού "
            "των ραδιοερασιτεχνών (ΦΕΚ) δεν συνοδεύει το πρόγραμμα Αιθεροδρόμος.\n\n"
            "Για να το ανοίγετε από το πρόγραμμα, προμηθευτείτε το επίσημο αρχείο PDF από "
            "την επίσημη πηγή του και αποθηκεύστε το με το όνομα FEK.pdf στον φάκελο Images, "
            "δίπλα στο αρχείο RT.FDB, στη θέση αυτού του αρχείου.\n\n"
            "Η τράπεζα ερωτήσεων που συνοδεύει το πρόγραμμα είναι τράπεζα επίδειξης, γραμμένη "
            "για εξάσκηση· δεν είναι η επίσημη τράπεζα θεμάτων των εξετάσεων."));
    painter.end();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to run before QGuiApplication is constructed, which reads the variable; offscreen lets
    // the tool draw without a display, and a value set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2 || args.at(1).startsWith(QLatin1Char('-'))) {
        err << "usage: demoart OUTDIR\n"
               "Draws the demo question pictures (OUTDIR/<name>.jpg) and the placeholder "
               "OUTDIR/FEK.pdf.\n";
        return 2;
    }
    QDir out(args.at(1));
    if (!out.mkpath(QStringLiteral("."))) {
        err << "demoart: cannot create " << args.at(1) << "\n";
        return 1;
    }
    bool ok = true;
    // The call stands left of && so that one failure does not keep the rest from being drawn,
    // while the exit code still shows it.
    for (const Picture& picture : demoPictures())
        ok = writePicture(picture, out, err) && ok;
    ok = writeFekPlaceholder(out, err) && ok;
    return ok ? 0 : 1;
}
