// SPDX-License-Identifier: MIT
#include "pictures/DetailsPictures.h"
#include "pictures/PictureNames.h"
#include "util/Platform.h"

#include <QFile>
#include <QTest>

using namespace picturenames;

// Tests the pure naming helpers: cleaned file names, picture names built from address, title and
// extra name, row folders, containment checks, picture address search and the rewriting of details
// text.
class TestPictureNames : public QObject
{
    Q_OBJECT

private slots:
    void cleanFileName_data();
    void cleanFileName();
    void pictureFileName_data();
    void pictureFileName();
    void longNamesFit_data();
    void longNamesFit();
    void rowFolderAndLocalAddress();
    void liesInside_data();
    void liesInside();
    void findPictureAddresses_data();
    void findPictureAddresses();
    void localDetailsText_data();
    void localDetailsText();
};

void TestPictureNames::cleanFileName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Expected "_._x": each "/" became "_", each ".." shrank to one dot, and the leading dot was
    // trimmed away.
    QTest::newRow("parent folders") << "../../x"
                                    << "_._x";
    QTest::newRow("slash") << "a/b"
                           << "a_b";
    QTest::newRow("drive and backslash") << "C:\\x"
                                         << "C__x";
    // ".." and "" both become "_", so a cleaned name is never empty or made only of dots.
    QTest::newRow("only dots") << ".."
                               << "_";
    // Tab, newline and DEL each become "_"; the trailing "_" stays, as only spaces and dots are
    // trimmed from the ends.
    QTest::newRow("control characters") << "a\tb\nc\x7f"
                                        << "a_b_c_";
    QTest::newRow("windows reserved") << "a?b*c<d>e|f\"g"
                                      << "a_b_c_d_e_f_g";
    QTest::newRow("ends trimmed") << " . name. "
                                  << "name";
    QTest::newRow("dot run inside") << "a...b"
                                    << "a.b";
    QTest::newRow("chinese kept") << "旗舰店 新款"
                                  << "旗舰店 新款";
    QTest::newRow("empty") << ""
                           << "_";
}

void TestPictureNames::cleanFileName()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(picturenames::cleanFileName(text), expected);
}

void TestPictureNames::pictureFileName_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("extraName");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    const QString b = QStringLiteral("http://img.example/a/b.jpg");
    const QString sized = QStringLiteral("http://img.example/a/b.jpg_400x400.jpg");
    // With a blank or empty extra name the title and index are ignored and the cleaned last path
    // part is used as it is.
    QTest::newRow("no extra name") << b << "abc"
                                   << "" << 0 << "b.jpg";
    QTest::newRow("blank extra name") << b << "abc"
                                      << "  " << 2 << "b.jpg";
    // With an extra name, the result is title, extra name and index joined by "_", then "_", then
    // the last path part from its first dot on.
    QTest::newRow("with price") << b << "abc"
                                << "99.00" << 0 << "abc_99.00_0_.jpg";
    QTest::newRow("sized, no extra") << sized << "abc"
                                     << "" << 0 << "b.jpg_400x400.jpg";
    QTest::newRow("sized, with price") << sized << "abc"
                                       << "99.00" << 0 << "abc_99.00_0_.jpg_400x400.jpg";
    // With no dot in the last part, the whole part follows, giving "abc_1_3_jpg".
    QTest::newRow("last part without dot") << "http://img.example/jpg"
                                           << "abc"
                                           << "1" << 3 << "abc_1_3_jpg";
    QTest::newRow("title ../../x") << b << "../../x"
                                   << "99.00" << 1 << "_._x_99.00_1_.jpg";
    QTest::newRow("title a/b") << b << "a/b"
                               << "99.00" << 0 << "a_b_99.00_0_.jpg";
    QTest::newRow("title C:\\x") << b << "C:\\x"
                                 << "99.00" << 0 << "C__x_99.00_0_.jpg";
    QTest::newRow("empty title") << b << ""
                                 << "99.00" << 0 << "_99.00_0_.jpg";
    QTest::newRow("price with slash") << b << "abc"
                                      << "9/9" << 0 << "abc_9_9_0_.jpg";
    // The last part after the final "/" is "..\\..\\evil.jpg", which cleans like "../../x" to
    // "_._evil.jpg".
    QTest::newRow("backslashes in address") << "http://img.example/..\\..\\evil.jpg"
                                            << "abc"
                                            << "" << 0 << "_._evil.jpg";
    // The query stays in the name, with "?" made "_", so "p.php?f=1.jpg" gives "p.php_f=1.jpg".
    QTest::newRow("query in address") << "http://img.example/p.php?f=1.jpg"
                                      << "abc"
                                      << "" << 0 << "p.php_f=1.jpg";
}

void TestPictureNames::pictureFileName()
{
    QFETCH(QString, address);
    QFETCH(QString, title);
    QFETCH(QString, extraName);
    QFETCH(int, index);
    QFETCH(QString, expected);
    QCOMPARE(picturenames::pictureFileName(address, title, extraName, index), expected);
}

void TestPictureNames::longNamesFit_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("extraName");
    QTest::addColumn<QString>("expectedStart");
    QTest::addColumn<QString>("expectedEnd");
    const QString b = QStringLiteral("http://img.example/a/b.jpg");
    // Each end check shows the title is cut at its end, while the extra name, the index 7 and the
    // ending are all kept.
    QTest::newRow("300 latin letters") << b << QString(300, u'a') << "99.00"
                                       << "aaaa"
                                       << "aaa_99.00_7_.jpg";
    QTest::newRow("300 chinese characters") << b << QString(300, u'旗') << "99.00"
                                            << "旗旗"
                                            << "旗_99.00_7_.jpg";
    // Each emoji is a surrogate pair in QString, so the cut must not fall between the two halves.
    QTest::newRow("150 characters outside the BMP")
        << b << QStringLiteral("😀").repeated(150) << "99.00"
        << "😀😀"
        << "😀_99.00_7_.jpg";
    QTest::newRow("300-character last part") << "http://img.example/" + QString(300, u'x') + ".jpg"
                                             << "abc"
                                             << ""
                                             << "xxxx"
                                             << "xxx.jpg";
}

void TestPictureNames::longNamesFit()
{
    QFETCH(QString, address);
    QFETCH(QString, title);
    QFETCH(QString, extraName);
    QFETCH(QString, expectedStart);
    QFETCH(QString, expectedEnd);
    const QString name = picturenames::pictureFileName(address, title, extraName, 7);
    // The limit counts the bytes the file system receives, not QString characters; a Chinese
    // character or an emoji takes several bytes there.
    const QByteArray encoded = QFile::encodeName(name);
    QVERIFY2(encoded.size() <= kMaxFileNameBytes, encoded);
    // Above kMaxFileNameBytes - 4: a character is at most four bytes, so keeping characters whole
    // can waste at most three.
    QVERIFY2(encoded.size() > kMaxFileNameBytes - 4, encoded); // cut, not emptied
    // A character split by the cut would not survive this round trip back to the same name.
    QCOMPARE(QFile::decodeName(encoded), name);                // no character split
    QVERIFY2(name.startsWith(expectedStart), qPrintable(name));
    QVERIFY2(name.endsWith(expectedEnd), qPrintable(name));
}

void TestPictureNames::rowFolderAndLocalAddress()
{
    // A chosen folder with or without its final separator gives the same row folder.
    QCOMPARE(rowFolder("/pics", "abc"), "/pics/900150983CD24FB0D6963F7D28E17F72");
    QCOMPARE(rowFolder("/pics/", "abc"), "/pics/900150983CD24FB0D6963F7D28E17F72");
    const QString file = rowFolder("/pics/", "a") + "/" +
                         picturenames::pictureFileName("http://img.example/x/b.jpg", "a", "", 0);
    // With the title "a" and no extra name the file is "b.jpg"; localFileUrl turns the absolute
    // path into a file URL with three slashes.
    QCOMPARE(platform::localFileUrl(file), "file:///pics/0CC175B9C0F1B6A831C399E269772661/b.jpg");
}

// None of these paths needs to exist on disk; the expected results come from the path text alone.
void TestPictureNames::liesInside_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("inside");
    QTest::newRow("file in row folder") << "/pics"
                                        << "/pics/ROW/b.jpg" << true;
    // A relative path is taken from the folder, so "ROW/b.jpg" lies inside "/pics/".
    QTest::newRow("relative name") << "/pics/"
                                   << "ROW/b.jpg" << true;
    QTest::newRow("up and out") << "/pics"
                                << "/pics/ROW/../../etc/x" << false;
    QTest::newRow("relative up and out") << "/pics"
                                         << "a/../../x" << false;
    QTest::newRow("up and back in") << "/pics"
                                    << "/pics/a/../b.jpg" << true;
    // The folder itself does not count as inside it; only paths strictly below it do.
    QTest::newRow("the folder itself") << "/pics"
                                       << "/pics/." << false;
    // "/picsx" begins with "/pics" but is a sibling, so the check compares whole path parts rather
    // than string prefixes.
    QTest::newRow("sibling with same start") << "/pics"
                                             << "/picsx/a.jpg" << false;
    QTest::newRow("under the root") << "/"
                                    << "/a.jpg" << true;
}

void TestPictureNames::liesInside()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QFETCH(bool, inside);
    QCOMPARE(picturenames::liesInside(folder, path), inside);
}

void TestPictureNames::findPictureAddresses_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one picture") << "http://"
                                 << R"(<img src="http://img.example/a/b.jpg">)"
                                 << QStringList{"http://img.example/a/b.jpg"};
    // Every match is returned in text order, repeats included, even a bare quoted address outside
    // any tag.
    QTest::newRow("repeats kept, text order")
        << "http://"
        << R"(<img src="http://h/2.png"><img src="http://h/1.gif"><p>"http://h/2.png")"
        << QStringList{"http://h/2.png", "http://h/1.gif", "http://h/2.png"};
    QTest::newRow("to the last ending before the quote")
        << "http://"
        << R"(<img src="http://h/b.jpg_400x400.jpg">)" << QStringList{"http://h/b.jpg_400x400.jpg"};
    // Both the prefix and the ending match regardless of letter case, and the address is returned
    // as written.
    QTest::newRow("letter case ignored")
        << "http://"
        << R"(<IMG SRC="HTTP://H/B.JPEG">)" << QStringList{"HTTP://H/B.JPEG"};
    QTest::newRow("without the prefix")
        << "http://"
        << R"(<img src="//h/b.jpg"><img src="/b.png">)" << QStringList{};
    QTest::newRow("not a picture ending") << "http://"
                                          << R"(<a href="http://h/page.htm">)" << QStringList{};
    // The "." in the prefix is taken as a plain character, so "aXb" does not match.
    QTest::newRow("prefix taken literally")
        << "http://a.b/"
        << R"("http://aXb/c.jpg" "http://a.b/d.jpg")" << QStringList{"http://a.b/d.jpg"};
}

void TestPictureNames::findPictureAddresses()
{
    QFETCH(QString, prefix);
    QFETCH(QString, details);
    QFETCH(QStringList, expected);
    // The leading :: picks the free function instead of this test slot, which has the same name;
    // the picturenames:: prefix above does the same.
    QCOMPARE(::findPictureAddresses(prefix, details), expected);
}

void TestPictureNames::localDetailsText_data()
{
    using Local = QHash<QString, QString>;
    QTest::addColumn<QString>("details");
    QTest::addColumn<Local>("local");
    QTest::addColumn<QString>("expected");
    const QString a = QStringLiteral("http://h/a/b.jpg");
    const QString la = QStringLiteral("file:///pics/ROW/b.jpg");
    QTest::newRow("saved picture, every occurrence")
        << R"(<img src="http://h/a/b.jpg"><p>http://h/a/b.jpg</p>)" << Local{{a, la}}
        << R"(<img src="file:///pics/ROW/b.jpg"><p>file:///pics/ROW/b.jpg</p>)";
    QTest::newRow("unsaved picture stays remote")
        << R"(<img src="http://h/a/c.jpg">)" << Local{{a, la}} << R"(<img src="http://h/a/c.jpg">)";
    // Every href value is emptied, whatever its case, while other "#" values such as colours stay
    // as they are.
    QTest::newRow("href # leaves the colours")
        << R"(<a href="#">x</a><font color="#ff0000">y</font>)" << Local{}
        << R"(<a href="">x</a><font color="#ff0000">y</font>)";
    // The bare address after the links is left alone; only href values are cleared.
    QTest::newRow("two links, nothing saved")
        << R"(<a HREF="http://shop/1">1</a><a href="http://shop/2">2</a> http://shop/1)" << Local{}
        << R"(<a HREF="">1</a><a href="">2</a> http://shop/1)";
    QTest::newRow("link to a saved picture")
        << R"(<a href="http://h/a/b.jpg"><img src="http://h/a/b.jpg"></a>)" << Local{{a, la}}
        << R"(<a href=""><img src="file:///pics/ROW/b.jpg"></a>)";
    // Each address takes its own mapping, so b.jpg_400x400.jpg is not rewritten through its prefix
    // b.jpg.
    QTest::newRow("an address that begins a longer one")
        << R"(<img src="http://h/a/b.jpg_400x400.jpg"><img src="http://h/a/b.jpg">)"
        << Local{{a, la}, {a + "_400x400.jpg", "file:///pics/ROW/b.jpg_400x400.jpg"}}
        << R"(<img src="file:///pics/ROW/b.jpg_400x400.jpg"><img src="file:///pics/ROW/b.jpg">)";
    // When only the shorter address is saved, the longer one that begins with it must stay
    // untouched.
    QTest::newRow("longer address not saved")
        << R"(<img src="http://h/a/b.jpg_400x400.jpg">)" << Local{{a, la}}
        << R"(<img src="http://h/a/b.jpg_400x400.jpg">)";
}

void TestPictureNames::localDetailsText()
{
    using Local = QHash<QString, QString>;
    QFETCH(QString, details);
    QFETCH(Local, local);
    QFETCH(QString, expected);
    QCOMPARE(::localDetailsText(details, local), expected);
}

// Runs the slots without constructing any application object.
QTEST_APPLESS_MAIN(TestPictureNames)
#include "test_picturenames.moc"
