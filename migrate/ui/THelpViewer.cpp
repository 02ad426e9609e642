#include "THelpViewer.h"

#include <QApplication>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int InitialWidth = 640;
constexpr int InitialHeight = 560;

QPointer<THelpViewer>& TheViewer()
{
    static QPointer<THelpViewer> viewer;
    return viewer;
}

} // namespace

THelpViewer::THelpViewer(QWidget* Parent) : QWidget(Parent, Qt::Window)
{
    setObjectName(QStringLiteral("THelpViewer"));
    setWindowTitle(QStringLiteral("Hilfe - Migrationsprogramm für Kladde"));
    // An open help window must not keep the program running after its main window closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(InitialWidth, InitialHeight);

    brwHelp = new QTextBrowser(this);
    brwHelp->setObjectName(QStringLiteral("brwHelp"));
    // Links are checked here instead of being followed blindly: only the help file's own.
    brwHelp->setOpenLinks(false);
    brwHelp->setOpenExternalLinks(false);
    connect(brwHelp, &QTextBrowser::anchorClicked, this, &THelpViewer::brwHelpAnchorClicked);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(brwHelp);
}

THelpViewer* THelpViewer::Instance()
{
    QPointer<THelpViewer>& viewer = TheViewer();
    if (viewer.isNull()) {
        viewer = new THelpViewer();
        // Widgets must go before the application object; a window without parent would outlive it.
        connect(qApp, &QCoreApplication::aboutToQuit, viewer, [] { delete TheViewer().data(); });
    }
    viewer->FollowModalWindow();
    return viewer;
}

void THelpViewer::FollowModalWindow()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == this)
        modal = nullptr;
    if (parentWidget() == modal)
        return;
    // setParent hides the window; ShowTopic shows it again.
    setParent(modal, Qt::Window);
}

void THelpViewer::ShowTopic(const QString& FileName, const QString& Anchor)
{
    QUrl url = QUrl::fromLocalFile(FileName);
    if (!Anchor.isEmpty())
        url.setFragment(Anchor);
    show();
    brwHelp->setSource(url);
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void THelpViewer::brwHelpAnchorClicked(const QUrl& Link)
{
    const QUrl target = brwHelp->source().resolved(Link);
    if (target.adjusted(QUrl::RemoveFragment) == brwHelp->source().adjusted(QUrl::RemoveFragment))
        brwHelp->setSource(target);
}
