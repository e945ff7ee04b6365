#include "text/Link.h"

#include "fixtures/ProcessorTime.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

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
    const QString text = u"HTTPS://User:Pw@Files.EXAMPLE:8443/A%2fb//C?Q=%e8#Frag"_s;
    EXPECT_EQ(linkOf(text).absoluteString(), text);
    EXPECT_EQ(linkOf(text).host(), u"Files.EXAMPLE");
}

TEST(Link, TellsItsSchemeInSmallLetters)
{
    EXPECT_EQ(linkOf(u"HTTPS://a.example"_s).scheme(), u"https");
    EXPECT_EQ(linkOf(u"Magnet:?xt=1"_s).scheme(), u"magnet");
}

TEST(Link, IsHttpInAnyLetterCaseAndInNoOtherScheme)
{
    for (const QString& text : {u"http://a"_s, u"HTTP://a"_s, u"hTTpS://a"_s})
        EXPECT_TRUE(linkOf(text).isHttp()) << text.toStdString();
    for (const QString& text : {u"ftp://a"_s, u"file:///a"_s, u"httpx://a"_s, u"htt://a"_s})
        EXPECT_FALSE(linkOf(text).isHttp()) << text.toStdString();
    EXPECT_FALSE(Link().isHttp());
}

TEST(Link, TellsItsPathDecodedWhereThatCanBe)
{
    EXPECT_EQ(linkOf(u"https://a.example/%64/caf%C3%A9?q=%41"_s).path(), u"/d/café");
    EXPECT_EQ(linkOf(u"https://a.example/%e8/%64"_s).path(), u"/%e8/%64");
    EXPECT_EQ(linkOf(u"https://a.example"_s).path(), u"");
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
    for (const QString& text :
         {u"http:///x"_s, u"http:x"_s, u"file:///x"_s, u"mailto:me@a.example"_s, u"http://:80/x"_s})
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
    EXPECT_EQ(linkOf(u" \t\nhttp://a.example/x \r\n"_s).absoluteString(), u"http://a.example/x");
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
    const QString text = u"http://a/-._~!$&'()*+,;=:@/[x]%zz%2?a?b=[c]#d#e"_s;
    EXPECT_EQ(linkOf(text).absoluteString(), text);
}

TEST(Link, AHostOfAnotherScriptIsKeptAsItStands)
{
    EXPECT_EQ(hostOf(u"http://Bücher.example/x"_s), "Bücher.example");
    EXPECT_EQ(linkOf(u"http://Bücher.example/x"_s).toUrl().host(QUrl::FullyEncoded), u"xn--bcher-kva.example");
}

TEST(Link, HostileTextIsDealtWithAtOnce)
{
    constexpr qsizetype million = 1'000'000;
    const std::vector<QString> texts = {
        QString(million, u'a'),
        QString(million, u':'),
        QString(million, u' '),
        u"http://"_s + QString(million, u'['),
        u"http://"_s + QString(million, u'@'),
        u"http://a/"_s + QString(million, u'%'),
        u"http://a/"_s + QString(million, u'è'),
        u"http://"_s + QString(60'000, u'@'),
        u"http://"_s + QString(60'000, u'è'),
        u"http://a/"_s + QString(60'000, u'/'),
        u"http://a/"_s + QString(60'000, u'è'),
    };
    const fixtures::ProcessorTime timer;
    for (const QString& text : texts) {
        if (const std::optional<Link> link = Link::parse(text)) {
            EXPECT_LT(text.size(), million);
            EXPECT_LE(link->lastPathComponent().size(), text.size());
        }
    }
    EXPECT_LT(timer.elapsed(), 1500ms);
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
         {u"http://a"_s, u"http://a/"_s, u"http://a///"_s, u"http://a?x/y"_s, u"http://a/#x/y"_s, u"http://a/%2F"_s})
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
    EXPECT_EQ(lastOf(u"http://a/100%/b%20%E8.zip"_s), "b%20%E8.zip");
}

TEST(Link, AnotherPathKeepsAllAroundIt)
{
    const Link link = linkOf(u"HTTP://u@A.example:81/old/x?q=1#f"_s);
    EXPECT_EQ(link.withEncodedPath(u"/new").absoluteString(), u"HTTP://u@A.example:81/new?q=1#f");
    EXPECT_EQ(link.withEncodedPath(u"").absoluteString(), u"HTTP://u@A.example:81?q=1#f");
    EXPECT_EQ(link.withEncodedPath(u"/new").encodedPath(), u"/new");
    EXPECT_EQ(link.withEncodedPath(u"/new").host(), u"A.example");
    EXPECT_EQ(link.absoluteString(), u"HTTP://u@A.example:81/old/x?q=1#f");
}

TEST(Link, TwoAreEqualWithTheSameSpellingOnly)
{
    EXPECT_EQ(linkOf(u"http://a/x"_s), linkOf(u" http://a/x "_s));
    EXPECT_FALSE(linkOf(u"http://a/x"_s) == linkOf(u"http://A/x"_s));
}

} // namespace
} // namespace vormel
