/*
 * Draws papers and builds booklets, mistake lists and exam results as PrintDocument objects, has
 * writePdf turn them into files, and checks the page texts, fonts and images read back from them.
 * Some tests stop earlier and look at a document's html or at its PageComposition. The setup
 * builds one bank for the whole run, in which a question's text, right answer and picture follow
 * from its id, so a test can work out what to expect from the id alone. The connection, the bank
 * contents and the temporary current directory are shared by the tests.
 */
#include "PdfProbe.h"

#include "exam/PaperComposition.h"
#include "exam/ResultFile.h"
#include "exam/Scoring.h"
#include "print/PrintDocuments.h"
#include "print/PrintPages.h"
#include "progress/ProgressStore.h"
#include "questionbank/FirebirdEnv.h"
#include "questionbank/QuestionVersion.h"
#include "questionbank/rtdm.h"
#include "study/PracticeChoice.h"
#include "testutil/AppErrorText.h"
#include "testutil/FileFaults.h"
#include "testutil/FixtureDb.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// The documents made into PDF files and read back with poppler's tools, on a
// small bank built from fixtures and real progress stores.
class TestPrint : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_work;
    QString m_previousDir;
    // A pointer, because the connection can be made only once the bank exists and its folder is
    // current, and must go before the directory changes back.
    std::unique_ptr<Tdm> m_dm;
    // A copy of what the catalogue read in the setup; the catalogue itself is a local there and is
    // gone when the tests run.
    BankContents m_contents;
    QSet<int> m_kat1ASet;
    // Fixed, so that checkPages can look for 18/12/2026 in the header whatever day the tests run.
    const QDate m_date{2026, 12, 18};

    // Chapter 2: 566-601 and 602 (whose picture file is missing); chapter 3: 694-717;
    // chapter 4: 761 (longer than a page), 762, and 763 (markup characters, two lines). The papers
    // of type 4 draw from 566-601 and 694-717.
    static bool hasPicture(int id) { return id % 4 == 0 || id == 602; }
    // Question 602 names a picture as the others do, but the setup writes no lost.jpg, which makes
    // it the missing one.
    static QString pictureName(int id) { return id == 602 ? "lost" : QString("p%1").arg(id); }
    static QString marker(int id) { return QString("Q%1").arg(id); }

    QString outPath(const QString& name) const { return m_work.filePath("out/" + name); }

    // A fresh empty folder for output.
    QString freshFolder(const QString& name) const
    {
        // Emptied first, because the tests that use it compare the folder's entire contents
        // afterwards.
        const QString dir = m_work.filePath(name);
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        return dir;
    }

    // Each text begins with the question's marker, by which the tests find its page.
    static QString questionText(int id)
    {
        if (id == 761) {
            // The sentences are numbered 0 to 119, so a test can find the first and the last of
            // them and show that they fall on different pages.
            QString text = marker(id) + " ";
            for (int i = 0; i < 120; ++i)
                text += QString("Πρόταση %1 μιας πολύ μεγάλης ερώτησης για την κεραία. ").arg(i);
            return text;
        }
        if (id == 763)
            return marker(id) + " Τι δείχνει <b> & R<5Ω;\nΔεύτερη γραμμή της ερώτησης";
        return marker(id) + QString(" Ποια είναι η σωστή απάντηση στο θέμα %1;").arg(id);
    }

    QList<int> drawnIds(int number)
    {
        return drawPracticePaper(m_contents.questions(), m_kat1ASet, Kat1Apal, number);
    }

    // Returns the path of the written file, or an empty string when the outcome is not Written;
    // callers test for empty before reading the file.
    QString writePaper(int number, const QString& name)
    {
        const QString path = outPath(name);
        const PdfOutcome outcome = writePdf(
            path, practicePaperDocument(m_contents, drawnIds(number), Kat1Apal, number, m_date));
        return outcome == PdfOutcome::Written ? path : QString();
    }

    // The page (0-based) whose text holds needle first, or -1.
    static int pageOf(const QStringList& pages, const QString& needle)
    {
        // A plain substring search. It is exact for markers because the bank's ids all have three
        // digits, so no marker is the beginning of another.
        for (int p = 0; p < pages.size(); ++p)
            if (pages[p].contains(needle))
                return p;
        return -1;
    }

    // The common checks of any document: its pages numbered 1 to N, each
    // font embedded, and the header on every page.
    static void checkPages(const QString& path, const QString& title)
    {
        const int count = pdf::pageCount(path);
        // pageCount gives -1 when pdfinfo fails or prints no page line, so this also catches a
        // file the tool cannot read.
        QVERIFY2(count >= 1, qPrintable(path));
        const QStringList pages = pdf::pageTexts(path);
        QCOMPARE(pages.size(), count);
        for (int p = 0; p < count; ++p) {
            const QString where = QString("page %1 of %2").arg(p + 1).arg(path);
            QVERIFY2(pages[p].contains(QString("Σελίδα %1 από %2").arg(p + 1).arg(count)),
                     qPrintable(where));
            QVERIFY2(pages[p].contains("Αιθεροδρόμος"), qPrintable(where));
            QVERIFY2(pages[p].contains("18/12/2026"), qPrintable(where));
            // The laid-out text pads with runs of spaces, which simplified() folds to one. The
            // first 20 characters of the title are enough to recognise it.
            QVERIFY2(pages[p].simplified().contains(title.left(20)), qPrintable(where));
        }
        const QStringList fonts = pdf::fontRows(path);
        QVERIFY2(!fonts.isEmpty(), "the text is drawn as text, in some font");
        for (const QString& row : fonts) {
            // name type [encoding words] emb sub uni object id: emb is the sixth from the end.
            const QStringList cells = row.simplified().split(' ');
            // Counted from the end because the type can be two words. "AAAAAA+Sans CID TrueType
            // Identity-H yes yes yes 12 0" has 9 cells, and cell 9 - 5 = 4 is the first yes, the
            // emb column; the object id takes two cells.
            QVERIFY2(cells.size() >= 7 && cells[cells.size() - 5] == "yes",
                     qPrintable("a font not embedded: " + row));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        QString sql = FixtureDb::schemaSql();
        int row = 1;
        int answerRow = 1;
        QList<int> ids;
        for (int id = 566; id <= 602; ++id)
            ids << id;
        for (int id = 694; id <= 717; ++id)
            ids << id;
        ids << 761 << 762 << 763;
        for (const int id : ids) {
            const int chapter = kefalaioOfId(id);
            // Question 602 and chapter 4 stay out of the type's set, so the missing picture and
            // the page-long question never turn up in a drawn paper.
            const bool inKat1A = id != 602 && chapter != 4;
            sql += FixtureDb::questionRow(row++, chapter, id, questionText(id),
                                          hasPicture(id) ? pictureName(id) : "0", 0, 0, 0,
                                          inKat1A ? 1 : 0);
            // The right answer is 1 + id % 4: for 566 that is 1 + 2 = 3. The tests work out keys
            // by the same formula, so the two must change together. The answer text carries id and
            // number, as in A566-3.
            for (int k = 1; k <= 4; ++k)
                sql += FixtureDb::answerRow(answerRow++, id, k,
                                            QString("A%1-%2 απάντηση").arg(id).arg(k),
                                            k == 1 + id % 4 ? -1 : 0);
        }
        const QString error = makeBankFolder(m_work.path(), sql);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Pictures of different sizes; one wider than the page.
        for (const int id : ids) {
            if (!hasPicture(id) || id == 602)
                continue;
            // Widths run from 160 to 280 pixels by id: 572 % 7 is 5, which gives 260. Question 568
            // gets 1600 pixels to force shrinking.
            QImage image(id == 568 ? QSize(1600, 300) : QSize(160 + id % 7 * 20, 90),
                         QImage::Format_RGB32);
            image.fill(QColor::fromHsv(id % 360, 200, 220));
            // The painter is a temporary that ends with this statement, so it has let go of the
            // image before the save below.
            QPainter(&image).drawEllipse(10, 10, 60, 60);
            QVERIFY(image.save(m_work.filePath("Images/" + pictureName(id) + ".jpg")));
        }
        QVERIFY(QDir().mkpath(m_work.filePath("out")));
        m_previousDir = QDir::currentPath();
        // Made current before the connection is opened, with the bank already built under it.
        QVERIFY(QDir::setCurrent(m_work.path()));
        m_dm = std::make_unique<Tdm>();
        m_dm->connectBank();
        BankCatalogue catalogue(*m_dm);
        m_contents = *catalogue.contents();
        m_kat1ASet = examTypeSet(m_dm->catalogue(), Kat1Apal);
        // 566 to 601 are 36 questions and 694 to 717 are 24. A different size means the flag
        // written above was not read as meant.
        QCOMPARE(m_kat1ASet.size(), 36 + 24);
    }

    void cleanupTestCase()
    {
        // Disconnects while the bank's folder is still the current one.
        m_dm.reset();
        QDir::setCurrent(m_previousDir);
    }

    // The key's pages come last, start on a page of their own, and list the
    // paper's questions in its order with their bank ids and keys.
    void keyMatchesThePaper()
    {
        const QList<int> ids = drawnIds(42);
        const QString path = writePaper(42, "paper42.pdf");
        QVERIFY(!path.isEmpty());
        checkPages(path, "Φύλλο εξάσκησης αρ. 42");
        const QStringList pages = pdf::pageTexts(path);
        const int keyPage = pageOf(pages, "Κλειδί απαντήσεων");
        const int gridPage = pageOf(pages, "Πλέγμα απαντήσεων");
        // pageOf gives -1 for a missing heading, and both comparisons fail on it. A grid on page 0
        // is refused too, since the questions must come before it.
        QVERIFY(gridPage > 0 && keyPage > gridPage);

        // The questions, numbered in the paper's order, before the grid.
        const QString paper = pages.mid(0, gridPage).join('\n');
        // Each search starts where the previous match ended, so a question that is present but out
        // of order is not found.
        qsizetype at = 0;
        for (int i = 0; i < ids.size(); ++i) {
            // The word boundaries keep number 1 from matching inside "11." and a marker from
            // matching as the start of a longer one.
            const QRegularExpression numbered(
                QString("\\b%1\\. %2\\b").arg(i + 1).arg(marker(ids[i])));
            const auto m = numbered.match(paper, at);
            QVERIFY2(m.hasMatch(),
                     qPrintable(QString("question %1 (%2) in order").arg(i + 1).arg(ids[i])));
            at = m.capturedEnd();
        }
        // Nothing of the questions on the key's pages, which a teacher takes off.
        const QString key = pages.mid(keyPage).join('\n');
        // The marker stands in each question's text, so finding none shows that no question text
        // has slipped onto these pages.
        QVERIFY(!key.contains(QRegularExpression("Q\\d+")));
        QList<int> keyIds;
        const QRegularExpression line("(\\d+)\\. Ερώτηση τράπεζας (\\d+): σωστή η (\\d)");
        for (auto it = line.globalMatch(key); it.hasNext();) {
            const auto m = it.next();
            // keyIds holds the lines read so far, so its size plus one is the number this line
            // must carry. A skipped or repeated line fails here.
            QCOMPARE(m.captured(1).toInt(), keyIds.size() + 1);
            const int id = m.captured(2).toInt();
            // The key printed is compared with the fixture's formula: bank question 593 must show
            // 1 + 593 % 4 = 2.
            QCOMPARE(m.captured(3).toInt(), 1 + id % 4);
            keyIds << id;
        }
        // Equal lists mean the same questions in the same order, with none missing at the end.
        QCOMPARE(keyIds, ids);
    }

    void drawnAsTheExamDraws_data()
    {
        QTest::addColumn<int>("number");
        QTest::addRow("smallest number") << 1;
        QTest::addRow("some number") << 4711;
        QTest::addRow("largest number") << int(kMaxPaperNumber);
    }

    // Each block from its chapter's range and the type's set, none twice.
    void drawnAsTheExamDraws()
    {
        QFETCH(int, number);
        const QList<int> ids = drawnIds(quint32(number));
        const ExamTypeInfo& type = ExamTypes[Kat1Apal];
        QCOMPARE(ids.size(), type.erotiseisCount);
        // A set drops duplicates, so equal sizes mean that no question was drawn twice.
        QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), ids.size());
        // Positions are counted from 1 as blockOfPosition takes them, while the list is indexed
        // from 0.
        for (int i = 1; i <= ids.size(); ++i) {
            QVERIFY(type.blocks[blockOfPosition(type, i)].holds(ids[i - 1]));
            QVERIFY(m_kat1ASet.contains(ids[i - 1]));
        }
    }

    void numberGivesThePaper()
    {
        const QList<int> first = drawnIds(7);
        QCOMPARE(drawnIds(7), first);
        QVERIFY(drawnIds(8) != first);
        // Pinned, and checked by hand against MT19937 from its definition: a change
        // of generator or mapping would give old numbers new papers.
        QCOMPARE(first.mid(0, 5), QList<int>({593, 601, 591, 586, 569}));

        // The documents too: the same number prints the same text.
        const QString a = writePaper(7, "paper7a.pdf");
        const QString b = writePaper(7, "paper7b.pdf");
        const QString c = writePaper(8, "paper8.pdf");
        QVERIFY(!a.isEmpty() && !b.isEmpty() && !c.isEmpty());
        // The texts are compared and not the files' bytes, because a PDF also holds data such as
        // its creation time that may differ between two runs.
        QCOMPARE(pdf::pageTexts(a), pdf::pageTexts(b));
        QVERIFY(pdf::pageTexts(a) != pdf::pageTexts(c));
    }

    void refusedPapers_data()
    {
        QTest::addColumn<int>("examType");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("message");
        // The bank has no chapter 1 and few questions of the others, too few for an entry paper.
        // The number 5 is valid, so it cannot be the cause of the refusal.
        QTest::addRow("bank too small for the type")
            << int(Entry) << 5 << "δεν έχει αρκετές ερωτήσεις";
        QTest::addRow("number zero") << int(Kat1Apal) << 0 << "από 1 έως 999999";
        QTest::addRow("number too large")
            << int(Kat1Apal) << int(kMaxPaperNumber + 1) << "από 1 έως 999999";
        // Type 5 lies just past the last of the four types.
        QTest::addRow("no such type") << 5 << 5 << "δεν υπάρχει";
    }

    void refusedPapers()
    {
        QFETCH(int, examType);
        QFETCH(int, number);
        QFETCH(QString, message);
        // The type is bounded to 1 to 4 just for fetching the set, so type 5 uses the set of type
        // 4 and the refusal has to come from drawPracticePaper, which gets the type as given.
        const QString error = appErrorText([&] {
            drawPracticePaper(m_contents.questions(),
                              examTypeSet(m_dm->catalogue(), qBound(1, examType, 4)), examType,
                              quint32(number));
        });
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    // The review window reads the last exam's questions from the question
    // query; a paper made meanwhile must leave it as the exam did.
    void questionQueryUntouched()
    {
        // Puts the query in the state an exam leaves behind: its statement, its rows, and its
        // position on question 600. These three are compared again at the end.
        m_dm->selectErotiseis(QString::fromUtf16(ExamTypes[Kat1Apal].statement));
        QVERIFY(m_dm->findErotisi(600));
        const QString statement = m_dm->sqlErotiseis.sql;
        const int rows = m_dm->sqlErotiseis.recordCount();

        const QSet<int> set = examTypeSet(m_dm->catalogue(), Kat1Apal);
        // A new catalogue on the same data module is used here instead of m_contents, so the bank
        // is really read while the question query is open.
        BankCatalogue catalogue(*m_dm);
        const QList<int> ids = drawPracticePaper(catalogue.questions(), set, Kat1Apal, 99);
        QCOMPARE(writePdf(outPath("paper99.pdf"),
                          practicePaperDocument(*catalogue.contents(), ids, Kat1Apal, 99, m_date)),
                 PdfOutcome::Written);

        QCOMPARE(m_dm->sqlErotiseis.sql, statement);
        QCOMPARE(m_dm->sqlErotiseis.recordCount(), rows);
        // Still on question 600, so nothing has moved the query's current row.
        QCOMPARE(m_dm->sqlErotiseis.fieldAsInteger("EROTISIAA"), 600);
    }

    // Every picture in the PDF on its question's page with all its pixels, at
    // most its size at 96 dpi; a missing file leaves a note and the rest.
    void picturesAndTheMissingOne()
    {
        const auto questions = chapterQuestions(m_contents.questions(), 2);
        const QString path = outPath("chapter2.pdf");
        QCOMPARE(writePdf(path, bookletDocument(questions, "Κεφάλαιο Β", true, {}, m_date)),
                 PdfOutcome::Written);
        checkPages(path, "Κεφάλαιο Β");
        const QStringList pages = pdf::pageTexts(path);
        QList<int> expected;
        // Pages from pageOf count from 0 and those of pdfimages from 1, hence the added one. A
        // page with two pictures is entered twice, so the lists compare the number of pictures as
        // well as their places.
        for (const Question* q : questions) {
            const int page = pageOf(pages, marker(q->id));
            QVERIFY(page >= 0);
            // hasPicture is true for 602 because the bank names a file for it, so it has to be
            // left out by hand. That leaves the nine multiples of 4 from 568 to 600.
            if (hasPicture(q->id) && q->id != 602)
                expected << page + 1;
        }
        QList<int> drawn = pdf::imagePages(path);
        // Sorted because the tool's listing order is not what is being tested.
        std::sort(drawn.begin(), drawn.end());
        QCOMPARE(drawn, expected);

        const int lostPage = pageOf(pages, marker(602));
        QVERIFY(
            pages[lostPage].simplified().contains("[Η εικόνα «lost.jpg» δεν μπορεί να τυπωθεί"));

        // Columns: page num type width height ... x-ppi y-ppi: the pixels kept, never enlarged.
        const QStringList rows =
            pdf::run("pdfimages", {"-list", path}).split('\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!rows.isEmpty());
        bool wideSeen = false;
        for (const QString& r : rows) {
            const QStringList c = r.simplified().split(' ');
            QVERIFY2(c.size() > 13, qPrintable(r));
            // Both densities must be at least 96 dots per inch, with one off for rounding. A
            // picture 160 pixels wide is then at most about 1.67 inches wide; a higher density
            // means it was shrunk, a lower one that it was enlarged.
            QVERIFY2(c[12].toInt() >= 95 && c[13].toInt() >= 95, qPrintable(r));
            // At 96 dpi, 1600 pixels would need over 16 inches, so this picture has to be shrunk
            // to fit. The width column still reads 1600 if it was scaled by density and not
            // resampled.
            wideSeen = wideSeen || c[3].toInt() == 1600;
        }
        QVERIFY2(wideSeen, "the picture wider than the page keeps its 1600 pixels");
    }

    // A question shorter than a page is on one page; only a longer one runs on.
    void questionsAreNotSplit()
    {
        // Chapter 2 first, then chapter 4 with its page-long 761. The order matters below, where
        // 761 is compared with the question before it.
        std::vector<const Question*> questions = chapterQuestions(m_contents.questions(), 2);
        for (const Question* q : chapterQuestions(m_contents.questions(), 4))
            questions.push_back(q);
        const PrintDocument doc = bookletDocument(questions, "Βιβλιαράκι", false, {}, m_date);
        const PageComposition pages(doc, defaultPrintPageLayout());
        QVERIFY(pages.pageCount() > 3);
        // Block b of the document is question b of the list, so one index serves both.
        for (size_t b = 0; b < questions.size(); ++b) {
            const int spans = int(pages.pagesOf(int(b)).size());
            if (questions[b]->id == 761)
                QVERIFY(spans > 1);
            else
                QCOMPARE(spans, 1);
        }
        // And in the PDF: each question's last answer on the page of its text.
        const QString path = outPath("booklet.pdf");
        QCOMPARE(writePdf(path, doc), PdfOutcome::Written);
        checkPages(path, "Βιβλιαράκι");
        const QStringList texts = pdf::pageTexts(path);
        // Ties the composition to the file: the PDF must have just the pages that were laid out.
        QCOMPARE(texts.size(), pages.pageCount());
        for (const Question* q : questions) {
            if (q->id == 761)
                continue;
            // Answer 4 is the last of a question and the marker begins it, so the same page for
            // both means the question was not split. A text missing from the PDF would give -1
            // and, unless both were missing, a mismatch.
            QCOMPARE(pageOf(texts, QString("A%1-4").arg(q->id)), pageOf(texts, marker(q->id)));
        }
        const int longFirst = pageOf(texts, marker(761));
        // The beginning of the long text stands with its marker; the last sentence, number 119,
        // and the last answer must be on later pages.
        QVERIFY(texts[longFirst].contains("Πρόταση 0 "));
        QVERIFY(pageOf(texts, "Πρόταση 119 ") > longFirst);
        // It starts on a page of its own, to be cut as few times as it can.
        const int longOne = int(std::find_if(questions.begin(), questions.end(),
                                             [](const Question* q) { return q->id == 761; }) -
                                questions.begin());
        // The first page of 761 comes after the last page of the question before it, so the two
        // share none.
        QVERIFY(pages.pagesOf(longOne).first() > pages.pagesOf(longOne - 1).last());
        QVERIFY(pageOf(texts, "A761-4") > longFirst);
    }

    // The bank's text as it is written: markup characters shown, line breaks kept.
    void textAsWritten()
    {
        const QString path = outPath("text.pdf");
        QCOMPARE(writePdf(path, bookletDocument(bookmarkedQuestions(m_contents.questions(), {763}),
                                                "Σημειωμένες", true, {}, m_date)),
                 PdfOutcome::Written);
        // Not simplified here, because that would turn the line break under test into a space.
        const QString text = pdf::pageTexts(path).join('\n');
        QVERIFY2(text.contains("Τι δείχνει <b> & R<5Ω;"), qPrintable(text));
        // The second line may be indented by the layout, but a newline must come before it.
        QVERIFY2(text.contains(QRegularExpression("\\n\\s*Δεύτερη γραμμή")), qPrintable(text));
    }

    // The same pages on another page size, as a printer's.
    void anotherPageLayout()
    {
        const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                 QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        const QString path = outPath("landscape.pdf");
        const PrintDocument doc =
            practicePaperDocument(m_contents, drawnIds(3), Kat1Apal, 3, m_date);
        // The empty argument is the progress callback, left out here; the layout comes after it.
        QCOMPARE(writePdf(path, doc, {}, letter), PdfOutcome::Written);
        checkPages(path, "Φύλλο εξάσκησης αρ. 3");
        const QString info = pdf::run("pdfinfo", {path});
        // Letter is 8.5 by 11 inches. Turned to landscape, at 72 points an inch, that is 792 by
        // 612.
        QVERIFY2(info.contains("792 x 612 pts"), qPrintable(info));
    }

    // A preview or a printer paints the same pages on its own device with its
    // own painter, at its own resolution.
    void samePagesOnAnyDevice()
    {
        std::vector<const Question*> questions = chapterQuestions(m_contents.questions(), 2);
        questions.push_back(
            chapterQuestions(m_contents.questions(), 4).front()); // longer than a page
        const PrintDocument doc = bookletDocument(questions, "Κεφάλαια Β και Δ", true, {}, m_date);
        const QString viaWritePdf = outPath("at1200.pdf");
        QCOMPARE(writePdf(viaWritePdf, doc), PdfOutcome::Written);
        const QString painted = outPath("at300.pdf");
        {
            // The braces end the painter and then the writer before the file is read: the painter
            // is declared last and so destroyed first, and the PDF is complete only after that.
            QPdfWriter writer(painted);
            // Set before the composition and the painter are made, so both work at 300 dots per
            // inch.
            writer.setResolution(300);
            writer.setPageLayout(defaultPrintPageLayout());
            // Laid out from the writer's own page layout, the way a printer's would be used.
            const PageComposition pages(doc, writer.pageLayout());
            QPainter painter(&writer);
            QVERIFY(paintPages(writer, painter, pages));
        }
        QCOMPARE(pdf::pageTexts(painted), pdf::pageTexts(viaWritePdf));
        // Two empty lists would compare equal, so this first makes sure that there are pictures to
        // compare.
        QVERIFY(pdf::imagePages(painted).size() > 5);
        QCOMPARE(pdf::imagePages(painted), pdf::imagePages(viaWritePdf));
    }

    void unwritableFolder()
    {
        const QString folder = freshFolder("locked");
        const QString path = folder + "/έγγραφο.pdf";
        const PrintDocument doc =
            practicePaperDocument(m_contents, drawnIds(5), Kat1Apal, 5, m_date);
        {
            // The lock lasts to the end of this block. The folder is writable again for the later
            // case, in which the failure must come from the missing subfolder and not from
            // permissions.
            const ReadOnly locked(folder);
            QVERIFY2(locked.error().isEmpty(), qPrintable(locked.error()));
            const QString error = appErrorText([&] { writePdf(path, doc); });
            QVERIFY2(error.startsWith("Το έγγραφο δεν μπορεί να αποθηκευτεί στο «") &&
                         error.contains("έγγραφο.pdf"),
                     qPrintable(error));
        }
        // Hidden entries are listed too, so that a temporary file left under a dotted name would
        // be noticed.
        QVERIFY(QDir(folder)
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
        // A folder that is not there.
        const QString error = appErrorText([&] { writePdf(folder + "/λείπει/x.pdf", doc); });
        QVERIFY2(error.contains("δεν μπορεί να αποθηκευτεί"), qPrintable(error));
    }

    // A disk that fills midway: the earlier file stays whole, nothing else is left.
    void failingWriteKeepsTheEarlierFile()
    {
        const QString folder = freshFolder("full");
        const QString path = folder + "/paper.pdf";
        {
            // Closed at the end of the block, so the old content is on disk before the new write
            // is tried.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the earlier document");
        }
        const PrintDocument doc =
            practicePaperDocument(m_contents, drawnIds(6), Kat1Apal, 6, m_date);
        {
            // The limit of 16 KiB is in force just for the write under test and is lifted before
            // the folder is examined.
            const FileSizeLimit limit(16 * 1024);
            const QString error = appErrorText([&] { writePdf(path, doc); });
            QVERIFY2(error.contains("δεν μπορεί να αποθηκευτεί"), qPrintable(error));
        }
        // The list must be this one name: a partial file beside it, hidden or not, would make it
        // longer.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"paper.pdf"});
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the earlier document"));
    }

    void cancelLeavesNothing_data()
    {
        QTest::addColumn<int>("callsBeforeCancel");
        // The number is how many progress calls are answered with "go on" before one says stop.
        // The stage that a count falls in depends on how many calls this paper causes, so a change
        // to the layout or its progress steps may move it.
        QTest::addRow("at once") << 0;
        QTest::addRow("during the layout") << 10;
        QTest::addRow("while painting") << 70;
    }

    void cancelLeavesNothing()
    {
        QFETCH(int, callsBeforeCancel);
        const QString folder = freshFolder("cancel");
        const PrintDocument doc =
            practicePaperDocument(m_contents, drawnIds(9), Kat1Apal, 9, m_date);
        int calls = 0;
        int lastDone = -1;
        int lastTotal = 0;
        const PdfOutcome outcome = writePdf(folder + "/x.pdf", doc, [&](int done, int total) {
            lastDone = done;
            lastTotal = total;
            // The old value of calls is compared, then raised. With 10, calls 0 to 9 return true
            // and the eleventh returns false; with 0 the very first one stops the work.
            return calls++ < callsBeforeCancel;
        });
        QCOMPARE(outcome, PdfOutcome::Cancelled);
        // One call more than those that went on: after a refusal the callback must not be called
        // again.
        QCOMPARE(calls, callsBeforeCancel + 1);
        // The last progress seen was short of the total, so the work was really interrupted and
        // not cancelled after it was done.
        QVERIFY(lastDone < lastTotal);
        QVERIFY(QDir(folder)
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
    }

    // The progress runs up to its whole and never back.
    void progressMovesForward()
    {
        const PrintDocument doc =
            practicePaperDocument(m_contents, drawnIds(10), Kat1Apal, 10, m_date);
        QList<int> done;
        int total = 0;
        QCOMPARE(writePdf(outPath("progress.pdf"), doc,
                          [&](int d, int t) {
                              done << d;
                              total = t;
                              return true;
                          }),
                 PdfOutcome::Written);
        // Equal neighbours are allowed: progress may stand still but must not go down.
        QVERIFY(std::is_sorted(done.begin(), done.end()));
        QCOMPARE(done.last(), total);
    }

    void mistakesReadAndPrinted()
    {
        const QString storePath = m_work.filePath("Images/Proodos.db");
        // The store must begin empty, since the counts and orders below include everything in it.
        QFile::remove(storePath);
        const auto bankQuestion = [&](int id) {
            for (const Question& q : m_contents.questions())
                if (q.id == id)
                    return q;
            // An id the bank lacks gives an empty question; the ids used below are all in the
            // bank.
            return Question{};
        };
        const auto recorded = [&](int id, int position, int marked) {
            const Question b = bankQuestion(id);
            RecordedQuestion q;
            q.position = position;
            q.question = b;
            // A marked answer of 0 stands for unanswered, and such a question is recorded as not
            // confirmed.
            q.marked = marked;
            q.confirmed = marked != 0;
            q.timesShown = 1;
            q.secondsShown = 10;
            return q;
        };
        // The answer after the right one, with 4 going round to 1, so it is never the key.
        // Question 570 has key 3 and gives 4.
        const auto wrongOf = [&](int id) { return 1 + bankQuestion(id).key % 4; };
        const auto exam = [&](int day, ExamEnd end, std::vector<RecordedQuestion> questions) {
            ExamRecord e;
            e.started = QDateTime(QDate(2026, 12, day), QTime(9, 0), QTimeZone::utc());
            // Ten minutes after the start; the time expected for the last wrong answer rests on
            // this.
            e.ended = e.started.addSecs(600);
            e.examType = Kat1Apal;
            e.clockSeconds = 600;
            e.endedBy = end;
            e.questions = std::move(questions);
            return e;
        };
        {
            ProgressStore store(storePath);
            // 570 wrong twice, 571 wrong once and right later, 572 right, 573 unanswered.
            QCOMPARE(
                store.record(exam(1, ExamEnd::LastConfirmation,
                                  {recorded(570, 1, wrongOf(570)), recorded(571, 2, wrongOf(571)),
                                   recorded(572, 3, bankQuestion(572).key), recorded(573, 4, 0)})),
                ProgressStore::Outcome::Stored);
            QCOMPARE(store.record(exam(2, ExamEnd::Clock,
                                       {recorded(570, 1, wrongOf(570)),
                                        recorded(571, 2, bankQuestion(571).key)})),
                     ProgressStore::Outcome::Stored);
            // Broken off with Escape: its wrong answer counts nowhere.
            QCOMPARE(store.record(exam(3, ExamEnd::Escape, {recorded(574, 1, wrongOf(574))})),
                     ProgressStore::Outcome::Stored);
            // Practice, newest: 575 as the bank had it before (another text).
            PracticeRecord p;
            p.answered = QDateTime(QDate(2026, 12, 4), QTime(18, 0), QTimeZone::utc());
            p.asked = recorded(575, 1, wrongOf(575));
            // The text is changed in this record alone; the bank keeps its own, so 575 counts as
            // altered since it was answered.
            p.asked.question.text = "Q575 η παλιά διατύπωση της ερώτησης";
            QCOMPARE(store.recordPractice(p), ProgressStore::Outcome::Stored);

            const auto ids = [](const QList<StoredMistake>& list) {
                QList<int> out;
                for (const StoredMistake& m : list)
                    out << m.question.id;
                return out;
            };
            const QList<StoredMistake> newest =
                readMistakes(store.database(), MistakeOrder::Newest);
            // 575 was answered on the 4th, 570 last wrong on the 2nd and 571 on the 1st. 572 was
            // right, 573 unanswered and 574 belongs to the exam broken off, so none of them
            // appears.
            QCOMPARE(ids(newest), QList<int>({575, 570, 571}));
            // 570 was wrong twice and leads. 575 and 571 were wrong once each, and the newer comes
            // first.
            QCOMPARE(ids(readMistakes(store.database(), MistakeOrder::MostWrong)),
                     QList<int>({570, 575, 571}));
            QCOMPARE(newest[1].wrongCount, 2);
            QCOMPARE(newest[1].marked, wrongOf(570));
            // The later of the two wrong answers counts, dated by the end of its exam: 9:00 plus
            // 600 seconds is 9:10.
            QCOMPARE(newest[1].lastWrong,
                     QDateTime(QDate(2026, 12, 2), QTime(9, 10), QTimeZone::utc()));

            const QString path = outPath("mistakes.pdf");
            const Explanations explanations{{570, "Επειδή E570 ισχύει ο νόμος του Ohm."}};
            QCOMPARE(writePdf(path, mistakesDocument(newest, m_contents, explanations,
                                                     MistakeOrder::Newest, m_date)),
                     PdfOutcome::Written);
            checkPages(path, "Τα λάθη μου");
            const QString text = pdf::pageTexts(path).join('\n').simplified();
            QVERIFY(text.contains("Q575 η παλιά διατύπωση"));
            QVERIFY(text.contains("Η ερώτηση έχει αλλάξει στην τράπεζα από τότε"));
            // The note appears once, for 575; the other two questions match the bank.
            QCOMPARE(text.count("έχει αλλάξει"), 1);
            QVERIFY(text.contains("Επεξήγηση: Επειδή E570 ισχύει"));
            // The placeholder %1 stands twice and is filled with the same number, so the text must
            // name answer 4 and also print the text of answer 4.
            QVERIFY(text.contains(
                QString("Η τελευταία λάθος απάντησή σας: %1) A570-%1").arg(wrongOf(570))));
            QVERIFY(
                text.contains(QString("Σωστή απάντηση: %1) A570-%1").arg(bankQuestion(570).key)));
            QVERIFY(!text.contains("Q574"));
        }
    }

    // A mistake is noted as changed by the catalogue's version hashes: not
    // while the bank holds the version answered, when it holds another or
    // has dropped the question.
    void mistakeChangedByTheCatalogue_data()
    {
        // An empty text keeps the question as the bank has it. bankId is the one question the
        // catalogue gets, so 567 makes a catalogue without 566.
        QTest::addColumn<QString>("storedText");
        QTest::addColumn<int>("bankId");
        QTest::addColumn<bool>("noted");
        QTest::newRow("the same version") << QString() << 566 << false;
        QTest::newRow("another version") << "Q566 η παλιά διατύπωση" << 566 << true;
        QTest::newRow("no longer in the bank") << QString() << 567 << true;
    }

    void mistakeChangedByTheCatalogue()
    {
        QFETCH(QString, storedText);
        QFETCH(int, bankId);
        QFETCH(bool, noted);
        const auto question = [&](int id) { return *m_contents.find(id); };
        StoredMistake m;
        m.question = question(566);
        if (!storedText.isEmpty())
            m.question.text = storedText;
        // Hashed after the text may have been changed, so that it belongs to the version the user
        // answered and not to the bank's.
        m.hash = questionVersionHash(m.question);
        m.marked = m.question.key % 4 + 1;
        m.lastWrong = QDateTime(QDate(2026, 12, 1), QTime(9, 0), QTimeZone::utc());
        m.wrongCount = 1;
        const PrintDocument doc = mistakesDocument({m}, BankContents({question(bankId)}), {},
                                                   MistakeOrder::Newest, m_date);
        // The document's parts are joined and searched directly; the note is decided when the
        // document is built, so no PDF is needed.
        QString html;
        for (const PrintBlock& block : doc.blocks)
            for (const PrintPart& part : block.parts)
                html += part.html;
        QCOMPARE(html.contains("Η ερώτηση έχει αλλάξει στην τράπεζα"), noted);
    }

    // A store of the first format, read where it could not be brought up to
    // date, has no practice answers: its exams' mistakes are read. A store
    // whose tables cannot be read says so instead of reading as no mistakes.
    void mistakesOfOtherStores()
    {
        const QString path = m_work.filePath("v1.db");
        QFile::remove(path);
        {
            // The database and the query live in this block because removeDatabase, called after
            // it, needs them gone: a connection still in use cannot be removed properly.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "v1");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // The script is run one statement at a time, as the SQLite driver expects. It is split
            // before comments are dropped, so a semicolon inside a comment or a text in the file
            // would cut a statement in two.
            for (const QString& statement :
                 FixtureDb::dataFile("progress_v1.sql").split(';', Qt::SkipEmptyParts)) {
                QString sql;
                // Comment lines are left out, so a piece made of nothing else ends up blank and is
                // skipped.
                for (const QString& line : statement.split('\n'))
                    if (!line.trimmed().startsWith("--"))
                        sql += line + '\n';
                if (!sql.trimmed().isEmpty())
                    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
            }
            QVERIFY(q.exec("INSERT INTO questions VALUES (1, 580, 2, 'h', 'Q580 παλιά', '0', 'α', "
                           "'β', '', '', 1)"));
            QVERIFY(q.exec("INSERT INTO exams VALUES (1, '2026-12-01T09:00:00Z', "
                           "'2026-12-01T09:30:00Z', 4, 50, 0, 0, 0, 1800, 'clock')"));
            QVERIFY(q.exec("INSERT INTO answers VALUES (1, 1, 1, 2, 1, 1, 20, 1)"));
            // One exam with one wrong answer to question 580 was inserted, and it must be read
            // although this store has no practice answers.
            const QList<StoredMistake> mistakes = readMistakes(db, MistakeOrder::Newest);
            QCOMPARE(mistakes.size(), 1);
            QCOMPARE(mistakes[0].question.id, 580);
            QCOMPARE(mistakes[0].marked, 2);

            // With the table gone the read itself fails. An empty list here would tell the user
            // there are no mistakes.
            QVERIFY(q.exec("DROP TABLE exams"));
            const QString error = appErrorText([&] { readMistakes(db, MistakeOrder::Newest); });
            QVERIFY2(error.startsWith("Τα λάθη σας δεν διαβάστηκαν από το αρχείο προόδου"),
                     qPrintable(error));
        }
        QSqlDatabase::removeDatabase("v1");
    }

    void resultOfTheLastExam()
    {
        // A type 4 paper as the exam writes its sheet: 50 rows, two wrong.
        ResultSheet sheet{resultSheetTitles()};
        const ExamTypeInfo& type = ExamTypes[Kat1Apal];
        const QList<int> ids = drawnIds(11);
        for (int i = 1; i <= type.erotiseisCount; ++i) {
            const int id = ids[i - 1];
            const int key = 1 + id % 4;
            // Positions 3 and 40 get the answer after the key, the rest the key itself: 48 right
            // of 50, which is the 96% expected below.
            const int marked = i == 3 || i == 40 ? 1 + key % 4 : key;
            sheet << QStringList{
                QString::number(i),   kefalaioTitle(type.blocks[blockOfPosition(type, i)].kefalaio),
                QString::number(id),  QString::number(marked),
                QString::number(key), marked == key ? "Σωστό" : "Λάθος"};
        }
        // The sheet does not name its type, so it must be recognised from its rows.
        QCOMPARE(examTypeOfSheet(sheet), int(Kat1Apal));
        // The file the exam wrote, dated by its last change.
        saveResultSheet(resultFilePath(), sheet);
        {
            // A file must be open for its time to be set, and append mode opens it without
            // emptying it.
            QFile file(resultFilePath());
            QVERIFY(file.open(QIODevice::Append));
            // A day before m_date, so the exam's date cannot be mistaken for the printing date in
            // the header.
            QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 17), QTime(10, 30)),
                                     QFileDevice::FileModificationTime));
        }
        const QString path = outPath("result.pdf");
        QCOMPARE(writePdf(path, lastResultDocument(m_contents, m_date)), PdfOutcome::Written);
        // Removed after the document is written, so that no other test finds a last exam.
        QFile::remove(resultFilePath());
        checkPages(path, "Το αποτέλεσμα της τελευταίας");
        const QString text = pdf::pageTexts(path).join('\n').simplified();
        QVERIFY(text.contains("Τύπος: " + printExamTypeName(Kat1Apal)));
        QVERIFY(text.contains("Ημερομηνία: 17/12/2026 10:30"));
        QVERIFY(text.contains("Σωστές: 48 από 50"));
        QVERIFY(text.contains("Ποσοστό: 96%"));
        QVERIFY(text.contains("Προάγεται"));
        // A marker is printed with a question's full text, so two of them mean that just the wrong
        // questions are shown.
        QCOMPARE(text.count(QRegularExpression("Q\\d+ ")), 2);
        // Positions 3 and 40 of the paper are indexes 2 and 39 of the list.
        QVERIFY(text.contains(marker(ids[2])) && text.contains(marker(ids[39])));
        const int key3 = 1 + ids[2] % 4;
        QVERIFY(text.contains(QString("Σωστή απάντηση: %1) A%2-%1").arg(key3).arg(ids[2])));
    }

    void nothingToPrint_data()
    {
        QTest::addColumn<int>("what");
        QTest::addColumn<QString>("message");
        QTest::addRow("no mistakes") << 0 << "Δεν υπάρχουν ακόμη λάθη για εκτύπωση";
        QTest::addRow("no bookmarks") << 1 << "Δεν υπάρχουν ερωτήσεις για το έγγραφο «Σημειωμένες»";
        QTest::addRow("a sheet of titles only") << 2 << "Δεν υπάρχει αποτέλεσμα εξέτασης";
        QTest::addRow("a cell that is no number") << 3 << "Το «x7» δεν είναι έγκυρος ακέραιος";
        QTest::addRow("no result file") << 4 << "Δεν υπάρχει αποτέλεσμα εξέτασης";
    }

    // A Greek sentence and no document.
    void nothingToPrint()
    {
        QFETCH(int, what);
        QFETCH(QString, message);
        const ResultSheet titles{resultSheetTitles()};
        // The titles and the chapter are valid, so the question id "x7" is the cell at fault.
        const ResultSheet bad{resultSheetTitles(),
                              {"1", kefalaioTitle(2), "x7", "1", "2", "Λάθος"}};
        // Needed for the case that reads the last result, which must find no file.
        QFile::remove(resultFilePath());
        // The documents are never written: the refusal has to come from building them, so no file
        // can result.
        const QString error = appErrorText([&] {
            switch (what) {
            case 0:
                mistakesDocument({}, m_contents, {}, MistakeOrder::Newest, m_date);
                break;
            case 1:
                bookletDocument(bookmarkedQuestions(m_contents.questions(), {}), "Σημειωμένες",
                                true, {}, m_date);
                break;
            case 2:
                resultDocument(titles, {}, m_contents, m_date);
                break;
            case 3:
                resultDocument(bad, {}, m_contents, m_date);
                break;
            default:
                lastResultDocument(m_contents, m_date);
            }
        });
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void sheetTypes_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("chaptersOf"); // the type whose chapters fill the rows, 0: none fit
        QTest::addColumn<int>("type");
        // Two types have 100 questions, so the number of rows does not decide between them and the
        // chapters have to.
        QTest::addRow("entry level") << 100 << int(Entry) << int(Entry);
        QTest::addRow("category 1") << 100 << int(Kat1) << int(Kat1);
        QTest::addRow("100 rows of no known chapters") << 100 << 0 << 0;
        // No other type has 80 rows, so the type is known even when the chapters are not.
        QTest::addRow("80 rows are one type whatever the chapters") << 80 << 0 << int(EntryApal);
        QTest::addRow("another length") << 33 << 0 << 0;
    }

    void sheetTypes()
    {
        QFETCH(int, rows);
        QFETCH(int, chaptersOf);
        QFETCH(int, type);
        ResultSheet sheet{resultSheetTitles()};
        for (int i = 1; i <= rows; ++i) {
            // Each row gets the chapter its position has in the given type. Type 0 fills in "?",
            // which is no chapter's title.
            const QString chapter =
                chaptersOf ? kefalaioTitle(ExamTypes[chaptersOf]
                                               .blocks[blockOfPosition(ExamTypes[chaptersOf], i)]
                                               .kefalaio)
                           : QString("?");
            sheet << QStringList{QString::number(i), chapter, "1", "1", "1", "Σωστό"};
        }
        QCOMPARE(examTypeOfSheet(sheet), type);
    }
};

int main(int argc, char** argv)
{
    blockTerminationSignals();
    endOnTerminationSignals();
    // Fonts, images and painting need the GUI application, though no window is opened.
    QGuiApplication app(argc, argv);
    // Made before the test object and destroyed after it, so it outlives the bank connection that
    // the test holds.
    const FirebirdEngine engine;
    TestPrint test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_print.moc"
