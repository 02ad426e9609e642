/*
 * Shows the program's help. The compiled help file opens in the system viewer when that works;
 * otherwise the HTML file opens in the program's own help window. Widgets carry their help context
 * as a dynamic property, which is searched from the focused widget upwards.
 */
#include "uHelp.h"

#include "HtmlHelpControl.h"
#include "Platform.h"
#include "TDialogs.h"
#include "THelpViewer.h"
#include "uHelpContexts.h"
#include "utils.h"

#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char HelpContextProperty[] = "helpContext";

} // namespace

QString CompiledHelpFileName()
{
    return QStringLiteral("Kladde-Migration.chm");
}

QString HtmlHelpFileName()
{
    return QStringLiteral("Kladde-Migration.html");
}

void SetHelpContext(QWidget* Widget, int Context)
{
    // Context 0 clears the property, so an unset widget and one set to 0 both read as 0, and the
    // search moves on to the parent.
    Widget->setProperty(HelpContextProperty, Context == 0 ? QVariant() : QVariant(Context));
}

int HelpContext(const QWidget* Widget)
{
    return Widget ? Widget->property(HelpContextProperty).toInt() : 0;
}

int HelpContextForFocus(const QWidget* Focused, const QWidget* Window)
{
    if (Focused == nullptr)
        return HelpContext(Window);
    for (const QWidget* widget = Focused; widget != nullptr; widget = widget->parentWidget()) {
        // The first nonzero context wins; the walk stops at Window so that widgets outside it give
        // no context.
        if (const int context = HelpContext(widget))
            return context;
        if (widget == Window)
            break;
    }
    return 0;
}

void ShowHelp(QWidget* Owner, int Context)
{
    ShowHelpFromFolder(Owner, Context, AppDir());
}

void ShowHelpFromFolder(QWidget* Owner, int Context, const QString& Folder)
{
    const QString compiled = Folder + PathDelim + CompiledHelpFileName();
    // A compiled file that exists but cannot be opened, as on every platform but Windows, falls
    // back to the HTML file.
    if (QFileInfo::exists(compiled) && OpenHtmlHelp(Owner, compiled, Context))
        return;
    const QString html = Folder + PathDelim + HtmlHelpFileName();
    if (!QFileInfo(html).isFile()) {
        TDialogs::MessageDlg(QStringLiteral("Die Hilfedatei \"%1\" wurde nicht gefunden").arg(html), mtError, mbOK,
                             Owner);
        return;
    }
    // hcContents opens the file at its top; every other context becomes an anchor through
    // HelpAnchor.
    THelpViewer::Instance()->ShowTopic(html, Context == hcContents ? QString() : HelpAnchor(Context));
}

void ShowContextHelp(QWidget* Window)
{
    ShowHelp(Window, HelpContextForFocus(Window ? Window->focusWidget() : nullptr, Window));
}

void InstallHelpKey(QWidget* Window)
{
    auto* key = new QShortcut(QKeySequence::HelpContents, Window);
    // With WindowShortcut the key works in any widget of Window's window, not only when Window
    // itself has focus.
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, Window, [Window] { ShowContextHelp(Window); });
}
