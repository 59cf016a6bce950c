#include "../progress/ClockEndedStore.h"
#include "../shell/ShellTest.h"

#include "progress/ProgressStore.h"
#include "shell/Startup.h"
#include "shell/unMain.h"
#include "study/Study.h"
#include "testutil/FixtureDb.h"
#include "testutil/GeneratedStore.h"
#include "widgets/Chart.h"
#include "study/ProgressRecording.h"
#include "windows/unProgress.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const std::vector<Question> kBank = generatedBank(400);

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int pointCount(const TChart* chart)
{
    int n = 0;
    for (const TChart::Series& s : chart->series())
        n += int(s.points.size());
    return n;
}

// A question of kBank as an exam shows it, shown once and answered.
struct Asked
{
    int id;
    bool right;
    int seconds;
};

ExamRecord handMadeExam(int day, int type, ExamEnd end, int clockSeconds,
                        const std::vector<Asked>& asked)
{
    ExamRecord exam;
    exam.started = QDateTime(QDate(2026, 5, 1).addDays(day), QTime(9, 0), QTimeZone::utc());
    exam.ended = exam.started.addSecs(clockSeconds);
    exam.examType = type;
    exam.endedBy = end;
    exam.clockSeconds = clockSeconds;
    for (const Asked& a : asked) {
        const Question& b = kBank[size_t(a.id - 1)];
        RecordedQuestion q = recordedBankQuestion(b, int(exam.questions.size()) + 1);
        q.marked = a.right ? b.key : b.key % 4 + 1;
        q.confirmed = true;
        q.secondsShown = a.seconds;
        q.timesShown = 1;
        exam.correct += a.right ? 1 : 0;
        exam.questions.push_back(q);
    }
    exam.percentage = 100 * exam.correct / int(asked.size());
    exam.passed = exam.percentage >= 80;
    return exam;
}

QString oneDecimal(double value)
{
    return QLocale().toString(value, 'f', 1);
}

// The message boxes shown so far, each closed once counted.
class MessageBoxCounter
{
public:
    int count()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box && box->isVisible() && !m_seen.contains(box)) {
                m_seen << box;
                box->close();
            }
        }
        return int(m_seen.size());
    }

private:
    QList<QPointer<QMessageBox>> m_seen;
};

} // namespace

// "Η πρόοδός μου" offscreen on generated stores, and its place in the main window's menu.
class TestProgressWindow : public QObject
{
    Q_OBJECT

private:
    QString m_previousDir;
    QTemporaryDir m_work;
    std::unique_ptr<QTemporaryDir> m_stores;
    std::unique_ptr<ReportRecorder> m_recorder;
    int m_connections = 0;

    QString storePath() const { return m_stores->path() + "/Proodos.db"; }

    void exec(const QString& sql, const QString& path = {})
    {
        const QString name = QStringLiteral("edit%1").arg(++m_connections);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(path.isEmpty() ? storePath() : path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        }
        QSqlDatabase::removeDatabase(name);
    }

    // The window as the menu fills it, on the store at storePath().
    std::unique_ptr<TfrmProgress> opened(std::vector<Question> bank = kBank)
    {
        auto window = std::make_unique<TfrmProgress>();
        m_store = std::make_unique<ProgressStore>(storePath());
        window->load(*m_store, std::move(bank));
        return window;
    }
    std::unique_ptr<ProgressStore> m_store;

    // The program's own store (the working folder's) without its files; the
    // window set that held it open is gone.
    QString freshProgramStore()
    {
        const QString path = m_work.path() + "/Images/Proodos.db";
        for (const char* tail : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(tail));
        return path;
    }

private slots:
    void initTestCase()
    {
        m_previousDir = QDir::currentPath();
        QVERIFY(m_work.isValid());
        const QString error = makeBankFolder(m_work.path(), FixtureDb::schemaSql());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(QDir::setCurrent(m_work.path()));
    }

    void cleanupTestCase() { QDir::setCurrent(m_previousDir); }

    void init()
    {
        m_stores = std::make_unique<QTemporaryDir>();
        m_recorder = std::make_unique<ReportRecorder>();
    }

    void cleanup()
    {
        QVERIFY2(m_recorder->reports.isEmpty(), qPrintable(m_recorder->reports.join('\n')));
        m_recorder.reset();
        m_store.reset();
        m_stores.reset();
    }

    void stores_data()
    {
        QTest::addColumn<int>("exams"); // -1: no store at all
        QTest::addRow("no store") << -1;
        QTest::addRow("no exams") << 0;
        QTest::addRow("one exam") << 1;
        QTest::addRow("a thousand exams") << 1000;
    }

    void stores()
    {
        QFETCH(int, exams);
        if (exams >= 0) {
            QCOMPARE(generateStore(storePath(), kBank, std::max(exams, 1), 100), QString());
            if (exams == 0) {
                exec("DELETE FROM answers");
                exec("DELETE FROM exams");
            }
        }
        const auto window = opened();
        const int count = std::max(exams, 0);
        QCOMPARE(window->windowTitle(), QString("Η πρόοδός μου"));
        QCOMPARE(window->examTable->model()->rowCount(), count);
        QCOMPARE(pointCount(window->examChart), count);
        // Before any exam, a sentence instead of empty charts.
        QCOMPARE(window->notice->text() == TfrmProgress::emptySentence(), count == 0);
        QCOMPARE(window->notice->isVisibleTo(window.get()), count == 0);
        for (const TChart* chart : window->findChildren<TChart*>())
            if (chart != window->practiceChart)
                QCOMPARE(chart->isEmpty(), count == 0);
        QVERIFY(window->practiceChart->isEmpty());
        QCOMPARE(window->mistakesTable->model()->rowCount() > 0, count > 0);
        QCOMPARE(window->chapterTable->model()->rowCount(), count ? 4 : 0);
        QCOMPARE(window->paceTable->model()->rowCount(), count ? 4 : 0);
        QCOMPARE(window->seenTable->model()->rowCount(), exams >= 0 ? 4 : 0);
        if (count == 1000) {
            QCOMPARE(window->timeLeftTable->model()->rowCount(), 1000 - 1000 / 7);
            QCOMPARE(window->slowestTable->model()->rowCount(), ProgressReport::kListLength);
        }
        if (count == 1) {
            // The bank's 100 questions of 400 seen, 25 in each chapter.
            QCOMPARE(TfrmProgress::cellText(window->seenTable, 0, 1), QString("25"));
            QCOMPARE(TfrmProgress::cellText(window->seenTable, 0, 2), QString("100"));
        }
        // Every tab draws.
        window->show();
        for (int tab = 0; tab < window->sections->count(); ++tab) {
            window->sections->setCurrentIndex(tab);
            QVERIFY(!window->grab().isNull());
        }
    }

    // An exam ended by the clock with 40 questions never reached and 5 left
    // unanswered: the tables count the questions shown, and as mistakes only
    // the answers marked wrong (1 to 10).
    void clockEndedExamTables()
    {
        QCOMPARE(writeClockEndedStore(storePath()), QString());
        const auto window = opened(clockEndedBank());
        // Chapter 1: ids 4, 8, ... 40 shown; 4 and 8 wrong, 36 and 40 unanswered.
        QCOMPARE(TfrmProgress::cellText(window->chapterTable, 0, 1), QString("6"));
        QCOMPARE(TfrmProgress::cellText(window->chapterTable, 0, 2), QString("10"));
        QCOMPARE(TfrmProgress::cellText(window->chapterTable, 3, 1), QString("7"));
        QCOMPARE(window->mistakesTable->model()->rowCount(), 10);
        for (int row = 0; row < 10; ++row) {
            QCOMPARE(TfrmProgress::cellText(window->mistakesTable, row, 0),
                     QString::number(row + 1));
            QCOMPARE(TfrmProgress::cellText(window->mistakesTable, row, 2), QString("1"));
            QCOMPARE(TfrmProgress::cellText(window->mistakesTable, row, 3), QString("1"));
        }
        // 8 answered of 200 s and 2 unanswered of 40 s, over the 10 shown.
        QCOMPARE(TfrmProgress::cellText(window->paceTable, 0, 1), QString("10"));
        QVERIFY(TfrmProgress::cellText(window->paceTable, 0, 2)
                    .startsWith(QLocale().toString(168.0, 'f', 1)));
        QCOMPARE(TfrmProgress::cellText(window->seenTable, 0, 1), QString("11"));
        QCOMPARE(TfrmProgress::cellText(window->seenTable, 0, 2), QString("20"));
    }

    // Practice answers have a tab of their own and change none of the exams' figures.
    void practiceApartFromExams()
    {
        QCOMPARE(generateStore(storePath(), kBank, 1, 100), QString());
        const auto before = opened();
        const QString chapterShare = TfrmProgress::cellText(before->chapterTable, 0, 3);
        const QString mostWrong = TfrmProgress::cellText(before->mistakesTable, 0, 2);
        m_store.reset();
        {
            ProgressStore store(storePath());
            // Chapter 1: two right, one wrong; chapter 3: one wrong.
            const struct
            {
                int index, marked;
            } answers[] = {{3, -1}, {7, -1}, {11, 0}, {1, 0}};
            for (const auto& a : answers) {
                const Question& q = kBank[size_t(a.index)];
                PracticeRecord record;
                record.answered = QDateTime::currentDateTimeUtc();
                record.asked.question.id = q.id;
                record.asked.question.chapter = q.chapter;
                record.asked.question.text = q.text;
                record.asked.question.answers = q.answers;
                record.asked.question.key = q.key;
                record.asked.marked = a.marked < 0 ? q.key : q.key % 4 + 1;
                record.asked.confirmed = true;
                QCOMPARE(store.recordPractice(record), ProgressStore::Outcome::Stored);
            }
        }
        const auto window = opened();
        QCOMPARE(window->practiceTable->model()->rowCount(), 2);
        QCOMPARE(TfrmProgress::cellText(window->practiceTable, 0, 1), QString("2"));
        QCOMPARE(TfrmProgress::cellText(window->practiceTable, 0, 2), QString("1"));
        QCOMPARE(TfrmProgress::cellText(window->practiceTable, 1, 1), QString("0"));
        QCOMPARE(TfrmProgress::cellText(window->practiceTable, 1, 2), QString("1"));
        QVERIFY(!window->practiceChart->isEmpty());
        QCOMPARE(window->examTable->model()->rowCount(), 1);
        QCOMPARE(TfrmProgress::cellText(window->chapterTable, 0, 3), chapterShare);
        QCOMPARE(TfrmProgress::cellText(window->mistakesTable, 0, 2), mostWrong);
    }

    // A question chosen in the list is shown as the store keeps it, even
    // after the bank has changed it; a missing picture is only mentioned.
    void mistakeShown()
    {
        QCOMPARE(generateStore(storePath(), kBank, 3, 100), QString());
        std::vector<Question> bank = kBank;
        for (Question& q : bank)
            q.text = QStringLiteral("Νέα έκδοση: ") + q.text;
        auto window = opened(bank);
        QVERIFY(window->mistakesTable->model()->rowCount() > 0);
        const int id = TfrmProgress::cellText(window->mistakesTable, 0, 0).toInt();
        const Question& old = kBank[size_t(id - 1)];
        window->mistakesTable->selectRow(0);
        const QString text = window->mistakeText->text();
        QVERIFY2(text.contains(old.text) && !text.contains("Νέα έκδοση"), qPrintable(text));
        QVERIFY2(text.contains("έχει αλλάξει στην τράπεζα"), qPrintable(text));
        QCOMPARE(text.contains("δεν βρέθηκε"), old.picture != "0");
        const QString answers = window->mistakeAnswers->text();
        QVERIFY2(
            answers.contains(
                QString("%1. %2   ✔ σωστή").arg(old.key).arg(old.answers[size_t(old.key - 1)])),
            qPrintable(answers));
        // The unchanged bank says nothing of a change.
        window.reset();
        const auto same = opened();
        same->mistakesTable->selectRow(0);
        QVERIFY(!same->mistakeText->text().contains("έχει αλλάξει"));
    }

    void badStores_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addRow("random bytes") << "random";
        QTest::addRow("newer version") << "newer";
    }

    void badStores()
    {
        QFETCH(QString, kind);
        if (kind == "random") {
            QFile file(storePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(8192, '\x5a'));
        } else {
            QCOMPARE(generateStore(storePath(), kBank, 2, 100), QString());
            exec("PRAGMA user_version = 99");
        }
        const QByteArray before = fileBytes(storePath());
        const auto window = opened();
        const QString notice = window->notice->text();
        QVERIFY(window->notice->isVisibleTo(window.get()));
        if (kind == "random") {
            QVERIFY2(notice.startsWith("Το αρχείο προόδου") &&
                         notice.contains("δεν μπορεί να διαβαστεί"),
                     qPrintable(notice));
            QCOMPARE(window->examTable->model()->rowCount(), 0);
            // Only read: a store the window cannot read stays where it is, as it was.
            QCOMPARE(fileBytes(storePath()), before);
        } else {
            QVERIFY2(notice.contains("νεότερη έκδοση"), qPrintable(notice));
            QCOMPARE(window->examTable->model()->rowCount(), 2);
            QVERIFY(m_store->isReadOnly());
        }
        window->show();
        QVERIFY(!window->grab().isNull());
    }

    // Each figure of the tabs on a hand-made store: three completed exams
    // and one broken off with Escape, every question shown and answered.
    void figuresOfAHandMadeStore()
    {
        using End = ExamEnd;
        // kBank: chapter 1 + id % 4, so ids 4 and 8 are of chapter 1, 1 and 5
        // of 2, 2 and 6 of 3, 3 of 4.
        const std::vector<ExamRecord> exams = {
            handMadeExam(0, 1, End::LastConfirmation, 1200,
                         {{4, true, 30}, {8, false, 50}, {1, true, 20}, {2, true, 40}}),
            handMadeExam(1, 1, End::Clock, 7200,
                         {{4, true, 10}, {8, true, 20}, {1, false, 30}, {2, false, 40}}),
            // Seen, but in none of the figures: its seconds would show in the pace.
            handMadeExam(2, 2, End::Escape, 1500,
                         {{4, false, 500}, {5, false, 500}, {6, true, 500}}),
            handMadeExam(3, 2, End::LastConfirmation, 3601,
                         {{4, true, 25}, {8, true, 35}, {1, true, 45}, {3, false, 55}}),
        };
        {
            ProgressStore store(storePath());
            for (const ExamRecord& e : exams)
                QCOMPARE(store.record(e), ProgressStore::Outcome::Stored);
        }
        const auto window = opened();
        const auto row = [](const QTableView* table, int r) {
            QStringList cells;
            for (int c = 0; c < table->model()->columnCount(); ++c)
                cells << TfrmProgress::cellText(table, r, c);
            return cells;
        };
        const auto chapter = [&](int r) { return TfrmProgress::cellText(window->paceTable, r, 0); };

        // Right, asked, share and trend (the newer half of the exams holding
        // the chapter against the older) over the completed exams.
        const QString points = QStringLiteral(" μονάδες");
        const QStringList shares[] = {
            {"5", "6", oneDecimal(500.0 / 6) + " %", "+" + oneDecimal(50) + points},
            {"2", "3", oneDecimal(200.0 / 3) + " %", oneDecimal(0) + points},
            {"1", "2", oneDecimal(50) + " %", oneDecimal(-100) + points},
            {"0", "1", oneDecimal(0) + " %", "—"},
        };
        QCOMPARE(window->chapterTable->model()->rowCount(), 4);
        for (int r = 0; r < 4; ++r)
            QCOMPARE(row(window->chapterTable, r).mid(1), shares[r]);

        // Seconds per question of each chapter in the completed exams.
        const QStringList pace[] = {
            {"6", oneDecimal(170.0 / 6) + " δ."},
            {"3", oneDecimal(95.0 / 3) + " δ."},
            {"2", oneDecimal(40) + " δ."},
            {"1", oneDecimal(55) + " δ."},
        };
        QCOMPARE(window->paceTable->model()->rowCount(), 4);
        for (int r = 0; r < 4; ++r) {
            QCOMPARE(chapter(r), TfrmProgress::cellText(window->chapterTable, r, 0));
            QCOMPARE(row(window->paceTable, r).mid(1), pace[r]);
        }

        // The time left of the completed exams, newest first, and in the chart oldest first.
        QCOMPARE(window->timeLeftTable->model()->rowCount(), 3);
        QCOMPARE(TfrmProgress::cellText(window->timeLeftTable, 0, 1), QString("59:59"));
        QCOMPARE(TfrmProgress::cellText(window->timeLeftTable, 1, 1), QString("0:00"));
        QCOMPARE(TfrmProgress::cellText(window->timeLeftTable, 2, 1), QString("100:00"));
        QCOMPARE(window->timeLeftChart->series().size(), size_t(1));
        std::vector<double> minutesLeft;
        for (const QPointF& p : window->timeLeftChart->series().front().points)
            minutesLeft.push_back(p.y());
        QCOMPARE(minutesLeft, (std::vector<double>{100.0, 0.0, 3599 / 60.0}));
        // The exam broken off has no time left in the exams' table either.
        QCOMPARE(window->examTable->model()->rowCount(), 4);
        QCOMPARE(TfrmProgress::cellText(window->examTable, 1, 5), QString());

        // Questions seen of the bank's 100 per chapter, the Escape exam's included.
        const QStringList seen[] = {
            {"2", "100", oneDecimal(2) + " %"},
            {"2", "100", oneDecimal(2) + " %"},
            {"2", "100", oneDecimal(2) + " %"},
            {"1", "100", oneDecimal(1) + " %"},
        };
        QCOMPARE(window->seenTable->model()->rowCount(), 4);
        for (int r = 0; r < 4; ++r)
            QCOMPARE(row(window->seenTable, r).mid(1), seen[r]);
    }

    // A store written by a newer version is told once: by the progress
    // window's note when that window opened the store, with no message box;
    // by the one message box when an exam found it first.
    void aNewerStoreIsToldOnce_data()
    {
        QTest::addColumn<bool>("examFirst");
        QTest::addRow("opened by the progress window") << false;
        QTest::addRow("opened by an exam first") << true;
    }

    void aNewerStoreIsToldOnce()
    {
        QFETCH(bool, examFirst);
        const QString path = freshProgramStore();
        QCOMPARE(generateStore(path, kBank, 2, 100), QString());
        exec("PRAGMA user_version = 99", path);
        createWindowSet();
        frmMain->show();
        MessageBoxCounter boxes;
        if (examFirst) {
            QCOMPARE(frmMain->study()->store().record(generatedExam(kBank, 5, 100)),
                     ProgressStore::Outcome::NotStored);
            QTRY_COMPARE(boxes.count(), 1);
        }
        QString note;
        bool noteVisible = false;
        int boxesWithTheWindow = -1;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, [&] {
            auto* window = qobject_cast<TfrmProgress*>(QApplication::activeModalWidget());
            if (!window || !window->isVisible())
                return;
            poll.stop();
            boxesWithTheWindow = boxes.count();
            note = window->notice->text();
            noteVisible = window->notice->isVisibleTo(window);
            window->close();
        });
        poll.start();
        frmMain->actProgress->trigger();
        QCOMPARE(boxesWithTheWindow, examFirst ? 1 : 0);
        QVERIFY2(noteVisible && note.contains("νεότερη έκδοση"), qPrintable(note));
        // Nor later, when an exam is not recorded in it.
        QCOMPARE(frmMain->study()->store().record(generatedExam(kBank, 6, 100)),
                 ProgressStore::Outcome::NotStored);
        QCOMPARE(boxes.count(), examFirst ? 1 : 0);
        QCOMPARE(frmMain->study()->store().notices().texts().size(), examFirst ? 1 : 0);
        destroyWindowSet();
        freshProgramStore();
    }

    void escapeCloses()
    {
        QCOMPARE(generateStore(storePath(), kBank, 1, 100), QString());
        const auto window = opened();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->mistakesTable->setFocus();
        QTest::keyClick(window->mistakesTable, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
    }

    void everyControlHasAccessibleName()
    {
        TfrmProgress window;
        QVERIFY(!window.accessibleName().isEmpty());
        for (QWidget* control : window.findChildren<QWidget*>()) {
            const QString name = control->objectName();
            if (name.isEmpty() || name.startsWith("qt_"))
                continue;
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(name));
        }
        // Each chart has a table of the same numbers beside it.
        QCOMPARE(window.findChildren<TChart*>().size(), 6);
        for (int tab = 0; tab < window.sections->count(); ++tab)
            QVERIFY(!window.sections->widget(tab)->findChildren<QTableView*>().isEmpty());
    }

    // "Μελέτη" after "Αρχείο" opens the window, modal and centred over the main window.
    void fromTheMenu()
    {
        QCOMPARE(generateStore(freshProgramStore(), kBank, 3, 100), QString());
        createWindowSet();
        frmMain->show();
        const QList<QAction*> menus = frmMain->menuBar()->actions();
        QCOMPARE(menus.size(), 2);
        QCOMPARE(menus[0]->text(), QString("Αρχείο"));
        QCOMPARE(menus[1]->text(), QString("Μελέτη"));
        QCOMPARE(frmMain->mnuMelet->objectName(), QString("mnuMelet"));
        // "Ετοιμότητα…" comes first, then this window.
        QCOMPARE(frmMain->mnuMelet->actions().at(1), frmMain->actProgress);
        QCOMPARE(frmMain->actProgress->text(), QString("Η πρόοδός μου…"));
        QVERIFY(!frmMain->actProgress->statusTip().isEmpty());

        const int allowed = modalCentreAllowance(frmMain);
        int offCentre = -1;
        int rows = -1;
        bool modal = false;
        ModalWatcher watcher([&](QWidget* window) {
            offCentre = modalOffCentre(window, frmMain);
            modal = window->isModal();
            if (auto* progress = qobject_cast<TfrmProgress*>(window))
                rows = progress->examTable->model()->rowCount();
        });
        frmMain->actProgress->trigger();
        QVERIFY(watcher.seen.isNull()); // destroyed once closed
        QVERIFY(modal);
        QCOMPARE(rows, 3);
        QVERIFY2(offCentre >= 0 && offCentre <= allowed,
                 qPrintable(QString("%1 > %2").arg(offCentre).arg(allowed)));
        destroyWindowSet();
    }
};

SHELL_TEST_MAIN(TestProgressWindow)
#include "tst_progresswindow.moc"
