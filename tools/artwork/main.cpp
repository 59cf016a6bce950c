/*
 * Writes the whole set of artwork as PNG files below a resources directory. main checks its two
 * arguments, calls the drawing functions one after another and passes each picture to save, which
 * reports the outcome. The exit code is 0 if all were written, 1 if a write failed and 2 for wrong
 * usage.
 */
#include "drawing.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTextStream>

#include <cmath>

namespace {

const char* const kBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

bool save(const QImage& image, const QString& path)
{
    // QImage does not create directories, so icons and exam are made here on first use.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "PNG")) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        return false;
    }
    QTextStream(stdout) << path << " " << image.width() << "x" << image.height() << "\n";
    return true;
}

} // namespace

QString letteringFamily()
{
    // The static runs its initialiser once, so the font file is loaded on the first call only. If
    // loading fails the family list is empty and the name is used instead.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(kBoldFontFile);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("DejaVu Sans") : families.first();
    }();
    return family;
}

int main(int argc, char* argv[])
{
    // Must exist before any drawing, since fonts need it.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: artwork DATA_DIR RESOURCES_DIR\n";
        return 2;
    }
    const QString data = args.at(1);
    const QDir out(args.at(2));

    bool ok = save(drawMap(data), out.filePath("map.png"));
    // save stands before && ok, so it runs even after a failure; the other way round, one failed
    // write would skip the rest.
    ok = save(drawAppIcon(), out.filePath("appicon.png")) && ok;
    ok = save(drawTestIcon(), out.filePath("icons/test.png")) && ok;
    ok = save(drawFekIcon(), out.filePath("icons/fek.png")) && ok;
    ok = save(drawExitIcon(), out.filePath("icons/exit.png")) && ok;
    ok = save(drawInfoIcon(), out.filePath("icons/info.png")) && ok;
    ok = save(drawWarningIcon(), out.filePath("icons/warning.png")) && ok;

    // The exam window's picture buttons and their label lines.
    const QList<QPair<const char*, QStringList>> buttons = {
        {"btnHelp", {"ΣΥΝΤΟΜΕΣ", "ΟΔΗΓΙΕΣ"}},
        {"btnExit", {"ΕΞΟΔΟΣ ΑΠΟ", "ΠΡΟΓΡΑΜΜΑ"}},
        {"btnBack", {"ΑΡΧΙΚΗ", "ΟΘΟΝΗ"}},
        {"btnStartEntry", {"ΚΑΤΗΓΟΡΙΑ", "ΕΙΣΑΓΩΓΙΚΟΥ", "ΕΠΙΠΕΔΟΥ"}},
        {"btnStartKat1", {"ΚΑΤΗΓΟΡΙΑ 1"}},
        {"btnStartEntryApal", {"ΚΑΤΗΓΟΡΙΑ", "ΕΙΣΑΓΩΓΙΚΟΥ", "ΕΠΙΠΕΔΟΥ ΜΕ", "ΑΠΑΛ. ΚΕΦ.Α'"}},
        {"btnStartKat1Apal", {"ΚΑΤΗΓΟΡΙΑ 1", "ΜΕ ΑΠΑΛ.", "ΚΕΦ.Α'"}},
    };
    auto exam = [&](const char* name) {
        return out.filePath(QStringLiteral("exam/%1.png").arg(QLatin1String(name)));
    };
    for (const auto& [name, lines] : buttons)
        ok = save(drawPictureButton(lines), exam(name)) && ok;
    ok = save(drawConfirmOn(), exam("btnConfirmOn")) && ok;
    ok = save(drawConfirmOff(), exam("btnConfirmOff")) && ok;
    ok = save(drawNextButton(), exam("btnNext")) && ok;
    ok = save(drawStartPage(), exam("imgBackground")) && ok;
    ok = save(drawHelpPage(), exam("ImgHelp")) && ok;
    return ok ? 0 : 1;
}
