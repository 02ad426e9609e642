#pragma once

#include <QString>

class QLineEdit;

// Types Text into Edit key by key, as a user does; the edit is emptied first.
void TypeText(QLineEdit* Edit, const QString& Text);
