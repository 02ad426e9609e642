// Qt's own standard texts in German: buttons, file dialogs, print dialog.

#include "GermanTranslations.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>

namespace {

class GermanTranslationsTest : public ::testing::Test
{
protected:
    // The other tests of this program expect Qt's English texts.
    void TearDown() override
    {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

} // namespace

TEST_F(GermanTranslationsTest, StandardTextsSpeakGerman)
{
    ASSERT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    ASSERT_TRUE(InstallGermanTranslations(*qApp));

    const struct
    {
        const char* Context;
        const char* Source;
        const char* German;
    } texts[] = {
        {"QPlatformTheme", "Cancel", "Abbrechen"},
        {"QPlatformTheme", "Save", "Speichern"},
        {"QFileDialog", "Look in:", "Suchen in:"},
        {"QPrintDialog", "Print", "Drucken"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(QCoreApplication::translate(t.Context, t.Source), QString::fromUtf8(t.German)) << t.Source;

    // A standard button and a file dialog made after the call.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_EQ(lookIn->text(), QStringLiteral("Suchen in:"));
}
