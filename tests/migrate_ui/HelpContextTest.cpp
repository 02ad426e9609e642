// The help contexts of controls and which one the help shows for the focused control.

#include "uHelp.h"
#include "uHelpContexts.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QWidget>

namespace {

// A window like the main window: a tab with a group of edits and an edit of its own, an edit
// directly on the window, and a second tab without context.
struct TWindow
{
    TWindow()
    {
        SetHelpContext(&Window, hcDatabases);
        Group.setParent(&TabDatenbanken);
        InGroup.setParent(&Group);
        OwnContext.setParent(&Group);
        SetHelpContext(&TabDatenbanken, hcTransactionBuffer);
        SetHelpContext(&OwnContext, hcOptions);
        OnWindow.setParent(&Window);
        OnSecondTab.setParent(&SecondTab);
        SecondTab.setParent(&Window);
        TabDatenbanken.setParent(&Window);
    }

    QWidget Window;
    QWidget TabDatenbanken;
    QWidget Group;
    QLineEdit InGroup;
    QLineEdit OwnContext;
    QLineEdit OnWindow;
    QWidget SecondTab;
    QLineEdit OnSecondTab;
};

} // namespace

TEST(HelpContextTest, UnsetIsZeroAndZeroRemovesAContext)
{
    QWidget widget;
    EXPECT_EQ(HelpContext(&widget), 0);
    EXPECT_EQ(HelpContext(nullptr), 0);
    SetHelpContext(&widget, hcErrorList);
    EXPECT_EQ(HelpContext(&widget), hcErrorList);
    SetHelpContext(&widget, 0);
    EXPECT_EQ(HelpContext(&widget), 0);
}

TEST(HelpContextTest, FocusedControlsContextElseTheNearestParentsElseTheWindows)
{
    TWindow w;
    const struct
    {
        const char* Case;
        const QWidget* Focused;
        int Expected;
    } cases[] = {
        {"own context", &w.OwnContext, hcOptions},
        {"none of its own: its group has none, the tab has one", &w.InGroup, hcTransactionBuffer},
        {"the group itself", &w.Group, hcTransactionBuffer},
        {"directly on the window", &w.OnWindow, hcDatabases},
        {"on a tab without context", &w.OnSecondTab, hcDatabases},
        {"the window itself", &w.Window, hcDatabases},
        {"no control focused", nullptr, hcDatabases},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpContextForFocus(c.Focused, &w.Window), c.Expected) << c.Case;
}

TEST(HelpContextTest, WithoutAnyContextTheHelpShowsItsContents)
{
    TWindow w;
    SetHelpContext(&w.Window, 0);
    SetHelpContext(&w.TabDatenbanken, 0);
    EXPECT_EQ(HelpContextForFocus(&w.InGroup, &w.Window), hcContents);
    EXPECT_EQ(HelpContextForFocus(nullptr, &w.Window), hcContents);
    EXPECT_EQ(HelpContextForFocus(nullptr, nullptr), hcContents);
}

TEST(HelpContextTest, TheWalkEndsAtTheWindow)
{
    // A page inside an outer widget: the outer widget's context is not the page's.
    TWindow w;
    SetHelpContext(&w.TabDatenbanken, 0);
    EXPECT_EQ(HelpContextForFocus(&w.InGroup, &w.Group), hcContents);
    EXPECT_EQ(HelpContextForFocus(&w.InGroup, &w.Window), hcDatabases);
}

TEST(HelpContextTest, EveryTopicHasItsOwnContextAndAnchor)
{
    QList<int> contexts;
    QStringList anchors;
    for (const THelpTopic& topic : HelpTopics) {
        EXPECT_FALSE(contexts.contains(topic.Context)) << topic.Context;
        EXPECT_FALSE(anchors.contains(QLatin1String(topic.Anchor))) << topic.Anchor;
        contexts << topic.Context;
        anchors << QLatin1String(topic.Anchor);
        EXPECT_EQ(HelpAnchor(topic.Context), QLatin1String(topic.Anchor));
    }
    EXPECT_EQ(HelpTopics[0].Context, hcContents);
    EXPECT_EQ(HelpAnchor(12345), QString());
}
