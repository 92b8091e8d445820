// SPDX-License-Identifier: MIT
// The pattern operations of the web client and the dialect the page patterns are written in.
#include "web/Patterns.h"

#include <QRegularExpression>
#include <QTest>

class TestPatterns : public QObject
{
    Q_OBJECT

private slots:
    void letterCase_data();
    void letterCase();
    void firstMatch_data();
    void firstMatch();
    void titleClassStopsAtEachCharacter_data();
    void titleClassStopsAtEachCharacter();
    void allMatches_data();
    void allMatches();
    void greedyCaptureReachesLastLiteral();
    void greedyCaptureOverLargePage();
    void greedyBetweenAgreesWithThePattern_data();
    void greedyBetweenAgreesWithThePattern();
    void loneSurrogatesAreMatchedAsReplacements();
    void indexOfLiteral_data();
    void indexOfLiteral();
    void invalidPattern_data();
    void invalidPattern();
    void splitString_data();
    void splitString();
};

// firstCaptureCaseSensitive matches letter case exactly, while allCapturesIgnoringCase ignores it.
// In the first row "<title>" misses "<TITLE>", so the first capture is empty while the list still
// holds "Dress".
void TestPatterns::letterCase_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QStringList>("all");
    QTest::newRow("lower-case literal, upper-case text")
        << "<title>([^<]*)"
        << "<TITLE>Dress</TITLE>" << QString() << QStringList{"Dress"};
    QTest::newRow("same case") << "<title>([^<]*)"
                               << "<title>Dress</title>"
                               << "Dress" << QStringList{"Dress"};
    // The lower-case alternatives make the case-sensitive call skip "a.JPG" and take "b.png";
    // "c.txt" matches in neither call.
    QTest::newRow("extension alternatives")
        << R"re(src="([^"]*\.(?:jpg|gif|png|bmp|jpeg))")re"
        << R"(<img src="a.JPG"><img src="b.png"><img src="c.txt">)"
        << "b.png" << QStringList{"a.JPG", "b.png"};
}

void TestPatterns::letterCase()
{
    QFETCH(QString, pattern);
    QFETCH(QString, subject);
    QFETCH(QString, first);
    QFETCH(QStringList, all);
    QCOMPARE(patterns::firstCaptureCaseSensitive(pattern, subject), first);
    QCOMPARE(patterns::allCapturesIgnoringCase(pattern, subject), all);
}

// With addMatch set, the whole match is returned instead of group 1. Without a group, or when the
// group took no part, the result is empty.
void TestPatterns::firstMatch_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("addMatch");
    QTest::addColumn<QString>("result");
    QTest::newRow("no match") << "id=(\\d+)"
                              << "no id here" << false << QString();
    QTest::newRow("leftmost of several") << "id=(\\d+)"
                                         << "id=1 id=22" << false << "1";
    QTest::newRow("whole match") << "id=(\\d+)"
                                 << "x id=17 y" << true << "id=17";
    QTest::newRow("no group") << "id=\\d+"
                              << "id=17" << false << QString();
    QTest::newRow("group took no part") << "a(x)?b"
                                        << "ab" << false << QString();
    // The dot stops at a line feed, so this row finds no match, but it does take a carriage return
    // (next row).
    QTest::newRow("dot stops at line feed") << "<b>(.*)</b>"
                                            << "<b>one\ntwo</b>" << false << QString();
    QTest::newRow("dot takes carriage return") << "<b>(.*)</b>"
                                               << "<b>one\rtwo</b>" << false << "one\rtwo";
    // The word and digit classes are ASCII only: "ab中c" gives "ab", and the Arabic-Indic digits
    // are skipped, so only "34" is taken.
    QTest::newRow("word class is ascii") << "(\\w+)"
                                         << "ab中c" << false << "ab";
    // The negated class still takes Chinese characters and the line feed.
    QTest::newRow("non-word class takes Chinese and breaks") << "a([\\W]+)b"
                                                             << "a中\n文b" << false << "中\n文";
    QTest::newRow("digit class is ascii") << "(\\d+)"
                                          << "١٢34" << false << "34";
    QTest::newRow("escaped characters") << "\\(\\/\\?\\.\\)(\\w)"
                                        << "(/?.)z" << false << "z";
    QTest::newRow("Chinese literal") << "价格：(\\d+)"
                                     << "价格：128元" << false << "128";
    // ^ matches only at the start of the subject, not after a line feed.
    QTest::newRow("anchors are single-line") << "^b(\\w)"
                                             << "a\nbc" << false << QString();
}

void TestPatterns::firstMatch()
{
    QFETCH(QString, pattern);
    QFETCH(QString, subject);
    QFETCH(bool, addMatch);
    QFETCH(QString, result);
    QCOMPARE(patterns::firstCaptureCaseSensitive(pattern, subject, addMatch), result);
}

// The negated class excludes each of its listed characters on its own, not the word they form, so
// "新款淘货" stops at 淘 and gives "新款". A title that starts with an excluded character gives an empty
// capture, which compares equal to QString().
void TestPatterns::titleClassStopsAtEachCharacter_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("title");
    QTest::newRow("hyphen") << "<title>连衣裙-淘宝网</title>"
                            << "连衣裙";
    QTest::newRow("淘") << "<title>新款淘货</title>"
                        << "新款";
    QTest::newRow("宝") << "<title>宝贝</title>" << QString();
    QTest::newRow("网") << "<title>网红款</title>" << QString();
    QTest::newRow("less-than") << "<title>Plain title</title>"
                               << "Plain title";
    QTest::newRow("other Chinese passes") << "<title>女装 夏</title>"
                                          << "女装 夏";
}

void TestPatterns::titleClassStopsAtEachCharacter()
{
    QFETCH(QString, subject);
    QFETCH(QString, title);
    QCOMPARE(patterns::firstCaptureCaseSensitive(QStringLiteral("<title>([^-淘宝网<]*)"), subject),
             title);
}

// Captures come back in page order; the upper-case LI TITLE item is included because letter case
// is ignored.
void TestPatterns::allMatches_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("addMatch");
    QTest::addColumn<QStringList>("result");
    QTest::newRow("three in page order")
        << R"(<li title="[^"]*">([^<]*)</li>)"
        << R"(<li title="a">颜色</li><LI TITLE="b">尺码</LI><li title="c">材质</li>)" << false
        << QStringList{"颜色", "尺码", "材质"};
    QTest::newRow("none") << "data-src=\"([^\"]*)"
                          << "<img src=x>" << false << QStringList();
    // Matching resumes after the end of each match, so "aaaaa" gives two "aa" and the fifth a is
    // left over.
    QTest::newRow("matches never overlap") << "(aa)"
                                           << "aaaaa" << false << QStringList{"aa", "aa"};
    // With addMatch, each match adds its whole text and then every group in order. A group that
    // took no part adds "", so "2-" gives "2-", "2", "" and the list stays aligned in threes.
    QTest::newRow("whole match before groups")
        << "(\\d)-(x)?"
        << "1-x 2-" << true << QStringList{"1-x", "1", "x", "2-", "2", ""};
}

void TestPatterns::allMatches()
{
    QFETCH(QString, pattern);
    QFETCH(QString, subject);
    QFETCH(bool, addMatch);
    QFETCH(QStringList, result);
    QCOMPARE(patterns::allCapturesIgnoringCase(pattern, subject, addMatch), result);
}

// [\w\W]+ spans line breaks and, being greedy, runs to the last "</ul>" in the page, so the inner
// "</ul>" ends up inside the capture.
void TestPatterns::greedyCaptureReachesLastLiteral()
{
    const QString page =
        QStringLiteral("<ul attributes-list\">\n<li>a</li></ul>\n<p>x</p></ul>end");
    QCOMPARE(patterns::firstCaptureCaseSensitive(
                 QStringLiteral("attributes-list\">([\\w\\W]+)</ul>"), page),
             QStringLiteral("\n<li>a</li></ul>\n<p>x</p>"));
    QCOMPARE(patterns::allCapturesIgnoringCase(QStringLiteral("attributes-list\">([\\w\\W]+)</ul>"),
                                               page),
             QStringList{QStringLiteral("\n<li>a</li></ul>\n<p>x</p>")});
}

void TestPatterns::greedyCaptureOverLargePage()
{
    // About a megabyte after the opening literal, with the closing literal near the start and
    // at the very end: the engine must backtrack over the whole page without giving up.
    QString filler;
    const QString line = QStringLiteral("<li title=\"颜色\">红色</li>\r\n<div>描述 text</div>\n");
    // QString size counts UTF-16 units, so the filler holds at least 1024 * 1024 of them and ends
    // with a whole line.
    while (filler.size() < 1024 * 1024)
        filler += line;
    const QString page = QStringLiteral("<head>attributes-list\">") + QStringLiteral("</ul>") +
                         filler + QStringLiteral("</ul>tail");
    const QString captured = patterns::firstCaptureCaseSensitive(
        QStringLiteral("attributes-list\">([\\w\\W]+)</ul>"), page);
    // The greedy capture runs from the first "</ul>" to just before the last, so it is that
    // five-character literal plus the filler.
    QCOMPARE(captured.size(), filler.size() + 5);
    // The capture ends with the filler's last line, so it stopped exactly before the closing
    // "</ul>tail".
    QVERIFY(captured.endsWith(line));
    const QStringList all = patterns::allCapturesIgnoringCase(
        QStringLiteral("attributes-list\">([\\w\\W]+)</ul>"), page);
    // The first capture swallows the rest of the page and leaves nothing for a second match.
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.first(), captured);
}

// greedyBetween must return what the pattern open([\w\W]+)close captures, and "" wherever that
// pattern has no match.
void TestPatterns::greedyBetweenAgreesWithThePattern_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("between");
    const QString ul = QStringLiteral("</ul>");
    QTest::newRow("to the last close") << "x<a>1</ul>2</ul>3"
                                       << "<a>" << ul << "1</ul>2";
    // The + needs at least one character between open and close, so a close right after the open
    // gives no match and "".
    QTest::newRow("close right after open") << "<a></ul>"
                                            << "<a>" << ul << "";
    QTest::newRow("one character") << "<a>1</ul>"
                                   << "<a>" << ul << "1";
    QTest::newRow("close only before open") << "</ul><a>1"
                                            << "<a>" << ul << "";
    QTest::newRow("no open") << "1</ul>"
                             << "<a>" << ul << "";
    QTest::newRow("from the first open") << "<a>1<a>2</ul>"
                                         << "<a>" << ul << "1<a>2";
    // The + keeps the first "</tbody>" from closing an empty stretch, and greediness then runs on
    // to the last one.
    QTest::newRow("a close inside the stretch") << "<tbody></tbody>x</tbody>"
                                                << "<tbody>"
                                                << "</tbody>"
                                                << "</tbody>x";
    // Traced: after the first "ab" the capture takes "a", and the close "b" matches the final
    // character, giving "a".
    QTest::newRow("open and close share characters") << "abab"
                                                     << "ab"
                                                     << "b"
                                                     << "a";
    QTest::newRow("line breaks and Chinese") << "<a>\r\n颜色\n</ul>"
                                             << "<a>" << ul << "\r\n颜色\n";
}

void TestPatterns::greedyBetweenAgreesWithThePattern()
{
    QFETCH(QString, text);
    QFETCH(QString, open);
    QFETCH(QString, close);
    QFETCH(QString, between);
    QCOMPARE(patterns::greedyBetween(text, open, close), between);
    // Escaping open and close makes their characters literal, so this second comparison holds
    // greedyBetween to the regular expression's own result.
    QCOMPARE(patterns::firstCaptureCaseSensitive(QRegularExpression::escape(open) +
                                                     QStringLiteral("([\\w\\W]+)") +
                                                     QRegularExpression::escape(close),
                                                 text),
             between);
}

void TestPatterns::loneSurrogatesAreMatchedAsReplacements()
{
    // Neither decoder produces them, but a text built otherwise must not reach the engine
    // unchecked.
    const QChar high(0xD83D), low(0xDE00);
    const QString text = QStringLiteral("a") + high + QStringLiteral("b") + low +
                         QStringLiteral("c") + high + low + QStringLiteral("d");
    // CheckedText replaces each lone surrogate with U+FFFD before matching, so the whole match
    // (addMatch true) shows both replacements.
    const patterns::CheckedText checked(text);
    QCOMPARE(patterns::firstCaptureCaseSensitive(QStringLiteral("a(.)b(.)c"), checked, true),
             QStringLiteral("a\uFFFDb\uFFFDc"));
    // A well-formed pair is left as it is, and the dot takes it as one character, so the capture
    // holds both code units.
    QCOMPARE(patterns::allCapturesIgnoringCase(QStringLiteral("c(.)d"), text),
             QStringList{QString(high) + low});
}

// indexOfLiteral is compared against QString::indexOf: a literal, case-sensitive search from the
// offset that gives an index in UTF-16 units, or -1 when absent.
void TestPatterns::indexOfLiteral_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("index");
    QTest::newRow("first occurrence") << "x</ul>y</ul>"
                                      << "</ul>" << 0 << 1;
    QTest::newRow("from an offset") << "x</ul>y</ul>"
                                    << "</ul>" << 2 << 7;
    QTest::newRow("absent") << "x</ol>"
                            << "</ul>" << 0 << -1;
    // "axb(" would match the literal if it were read as a pattern, but the literal search skips it
    // and finds "a.b(" at 5.
    QTest::newRow("pattern characters are literal") << "axb( a.b("
                                                    << "a.b(" << 0 << 5;
    QTest::newRow("letter case counts") << "TB-NOTICE tb-notice"
                                        << "tb-notice" << 0 << 10;
    // Three characters and a blank come before the second word, so the index is 4.
    QTest::newRow("Chinese") << "上一页 下一页"
                             << "下一页" << 0 << 4;
}

void TestPatterns::indexOfLiteral()
{
    QFETCH(QString, text);
    QFETCH(QString, literal);
    QFETCH(int, from);
    QFETCH(int, index);
    QCOMPARE(patterns::indexOfLiteral(patterns::CheckedText(text), literal, from), index);
    QCOMPARE(text.indexOf(literal, from), index);
}

// An invalid pattern yields an empty result from both calls rather than an error.
void TestPatterns::invalidPattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::newRow("unclosed group") << "<title>([^<]*";
    QTest::newRow("unclosed class") << "[abc";
    QTest::newRow("dangling repeat") << "*x";
}

void TestPatterns::invalidPattern()
{
    QFETCH(QString, pattern);
    const QString subject = QStringLiteral("<title>abc</title> [abc *x");
    // Once compiled and once from the thread's cache.
    for (int call = 0; call < 2; ++call) {
        QCOMPARE(patterns::firstCaptureCaseSensitive(pattern, subject), QString());
        QCOMPARE(patterns::allCapturesIgnoringCase(pattern, subject), QStringList());
    }
}

// splitAtEvery cuts at every occurrence of the separator and keeps empty parts, so n separators
// give n + 1 parts. An empty separator leaves the source whole.
void TestPatterns::splitString_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("plain") << "a~b~c"
                           << "~" << QStringList{"a", "b", "c"};
    QTest::newRow("separator at the end") << "a~b~"
                                          << "~" << QStringList{"a", "b", ""};
    QTest::newRow("separator at the start") << "~a"
                                            << "~" << QStringList{"", "a"};
    QTest::newRow("empty text") << ""
                                << "~" << QStringList{""};
    QTest::newRow("no separator") << "abc"
                                  << "~" << QStringList{"abc"};
    QTest::newRow("empty separator") << "a~b"
                                     << "" << QStringList{"a~b"};
    // "1::2:3::" is cut only at the two "::", since a single colon is not the separator, giving
    // "1", "2:3" and a trailing "".
    QTest::newRow("longer separator") << "1::2:3::"
                                      << "::" << QStringList{"1", "2:3", ""};
    QTest::newRow("adjacent separators") << "a~~b"
                                         << "~" << QStringList{"a", "", "b"};
    // The search is case-sensitive: only the lower-case x cuts.
    QTest::newRow("letter case counts") << "aXbxc"
                                        << "x" << QStringList{"aXb", "c"};
}

void TestPatterns::splitString()
{
    QFETCH(QString, source);
    QFETCH(QString, separator);
    QFETCH(QStringList, parts);
    QCOMPARE(patterns::splitAtEvery(source, separator), parts);
}

QTEST_APPLESS_MAIN(TestPatterns)
#include "test_patterns.moc"
