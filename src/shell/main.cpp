#include "shell/Application.h"
#include "shell/Startup.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    return runApplication(app);
}
