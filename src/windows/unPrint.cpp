/*
 * Makes one of five documents from the question bank and the progress store, previews it, and
 * saves it as PDF or prints it. Any change of an option runs makeDocument, which builds the
 * content, composes it into pages and then enables what can be done with it. m_document and
 * m_pages are set together or are both empty. The preview paints the composed pages, while saving
 * and printing start again from the document. Problems arrive as AppError and end as text in the
 * window: lblMessage for making a document, lblStatus for saving it.
 */
#include "windows/unPrint.h"

#include "exam/PaperComposition.h"
#include "progress/MistakeRecords.h"
#include "progress/ProgressStore.h"
#include "progress/StudyRecords.h"
#include "questionbank/AppError.h"
#include "questionbank/BankCatalogue.h"
#include "questionbank/Kefalaia.h"
#include "questionbank/rtdm.h"
#include "study/PracticeChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// A short document is made before a progress dialog would show.
int progressDelayMs = 400;

// Gives an empty string when the user cancels, which btnPdfClick takes as nothing to do.
QString chooseWithFileDialog(QWidget* parent, const QString& proposed)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Αποθήκευση PDF"), proposed,
                                        QStringLiteral("Έγγραφα PDF (*.pdf)"));
}

// Returns a reference to the one chooser, made at first use, so that setSaveFileChooser can
// replace it for the windows of the whole program.
TfrmPrint::SaveFileChooser& saveFileChooser()
{
    static TfrmPrint::SaveFileChooser chooser = chooseWithFileDialog;
    return chooser;
}

// The system may name a documents folder that is not there; the home folder is proposed then.
QString folderForPdf()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

} // namespace

void TfrmPrint::setSaveFileChooser(SaveFileChooser chooser)
{
    // An empty function brings the file dialog back.
    saveFileChooser() = chooser ? std::move(chooser) : chooseWithFileDialog;
}

void TfrmPrint::setProgressDelay(int ms)
{
    // Read each time a progress dialog is made, so it also affects windows that are already open.
    progressDelayMs = ms;
}

QString TfrmPrint::proposedFileName(DocumentKind kind, const QDate& date)
{
    // Indexed by the document kind, so the names must stand in the order of the enum's values. The
    // ISO date makes files of one kind sort by day.
    static const char16_t* const names[] = {u"Διαγώνισμα", u"Τα-λάθη-μου", u"Κεφάλαιο",
                                            u"Σημειωμένες-ερωτήσεις", u"Αποτέλεσμα"};
    return QStringLiteral("%1-%2.pdf")
        .arg(QString::fromUtf16(names[kind]), date.toString(Qt::ISODate));
}

TfrmPrint::TfrmPrint(ProgressStore& store, BankCatalogue& catalogue, QWidget* parent)
    : TDialog(parent), m_store(store), m_catalogue(catalogue)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Εκτύπωση"));
    setAccessibleName(windowTitle());
    resize(1000, 760);

    cmbDocument = new QComboBox(this);
    cmbDocument->setObjectName(QStringLiteral("cmbDocument"));
    cmbDocument->setAccessibleName(QStringLiteral("Έγγραφο"));
    // btnPdfClick and buildDocument take the row as the document kind, so these rows must follow
    // the enum's order too.
    cmbDocument->addItems({QStringLiteral("Φύλλο εξάσκησης"), QStringLiteral("Τα λάθη μου"),
                           QStringLiteral("Ένα κεφάλαιο ως τεύχος"),
                           QStringLiteral("Οι ερωτήσεις με σελιδοδείκτη ως τεύχος"),
                           QStringLiteral("Το αποτέλεσμα του τελευταίου Τεστ")});
    cmbExamType = new QComboBox(this);
    cmbExamType->setObjectName(QStringLiteral("cmbExamType"));
    cmbExamType->setAccessibleName(QStringLiteral("Τύπος εξέτασης"));
    // The type is kept as item data, since rows count from 0: type 1 is in row 0.
    for (int type = 1; type <= kExamTypeCount; ++type)
        cmbExamType->addItem(printExamTypeName(type), type);
    spnNumber = new QSpinBox(this);
    spnNumber->setObjectName(QStringLiteral("spnNumber"));
    spnNumber->setAccessibleName(QStringLiteral("Αριθμός φύλλου"));
    spnNumber->setRange(1, int(kMaxPaperNumber));
    // bounded() gives 0 up to one less than its argument, so adding 1 covers the range of the box
    // from 1 to its maximum.
    spnNumber->setValue(int(QRandomGenerator::global()->bounded(kMaxPaperNumber) + 1));
    spnNumber->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Without this, typing 123 would make documents for 1, 12 and 123. Now the value counts when
    // Enter is pressed or the box loses the focus.
    spnNumber->setKeyboardTracking(false);
    cmbOrder = new QComboBox(this);
    cmbOrder->setObjectName(QStringLiteral("cmbOrder"));
    cmbOrder->setAccessibleName(QStringLiteral("Σειρά"));
    cmbOrder->addItem(QStringLiteral("Πρώτα τα πιο πρόσφατα"), int(MistakeOrder::Newest));
    cmbOrder->addItem(QStringLiteral("Πρώτα τα πιο συχνά"), int(MistakeOrder::MostWrong));
    cmbChapter = new QComboBox(this);
    cmbChapter->setObjectName(QStringLiteral("cmbChapter"));
    cmbChapter->setAccessibleName(QStringLiteral("Κεφάλαιο"));
    for (int k = 1; k <= kKefalaiaCount; ++k)
        cmbChapter->addItem(kefalaioTitle(k), k);
    chkAnswers =
        new QCheckBox(QStringLiteral("Με τις σωστές απαντήσεις και τις επεξηγήσεις"), this);
    chkAnswers->setObjectName(QStringLiteral("chkAnswers"));
    chkAnswers->setAccessibleName(chkAnswers->text());
    // Ticked before the signals are connected, so this does not make a document.
    chkAnswers->setChecked(true);

    m_options = new QFormLayout;
    m_options->addRow(QStringLiteral("Έγγραφο:"), cmbDocument);
    m_options->addRow(QStringLiteral("Τύπος εξέτασης:"), cmbExamType);
    m_options->addRow(QStringLiteral("Αριθμός φύλλου:"), spnNumber);
    m_options->addRow(QStringLiteral("Σειρά:"), cmbOrder);
    m_options->addRow(QStringLiteral("Κεφάλαιο:"), cmbChapter);
    m_options->addRow(QString(), chkAnswers);

    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setAccessibleName(QStringLiteral("Μήνυμα"));
    lblMessage->setWordWrap(true);
    lblMessage->setVisible(false);

    // The same layout that makeDocument composes for, so the pages painted in the preview fit its
    // sheets.
    m_previewPrinter.setPageLayout(defaultPrintPageLayout());
    Preview = new QPrintPreviewWidget(&m_previewPrinter, this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setAccessibleName(QStringLiteral("Προεπισκόπηση"));
    Preview->setZoomMode(QPrintPreviewWidget::FitToWidth);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAccessibleName(QStringLiteral("Κατάσταση"));
    lblStatus->setWordWrap(true);
    lblNoPrinter = new QLabel(QStringLiteral("Δεν υπάρχει εγκατεστημένος εκτυπωτής."), this);
    lblNoPrinter->setObjectName(QStringLiteral("lblNoPrinter"));
    lblNoPrinter->setAccessibleName(lblNoPrinter->text());
    btnPrint = new QPushButton(QStringLiteral("Εκτύπωση…"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setAccessibleName(QStringLiteral("Εκτύπωση"));
    btnPdf = new QPushButton(QStringLiteral("Αποθήκευση &PDF…"), this);
    btnPdf->setObjectName(QStringLiteral("btnPdf"));
    btnPdf->setAccessibleName(QStringLiteral("Αποθήκευση PDF"));
    btnClose = new QPushButton(QStringLiteral("Κλείσιμο"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAccessibleName(btnClose->text());
    // A dialog lets Enter press an automatic default button. With all three switched off, Enter in
    // the number box just takes the number.
    btnClose->setAutoDefault(false);
    btnPrint->setAutoDefault(false);
    btnPdf->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblStatus, 1);
    buttons->addWidget(lblNoPrinter);
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnPdf);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_options);
    layout->addWidget(lblMessage);
    layout->addWidget(Preview, 1);
    layout->addLayout(buttons);

    connect(Preview, &QPrintPreviewWidget::paintRequested, this, &TfrmPrint::paintPreview);
    // The lambda takes no arguments, so signals carrying an index, a number or a tick can share
    // it.
    const auto remake = [this] { makeDocument(); };
    connect(cmbDocument, &QComboBox::currentIndexChanged, this, remake);
    connect(cmbExamType, &QComboBox::currentIndexChanged, this, remake);
    connect(spnNumber, &QSpinBox::valueChanged, this, remake);
    connect(cmbOrder, &QComboBox::currentIndexChanged, this, remake);
    connect(cmbChapter, &QComboBox::currentIndexChanged, this, remake);
    connect(chkAnswers, &QCheckBox::toggled, this, remake);
    connect(btnPdf, &QPushButton::clicked, this, &TfrmPrint::btnPdfClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmPrint::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmPrint::reject);

    // Comes last: it uses nearly every control above, and the preview has to be connected to be
    // painted.
    makeDocument();
}

TfrmPrint::~TfrmPrint() = default;

void TfrmPrint::showOptions()
{
    // Hiding a row hides its label with it. The hidden controls keep their values, so returning to
    // a document brings back its earlier options.
    const int kind = cmbDocument->currentIndex();
    m_options->setRowVisible(cmbExamType, kind == PracticePaper);
    m_options->setRowVisible(spnNumber, kind == PracticePaper);
    m_options->setRowVisible(cmbOrder, kind == MyMistakes);
    m_options->setRowVisible(cmbChapter, kind == ChapterBooklet);
    m_options->setRowVisible(chkAnswers, kind == ChapterBooklet || kind == BookmarksBooklet);
}

PrintDocument TfrmPrint::buildDocument(const QDate& date)
{
    const std::vector<Question>& bank = m_catalogue.questions();
    switch (cmbDocument->currentIndex()) {
    case PracticePaper: {
        const int type = cmbExamType->currentData().toInt();
        // The same number goes to the draw and to the document, so the number on the paper is the
        // one its questions were drawn with.
        const auto number = quint32(spnNumber->value());
        return practicePaperDocument(
            *m_catalogue.contents(),
            drawPracticePaper(bank, examTypeSet(m_catalogue, type), type, number), type, number,
            date);
    }
    case MyMistakes: {
        const auto order = MistakeOrder(cmbOrder->currentData().toInt());
        const QList<StoredMistake> mistakes = readMistakes(m_store.database(), order);
        // Thrown so that makeDocument shows the reason in place of an empty document; the
        // bookmarks below do the same.
        if (mistakes.isEmpty())
            throw AppError(QStringLiteral("Δεν υπάρχουν ακόμη λάθη για εκτύπωση."));
        return mistakesDocument(mistakes, *m_catalogue.contents(), m_catalogue.explanations(),
                                order, date);
    }
    case ChapterBooklet: {
        const int chapter = cmbChapter->currentData().toInt();
        // The explanations go in only together with the answers. Otherwise an empty set is passed,
        // so that they do not give the answers away.
        return bookletDocument(
            chapterQuestions(bank, chapter),
            QStringLiteral("Κεφάλαιο %1").arg(kefalaioTitle(chapter)), chkAnswers->isChecked(),
            chkAnswers->isChecked() ? m_catalogue.explanations() : Explanations(), date);
    }
    case BookmarksBooklet: {
        const auto questions = bookmarkedQuestions(bank, readBookmarks(m_store.database()));
        if (questions.empty())
            throw AppError(QStringLiteral("Δεν έχεις βάλει ακόμη σελιδοδείκτη σε καμία ερώτηση."));
        return bookletDocument(
            questions, QStringLiteral("Οι ερωτήσεις με σελιδοδείκτη"), chkAnswers->isChecked(),
            chkAnswers->isChecked() ? m_catalogue.explanations() : Explanations(), date);
    }
    // Takes the last test's result, and any index that matches none of the kinds above.
    default:
        return lastResultDocument(*m_catalogue.contents(), date);
    }
}

PrintProgress TfrmPrint::progressFor(QProgressDialog& dialog) const
{
    // The function refers to the dialog and must not be called after the dialog is gone. It
    // returns false once the user cancels. The maximum is set first because the dialogs here start
    // with an empty range.
    return [&dialog](int done, int total) {
        dialog.setMaximum(total);
        dialog.setValue(done);
        return !dialog.wasCanceled();
    };
}

void TfrmPrint::makeDocument()
{
    showOptions();
    // Dropped before the new document is begun: if making it fails or is cancelled, nothing is
    // left that could be saved or printed under the new options.
    m_pages.reset();
    m_document.reset();
    lblStatus->clear();
    QString message;
    try {
        PrintDocument document = buildDocument(QDate::currentDate());
        QProgressDialog progress(QStringLiteral("Προετοιμασία των σελίδων…"),
                                 QStringLiteral("Άκυρο"), 0, 0, this);
        // A modal progress dialog handles events when its value is set. That lets a click on
        // cancel through, and blocking this window keeps the options from changing in the middle
        // of the work.
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(progressDelayMs);
        auto pages = std::make_unique<PageComposition>(document, defaultPrintPageLayout(),
                                                       progressFor(progress));
        if (pages->cancelled()) {
            message = QStringLiteral("Η προετοιμασία του εγγράφου ακυρώθηκε.");
        } else {
            // Kept only when the composition is complete, and both at once, since the slots test
            // one or the other.
            m_document = std::move(document);
            m_pages = std::move(pages);
        }
    } catch (const AppError& e) {
        // Only AppError becomes a message here; other exceptions pass through.
        message = e.message();
    }
    lblMessage->setText(message);
    lblMessage->setVisible(!message.isEmpty());
    btnPdf->setEnabled(m_pages != nullptr);
    const bool printers = !QPrinterInfo::availablePrinters().isEmpty();
    // Printing needs pages and an installed printer; saving a PDF needs only the pages. Printers
    // are looked up again with each document, so one added meanwhile is noticed.
    btnPrint->setEnabled(m_pages != nullptr && printers);
    lblNoPrinter->setVisible(!printers);
    // With no document the preview would keep the last one's pages.
    Preview->setVisible(m_pages != nullptr);
    // updatePreview() asks for painting and so reaches paintPreview, which sets the page count.
    // Without pages that does not happen and the count is cleared here.
    if (m_pages)
        Preview->updatePreview();
    else
        m_previewPages = 0;
}

void TfrmPrint::paintPreview(QPrinter* printer)
{
    // Stays 0 until painting is done, so a count above 0 means that the preview has been painted.
    m_previewPages = 0;
    if (!m_pages)
        return;
    QPainter painter(printer);
    paintPages(*printer, painter, *m_pages);
    m_previewPages = m_pages->pageCount();
}

bool TfrmPrint::savePdf(const QString& path)
{
    // True is returned only for a written file. Cancelling and errors give false with the reason
    // in lblStatus; a missing document gives false without a message.
    if (!m_document)
        return false;
    QProgressDialog progress(QStringLiteral("Αποθήκευση του PDF…"), QStringLiteral("Άκυρο"), 0, 0,
                             this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(progressDelayMs);
    try {
        if (writePdf(path, *m_document, progressFor(progress)) == PdfOutcome::Cancelled) {
            lblStatus->setText(QStringLiteral("Η αποθήκευση ακυρώθηκε."));
            return false;
        }
    } catch (const AppError& e) {
        lblStatus->setText(e.message());
        return false;
    }
    lblStatus->setText(QStringLiteral("Αποθηκεύτηκε στο %1.").arg(QDir::toNativeSeparators(path)));
    return true;
}

void TfrmPrint::btnPdfClick()
{
    if (!m_document)
        return;
    const QString proposed =
        QDir(folderForPdf())
            .filePath(
                proposedFileName(DocumentKind(cmbDocument->currentIndex()), QDate::currentDate()));
    QString path = saveFileChooser()(this, proposed);
    if (path.isEmpty())
        return;
    // A name typed without the extension gets it: "paper" becomes "paper.pdf", while "paper.PDF"
    // stays as it is.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    savePdf(path);
}

void TfrmPrint::btnPrintClick()
{
    if (!m_document)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Εκτύπωση"));
    // The dialog changes the printer it was given, so the page layout is read only after it is
    // accepted.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The printer's page size, with the margins of the saved PDF.
    QPageLayout layout = printer.pageLayout();
    // Units come first, because setMargins takes its numbers in the layout's current units.
    layout.setUnits(QPageLayout::Millimeter);
    layout.setMargins(defaultPrintPageLayout().margins(QPageLayout::Millimeter));
    printer.setPageLayout(layout);
    QProgressDialog progress(QStringLiteral("Εκτύπωση…"), QStringLiteral("Άκυρο"), 0, 0, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(progressDelayMs);
    // Composed anew, since the pages of the preview were laid out for the default page and the
    // chosen paper may differ in size.
    const PageComposition pages(*m_document, printer.pageLayout(), progressFor(progress));
    QPainter painter;
    // After a cancelled composition begin() is not called, so no print job is started. The same
    // test then picks the message: cancelled, or refused by the printer.
    if (pages.cancelled() || !painter.begin(&printer)) {
        lblStatus->setText(pages.cancelled()
                               ? QStringLiteral("Η εκτύπωση ακυρώθηκε.")
                               : QStringLiteral("Ο εκτυπωτής δεν δέχτηκε το έγγραφο."));
        return;
    }
    // The same dialog now counts the painted pages, and cancelling still works.
    if (!paintPages(printer, painter, pages, progressFor(progress))) {
        // Drops the job. The painter was declared after the printer and so is destroyed, and
        // ended, before it.
        printer.abort();
        lblStatus->setText(QStringLiteral("Η εκτύπωση ακυρώθηκε."));
        return;
    }
    // Ending the painter finishes the print job, so it comes before the message that says it was
    // sent.
    painter.end();
    lblStatus->setText(QStringLiteral("Το έγγραφο στάλθηκε στον εκτυπωτή."));
}
