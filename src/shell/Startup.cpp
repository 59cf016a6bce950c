#include "shell/Startup.h"

#include "progress/ProgressStore.h"
#include "questionbank/FirebirdEnv.h"
#include "questionbank/rtdm.h"
#include "shell/Application.h"
#include "shell/StoreMessages.h"
#include "shell/unMain.h"
#include "study/Study.h"
#include "windows/unAbout.h"
#include "windows/unPractice.h"
#include "windows/unResults.h"
#include "windows/unSearch.h"
#include "windows/unTest.h"

#include <QIcon>

namespace {

template <typename T> void create(T*& instance, const std::function<void(QObject*)>& created)
{
    instance = new T();
    if (created)
        created(instance);
}

template <typename T> void destroy(T*& instance)
{
    T* object = instance;
    instance = nullptr;
    delete object;
}

// The progress store and what the study windows share, made with the window
// set and handed to the windows that need them. The file is opened at its
// first need, never at start-up.
struct StudyServices
{
    explicit StudyServices(Tdm& bank) : study(store, bank.catalogue())
    {
        showProgressNotices(store);
    }
    ProgressStore store;
    Study study;
};
// A plain pointer, as the windows' globals: at an exit() (the lost display)
// nothing of it is destroyed by a static destructor after the engine has gone.
StudyServices* services = nullptr;

} // namespace

void createWindowSet(const std::function<void(QObject*)>& created)
{
    create(frmMain, created);
    create(frmTest, created);
    create(About, created);
    create(frmResults, created);
    create(dm, created);
    services = new StudyServices(*dm);
    frmMain->setStudy(&services->study);
    frmTest->setProgressStore(&services->store);
}

void destroyWindowSet()
{
    // The study windows, made at their first use, hold the study model.
    destroy(frmSearch);
    destroy(frmPractice);
    destroy(dm);
    destroy(frmResults);
    destroy(About);
    destroy(frmTest);
    destroy(frmMain);
    // Last: whatever still waits for a busy store is written or kept now,
    // and no window holds the store any more.
    destroy(services);
}

int runApplication(TApplication& app)
{
    app.setWindowIcon(QIcon(QStringLiteral(":/resources/appicon.png")));
    // The main window alone ends the program; the report box or a hidden
    // window closing must not.
    app.setQuitOnLastWindowClosed(false);
    createWindowSet();
    // The main window's show handler attaches the bank.
    frmMain->show();
    // For a lost display, on which the X11 platform calls exit().
    FirebirdEngine::shutDownOnExit();
    // A signal during the main window's show handler (an error report is a
    // modal loop) has ended that loop already; exec() would not notice.
    if (!app.terminationRequested())
        app.exec();
    // A message that nothing could be kept is waited for, unless a signal
    // ends the program.
    endProgressRecording(services->store, !app.terminationRequested());
    destroyWindowSet();
    return 0;
}
