// The HTML help file: plain self-contained markup, an anchor for every help context, links that
// lead to anchors, a complete table of contents, and the copy the build puts beside the program.

#include "Platform.h"
#include "uHelpContexts.h"
#include "utils.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QXmlStreamReader>

namespace {

std::string S(const QString& Text)
{
    return Text.toStdString();
}

// Builds the path of the checked-in help file by joining the KLADDE_SOURCE_DIR literal at compile
// time, so these tests read the source copy rather than the one the build puts beside the program.
QString SourceHelpFile()
{
    return QStringLiteral(KLADDE_SOURCE_DIR "/data/help/Kladde-Migration.html");
}

// Returns an empty array when the file cannot be opened, so to callers a missing file and an empty
// file look alike.
QByteArray ReadFile(const QString& FileName)
{
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The decoder flags any byte sequence that is not UTF-8, and then the whole text is dropped; the
// first test therefore reports "missing or no UTF-8" for both cases.
QString HelpText()
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(ReadFile(SourceHelpFile()));
    return utf8.hasError() ? QString() : text;
}

// Anchor names and link targets as the help window's browser reads the file.
struct TLinks
{
    QStringList Anchors;
    QStringList Hrefs;
};

// Lets QTextDocument import the HTML and walks every fragment of every block, because a fragment's
// character format carries both the anchors it defines and its link target; duplicates are kept so
// callers can count them.
TLinks LinksOf(const QString& Html)
{
    QTextDocument document;
    document.setHtml(Html);
    TLinks links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            links.Anchors << format.anchorNames();
            if (!format.anchorHref().isEmpty())
                links.Hrefs << format.anchorHref();
        }
    return links;
}

} // namespace

TEST(HelpFileTest, IsWellFormedSelfContainedPlainMarkup)
{
    const QString html = HelpText();
    ASSERT_FALSE(html.isEmpty()) << "missing or no UTF-8: " << S(SourceHelpFile());

    // What the help window renders; nothing that runs, loads or styles from elsewhere.
    const QSet<QString> allowed = {"html", "head", "meta",  "title", "body", "h1", "h2", "h3", "p", "br",   "ul",
                                   "ol",   "li",   "table", "tr",    "th",   "td", "a",  "b",  "i", "code", "pre"};
    // QXmlStreamReader needs well-formed XML, so unclosed HTML elements such as a bare br, or
    // mismatched tags, set the error that is checked after the loop.
    QXmlStreamReader xml(html);
    QString title;
    QString charset;
    while (!xml.atEnd()) {
        // Only start elements are checked; text, comments and end tags are skipped.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        EXPECT_TRUE(allowed.contains(name)) << S(name) << " in line " << xml.lineNumber();
        for (const QXmlStreamAttribute& attribute : xml.attributes()) {
            EXPECT_NE(attribute.name(), QStringLiteral("src")) << "line " << xml.lineNumber();
            EXPECT_NE(attribute.name(), QStringLiteral("style")) << "line " << xml.lineNumber();
            if (attribute.name() == QStringLiteral("href")) {
                // Only in-file links to an anchor are allowed, so the help never leads to another
                // file or a web page.
                EXPECT_TRUE(attribute.value().startsWith(u'#')) << S(attribute.value().toString());
            }
        }
        // When there are several meta elements the last one decides, and one without a charset
        // attribute leaves the value empty.
        if (name == QStringLiteral("meta"))
            charset = xml.attributes().value(QStringLiteral("charset")).toString();
        // readElementText consumes the title up to its end tag, so the loop goes on after it.
        if (name == QStringLiteral("title"))
            title = xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << S(xml.errorString()) << " in line " << xml.lineNumber();
    EXPECT_EQ(charset, QStringLiteral("utf-8"));
    EXPECT_EQ(title, QStringLiteral("Hilfe - Migrationsprogramm für Kladde"));
}

TEST(HelpFileTest, EveryContextHasItsAnchorAndEveryLinkLeadsToOne)
{
    const TLinks links = LinksOf(HelpText());
    for (const THelpTopic& topic : HelpTopics)
        EXPECT_EQ(links.Anchors.count(QLatin1String(topic.Anchor)), 1) << topic.Anchor;
    // Without this check a file with no links at all would pass the loop below.
    ASSERT_FALSE(links.Hrefs.isEmpty());
    for (const QString& href : links.Hrefs) {
        // mid(1) drops the leading '#' to get the anchor name.
        ASSERT_TRUE(href.startsWith(u'#')) << S(href);
        EXPECT_TRUE(links.Anchors.contains(href.mid(1))) << S(href);
    }
}

TEST(HelpFileTest, TheContentsAtTheTopLinkEveryTopic)
{
    // The links before the first topic's heading.
    QXmlStreamReader xml(HelpText());
    QStringList contents;
    // readNext runs inside the condition, so the loop stops on the first h2 start tag and the body
    // only sees tokens before it; without any h2 it collects links to the end of the file.
    while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"h2"))
        if (xml.isStartElement() && xml.name() == u"a")
            contents << xml.attributes().value(QStringLiteral("href")).toString();

    QStringList topics;
    for (const THelpTopic& topic : HelpTopics)
        if (topic.Context != hcContents)
            topics << QLatin1Char('#') + QLatin1String(topic.Anchor);
    // Sorting both lists ignores the order of the contents but still counts a topic that is linked
    // twice or not at all.
    contents.sort();
    topics.sort();
    EXPECT_EQ(contents, topics);
}

TEST(HelpFileTest, TheBuildPutsItBesideTheProgram)
{
    // Compares the copy beside the program with the source byte for byte, so a stale build copy
    // fails.
    const QByteArray built = ReadFile(AppDir() + PathDelim + QStringLiteral("Kladde-Migration.html"));
    ASSERT_FALSE(built.isEmpty());
    EXPECT_EQ(built, ReadFile(SourceHelpFile()));
}
