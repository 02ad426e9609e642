// Developer tool: shows the configuration editor's window, as started with the given arguments,
// and saves a picture of it as it appears on the screen.
//   kladde-cfgshot OUT.png [CONFIGFILE]
// Needs a display (xvfb-run on a machine without one).

#include "Form_PWCrypt.h"
#include "WindowShot.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fputs("usage: kladde-cfgshot OUT.png [CONFIGFILE]\n", stderr);
        return 2;
    }
    TForm1 form(args.mid(1));
    form.show();
    return SaveWindowShot(app, form, args.first());
}
