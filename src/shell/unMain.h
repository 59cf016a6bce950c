#pragma once

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <functional>

class QUrl;
class Study;
class TImage;

// The main window: the map, and the five commands shared by the menu and the
// toolbar. Its closing ends the program.
class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* parent = nullptr);

    QAction* StartTest = nullptr;
    QAction* showResults = nullptr;
    QAction* ShowFek = nullptr;
    QAction* ShowAbout = nullptr;
    QAction* ExitApp = nullptr;

    // The menu "Μελέτη": readiness, progress, practice, search and printing, beside the exam.
    QMenu* mnuMelet = nullptr;
    QAction* actReadiness = nullptr;
    QAction* actProgress = nullptr;
    QAction* actPractice = nullptr;
    QAction* actSearch = nullptr;
    QAction* actPrint = nullptr;

    QMenu* mnuFile = nullptr;
    QAction* mnuTest = nullptr;
    QAction* MenuItem2 = nullptr;
    QAction* mnuFEK = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* N1 = nullptr;
    QAction* mnuExit = nullptr;

    QToolBar* ToolBar1 = nullptr;
    TImage* Image1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* hintPanel = nullptr;
    QLabel* contactPanel = nullptr;

    // The icons of ImageList1, by index: test, fek, exit, info, warning.
    static QIcon imageListIcon(int index);

    // What the study windows are given (the application's); set by the start-up.
    void setStudy(Study* study) { m_study = study; }
    Study* study() const { return m_study; }

    // Seam for tests: where the regulation document is handed to the desktop.
    using UrlOpener = std::function<bool(const QUrl&)>;
    static void setUrlOpener(UrlOpener opener);

public slots:
    void FormShow();
    void StartTestExecute();
    void showResultsExecute();
    void ShowFekExecute();
    void ShowAboutExecute();
    void ExitAppExecute();
    void actPracticeExecute();
    void actSearchExecute();
    void actPrintExecute();
    void ShowProgressExecute();
    void actReadinessExecute();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addMenuItem(const char* name, QAction* action);
    QToolButton* addToolButton(const char* name, QAction* action);
    // Over this window, or over `over`, a modal window already up.
    void showModal(QDialog* window, QWidget* over = nullptr);

    bool m_centred = false;
    Study* m_study = nullptr;
};

extern TfrmMain* frmMain;
