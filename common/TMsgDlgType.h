#pragma once

#include <QFlags>

// The kinds, buttons and answers of a message box, shared by the windows (which show the boxes)
// and the code below them (which asks its questions through an interface of its front).

// The kinds of message box; each has its own icon and caption.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

// The buttons of a message box, shown in this order.
enum TMsgDlgBtn {
    mbYes = 0x01,
    mbNo = 0x02,
    mbOK = 0x04,
    mbCancel = 0x08,
    mbAbort = 0x10,
    mbRetry = 0x20,
    mbIgnore = 0x40,
    mbClose = 0x80,
};
using TMsgDlgButtons = QFlags<TMsgDlgBtn>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

// The button that closed a message box; mrNone for no box shown.
enum TModalResult { mrNone, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrYes, mrNo, mrClose };
