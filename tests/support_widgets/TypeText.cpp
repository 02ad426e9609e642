#include "TypeText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

void TypeText(QLineEdit* Edit, const QString& Text)
{
    Edit->selectAll();
    QTest::keyClick(Edit, Qt::Key_Delete);
    for (const QChar c : Text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(Edit, char(c.unicode()));
            continue;
        }
        // QTest maps ASCII only; a key of a German keyboard reaches the field as text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(Edit, &press);
        QApplication::sendEvent(Edit, &release);
    }
}
