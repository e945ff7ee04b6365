#include "text/Link.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <vector>

namespace vormel {
namespace {

Link linkOf(const QString& text)
{
    const std::optional<Link> link = Link::parse(text);
    EXPECT_TRUE(link) << text.toStdString();
    return link.value_or(Link());
}

std::string hostOf(const QString& text)
{
    return linkOf(text).host().toString().toStdString();
}

std::string lastOf(const QString& text)
{
    return linkOf(text).lastPathComponent().toStdString();
}

struct Pair
{
    QStringView text;
    const char* expected;
};

TEST(Link, KeepsItsSpelling)
{
    const QString text = QStringLiteral("HTTPS://User:Pw@Files.EXAMPLE:8443/A%2fb//C?Q=%e8#Frag");
    EXPECT_EQ(linkOf(text).absoluteString(), text);
    EXPECT_EQ(linkOf(text).host(), u"Files.EXAMPLE");
}

TEST(Link, TellsItsSchemeInSmallLetters)
{
    EXPECT_EQ(linkOf(QStringLiteral("HTTPS://a.example")).scheme(), u"https");
    EXPECT_EQ(linkOf(QStringLiteral("Magnet:?xt=1")).scheme(), u"magnet");
}

TEST(Link, IsHttpInAnyLetterCaseAndInNoOtherScheme)
{
    for (const QString& text : {QStringLiteral("http://a"), QStringLiteral("HTTP://a"), QStringLiteral("hTTpS://a")})
        EXPECT_TRUE(linkOf(text).isHttp()) << text.toStdString();
    for (const QString& text : {QStringLiteral("ftp://a"), QStringLiteral("file:///a"), QStringLiteral("httpx://a"),
                                QStringLiteral("htt://a")})
        EXPECT_FALSE(linkOf(text).isHttp()) << text.toStdString();
    EXPECT_FALSE(Link().isHttp());
}

TEST(Link, TellsTheHostWithoutUserPortAndBrackets)
{
    const std::vector<Pair> rows = {{u"http://a.example", "a.example"},
                                    {u"http://a.example:80/x", "a.example"},
                                    {u"http://a.example:/x", "a.example"},
                                    {u"http://user@a.example/x", "a.example"},
                                    {u"http://user:pass@a.example:8080?q", "a.example"},
                                    {u"http://us@er@a.example#f", "a.example"},
                                    {u"http://[2001:db8::1]/x", "2001:db8::1"},
                                    {u"http://user@[::1]:8080/x", "::1"},
                                    {u"http://127.0.0.1:1/", "127.0.0.1"},
                                    {u"http://a.example/x@y:1", "a.example"}};
    for (const Pair& row : rows)
        EXPECT_EQ(hostOf(row.text.toString()), row.expected);
}

TEST(Link, AMissingHostIsEmpty)
{
    for (const QString& text : {QStringLiteral("http:///x"), QStringLiteral("http:x"), QStringLiteral("file:///x"),
                                QStringLiteral("mailto:me@a.example"), QStringLiteral("http://:80/x")})
        EXPECT_EQ(hostOf(text), "") << text.toStdString();
    EXPECT_EQ(Link().host(), u"");
}

TEST(Link, ABrokenHostOrPortIsRefused)
{
    for (const QStringView text :
         {u"http://[::1/x", u"http://[::1]x/y", u"http://[zz]/", u"http://[]/", u"http://a.example:99999/",
          u"http://a.example:65536/", u"http://a.example:x/", u"http://a.example:-1/", u"http://a.example:+80/",
          u"http://a.example: 80/", u"http://a.example:8 0/", u"http://a b.example/", u"http://a<b>/",
          u"http://a.example:80:80/"})
        EXPECT_FALSE(Link::parse(text)) << text.toString().toStdString();
    EXPECT_TRUE(Link::parse(u"http://a.example:65535/"));
}

TEST(Link, TextThatIsNoAbsoluteAddressIsRefused)
{
    for (const QStringView text :
         {u"", u"   ", u"just some words", u"have a look at this: http://a.example/", u"/path/file", u"a.example/file",
          u"://a.example", u"12:30 at noon", u"?q:1", u"#a:b", u"è:x"})
        EXPECT_FALSE(Link::parse(text)) << text.toString().toStdString();
}

TEST(Link, SpaceAroundItIsDropped)
{
    EXPECT_EQ(linkOf(QStringLiteral(" \t\nhttp://a.example/x \r\n")).absoluteString(), u"http://a.example/x");
}

TEST(Link, CharactersThatMayNotStandInAnAddressAreEncoded)
{
    const std::vector<Pair> rows = {
        {u"http://a/b c", "http://a/b%20c"},         {u"http://a/è", "http://a/%C3%A8"},
        {u"http://a/🍺x", "http://a/%F0%9F%8D%BAx"},  {u"http://a/?q=日", "http://a/?q=%E6%97%A5"},
        {u"http://a/x#\"y\"", "http://a/x#%22y%22"}, {u"http://a/<b>|^`{}\\", "http://a/%3Cb%3E%7C%5E%60%7B%7D%5C"},
        {u"http://a/x\ny", "http://a/x%0Ay"}};
    for (const Pair& row : rows)
        EXPECT_EQ(linkOf(row.text.toString()).absoluteString().toStdString(), row.expected);
}

TEST(Link, CharactersThatMayStandThereAreLeftAlone)
{
    const QString text = QStringLiteral("http://a/-._~!$&'()*+,;=:@/[x]%zz%2?a?b=[c]#d#e");
    EXPECT_EQ(linkOf(text).absoluteString(), text);
}

TEST(Link, AHostOfAnotherScriptIsKeptAsItStands)
{
    EXPECT_EQ(hostOf(QStringLiteral("http://Bücher.example/x")), "Bücher.example");
    EXPECT_EQ(linkOf(QStringLiteral("http://Bücher.example/x")).toUrl().host(QUrl::FullyEncoded),
              u"xn--bcher-kva.example");
}

TEST(Link, HostileTextIsDealtWithAtOnce)
{
    constexpr qsizetype million = 1'000'000;
    const std::vector<QString> texts = {
        QString(million, u'a'),
        QString(million, u':'),
        QString(million, u' '),
        QStringLiteral("http://") + QString(million, u'['),
        QStringLiteral("http://") + QString(million, u'@'),
        QStringLiteral("http://a/") + QString(million, u'%'),
        QStringLiteral("http://a/") + QString(million, u'è'),
        QStringLiteral("http://") + QString(60'000, u'@'),
        QStringLiteral("http://") + QString(60'000, u'è'),
        QStringLiteral("http://a/") + QString(60'000, u'/'),
        QStringLiteral("http://a/") + QString(60'000, u'è'),
    };
    QElapsedTimer timer;
    timer.start();
    for (const QString& text : texts) {
        if (const std::optional<Link> link = Link::parse(text)) {
            EXPECT_LT(text.size(), million);
            EXPECT_LE(link->lastPathComponent().size(), text.size());
        }
    }
    EXPECT_LT(timer.elapsed(), 1500);
}

TEST(Link, TheLastPathComponentIsTheLastSegmentThatIsNotEmpty)
{
    const std::vector<Pair> rows = {{u"http://a/x/file.zip", "file.zip"},
                                    {u"http://a/x/file.zip/", "file.zip"},
                                    {u"http://a/x/file.zip///", "file.zip"},
                                    {u"http://a/file.zip?name=b/c#d/e", "file.zip"},
                                    {u"http://a//x", "x"},
                                    {u"mailto:me", "me"}};
    for (const Pair& row : rows)
        EXPECT_EQ(lastOf(row.text.toString()), row.expected);
}

TEST(Link, ARootOrMissingPathHasNoLastComponent)
{
    for (const QString& text :
         {QStringLiteral("http://a"), QStringLiteral("http://a/"), QStringLiteral("http://a///"),
          QStringLiteral("http://a?x/y"), QStringLiteral("http://a/#x/y"), QStringLiteral("http://a/%2F")})
        EXPECT_EQ(lastOf(text), "") << text.toStdString();
    EXPECT_EQ(Link().lastPathComponent(), u"");
}

TEST(Link, TheLastPathComponentIsThatOfTheDecodedPath)
{
    const std::vector<Pair> rows = {{u"http://a/b%20c.zip", "b c.zip"},       {u"http://a/caff%C3%A8", "caffè"},
                                    {u"http://a/dir%2Ffile.zip", "file.zip"}, {u"http://a/file%2f", "file"},
                                    {u"http://a/%3Fx%23y", "?x#y"},           {u"http://a/x%252Fy", "x%2Fy"}};
    for (const Pair& row : rows)
        EXPECT_EQ(lastOf(row.text.toString()), row.expected);
}

TEST(Link, APathThatCannotBeDecodedIsTakenAsItStands)
{
    EXPECT_EQ(lastOf(QStringLiteral("http://a/100%/b%20%E8.zip")), "b%20%E8.zip");
}

TEST(Link, AnotherPathKeepsAllAroundIt)
{
    const Link link = linkOf(QStringLiteral("HTTP://u@A.example:81/old/x?q=1#f"));
    EXPECT_EQ(link.withEncodedPath(u"/new").absoluteString(), u"HTTP://u@A.example:81/new?q=1#f");
    EXPECT_EQ(link.withEncodedPath(u"").absoluteString(), u"HTTP://u@A.example:81?q=1#f");
    EXPECT_EQ(link.withEncodedPath(u"/new").encodedPath(), u"/new");
    EXPECT_EQ(link.withEncodedPath(u"/new").host(), u"A.example");
    EXPECT_EQ(link.absoluteString(), u"HTTP://u@A.example:81/old/x?q=1#f");
}

TEST(Link, TwoAreEqualWithTheSameSpellingOnly)
{
    EXPECT_EQ(linkOf(QStringLiteral("http://a/x")), linkOf(QStringLiteral(" http://a/x ")));
    EXPECT_FALSE(linkOf(QStringLiteral("http://a/x")) == linkOf(QStringLiteral("http://A/x")));
}

} // namespace
} // namespace vormel
