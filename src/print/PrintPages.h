#pragma once

#include <QDate>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

// One piece of a printed block: rich text (Qt's HTML subset), or a picture
// file, drawn at its own size at 96 dpi at most.
struct PrintPart
{
    enum class Kind
    {
        Text,
        Picture,
    };
    Kind kind = Kind::Text;
    QString html;        // Text
    QString picturePath; // Picture; a file that cannot be read leaves a note

    static PrintPart text(const QString& html) { return {Kind::Text, html, {}}; }
    static PrintPart picture(const QString& path) { return {Kind::Picture, {}, path}; }
};

// A unit the pages keep together: one question, one row of the answer grid.
// Only a block longer than a page is split, at a line or between parts.
struct PrintBlock
{
    std::vector<PrintPart> parts;
    bool newPageBefore = false; // the key goes on pages of its own
};

struct PrintDocument
{
    QString title;
    QDate date;
    std::vector<PrintBlock> blocks;
};

// Called with the work done and the whole; false cancels.
using PrintProgress = std::function<bool(int done, int total)>;

// A4 portrait with 15 mm margins: the page of a saved PDF.
QPageLayout defaultPrintPageLayout();

// The document laid out on pages of a page layout. Layout works in units of
// 1/96 inch, so that the pages are the same on any device; painting scales
// them to the device's resolution, and pictures keep all their pixels.
class PageComposition
{
public:
    // The units of the layout: 96 per inch.
    static constexpr int kUnitsPerInch = 96;

    // A progress that returns false stops the layout: cancelled() then holds.
    PageComposition(const PrintDocument& document, const QPageLayout& pageLayout,
                    const PrintProgress& progress = {});
    ~PageComposition();
    PageComposition(const PageComposition&) = delete;
    PageComposition& operator=(const PageComposition&) = delete;

    bool cancelled() const { return m_cancelled; }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    const QPageLayout& pageLayout() const { return m_pageLayout; }
    const PrintDocument& document() const { return m_document; }

    // Paints page (0-based) with painter's origin at the top left of the
    // page layout's printable area, in units of the device's resolution, as
    // a QPainter on a QPdfWriter or a QPrinter has it.
    void paintPage(QPainter& painter, int page) const;

    // The pages blocks begin on (0-based), for tests and the preview.
    int firstPageOf(int block) const;
    // The pages that hold some of the block.
    QList<int> pagesOf(int block) const;

private:
    struct Laid; // one part, measured
    struct Slice // a vertical piece of a part placed on a page
    {
        int block;
        int part;
        qreal from; // in the part's own height
        qreal to;
        qreal y; // on the page's body
    };

    void layOut(const PrintProgress& progress);
    void paintHeader(QPainter& painter, int page) const;
    QImage picture(const QString& path);

    PrintDocument m_document;
    QPageLayout m_pageLayout;
    QSizeF m_body; // the area under the header and above the footer
    qreal m_bodyTop = 0;
    std::vector<std::vector<std::unique_ptr<Laid>>> m_parts; // per block
    std::vector<std::vector<Slice>> m_pages;
    QHash<QString, QImage> m_pictures; // one image per file, so that the PDF holds it once
    bool m_cancelled = false;
};

// Paints every page on device, a new page before each but the first, with
// painter begun on it. False when progress cancelled.
bool paintPages(QPagedPaintDevice& device, QPainter& painter, const PageComposition& pages,
                const PrintProgress& progress = {});

enum class PdfOutcome
{
    Written,
    Cancelled, // nothing left at the path or beside it
};

// Writes the document as a PDF at path: to a temporary file in the same
// folder, renamed at the end, so that the path holds the whole document or
// what it held before. Throws AppError with a Greek message naming the path
// when it cannot be written.
PdfOutcome writePdf(const QString& path, const PrintDocument& document,
                    const PrintProgress& progress = {},
                    const QPageLayout& pageLayout = defaultPrintPageLayout());
