#include "CommandLineVerbs.h"
#include "Form_PWCrypt.h"
#include "GermanTranslations.h"
#include "Platform.h"
#include "TApplication.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    SwitchOffCoreDumps();
    // The verbs run without a window and need no display: only a core application object, for
    // the arguments as the system hands them over, and gone before the window's one is created.
    {
        QCoreApplication verbApp(argc, argv);
        QFile in;
        in.open(stdin, QIODevice::ReadOnly);
        QTextStream out(stdout);
        QTextStream err(stderr);
        if (const std::optional<int> exitCode = RunCommandLineVerb(verbApp.arguments().mid(1), in, out, err))
            return *exitCode;
    }

    TApplication app(argc, argv);
    InstallGermanTranslations(app);
    TForm1 form(app.arguments().mid(1));
    form.show();
    return app.exec();
}
