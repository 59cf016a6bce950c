#pragma once

#include "print/PrintDocuments.h"
#include "widgets/Dialog.h"

#include <QPrinter>

#include <functional>
#include <memory>
#include <optional>

class BankCatalogue;
class ProgressStore;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QPrintPreviewWidget;
class QPushButton;
class QSpinBox;

// "Εκτύπωση": a choice of document and its options, its pages in a
// preview, and two ways out, the desktop's print dialog or a PDF file.
// It reads what it is handed, the store and the catalogue, and never the
// bank itself: the bank's question query stays as the last exam left it.
class TfrmPrint : public TDialog
{
    Q_OBJECT

public:
    enum DocumentKind
    {
        PracticePaper,
        MyMistakes,
        ChapterBooklet,
        BookmarksBooklet,
        LastResult,
    };

    TfrmPrint(ProgressStore& store, BankCatalogue& catalogue, QWidget* parent = nullptr);
    ~TfrmPrint() override;

    QComboBox* cmbDocument = nullptr;
    QComboBox* cmbExamType = nullptr;
    QSpinBox* spnNumber = nullptr;
    QComboBox* cmbOrder = nullptr;
    QComboBox* cmbChapter = nullptr;
    QCheckBox* chkAnswers = nullptr;
    QLabel* lblMessage = nullptr; // why there is no document
    QPrintPreviewWidget* Preview = nullptr;
    QLabel* lblStatus = nullptr; // what became of the last saving or printing
    QLabel* lblNoPrinter = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnPdf = nullptr;
    QPushButton* btnClose = nullptr;

    // The document the preview shows, or nullopt with the reason in lblMessage.
    const std::optional<PrintDocument>& document() const { return m_document; }
    // Pages the preview's last painting drew.
    int previewPages() const { return m_previewPages; }

    // The file dialog; tests put their own chooser in its place. Empty cancels.
    using SaveFileChooser = std::function<QString(QWidget* parent, const QString& proposed)>;
    static void setSaveFileChooser(SaveFileChooser chooser);

    // How long work goes on before its progress dialog shows; tests shorten it.
    static void setProgressDelay(int ms);

    // The name proposed for the PDF of a kind, with the date.
    static QString proposedFileName(DocumentKind kind, const QDate& date);

    // Writes the document to path; the result goes to lblStatus. True when written.
    bool savePdf(const QString& path);

public slots:
    void makeDocument();
    void btnPdfClick();
    void btnPrintClick();

private:
    void showOptions();
    void paintPreview(QPrinter* printer);
    PrintDocument buildDocument(const QDate& date);
    PrintProgress progressFor(class QProgressDialog& dialog) const;

    ProgressStore& m_store;
    BankCatalogue& m_catalogue;
    QFormLayout* m_options = nullptr;
    QPrinter m_previewPrinter;
    std::optional<PrintDocument> m_document;
    std::unique_ptr<PageComposition> m_pages;
    int m_previewPages = 0;
};
