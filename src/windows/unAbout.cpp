/*
 * Builds the about window at a fixed size: three centred labels placed by pixel, and one button
 * that asks the window to close. The constructor does all the work; makeText gives the labels
 * their common look, and the later steps change colour, underline or size on top of it, so they
 * must follow it.
 */
#include "windows/unAbout.h"

#include "Version.h"
#include "widgets/FitText.h"

#include <QKeyEvent>

// Starts null; the constructor does not set it.
TAbout* About = nullptr;

namespace {

// Starts from the widget's own font, so the typeface is kept and just weight and size change. The
// size is in pixels, as the window's geometry is.
QFont boldFont(QWidget* widget)
{
    QFont font = widget->font();
    font.setBold(true);
    font.setPixelSize(16);
    return font;
}

// The label belongs to its parent, which deletes it. Plain text keeps Qt from reading the wording
// as markup.
QLabel* makeText(QWidget* parent, const char* name, const QRect& box, const QString& text,
                 const QString& accessibleName)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(box);
    label->setFont(boldFont(label));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(accessibleName);
    return label;
}

// Bold 16 pixels as designed; a typeface wider than the designed one gets a
// smaller size rather than lines cut off at the window's edges.
void fitLinesToWidth(QLabel* label)
{
    // Reads the label's font, text and width, so it must run after those are set.
    label->setFont(fittedFont(label->font(), label->text(), label->width(), 12));
}

void setTextColour(QLabel* label, const QColor& colour)
{
    // Works on a copy of the palette, so the label's other colours stay as they were.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

} // namespace

TAbout::TAbout(QWidget* parent) : TDialog(parent)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("Πληροφορίες"));
    setAccessibleName(windowTitle());
    // CustomizeWindowHint switches off the default title bar hints, so the title and the close
    // button have to be asked for by name.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(495, 334);

    // The first letter is a Latin "E", as the text has always been.
    StaticText1 = makeText(this, "StaticText1", QRect(0, 0, 496, 112),
                           QStringLiteral("Eφαρμογή προσομοίωσης των εξετάσεων για\n"
                                          "έκδοση άδειας ραδιοερασιτέχνη.\n"
                                          "Η εφαρμογή δεν έχει καμία σχέση με την αντίστοιχη του\n"
                                          "υπουργείου, αλλά χρησιμοποιεί τις κοινοποιημένες \n"
                                          "ερωτήσεις και χρώματα που την προσομοιάζουν."),
                           QStringLiteral("Περιγραφή της εφαρμογής"));
    fitLinesToWidth(StaticText1);
    StaticText3 = makeText(this, "StaticText3", QRect(-1, 120, 496, 64), QStringLiteral("\n"),
                           QStringLiteral("Σημείωση"));
    setTextColour(StaticText3, Qt::red);
    // The address macro must be a string literal: it is joined to the text before it at compile
    // time.
    StaticText2 = makeText(
        this, "StaticText2", QRect(0, 192, 496, 72),
        QStringLiteral("Για προτάσεις, υποδείξεις, διορθώσεις\n\n" AITHERODROMOS_CONTACT_EMAIL),
        QStringLiteral("Επικοινωνία"));
    setTextColour(StaticText2, Qt::blue);
    // The underline goes on before the fit, which starts from the font the label has by then.
    QFont underlined = StaticText2->font();
    underlined.setUnderline(true);
    StaticText2->setFont(underlined);
    fitLinesToWidth(StaticText2);

    btnOk = new QPushButton(QStringLiteral("Cool"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(200, 290, 99, 32);
    btnOk->setFont(boldFont(btnOk));
    btnOk->setAccessibleName(btnOk->text());
    // Neither the default nor the cancel button: Enter and Escape do not press it.
    btnOk->setDefault(false);
    btnOk->setAutoDefault(false);
    // With the focus here Space presses the button as soon as the window opens.
    btnOk->setFocus();
    connect(btnOk, &QPushButton::clicked, this, &TAbout::btnOkClick);
}

void TAbout::btnOkClick()
{
    close();
}
