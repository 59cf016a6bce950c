#include "questionbank/FirebirdEnv.h"
#include "shell/Application.h"
#include "shell/Startup.h"

int main(int argc, char** argv)
{
    // Before any thread exists, so that every thread inherits the mask.
    blockTerminationSignals();
    // Before the application object: window names go through the locale.
    ensureUtf8CharacterType();
    TApplication app(argc, argv);
    const FirebirdEngine engine;
    return runApplication(app);
}
