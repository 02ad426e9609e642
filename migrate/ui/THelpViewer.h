#pragma once

#include <QWidget>

class QTextBrowser;
class QUrl;

// The program's own help window: a non-modal top-level window that shows an HTML help file in a
// text browser. Links within that file are followed; links to anything else (web pages, mail,
// other files) are not. One window serves the whole program; it closes with the program.
// Its browser carries its name as object name. GUI thread only.
class THelpViewer : public QWidget
{
    Q_OBJECT

public:
    // The program's help window, created on first use. While a modal window is open the help
    // window belongs to it, so that the modality does not block it; it goes when that window is
    // deleted, and the next call makes a new one.
    static THelpViewer* Instance();

    // Shows FileName (a local file) at the anchor Anchor, at its top when Anchor is empty, and
    // brings the window to the front. The file is read again only when it is another file.
    void ShowTopic(const QString& FileName, const QString& Anchor);

    QTextBrowser* Browser() const { return brwHelp; }

private Q_SLOTS:
    void brwHelpAnchorClicked(const QUrl& Link);

private:
    explicit THelpViewer(QWidget* Parent = nullptr);
    // Moves the window under the active modal window, or back to the top level without one.
    void FollowModalWindow();

    QTextBrowser* brwHelp;
};
