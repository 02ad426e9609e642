#include "HtmlHelpControl.h"

#include <QString>
#include <QWidget>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <htmlhelp.h>
#include <windows.h>

#include <string>
#endif

bool OpenHtmlHelp(QWidget* Owner, const QString& HelpFile, int Context)
{
#ifdef Q_OS_WIN
    // The viewer's control is loaded when first needed, so that linking needs no import library
    // of it; it stays loaded for the viewer windows it owns.
    using THtmlHelpW = decltype(&HtmlHelpW);
    static const THtmlHelpW htmlHelpW = []() -> THtmlHelpW {
        const HMODULE control = LoadLibraryW(L"hhctrl.ocx");
        return control ? reinterpret_cast<THtmlHelpW>(GetProcAddress(control, "HtmlHelpW")) : nullptr;
    }();
    if (htmlHelpW == nullptr)
        return false;
    const HWND owner = Owner ? reinterpret_cast<HWND>(Owner->window()->winId()) : nullptr;
    const std::wstring file = HelpFile.toStdWString();
    const HWND viewer = Context == 0 ? htmlHelpW(owner, file.c_str(), HH_DISPLAY_TOC, 0)
                                     : htmlHelpW(owner, file.c_str(), HH_HELP_CONTEXT, static_cast<DWORD_PTR>(Context));
    return viewer != nullptr;
#else
    Q_UNUSED(Owner);
    Q_UNUSED(HelpFile);
    Q_UNUSED(Context);
    return false;
#endif
}
