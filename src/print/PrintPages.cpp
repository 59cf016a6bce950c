/*
 * Measures a print document once, spreads it over pages, and paints those pages on a paged device
 * or into a PDF. Layout turns each part into a measured text or image and records slices, which
 * name a part by its indexes and say which stretch of it goes where. Painting only scales the
 * painter and draws the slices, so the page total in the footer is known before the first page.
 * Writing a PDF lays out, paints and then commits the file; a cancel at either stage returns
 * before the commit.
 */
#include "print/PrintPages.h"

#include "questionbank/AppError.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr qreal kBodyPixels = 14;   // the text of the pages
constexpr qreal kHeaderPixels = 11; // program name, date, page numbers
constexpr qreal kTitlePixels = 16;
constexpr qreal kPartGap = 4;
constexpr qreal kBlockGap = 12;
constexpr qreal kHeaderGap = 10; // between the header's rule and the body
constexpr int kPdfResolution = 1200;

// Fonts in pixels, not points: a point size would be turned into pixels by
// the device's resolution and then scaled again by the painter.
QFont pixelFont(qreal pixels, bool bold = false)
{
    QFont font;
    font.setPixelSize(qRound(pixels));
    font.setBold(bold);
    return font;
}

qreal headerLineHeight()
{
    return QFontMetricsF(pixelFont(kHeaderPixels)).height();
}

qreal titleLineHeight()
{
    return QFontMetricsF(pixelFont(kTitlePixels, true)).height();
}

QString pageNumberText(int page, int pages)
{
    return QStringLiteral("Σελίδα %1 από %2").arg(page).arg(pages);
}

QString missingPictureHtml(const QString& path, const QString& reason)
{
    // Both values go in with one arg() call, so a file name that contains "%2" is not taken for a
    // placeholder.
    return QStringLiteral("<p><i>[Η εικόνα «%1» δεν μπορεί να τυπωθεί: %2]</i></p>")
        .arg(QFileInfo(path).fileName().toHtmlEscaped(), reason.toHtmlEscaped());
}

} // namespace

// kind tells which of text and image is set; a picture that cannot be read becomes Text holding
// the note. Pictures have no breaks.
struct PageComposition::Laid
{
    PrintPart::Kind kind = PrintPart::Kind::Text;
    std::unique_ptr<QTextDocument> text;
    QImage image;
    QSizeF size;
    std::vector<qreal> breaks; // heights at which the part may be cut: line ends
};

QPageLayout defaultPrintPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

PageComposition::PageComposition(const PrintDocument& document, const QPageLayout& pageLayout,
                                 const PrintProgress& progress)
    : m_document(document), m_pageLayout(pageLayout)
{
    const QRectF area = pageLayout.paintRect(QPageLayout::Inch);
    const qreal footer = headerLineHeight() + kHeaderGap;
    m_bodyTop = headerLineHeight() + titleLineHeight() + kHeaderGap;
    // The default page gives 180 mm / 25.4 * 96, about 680 units of width. The floor of 1 keeps
    // the height above zero on a tiny page, which layOut() needs to move forward with each cut.
    m_body = QSizeF(area.width() * kUnitsPerInch,
                    std::max<qreal>(area.height() * kUnitsPerInch - m_bodyTop - footer, 1));
    layOut(progress);
}

// Defined here, where Laid is complete, because unique_ptr<Laid> needs the full type to delete it.
PageComposition::~PageComposition() = default;

QImage PageComposition::picture(const QString& path)
{
    const auto it = m_pictures.constFind(path);
    if (it != m_pictures.cend())
        return *it;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    m_pictures.insert(path, image);
    return image;
}

void PageComposition::layOut(const PrintProgress& progress)
{
    const int blocks = static_cast<int>(m_document.blocks.size());
    const qreal width = m_body.width();
    const qreal bodyHeight = m_body.height();
    // One page exists from the start, so back() is valid and a document without blocks still
    // prints its header and footer.
    m_pages.assign(1, {});
    qreal y = 0;
    const auto newPage = [&] {
        m_pages.emplace_back();
        y = 0;
    };

    m_parts.resize(m_document.blocks.size());
    for (int b = 0; b < blocks; ++b) {
        // Asked before each block, with a total of twice the blocks because layout counts as half
        // the work. Clearing the pages makes pageCount() 0, so a cancelled composition paints
        // nothing.
        if (progress && !progress(b, 2 * blocks)) {
            m_cancelled = true;
            m_pages.clear();
            return;
        }
        const PrintBlock& block = m_document.blocks[size_t(b)];
        auto& laid = m_parts[size_t(b)];
        qreal height = 0;
        for (const PrintPart& part : block.parts) {
            auto l = std::make_unique<Laid>();
            QString html = part.html;
            if (part.kind == PrintPart::Kind::Picture) {
                const QImage image = picture(part.picturePath);
                if (image.isNull()) {
                    QString reason = QStringLiteral("το αρχείο λείπει");
                    if (QFileInfo::exists(part.picturePath)) {
                        QImageReader again(part.picturePath);
                        again.read();
                        reason = again.errorString();
                    }
                    html = missingPictureHtml(part.picturePath, reason);
                } else {
                    l->kind = PrintPart::Kind::Picture;
                    l->image = image;
                    // Its own size at 96 dpi, smaller where the page is.
                    QSizeF size = image.size();
                    // Only ever shrinks: on a body of 680 by 950, a picture of 1360 by 950 becomes
                    // 680 by 475. No picture is taller than the body, so each fits whole on a
                    // fresh page.
                    if (size.width() > width || size.height() > bodyHeight)
                        size.scale(QSizeF(width, bodyHeight), Qt::KeepAspectRatio);
                    l->size = size;
                }
            }
            if (l->kind == PrintPart::Kind::Text) {
                l->text = std::make_unique<QTextDocument>();
                l->text->setUseDesignMetrics(true);
                l->text->setDefaultFont(pixelFont(kBodyPixels));
                l->text->setDocumentMargin(0);
                // Rich text's paragraphs are a line apart; answers read better closer.
                l->text->setDefaultStyleSheet(
                    QStringLiteral("p { margin-top: 0px; margin-bottom: 3px; }"));
                // The style sheet must be set before this, as it is applied while the HTML is
                // parsed. The width comes next, since wrapping decides the height that size()
                // returns.
                l->text->setHtml(html);
                l->text->setTextWidth(width);
                l->size = l->text->size();
                QAbstractTextDocumentLayout* layout = l->text->documentLayout();
                for (QTextBlock tb = l->text->begin(); tb.isValid(); tb = tb.next()) {
                    const qreal top = layout->blockBoundingRect(tb).top();
                    const QTextLayout* lines = tb.layout();
                    for (int i = 0; i < lines->lineCount(); ++i) {
                        const QTextLine line = lines->lineAt(i);
                        l->breaks.push_back(top + line.y() + line.height());
                    }
                }
                // The cut search below keeps the last match, so it needs ascending order. Table
                // cells side by side can give 20, 40, 60 and then 20 again; unsorted, room for 70
                // would cut at 20 instead of 60.
                std::sort(l->breaks.begin(), l->breaks.end());
            }
            height += l->size.height();
            laid.push_back(std::move(l));
        }
        // Three parts have two gaps, 8 units. With a body of 900 and y at 850, a block of height
        // 60 then opens a new page.
        height += kPartGap * std::max<qreal>(0, qreal(laid.size()) - 1);

        if (block.newPageBefore && !m_pages.back().empty())
            newPage();
        // Kept together unless it is longer than a page on its own; such a
        // one starts a page, to be cut as few times as it can.
        if (y > 0 && y + height > bodyHeight)
            newPage();
        for (int p = 0; p < int(laid.size()); ++p) {
            const Laid& l = *laid[size_t(p)];
            const qreal partHeight = l.size.height();
            qreal from = 0;
            // Each turn places the rest of the part, opens a new page, or places a piece and moves
            // from forward, so the loop ends. A part of no height gets no slice.
            while (from < partHeight) {
                // Gaps can carry y past the body's end and make room negative; no line end fits
                // then, and the part moves to a new page.
                const qreal room = bodyHeight - y;
                if (partHeight - from <= room) {
                    m_pages.back().push_back({b, p, from, partHeight, y});
                    y += partHeight - from;
                    break;
                }
                // The last line end that fits.
                qreal cut = from;
                // With from at 100, room for 50 and line ends at 117, 134 and 151, the cut falls
                // at 134.
                for (const qreal br : l.breaks) {
                    if (br > from && br <= from + room)
                        cut = br;
                }
                if (cut <= from) {
                    if (y > 0) {
                        newPage();
                        continue;
                    }
                    cut = from + room; // a single line taller than a page
                }
                m_pages.back().push_back({b, p, from, cut, y});
                newPage();
                from = cut;
            }
            y += kPartGap;
        }
        // The loop has already added a part gap after the last part, so this brings the space
        // between blocks to 12, not 16.
        y += kBlockGap - kPartGap;
    }
    // A last block that asks for a new page but has no parts leaves that page empty. A sole empty
    // page stays.
    if (m_pages.size() > 1 && m_pages.back().empty())
        m_pages.pop_back();
}

void PageComposition::paintHeader(QPainter& painter, int page) const
{
    const qreal width = m_body.width();
    const qreal line = headerLineHeight();
    painter.setPen(Qt::black);
    painter.setFont(pixelFont(kHeaderPixels, true));
    painter.drawText(QRectF(0, 0, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Αιθεροδρόμος"));
    painter.setFont(pixelFont(kHeaderPixels));
    painter.drawText(QRectF(0, 0, width, line), Qt::AlignRight | Qt::AlignVCenter,
                     m_document.date.toString(QStringLiteral("dd/MM/yyyy")));
    const QFont titleFont = pixelFont(kTitlePixels, true);
    painter.setFont(titleFont);
    const QString title =
        QFontMetricsF(titleFont).elidedText(m_document.title, Qt::ElideRight, width);
    painter.drawText(QRectF(0, line, width, titleLineHeight()), Qt::AlignLeft | Qt::AlignVCenter,
                     title);
    const qreal rule = line + titleLineHeight() + kHeaderGap / 3;
    painter.setPen(QPen(Qt::black, 0.75));
    painter.drawLine(QPointF(0, rule), QPointF(width, rule));

    const qreal footerTop = m_bodyTop + m_body.height() + kHeaderGap;
    painter.setFont(pixelFont(kHeaderPixels));
    painter.drawText(QRectF(0, footerTop, width, line), Qt::AlignHCenter | Qt::AlignVCenter,
                     pageNumberText(page + 1, pageCount()));
}

void PageComposition::paintPage(QPainter& painter, int page) const
{
    if (page < 0 || page >= pageCount())
        return;
    painter.save();
    const QPaintDevice* device = painter.device();
    // At 1200 dpi a layout unit becomes 12.5 device units. The save and restore around the page
    // keep the scale from building up from one page to the next.
    painter.scale(device->logicalDpiX() / qreal(kUnitsPerInch),
                  device->logicalDpiY() / qreal(kUnitsPerInch));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintHeader(painter, page);
    for (const Slice& s : m_pages[size_t(page)]) {
        const Laid& l = *m_parts[size_t(s.block)][size_t(s.part)];
        const qreal top = m_bodyTop + s.y;
        // Layout places a picture whole, so the slice's from and to are not needed.
        if (l.kind == PrintPart::Kind::Picture) {
            painter.drawImage(QRectF(QPointF(0, top), l.size), l.image);
            continue;
        }
        painter.save();
        // Shifts the part so that its height s.from lands at top: a slice from 300 placed at y 0
        // moves the text up by 300. The rectangle clips away lines that belong to other pages.
        painter.translate(0, top - s.from);
        l.text->drawContents(&painter, QRectF(0, s.from, m_body.width(), s.to - s.from));
        painter.restore();
    }
    painter.restore();
}

int PageComposition::firstPageOf(int block) const
{
    const QList<int> pages = pagesOf(block);
    return pages.isEmpty() ? -1 : pages.first();
}

QList<int> PageComposition::pagesOf(int block) const
{
    QList<int> pages;
    for (int p = 0; p < pageCount(); ++p) {
        for (const Slice& s : m_pages[size_t(p)]) {
            if (s.block == block) {
                pages << p;
                break;
            }
        }
    }
    return pages;
}

bool paintPages(QPagedPaintDevice& device, QPainter& painter, const PageComposition& pages,
                const PrintProgress& progress)
{
    const int count = pages.pageCount();
    for (int p = 0; p < count; ++p) {
        if (progress && !progress(p, count))
            return false;
        if (p > 0)
            device.newPage();
        pages.paintPage(painter, p);
    }
    // This last call can still cancel after all pages are painted, and writePdf() then drops the
    // file.
    return !progress || progress(count, count);
}

PdfOutcome writePdf(const QString& path, const PrintDocument& document,
                    const PrintProgress& progress, const QPageLayout& pageLayout)
{
    const auto cannotWrite = [&](const QString& reason) {
        return AppError(QStringLiteral("Το έγγραφο δεν μπορεί να αποθηκευτεί στο «%1»: %2")
                            .arg(QDir::toNativeSeparators(path), reason));
    };
    // The temporary file goes away with file unless committed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw cannotWrite(file.errorString());

    // With 10 blocks the whole is 21: layout reports 0 to 9, and painting 4 pages reports 10, 12,
    // 15, 18 and 21. The extra 1 keeps the total above zero for an empty document.
    const int blocks = static_cast<int>(document.blocks.size());
    // Layout is the first half of the work, painting the second.
    const PageComposition pages(document, pageLayout, [&](int done, int) {
        return !progress || progress(done, 2 * blocks + 1);
    });
    if (pages.cancelled())
        return PdfOutcome::Cancelled;
    bool painted = false;
    {
        // This scope closes the painter and the writer before commit(), as the end of the PDF is
        // written only when painting ends.
        QPdfWriter writer(&file);
        writer.setResolution(kPdfResolution);
        // Must be the layout given to pages, whose slices were measured for this printable area,
        // and must be set before the painter begins the first page.
        writer.setPageLayout(pageLayout);
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("Αιθεροδρόμος"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw cannotWrite(file.errorString());
        painted = paintPages(writer, painter, pages, [&](int done, int total) {
            return !progress ||
                   progress(blocks + (blocks + 1) * done / std::max(total, 1), 2 * blocks + 1);
        });
        painter.end();
    }
    if (!painted)
        return PdfOutcome::Cancelled;
    if (!file.commit())
        throw cannotWrite(file.errorString());
    return PdfOutcome::Written;
}
