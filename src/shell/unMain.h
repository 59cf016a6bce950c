#pragma once

#include "questionbank/BankCatalogue.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <future>
#include <memory>

class QUrl;

// A picture shown centred in its box; a picture larger than the box is scaled
// down to fit with its aspect ratio kept, a smaller one keeps its own size.
class TPicture : public QWidget
{
    Q_OBJECT

public:
    explicit TPicture(QWidget* parent = nullptr);
    ~TPicture() override;

    void setPixmap(const QPixmap& pixmap);
    // Reads a picture file on a worker thread, so that its decoding overlaps
    // whatever the program does next, and keeps it only at the size it is
    // drawn at; a new size is read again. The size comes from the file's
    // header at once.
    void setPictureFile(const QString& path);
    // The picture as held: for a file, already scaled to the drawn size.
    // Waits for a reading under way.
    const QPixmap& pixmap() const;
    // The picture's own size, in device independent pixels.
    QSize pictureSize() const { return m_size; }

    // Where the picture is drawn at the current size, in widget coordinates.
    QRect pictureRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The size in device pixels the file's picture is wanted at now.
    QSize wantedSize() const;
    // Starts reading the file's picture at the drawn size unless it is held
    // or being read; a hidden box waits for its showing, where its size is
    // known, unless evenHidden.
    void readAtDrawnSize(bool evenHidden = false) const;
    void readingDone(int reading);
    bool takeReading() const;

    mutable QPixmap m_pixmap;
    mutable QString m_pictureFile;
    mutable std::future<QImage> m_reading;
    mutable int m_readings = 0; // the last reading started
    mutable QSize m_size;       // device independent
};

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

    QMenu* mnuFile = nullptr;
    QAction* mnuTest = nullptr;
    QAction* MenuItem2 = nullptr;
    QAction* mnuFEK = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* N1 = nullptr;
    QAction* mnuExit = nullptr;

    QMenu* mnuMelet = nullptr;
    QAction* actProgress = nullptr;

    QToolBar* ToolBar1 = nullptr;
    TPicture* Image1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* hintPanel = nullptr;
    QLabel* contactPanel = nullptr;

    // The icons of ImageList1, by index: test, fek, exit, info, warning.
    static QIcon imageListIcon(int index);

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
    void ShowProgressExecute();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addMenuItem(const char* name, QAction* action);
    QToolButton* addToolButton(const char* name, QAction* action);
    void showModal(QDialog* window);

    bool m_centred = false;
    std::unique_ptr<BankCatalogue> m_catalogue;
};

extern TfrmMain* frmMain;
